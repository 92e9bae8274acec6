#pragma once
// The results list's view of a completed run: row k is the k-th prime, written out only when the
// list asks for it.

#include "vardel/ui/row_source.h"

#include "vardel/engine/prime_store.h"

#include <memory>

namespace vardel {

class PrimeRows final : public RowSource {
public:
    explicit PrimeRows(std::shared_ptr<const PrimeStore> primes) : m_primes(std::move(primes)) {}
    qsizetype rowCount() const override { return static_cast<qsizetype>(m_primes->count()); }
    QString rowText(qsizetype row) const override
    {
        return QString::number(m_primes->prime(static_cast<std::size_t>(row)));
    }

private:
    std::shared_ptr<const PrimeStore> m_primes;
};

} // namespace vardel
