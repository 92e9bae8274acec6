/*
 * Edits one print font in a modal dialog and hands it back as a value. The installed families are
 * filtered down to text faces once, when the dialog is built. Loading a font fills the controls,
 * which hold the state from then on: the result and the sample are both read back from them, so
 * the sample shows what would be returned. The stored font only supplies the face when none is
 * selected.
 */
#include "diskory/print/font_chooser.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace diskory {

namespace {

struct NamedColour {
    const char* name;
    QRgb value;
};

// The sixteen basic colours the chooser offers: the named colours of HTML 4, black to white.
constexpr std::array<NamedColour, 16> kBasicColours{{
    {"Black", qRgb(0, 0, 0)},        {"Maroon", qRgb(128, 0, 0)},     {"Green", qRgb(0, 128, 0)},
    {"Olive", qRgb(128, 128, 0)},    {"Navy", qRgb(0, 0, 128)},       {"Purple", qRgb(128, 0, 128)},
    {"Teal", qRgb(0, 128, 128)},     {"Gray", qRgb(128, 128, 128)},   {"Silver", qRgb(192, 192, 192)},
    {"Red", qRgb(255, 0, 0)},        {"Lime", qRgb(0, 255, 0)},       {"Yellow", qRgb(255, 255, 0)},
    {"Blue", qRgb(0, 0, 255)},       {"Fuchsia", qRgb(255, 0, 255)},  {"Aqua", qRgb(0, 255, 255)},
    {"White", qRgb(255, 255, 255)},
}};

QIcon swatch(QRgb colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(QColor::fromRgb(colour));
    return QIcon(pixmap);
}

// Names the font configuration gives to whatever face it picks for a style, not faces of their own.
bool isGenericAlias(const QString& family)
{
    static const QSet<QString> kAliases{
        QStringLiteral("sans"),         QStringLiteral("sans serif"),    QStringLiteral("sans-serif"),
        QStringLiteral("serif"),        QStringLiteral("mono"),          QStringLiteral("monospace"),
        QStringLiteral("cursive"),      QStringLiteral("fantasy"),       QStringLiteral("system-ui"),
        QStringLiteral("ui-sans-serif"), QStringLiteral("ui-serif"),     QStringLiteral("ui-monospace"),
        QStringLiteral("ui-rounded"),   QStringLiteral("emoji"),         QStringLiteral("math"),
        QStringLiteral("fangsong"),
    };
    return kAliases.contains(family.toLower());
}

bool isLatinTextFace(const QString& family)
{
    if (!QFontDatabase::isScalable(family) || QFontDatabase::isPrivateFamily(family))
        return false;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    // Symbol fonts can report Latin as well, so Latin alone does not prove that a face has
    // readable letters.
    return systems.contains(QFontDatabase::Latin) && !systems.contains(QFontDatabase::Symbol);
}

} // namespace

QStringList chooserFaces(const QStringList& families, const std::function<bool(const QString& family)>& usable)
{
    // The font database tells families of several foundries apart as "C059 [urw]" and "C059 [UKWN]".
    static const QRegularExpression kFoundry(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*$"));
    QStringList faces;
    QSet<QString> listed;
    for (const QString& family : families) {
        QString face = family;
        face.remove(kFoundry);
        const QString key = face.toLower();
        // A name is marked as listed only once it is accepted: if "C059 [urw]" is not usable,
        // "C059 [UKWN]" still gets its turn as "C059"; if both are, the first wins. usable gets
        // the full name, by which the font database knows the family.
        if (face.isEmpty() || listed.contains(key) || isGenericAlias(face) || !usable(family))
            continue;
        listed.insert(key);
        faces.append(face);
    }
    return faces;
}

QStringList chooserFaces()
{
    return chooserFaces(QFontDatabase::families(QFontDatabase::Latin), isLatinTextFace);
}

TPrintFontChooser::TPrintFontChooser(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QCoreApplication::translate("diskory::FontChooser", "Font"));

    m_faces = chooserFaces();
    m_face = new QComboBox(this);
    m_face->setObjectName(QStringLiteral("FontFace"));
    m_face->setEditable(false);
    m_face->setMaxVisibleItems(16);

    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setRange(kMinPrintFontPoints, kMaxPrintFontPoints);

    m_bold = new QCheckBox(QCoreApplication::translate("diskory::FontChooser", "&Bold"), this);
    m_italic = new QCheckBox(QCoreApplication::translate("diskory::FontChooser", "&Italic"), this);
    m_underline = new QCheckBox(QCoreApplication::translate("diskory::FontChooser", "&Underline"), this);
    m_strikeOut = new QCheckBox(QCoreApplication::translate("diskory::FontChooser", "Stri&keout"), this);

    m_colour = new QComboBox(this);
    m_colour->setObjectName(QStringLiteral("FontColour"));
    // The QRgb kept as item data is the key of an entry: selectColour() searches by it and
    // printFont() turns it back into a colour.
    for (const NamedColour& entry : kBasicColours)
        m_colour->addItem(swatch(entry.value), QString::fromLatin1(entry.name), QVariant::fromValue(entry.value));

    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_sample->setObjectName(QStringLiteral("FontSample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(200, 48);
    // A label does not fill its background by default, so the white set below would not show
    // without this.
    m_sample->setAutoFillBackground(true);
    QPalette samplePalette = m_sample->palette();
    samplePalette.setColor(QPalette::Window, Qt::white);
    m_sample->setPalette(samplePalette);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("diskory::FontChooser", "&Font:"), m_face);
    form->addRow(QCoreApplication::translate("diskory::FontChooser", "&Size:"), m_size);
    form->addRow(QCoreApplication::translate("diskory::FontChooser", "&Color:"), m_colour);

    auto* styles = new QGroupBox(QCoreApplication::translate("diskory::FontChooser", "Style and effects"), this);
    auto* styleLayout = new QHBoxLayout(styles);
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strikeOut})
        styleLayout->addWidget(box);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(styles);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);

    // Connected only now: updateSample() reads all the controls and writes to the sample, and a
    // combo box already reports a change when its first item is added.
    connect(m_face, &QComboBox::currentIndexChanged, this, &TPrintFontChooser::updateSample);
    connect(m_size, &QSpinBox::valueChanged, this, &TPrintFontChooser::updateSample);
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strikeOut})
        connect(box, &QCheckBox::toggled, this, &TPrintFontChooser::updateSample);
    connect(m_colour, &QComboBox::currentIndexChanged, this, &TPrintFontChooser::updateSample);

    setPrintFont(PrintFont{});
}

// Finds the entry by value and adds one when there is none. With only the basic sixteen present,
// qRgb(10, 20, 30) becomes entry 16, named "#0a141e"; it stays in the list, so selecting it again
// adds no second one.
void TPrintFontChooser::selectColour(const QColor& colour)
{
    // rgb() gives an opaque value, as qRgb() does in the table, so a colour with alpha still finds
    // its entry.
    const QRgb value = colour.rgb();
    int index = m_colour->findData(QVariant::fromValue(value));
    if (index < 0) {
        // A colour outside the basic sixteen stays selectable as it is.
        m_colour->addItem(swatch(value), colour.name(), QVariant::fromValue(value));
        index = m_colour->count() - 1;
    }
    m_colour->setCurrentIndex(index);
}

void TPrintFontChooser::setPrintFont(const PrintFont& font)
{
    // Stored first: the setters below can already run updateSample(), and printFont() falls back
    // on this face.
    m_font = font;

    // The listed faces, and the font's own face by its name where it is not one of them.
    QStringList faces = m_faces;
    const bool listed = faces.contains(font.Face, Qt::CaseInsensitive);
    if (!font.Face.isEmpty() && !listed) {
        // Goes before the first face that sorts after it: "Courier New" lands between "C059" and
        // "DejaVu Sans", and a name beyond the last at the end. Only the local copy grows, so the
        // next call starts from m_faces again.
        const auto at = std::find_if(faces.begin(), faces.end(), [&](const QString& face) {
            return QString::compare(face, font.Face, Qt::CaseInsensitive) > 0;
        });
        faces.insert(at, font.Face);
    }
    {
        // clear() and the first addItem() change the current index, which would update the sample
        // from a half-filled list.
        const QSignalBlocker blocker(m_face);
        m_face->clear();
        for (const QString& face : faces) {
            m_face->addItem(face);
            QFont shown;
            shown.setFamilies(printFaceFamilies(face));
            m_face->setItemData(m_face->count() - 1, shown, Qt::FontRole);
        }
        // Adding items has selected the first one, so an empty face needs the explicit -1.
        // MatchFixedString ignores case, so "arial" selects "Arial".
        m_face->setCurrentIndex(font.Face.isEmpty() ? -1 : m_face->findText(font.Face, Qt::MatchFixedString));
    }
    // A size outside the range shows as the nearest limit, and printFont() then returns that
    // limit.
    m_size->setValue(std::clamp(font.Points, kMinPrintFontPoints, kMaxPrintFontPoints));
    m_bold->setChecked(font.Bold);
    m_italic->setChecked(font.Italic);
    m_underline->setChecked(font.Underline);
    m_strikeOut->setChecked(font.StrikeOut);
    selectColour(font.Colour);
    // The setters signal only a real change and the face list was silenced, so the sample is
    // brought up to date here in any case.
    updateSample();
}

PrintFont TPrintFontChooser::printFont() const
{
    PrintFont font;
    // Without a selection the face set last is kept, so a font with an empty face comes back with
    // it still empty.
    font.Face = m_face->currentIndex() >= 0 ? m_face->currentText() : m_font.Face;
    font.Points = m_size->value();
    font.Bold = m_bold->isChecked();
    font.Italic = m_italic->isChecked();
    font.Underline = m_underline->isChecked();
    font.StrikeOut = m_strikeOut->isChecked();
    font.Colour = QColor::fromRgb(m_colour->currentData().value<QRgb>());
    return font;
}

void TPrintFontChooser::updateSample()
{
    const PrintFont font = printFont();
    m_sample->setFont(toQFont(font));
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, font.Colour);
    m_sample->setPalette(palette);
}

std::optional<PrintFont> DialogFontChooser::choose(QWidget* parent, const PrintFont& current)
{
    TPrintFontChooser chooser(parent);
    chooser.setPrintFont(current);
    // Closing the window or pressing Escape also ends in Rejected, and the caller gets no font.
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.printFont();
}

} // namespace diskory
