#pragma once
// The result of "Compare with..." in the main window: marks on the list's added and changed rows, a
// panel under the list with the removed rows, and the counts for the status line. Nothing here
// changes the catalogue.
//
// CompareMarks holds one comparison (compareCatalogues of diskory/core/compare.h, the file picked
// being the old catalogue and the window's the new one) by the catalogue model's rows. The marks
// last until the catalogue changes in any way (a scan, a load, an edit, an insertion, a deletion, a
// move or a sort: the model's signals say so) or clear() is called (Esc); then they are gone, not
// moved along.
//
// CompareMarkDelegate draws the list's rows as the standard delegate does, and a marked row in bold
// with "+ " (added) or "~ " (changed) before its name on a tinted background, so the marks read in
// grey as well as in colour; the row's tooltip says what it was. The list may show the catalogue
// model itself or the filter's model over it (list_filter.h): the delegate maps either to the
// catalogue's rows.
//
// RemovedRowsPanel lists the old catalogue's rows that the new one lacks; it is shown while marks
// are shown and some rows were removed.
//
// Everything runs on the user-interface thread.

#include "diskory/core/catalogue.h"
#include "diskory/core/compare.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <cstdint>
#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QTreeView;
QT_END_NAMESPACE

namespace diskory {

class CatalogueModel;

enum class RowMark : std::uint8_t { None, Added, Changed };

class CompareMarks final : public QObject {
    Q_OBJECT
public:
    explicit CompareMarks(CatalogueModel* model, QObject* parent = nullptr);

    // Marks the model's rows with changes, the comparison of oldCatalogue (read from oldFile) with
    // the model's catalogue as it is now.
    void show(const QString& oldFile, Catalogue oldCatalogue, CatalogueChanges changes);
    void clear();
    [[nodiscard]] bool isShown() const noexcept { return m_shown; }

    [[nodiscard]] RowMark markOf(int row) const noexcept;
    // The old catalogue's row that a changed row was, or nullptr.
    [[nodiscard]] const CatalogueEntry* oldRowOf(int row) const;
    [[nodiscard]] std::vector<CatalogueEntry> removedRows() const;
    [[nodiscard]] const QString& oldFile() const noexcept { return m_oldFile; }
    // "N added, N removed, N changed".
    [[nodiscard]] QString countsText() const;

signals:
    // Marks were shown or cleared.
    void changed();

private:
    CatalogueModel* m_model;
    bool m_shown = false;
    QString m_oldFile;
    Catalogue m_old;
    CatalogueChanges m_changes;
    std::vector<RowMark> m_marks;  // by row of the model's catalogue
};

class CompareMarkDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    CompareMarkDelegate(const CompareMarks* marks, QObject* parent = nullptr);

    // The text put before a marked row's name.
    [[nodiscard]] static QString markText(RowMark mark);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // What the row is drawn with: public, so that a test sees what a user sees.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const CompareMarks* m_marks;
};

// The removed rows, as the list shows rows.
class RemovedRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<CatalogueEntry> rows);
    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CatalogueEntry> m_rows;
};

class RemovedRowsPanel final : public QWidget {
    Q_OBJECT
public:
    RemovedRowsPanel(CompareMarks* marks, QWidget* parent = nullptr);

    [[nodiscard]] QTreeView* list() const noexcept { return m_list; }
    [[nodiscard]] QString title() const;

private:
    void refresh();

    CompareMarks* m_marks;
    QLabel* m_title = nullptr;
    QTreeView* m_list = nullptr;
    RemovedRowsModel* m_model = nullptr;
};

} // namespace diskory
