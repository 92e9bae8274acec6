#pragma once
// What the results list shows: a count of rows and the text of any one of them, asked for only
// when the row is painted or read. Implementations must answer from the user-interface thread and
// must not change while a list shows them; a new set of rows is a new source.

#include <QString>
#include <QStringList>

#include <utility>

namespace vardel {

class RowSource {
public:
    virtual ~RowSource() = default;
    [[nodiscard]] virtual qsizetype rowCount() const = 0;
    // row is in [0, rowCount()).
    [[nodiscard]] virtual QString rowText(qsizetype row) const = 0;
};

// A handful of rows held as texts, such as the one line of a primality test.
class StringRows final : public RowSource {
public:
    explicit StringRows(QStringList rows) : m_rows(std::move(rows)) {}
    qsizetype rowCount() const override { return m_rows.size(); }
    QString rowText(qsizetype row) const override { return m_rows.at(row); }

private:
    QStringList m_rows;
};

} // namespace vardel
