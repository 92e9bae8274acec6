#pragma once
// The list's filter: a bar above the list with a text field, and the model that shows the list
// only the rows whose caption or path contain the text, with the headlines above them (the rule
// and the folding are RowFilterIndex's, diskory/core/row_filter.h).
//
// FilterProxyModel maps its rows to the catalogue model's rows with one vector, rebuilt in one pass
// over the precomputed folded texts when the text changes, and one model reset. While a text is
// set the catalogue can still change underneath: an edited row stays shown (the filter is not run
// again, so a renamed row does not vanish under the user's hands), an inserted row is shown where
// it landed, a removed row goes, and a sort or a move runs the filter again on the new order
// (persistent indexes, and so the selection, follow their rows). Rows cannot be dragged while a
// text is set; without one the proxy passes every row through unchanged.
//
// ListFilter is the bar. open() puts the proxy between the list and the catalogue model and shows
// the bar; close() takes it out again, hides the bar and empties the field: the list then shows the
// catalogue model itself, so with the filter closed nothing differs from a list without one. The
// selection and the current row are carried over both ways and across each change of the text
// (rows that the text hides are no longer selected). Exports, the preview and the cover read the
// catalogue model, so they always take the whole catalogue.
//
// Everything runs on the user-interface thread; the index spreads its builds and searches over
// worker threads itself and returns when they are done.

#include "diskory/core/row_filter.h"

#include <QAbstractItemModel>
#include <QPersistentModelIndex>
#include <QWidget>

#include <cstdint>
#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeView;
QT_END_NAMESPACE

namespace diskory {

class CatalogueModel;

class FilterProxyModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FilterProxyModel(CatalogueModel* source, QObject* parent = nullptr);

    [[nodiscard]] CatalogueModel* sourceModel() const noexcept { return m_source; }

    // Shows the rows for text (every row for an empty text), in one model reset, or none where the
    // rows shown stay the same.
    void setFilterText(const QString& text);
    [[nodiscard]] const QString& filterText() const noexcept { return m_text; }
    [[nodiscard]] bool isFiltering() const noexcept { return !m_text.isEmpty(); }

    // The catalogue row shown at row (-1 for none), and the row showing a catalogue row (-1 when
    // hidden).
    [[nodiscard]] int sourceRow(int row) const noexcept;
    [[nodiscard]] int rowOf(int sourceRow) const noexcept;
    [[nodiscard]] QModelIndex mapToSource(const QModelIndex& index) const;
    [[nodiscard]] QModelIndex mapFromSource(const QModelIndex& sourceIndex) const;
    // The catalogue rows shown, in order.
    [[nodiscard]] const std::vector<std::uint32_t>& shownRows() const noexcept { return m_rows; }

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    [[nodiscard]] Qt::DropActions supportedDragActions() const override;
    [[nodiscard]] Qt::DropActions supportedDropActions() const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData* mimeData(const QModelIndexList& indexes) const override;
    [[nodiscard]] bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                       const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    // The rows for the current text over the catalogue as it is now.
    void refilter();
    [[nodiscard]] std::size_t firstShownAtOrAfter(std::size_t sourceRow) const noexcept;

    void sourceRowsAboutToBeInserted(int first, int last);
    void sourceRowsInserted(int first, int last);
    void sourceRowsAboutToBeRemoved(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void sourceLayoutAboutToBeChanged(QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(QAbstractItemModel::LayoutChangeHint hint);

    CatalogueModel* m_source;
    QString m_text;
    RowFilterIndex m_index;
    bool m_indexStale = true;      // built only once a text needs it
    std::vector<std::uint32_t> m_rows;  // the catalogue row of each row, rising

    // Between a removal's two signals: the rows of this model that go.
    std::size_t m_removeFirst = 0;
    std::size_t m_removeEnd = 0;
    // Between a layout change's two signals: this model's persistent indexes and their rows' indexes
    // in the catalogue model.
    QModelIndexList m_layoutIndexes;
    QList<QPersistentModelIndex> m_layoutSources;
};

class ListFilter final : public QWidget {
    Q_OBJECT
public:
    // Filters list, whose model is source while the filter is closed.
    ListFilter(QTreeView* list, CatalogueModel* source, QWidget* parent = nullptr);

    void open();   // shows the bar and puts the focus in the field (selecting its text)
    void close();  // empties the field, hides the bar and gives the list the catalogue model again
    [[nodiscard]] bool isOpen() const noexcept { return m_proxy != nullptr; }
    // Open with a text in the field.
    [[nodiscard]] bool isFiltering() const noexcept { return m_proxy != nullptr && m_proxy->isFiltering(); }

    [[nodiscard]] FilterProxyModel* proxy() const noexcept { return m_proxy; }
    [[nodiscard]] QLineEdit* field() const noexcept { return m_field; }
    // "N of M rows": the rows shown of the catalogue's rows.
    [[nodiscard]] QString countText() const;

    // Between the list's rows and the catalogue's: the catalogue row a row of the list shows, and
    // the list's index of a catalogue row (invalid when hidden).
    [[nodiscard]] int sourceRow(int listRow) const noexcept;
    [[nodiscard]] QModelIndex listIndex(int sourceRow, int column) const;

signals:
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyText(const QString& text);
    void updateCount();
    // Hands the list a new model, keeping the column widths; the old selection model is deleted.
    void setListModel(QAbstractItemModel* model);

    QTreeView* m_list;
    CatalogueModel* m_source;
    FilterProxyModel* m_proxy = nullptr;  // while open
    QLineEdit* m_field = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_closeButton = nullptr;
};

} // namespace diskory
