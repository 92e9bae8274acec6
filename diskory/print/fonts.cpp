/*
 * Shows seven sample captions, each in its own print font, and lets a click on one change that
 * font. The click passes the sample's row code to changeSample(), which runs the chooser on the
 * stored font; a confirmed font is stored by setSampleFont() and then shown from there. One row
 * code indexes fonts, labels, captions and click handlers, so their orders must match. The two
 * buttons only end the dialog with a result.
 */
#include "diskory/print/fonts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace diskory {

namespace {

// The white panel behind the samples, outlined in black one pixel wide.
class SamplePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect() covers one pixel more than the rectangle's width and
        // height, so without the -1 the right and bottom edges would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// A sample caption drawn in its own font; a click with the left button opens the chooser.
class SampleLabel : public QLabel {
public:
    SampleLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Dragging off the label before letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

// The stand-in for the dialog font runs wider than the one the layout was made for; a label that
// would run under the buttons is narrowed until it fits, so the whole text stays readable.
void fitWidth(QLabel* label, int room)
{
    const int natural = label->fontMetrics().horizontalAdvance(label->text());
    if (natural > room) {
        QFont font = label->font();
        // Stretch is a percentage: 260 pixels of text in a room of 182 give 70. Below 50 the
        // letters are narrowed no further.
        font.setStretch(std::max(50, room * 100 / natural));
        label->setFont(font);
    }
    label->adjustSize();
}

} // namespace

TFrmFont::TFrmFont(QWidget* parent)
    : QDialog(parent), m_fonts(DefaultPrintFonts()), m_chooser(std::make_unique<DialogFontChooser>())
{
    setObjectName(QStringLiteral("FrmFont"));
    setWindowTitle(QCoreApplication::translate("diskory::TFrmFont", "Print Fonts"));
    // The labels inherit this font and fitWidth() measures with it, so it is set before they are
    // made.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(305, 207);
    move(50, 252);

    auto* hint = new QLabel(QCoreApplication::translate("diskory::TFrmFont", "Click on a Text to change the Font."), this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->move(16, 8);
    // From the label's left edge at 16 to the buttons at 200, less a gap of 2: 182 pixels.
    fitWidth(hint, 200 - 16 - 2);

    // Made before the samples, which are its siblings: later siblings lie on top, so the panel
    // neither hides them nor takes their clicks.
    m_panel = new SamplePanel(this);
    m_panel->setObjectName(QStringLiteral("PaintBox1"));
    m_panel->setGeometry(8, 24, 185, 177);

    // The staircase: each level 16 pixels further right and 24 pixels lower.
    using Handler = void (TFrmFont::*)();
    constexpr std::array<Handler, 7> kClicks{&TFrmFont::Label2Click, &TFrmFont::Label3Click,
                                            &TFrmFont::Label4Click, &TFrmFont::Label5Click,
                                            &TFrmFont::Label6Click, &TFrmFont::Label7Click,
                                            &TFrmFont::Label8Click};
    // Code 0 is Label2 at (16, 32), code 6 is Label8 at (112, 176).
    for (int code = 0; code < 7; ++code) {
        auto* sample = new SampleLabel(QString::fromLatin1(kPrintFontCaptions[code]), this,
                                       [this, click = kClicks[code]] { (this->*click)(); });
        sample->setObjectName(QStringLiteral("Label%1").arg(code + 2));
        sample->move(16 + 16 * code, 32 + 24 * code);
        m_samples[code] = sample;
    }

    m_ok = new QPushButton(QCoreApplication::translate("diskory::TFrmFont", "&Ok"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_ok->setGeometry(200, 8, 97, 25);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    m_cancel = new QPushButton(QCoreApplication::translate("diskory::TFrmFont", "&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setGeometry(200, 40, 97, 25);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    FormCreate();
}

TFrmFont::~TFrmFont() = default;

void TFrmFont::FormCreate()
{
    for (int code = 0; code < 7; ++code)
        showSample(code);
}

void TFrmFont::setFontChooser(std::unique_ptr<PrintFontChooser> chooser)
{
    // The previous chooser is destroyed here; after a null one, clicks on the samples do nothing.
    m_chooser = std::move(chooser);
}

void TFrmFont::setSampleFont(int code, const PrintFont& font)
{
    if (code < 0 || code >= int(m_fonts.size()))
        return;
    m_fonts[code] = font;
    showSample(code);
}

// code must be 0 to 6 here; setSampleFont() tests it first. No layout manages the label, so it is
// resized to its new font by hand and keeps its top left corner.
void TFrmFont::showSample(int code)
{
    QLabel* sample = m_samples[code];
    sample->setFont(toQFont(m_fonts[code]));
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText, m_fonts[code].Colour);
    sample->setPalette(palette);
    sample->adjustSize();
}

void TFrmFont::changeSample(int code)
{
    if (!m_chooser)
        return;
    if (const std::optional<PrintFont> chosen = m_chooser->choose(this, m_fonts[code]))
        setSampleFont(code, *chosen);
}

} // namespace diskory
