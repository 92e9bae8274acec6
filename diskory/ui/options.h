#pragma once
// The options dialog: colours, headline text, CD name and the search options.
//
// One instance lives for the whole run (user-interface thread only). Its controls are the
// settings: each writes its value into the CatalogueSettings as soon as it changes, whether the
// dialog is then closed with "&Ok" or "&Cancel". The six colours are different: openModal() copies
// them onto the samples and back into the settings only when the dialog closes with "&Ok".

#include "diskory/core/settings.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QColorDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace diskory {

[[nodiscard]] QColor toQColor(Colour colour);
[[nodiscard]] Colour fromQColor(const QColor& colour);

class TFormOptions : public QDialog {
    Q_OBJECT
public:
    // The modal results of the two buttons; the window's close box gives QDialog::Rejected (0).
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    // Asks the user for a colour, starting from `initial`; nullopt when the user cancels.
    using ColourChooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

    // settings must outlive the dialog; the controls write their values into it as they change.
    explicit TFormOptions(CatalogueSettings& settings, QWidget* parent = nullptr);
    ~TFormOptions() override;

    // Puts the settings' colours on the samples and the settings' control values into the
    // controls (a catalogue load may have changed them), shows the dialog modally and, when it
    // closes with kResultOk, copies the samples' colours into the settings. Returns the result.
    int openModal();

    // The colours the samples show now, in the settings' layout.
    [[nodiscard]] ColourSet sampleColours() const { return m_samples; }
    void showColours(const ColourSet& colours);
    // Fills the controls from the settings (the controls then write the same values back).
    void showSettings();

    // Replaces the colour chooser (tests use one that answers at once). The chooser is shared by
    // all colour buttons and opens on the colour last picked with it, black before the first pick.
    void setColourChooser(ColourChooser chooser);
    [[nodiscard]] QColor chooserColour() const { return m_chooserColour; }

public slots:
    void BtnOkClick();
    void BtnCancelClick();
    void BtnChgFnt1Click();
    void BtnChgFnt3Click();
    void BtnChgBG1Click();
    void BtnChgBG2Click();
    void BtnChgBG3Click();
    void BtnResetAllClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Sample {
        QWidget* shape = nullptr;
        QLabel* text = nullptr;
    };

    void buildLayout();
    QWidget* addColourGroup(const QString& caption, int top, int width, Sample& sample,
                            const QString& stem);
    std::optional<Colour> chooseColour();
    void paintSamples();

    CatalogueSettings& m_settings;
    ColourSet m_samples;
    QColor m_chooserColour{Qt::black};
    ColourChooser m_chooser;
    QColorDialog* m_colorDialog = nullptr;

    Sample m_doc;
    Sample m_head;
    Sample m_table;
    QLineEdit* m_editHeadLine = nullptr;
    QLineEdit* m_editCDName = nullptr;
    QSpinBox* m_editHSize = nullptr;
    QSpinBox* m_editBorder = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    QLineEdit* m_editWildcard = nullptr;
    QSpinBox* m_editLevel = nullptr;
};

} // namespace diskory
