/*
 * Shows and edits the catalogue settings in a dialog of fixed size, with two ways of keeping a
 * change. Texts, numbers and the check box write into the settings as they change, so Cancel does
 * not take them back. Colours are collected in m_samples, shown by the painted samples, and reach
 * the settings only when openModal sees the dialog end with Ok. The constructor builds the
 * controls once; openModal fills them from the settings again at each opening, so callers should
 * open the dialog through it and not through exec().
 */
#include "diskory/ui/options.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace diskory {

// Red is in the lowest byte, then green, then blue: 0x0080ff gives red 255, green 128, blue 0.
// Bits above the lowest 24 are ignored.
QColor toQColor(Colour colour)
{
    return QColor(int(colour & 0xffu), int((colour >> 8) & 0xffu), int((colour >> 16) & 0xffu));
}

// The reverse of toQColor. A Colour is built from red, green and blue alone, so the alpha of a
// picked colour is dropped.
Colour fromQColor(const QColor& colour)
{
    const QColor c = colour.toRgb();
    return rgb(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue()));
}

namespace {

// Buttons here never act on Enter: the dialog has no default button.
QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A push button inside a QDialog is auto-default unless told otherwise, so the flag has to be
    // cleared on each button.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    return button;
}

QGroupBox* makeGroup(const QString& caption, QWidget* parent, QRect geometry)
{
    auto* group = new QGroupBox(caption, parent);
    group->setGeometry(geometry);
    return group;
}

QSpinBox* makeUpDown(const QString& name, QWidget* parent, QRect geometry, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    // The arrows stop at the limits instead of jumping from the largest value to the smallest.
    spin->setWrapping(false);
    spin->setGeometry(geometry);
    return spin;
}

// The stand-in font is wider than the one the layout was drawn for: a caption gets the width it
// needs where its place is too narrow, so no text is cut off.
void fitWidth(QWidget* widget)
{
    // Only ever widens: a label placed 45 wide whose text needs 60 becomes 60, while one that
    // needs 30 stays at 45. The height is kept.
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

} // namespace

TFormOptions::TFormOptions(CatalogueSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_samples(settings.Colours)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(tr("Options"));
    // CustomizeWindowHint turns off the default title bar hints, so just the title and the close
    // button that are named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    // Set in pixels, as the controls are placed in pixels: a size in points would grow with the
    // screen's resolution and outgrow its place.
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(534, 310);
    move(35, 189);

    // The chooser used until setColourChooser puts another in its place. Its colour dialog is made
    // at the first use and kept, so the owner passed in matters only that once. A cancelled dialog
    // gives no colour.
    m_chooser = [this](const QColor& initial, QWidget* owner) -> std::optional<QColor> {
        if (m_colorDialog == nullptr) {
            m_colorDialog = new QColorDialog(owner);
            m_colorDialog->setObjectName(QStringLiteral("ColorDialog1"));
        }
        m_colorDialog->setCurrentColor(initial);
        if (m_colorDialog->exec() != QDialog::Accepted)
            return std::nullopt;
        return m_colorDialog->selectedColor();
    };

    // The controls must exist before the rest can run: the labels are widened after they have been
    // placed, showSettings fills the fields, and paintSamples follows the sample pointers that
    // addColourGroup stores.
    buildLayout();
    for (QLabel* label : findChildren<QLabel*>())
        fitWidth(label);
    fitWidth(m_checkBox1);
    showSettings();
    paintSamples();
}

TFormOptions::~TFormOptions() = default;

// Builds one group with its colour sample, stores the sample's two widgets in the caller's Sample
// for paintSamples, and returns the group so that the caller can put its buttons into it. The stem
// keeps the object names of the three groups apart.
QWidget* TFormOptions::addColourGroup(const QString& caption, int top, int width, Sample& sample,
                                      const QString& stem)
{
    QGroupBox* group = makeGroup(caption, this, QRect(8, top, width, 57));

    // Widgets made later lie above their earlier siblings, so the order bevel, shape, text is what
    // puts the text on top. The shape, from x 12 to 93, sits inside the bevel, from 8 to 97.
    auto* bevel = new QFrame(group);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setLineWidth(1);
    bevel->setGeometry(8, 16, 89, 30);

    auto* shape = new QFrame(group);
    shape->setObjectName(QStringLiteral("Shape") + stem);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setLineWidth(1);
    // Without this the widget would not paint the Window colour that paintSamples puts into its
    // palette.
    shape->setAutoFillBackground(true);
    shape->setGeometry(12, 20, 81, 21);

    auto* text = new QLabel(tr("Text"), group);
    text->setObjectName(tr("Text") + stem);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    text->setAutoFillBackground(true);
    text->setGeometry(24, 24, 26, 13);

    // The group owns both widgets as their parent; the Sample only points to them.
    sample.shape = shape;
    sample.text = text;
    return group;
}

void TFormOptions::buildLayout()
{
    // This group is a frame only: the field below is a child of the dialog, placed in the dialog's
    // coordinates and made after the group so that it lies on top. Controls whose parent is a
    // group, such as the headline size, count from the group's corner instead.
    makeGroup(tr("HeadLine"), this, QRect(8, 8, 153, 49));
    m_editHeadLine = new QLineEdit(this);
    m_editHeadLine->setObjectName(QStringLiteral("EditHeadLine"));
    m_editHeadLine->setGeometry(16, 24, 137, 21);

    makeGroup(tr("CD-Name"), this, QRect(168, 8, 121, 49));
    m_editCDName = new QLineEdit(this);
    m_editCDName->setObjectName(QStringLiteral("EditCDName"));
    m_editCDName->setGeometry(176, 28, 105, 21);

    QGroupBox* hsize = makeGroup(tr("Standard Headline-Size <h?> ... </h?>"), this,
                                 QRect(8, 64, 281, 49));
    // The field and its arrows are one spin box covering both places.
    m_editHSize = makeUpDown(QStringLiteral("EditHSize"), hsize, QRect(8, 16, 25 + 12, 21), 1, 6);

    // Document colours: "Font" changes DocTextColor, "Background" DocBackColor.
    QWidget* doc = addColourGroup(tr("Document Colors"), 120, 281, m_doc,
                                  QStringLiteral("Doc"));
    connect(makeButton(tr("Font"), QStringLiteral("BtnChgFnt3"), doc, QRect(112, 16, 73, 25)),
            &QPushButton::clicked, this, &TFormOptions::BtnChgFnt3Click);
    connect(makeButton(tr("Background"), QStringLiteral("BtnChgBG3"), doc,
                       QRect(200, 16, 73, 25)),
            &QPushButton::clicked, this, &TFormOptions::BtnChgBG3Click);

    QWidget* head = addColourGroup(tr("Table Header Colors"), 184, 281, m_head,
                                   QStringLiteral("Head"));
    connect(makeButton(tr("Font"), QStringLiteral("BtnChgFnt1"), head, QRect(112, 16, 73, 25)),
            &QPushButton::clicked, this, &TFormOptions::BtnChgFnt1Click);
    connect(makeButton(tr("Background"), QStringLiteral("BtnChgBG1"), head,
                       QRect(200, 16, 73, 25)),
            &QPushButton::clicked, this, &TFormOptions::BtnChgBG1Click);

    // The table text colour has no button of its own: only "&Default" and a load change it.
    QWidget* table = addColourGroup(tr("Table Text Colors"), 248, 193, m_table,
                                    tr("Text"));
    connect(makeButton(tr("Background"), QStringLiteral("BtnChgBG2"), table,
                       QRect(112, 16, 73, 25)),
            &QPushButton::clicked, this, &TFormOptions::BtnChgBG2Click);

    QPushButton* resetAll = makeButton(tr("&Default"), QStringLiteral("BtnResetAll"), this,
                                       QRect(208, 264, 73, 25));
    // Alt+D belongs to "only &Directories": on screen the button's mnemonic is its f.
    resetAll->setText(tr("De&fault"));
    connect(resetAll, &QPushButton::clicked, this, &TFormOptions::BtnResetAllClick);

    QGroupBox* search = makeGroup(tr("Search-Options"), this, QRect(296, 8, 121, 233));
    auto* wildcardLabel = new QLabel(tr("Wildcard:"), search);
    wildcardLabel->setGeometry(8, 72, 45, 13);
    auto* line = new QFrame(search);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);
    line->setGeometry(8, 120, 105, 9);
    auto* depthLabel = new QLabel(tr("Serching Depth:"), search);
    depthLabel->setGeometry(8, 128, 77, 13);
    depthLabel->setToolTip(tr("The folder searching-depth."));
    // The depth changes only through the arrows: the text is read-only, the arrows are not.
    m_editLevel = makeUpDown(QStringLiteral("EditLevel"), search, QRect(56, 164, 41 + 12, 21),
                             kMinSearchDepth, kMaxSearchDepth);
    // Set on the inner text field alone, because a spin box that is itself read-only does not step
    // with its arrows either.
    m_editLevel->findChild<QLineEdit*>()->setReadOnly(true);
    m_editLevel->setToolTip(tr("The folder searching-depth."));
    depthLabel->setBuddy(m_editLevel);

    m_checkBox1 = new QCheckBox(tr("only &Directories"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_checkBox1->setGeometry(304, 32, 97, 17);
    // These two hints are kept for assistive tools but are not shown as tooltips.
    m_checkBox1->setAccessibleDescription(tr("Search only directories on/off."));

    m_editWildcard = new QLineEdit(this);
    m_editWildcard->setObjectName(QStringLiteral("Edit2"));
    m_editWildcard->setGeometry(360, 76, 41, 21);
    // The field shows the wildcard, but the user cannot type in it while it is disabled.
    m_editWildcard->setEnabled(false);
    m_editWildcard->setAccessibleDescription(tr("Files to looking for."));
    wildcardLabel->setBuddy(m_editWildcard);

    QGroupBox* border = makeGroup(tr("Table Border Width"), this, QRect(296, 248, 121, 57));
    border->setToolTip(tr("HTML-border width."));
    m_editBorder = makeUpDown(QStringLiteral("Edit1"), border, QRect(16, 16, 33 + 12, 21), 0, 10);

    connect(makeButton(tr("&Ok"), QStringLiteral("BtnOk"), this, QRect(424, 8, 105, 25)),
            &QPushButton::clicked, this, &TFormOptions::BtnOkClick);
    connect(makeButton(tr("&Cancel"), QStringLiteral("BtnCancel"), this, QRect(424, 40, 105, 25)),
            &QPushButton::clicked, this, &TFormOptions::BtnCancelClick);

    // The controls are the settings: every change is written through at once.
    connect(m_editHeadLine, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.HeadLineText = text; });
    connect(m_editCDName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.CDName = text; });
    connect(m_editWildcard, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.Wildcard = text; });
    connect(m_checkBox1, &QCheckBox::toggled, this, [this](bool on) { m_settings.OnlyDirectories = on; });
    connect(m_editHSize, &QSpinBox::valueChanged, this, [this](int value) { m_settings.HeadlineSize = value; });
    connect(m_editBorder, &QSpinBox::valueChanged, this, [this](int value) { m_settings.BorderWidth = value; });
    connect(m_editLevel, &QSpinBox::valueChanged, this, [this](int value) { m_settings.SearchDepth = value; });

    // Tab goes down the left column, then the search options, then the two buttons.
    const QList<QWidget*> order = {m_editHeadLine, m_editCDName, m_editHSize,
                                   findChild<QWidget*>(QStringLiteral("BtnChgFnt3")),
                                   findChild<QWidget*>(QStringLiteral("BtnChgBG3")),
                                   findChild<QWidget*>(QStringLiteral("BtnChgFnt1")),
                                   findChild<QWidget*>(QStringLiteral("BtnChgBG1")),
                                   findChild<QWidget*>(QStringLiteral("BtnChgBG2")),
                                   findChild<QWidget*>(QStringLiteral("BtnResetAll")),
                                   m_checkBox1, m_editWildcard, m_editLevel, m_editBorder,
                                   findChild<QWidget*>(QStringLiteral("BtnOk")),
                                   findChild<QWidget*>(QStringLiteral("BtnCancel"))};
    // Each step links a widget to the one before it, so 15 widgets make 14 links. The buttons are
    // looked up by object name, so a name changed in makeButton above must be changed in this list
    // too.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The fields are already connected at this point, so setting a text also writes that same text
// back into the settings, which changes nothing.
void TFormOptions::showSettings()
{
    m_editHeadLine->setText(m_settings.HeadLineText);
    m_editCDName->setText(m_settings.CDName);
    m_editWildcard->setText(m_settings.Wildcard);
    m_checkBox1->setChecked(m_settings.OnlyDirectories);
    // setValue() limits the number to the box's range and signals only when the shown number
    // changes. A HeadlineSize of 0 with the box already at 1 would show 1 and send no signal,
    // which is why the three values are read back below.
    m_editHSize->setValue(m_settings.HeadlineSize);
    m_editBorder->setValue(m_settings.BorderWidth);
    m_editLevel->setValue(m_settings.SearchDepth);
    // A value outside a control's range is held as the control shows it.
    m_settings.HeadlineSize = m_editHSize->value();
    m_settings.BorderWidth = m_editBorder->value();
    m_settings.SearchDepth = m_editLevel->value();
}

// Replaces the working colours and repaints. The settings are not touched, so both an opening and
// the reset button can use it.
void TFormOptions::showColours(const ColourSet& colours)
{
    m_samples = colours;
    paintSamples();
}

void TFormOptions::paintSamples()
{
    const auto paint = [](Sample& sample, Colour text, Colour back) {
        // palette() gives a read-only view, so a copy is changed and set again.
        QPalette shapePalette = sample.shape->palette();
        shapePalette.setColor(QPalette::Window, toQColor(back));
        // A plain frame draws its line in WindowText, so the outline stays black whatever the
        // sample's colours are.
        shapePalette.setColor(QPalette::WindowText, Qt::black);
        sample.shape->setPalette(shapePalette);
        QPalette textPalette = sample.text->palette();
        // The label lies over the shape and fills its own background, so it needs the same back
        // colour to blend in.
        textPalette.setColor(QPalette::Window, toQColor(back));
        textPalette.setColor(QPalette::WindowText, toQColor(text));
        sample.text->setPalette(textPalette);
    };
    paint(m_doc, m_samples.DocTextColor, m_samples.DocBackColor);
    paint(m_head, m_samples.HeadTextColor, m_samples.HeadBackColor);
    paint(m_table, m_samples.TableTextColor, m_samples.TableBackColor);
}

// Runs the dialog and returns the code given to done(). The controls and samples are loaded afresh
// first, so settings changed since the last opening are shown, and colours left over from a
// cancelled one are overwritten.
int TFormOptions::openModal()
{
    showSettings();
    showColours(m_settings.Colours);
    // Each opening starts on the first field, not on the button that closed it last time.
    m_editHeadLine->setFocus();
    const int result = exec();
    // The one place where the chosen colours enter the settings.
    if (result == kResultOk)
        m_settings.Colours = m_samples;
    return result;
}

// chooseColour calls the chooser without testing it, so an empty one must not be passed.
void TFormOptions::setColourChooser(ColourChooser chooser)
{
    m_chooser = std::move(chooser);
}

// The chooser opens on the colour picked last, whichever button that was for, not on the colour of
// the sample being changed. A cancelled choice or an invalid colour gives nothing and leaves the
// remembered colour alone.
std::optional<Colour> TFormOptions::chooseColour()
{
    const std::optional<QColor> picked = m_chooser(m_chooserColour, this);
    if (!picked || !picked->isValid())
        return std::nullopt;
    m_chooserColour = *picked;
    return fromQColor(*picked);
}

// done() hides the dialog and makes exec() in openModal return this code, which is what decides
// over the colours.
void TFormOptions::BtnOkClick() { done(kResultOk); }

void TFormOptions::BtnCancelClick() { done(kResultCancel); }

void TFormOptions::BtnChgFnt1Click()
{
    // With no colour chosen the sample stays as it was; this holds for the other colour buttons
    // too.
    if (const auto colour = chooseColour()) {
        m_samples.HeadTextColor = *colour;
        paintSamples();
    }
}

void TFormOptions::BtnChgFnt3Click()
{
    if (const auto colour = chooseColour()) {
        m_samples.DocTextColor = *colour;
        paintSamples();
    }
}

void TFormOptions::BtnChgBG1Click()
{
    if (const auto colour = chooseColour()) {
        m_samples.HeadBackColor = *colour;
        paintSamples();
    }
}

void TFormOptions::BtnChgBG2Click()
{
    // Changes only the working copy, as the other colour buttons do, so Cancel still drops it.
    if (const auto colour = chooseColour()) {
        m_samples.TableBackColor = *colour;
        paintSamples();
    }
}

void TFormOptions::BtnChgBG3Click()
{
    if (const auto colour = chooseColour()) {
        m_samples.DocBackColor = *colour;
        paintSamples();
    }
}

void TFormOptions::BtnResetAllClick()
{
    // A default-made ColourSet holds the standard colours. They are only shown here and still need
    // Ok; the texts and numbers are left alone.
    showColours(ColourSet{});
}

void TFormOptions::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape mean nothing here: only the two buttons close the dialog.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // Accepted and not passed on: QDialog would close on Escape and press a default button on
        // Enter, and an ignored key would travel on to the parent widget.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace diskory
