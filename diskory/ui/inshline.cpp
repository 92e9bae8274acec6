/*
 * Builds a fixed-size dialog whose fields stand for one catalogue row and converts between the
 * two. A caller fills the fields with prepareInsert or prepareEdit, runs the dialog and takes the
 * row from entry(). The level shown is one more than the row's code, and that shift is made in
 * prepareEdit and entry() alone, so both must change together.
 */
#include "diskory/ui/inshline.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace diskory {
namespace {

// Both widgets belong to parent, which deletes them. The caption ends at x = 44, just before the
// field at 48, so a longer label text would be cut off.
QLineEdit* addField(QWidget* parent, const QString& label, const QString& name, int top,
                    const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(48, top, 193, 21);
    auto* caption = new QLabel(label, parent);
    caption->setGeometry(8, top + 4, 36, 13);
    caption->setBuddy(edit);
    return edit;
}

} // namespace

TFormHeadline::TFormHeadline(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormHeadline"));
    setWindowTitle(tr("Insert or Edit Headline"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    setFixedSize(327, 176);

    m_edit = addField(this, tr("Text:"), QStringLiteral("Edit"), 8, QString());
    m_edit2 = addField(this, tr("Size:"), QStringLiteral("Edit2"), 40, QStringLiteral("0"));
    m_edit3 = addField(this, tr("Path:"), QStringLiteral("Edit3"), 72, QStringLiteral("/"));

    auto* levelGroup = new QGroupBox(tr("Headline Size"), this);
    levelGroup->setGeometry(8, 112, 105, 57);
    // The field and its arrows are one spin box; typed values are held to 1..7 as well, since
    // the commands turn the level into a code and every code must stay within 0..6.
    m_edit1 = new QSpinBox(levelGroup);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setRange(kMinLevel, kMaxLevel);
    m_edit1->setWrapping(false);
    // Level 2 is code 1; it holds until the user or setLevel changes it, since prepareInsert
    // leaves the level alone.
    m_edit1->setValue(2);
    m_edit1->setGeometry(8, 20, 57, 21);
    m_edit1->setToolTip(tr("1 to 6 corresponds to H1..H6, 7 corresponds to normal text"));

    // Shown only: no command reads or sets the alignment.
    auto* alignGroup = new QGroupBox(tr("Align"), this);
    alignGroup->setGeometry(128, 112, 113, 57);
    m_comboBox1 = new QComboBox(alignGroup);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->addItems({tr("left"), tr("center"), tr("right")});
    m_comboBox1->setGeometry(8, 20, 97, 21);

    auto* ok = new QPushButton(tr("&Ok"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setGeometry(248, 8, 73, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setGeometry(248, 40, 73, 25);
    // Without this, Cancel would become the default button when it has the focus, and Return would
    // press it instead of Ok.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(m_edit, m_edit2);
    setTabOrder(m_edit2, m_edit3);
    setTabOrder(m_edit3, m_edit1);
    setTabOrder(m_edit1, m_comboBox1);
    setTabOrder(m_comboBox1, ok);
    setTabOrder(ok, cancel);
}

void TFormHeadline::prepareInsert()
{
    m_edit->clear();
    m_edit2->setText(QStringLiteral("0"));
    m_edit3->setText(QStringLiteral("/"));
    m_edit->setFocus();
}

void TFormHeadline::prepareEdit(const CatalogueEntry& row)
{
    m_edit->setText(row.Caption);
    m_edit2->setText(row.Size);
    m_edit3->setText(row.Path);
    // Code 0 shows as level 1 and code 6 as level 7. setLevel clamps, so a code of -1 would show
    // as 1 and come back from entry() as code 0.
    setLevel(row.StateIndex + 1);
    m_edit->setFocus();
}

CatalogueEntry TFormHeadline::entry() const
{
    // The values follow the member order of CatalogueEntry: caption, code, size, path. The texts
    // are taken as typed, with no trimming or check that the size is a number.
    return CatalogueEntry{m_edit->text(), level() - 1, m_edit2->text(), m_edit3->text()};
}

int TFormHeadline::level() const
{
    return std::clamp(m_edit1->value(), kMinLevel, kMaxLevel);
}

void TFormHeadline::setLevel(int level)
{
    m_edit1->setValue(std::clamp(level, kMinLevel, kMaxLevel));
}

} // namespace diskory
