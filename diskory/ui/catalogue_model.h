#pragma once
// CatalogueModel: the list model of ListView1, a thin adapter over the one Catalogue of the run.
//
// The model owns the catalogue; the writers, the cover and the editing commands read it through
// catalogue(). It is a flat table (no row has children) with the columns "Name", "Size" and
// "Path"; the Name column carries the row's state picture as its decoration. Every call runs on the
// user-interface thread. A catalogue made elsewhere (by the scanner on its worker thread, or by a
// load) comes in whole through replaceCatalogue(), so the view never sees a half-filled list.
//
// While the model is locked (a scan is running) it refuses every change that comes through the
// item-model interface (setData, insertRows, removeRows, moveRows); clearing and replacing stay
// possible, since the window itself does those.

#include "diskory/core/catalogue.h"

#include <QAbstractItemModel>

#include <vector>

namespace diskory {

// Qt's item views count rows in int; a list longer than that shows its first INT_MAX rows.
[[nodiscard]] int clampedRowCount(std::size_t count);

// Lets go of rows no longer shown. Freeing a large catalogue's texts takes a while (about 20 ms per
// 100,000 rows), so a pool thread does it and the window stays responsive; a small one goes here.
void disposeOf(Catalogue&& rows);

class CatalogueModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, SizeColumn = 1, PathColumn = 2, ColumnCount = 3 };

    explicit CatalogueModel(QObject* parent = nullptr);

    [[nodiscard]] const Catalogue& catalogue() const noexcept { return m_catalogue; }

    // Replaces every row in one step (one model reset).
    void replaceCatalogue(Catalogue catalogue);
    void clear();

    void setLocked(bool locked) noexcept { m_locked = locked; }
    [[nodiscard]] bool isLocked() const noexcept { return m_locked; }

    [[nodiscard]] QModelIndex index(int row, int column,
                                    const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The flags of every row's cell in column: they depend on the column and the lock alone.
    [[nodiscard]] Qt::ItemFlags columnFlags(int column) const noexcept;

    // Editing (catalogue_model_editing.cpp). Each refuses while the model is locked and returns
    // whether the catalogue changed. Rows are identified by their current index.
    bool insertEntry(int row, const CatalogueEntry& entry);  // before row; rowCount() appends
    bool replaceEntry(int row, const CatalogueEntry& entry);
    bool removeEntries(std::vector<int> rows);  // any order, duplicates once
    // Reorders every row; persistent indexes (the selection, the current row) follow their rows.
    bool sortBy(SortColumn column);
    // Puts rows directly before target, in their former order; a target among them stays put.
    bool moveEntriesBefore(std::vector<int> rows, int target);

    // The caption can be edited in place; no other column can.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Drags carry no row data: a drop is taken from the list's own selection, so the format only
    // marks a drag of catalogue rows.
    static QString rowsMimeType() { return QStringLiteral("application/x-diskory-catalogue-rows"); }
    [[nodiscard]] Qt::DropActions supportedDragActions() const override;
    [[nodiscard]] Qt::DropActions supportedDropActions() const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData* mimeData(const QModelIndexList& indexes) const override;
    [[nodiscard]] bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                       int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

protected:
    // For the editing commands: the rows they change go through these so the view follows.
    [[nodiscard]] Catalogue& mutableCatalogue() noexcept { return m_catalogue; }

private:
    // Moves the rows to the positions newIndex gives (old index -> new index) in one layout change.
    void relayout(const std::vector<std::size_t>& newIndex, std::vector<CatalogueEntry> rows);

    Catalogue m_catalogue;
    bool m_locked = false;
};

} // namespace diskory
