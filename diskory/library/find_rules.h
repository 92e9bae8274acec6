#pragma once
// What a search matches, the same for every backend: the texts are folded by
// QString::toCaseFolded() alone (no accent, width or normalisation folding, so "ß" does not
// match "ss"), the search text is split at blanks into words, and every character of a word is
// literal. A row matches when each word occurs in its folded caption or in its folded path.
// Its tier orders the matches: 0 when the folded caption equals the words joined by one blank,
// 1 when every word is in the caption, 2 otherwise.

#include <QString>
#include <QStringList>

namespace diskory::library {

[[nodiscard]] inline QString folded(const QString& text)
{
    return text.toCaseFolded();
}

class FindRules {
public:
    // texts as typed: each is split at white space, and the words are folded.
    explicit FindRules(const QStringList& texts);

    [[nodiscard]] bool empty() const noexcept { return m_words.isEmpty(); }
    [[nodiscard]] const QStringList& words() const noexcept { return m_words; }
    // The folded words joined by one blank: what a tier-0 caption equals.
    [[nodiscard]] const QString& joined() const noexcept { return m_joined; }

    // The tier of a row with these folded texts, or -1 when it does not match.
    [[nodiscard]] int tierOf(const QString& foldedCaption, const QString& foldedPath) const;

private:
    QStringList m_words;
    QString m_joined;
};

// A row's caption is often the last part of its path (everything after the last "/"); a store
// may keep only the path then.
[[nodiscard]] QString pathTail(const QString& path);

} // namespace diskory::library
