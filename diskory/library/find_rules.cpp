/*
 * Turns search texts into folded words once, so that ranking a row takes only substring tests on
 * texts its caller has already folded.
 */
#include "find_rules.h"

namespace diskory::library {

FindRules::FindRules(const QStringList& texts)
{
    for (const QString& text : texts) {
        qsizetype i = 0;
        while (i < text.size()) {
            while (i < text.size() && text.at(i).isSpace())
                ++i;
            const qsizetype begin = i;
            while (i < text.size() && !text.at(i).isSpace())
                ++i;
            if (i > begin)
                m_words.append(folded(text.mid(begin, i - begin)));
        }
    }
    m_joined = m_words.join(QLatin1Char(' '));
}

int FindRules::tierOf(const QString& foldedCaption, const QString& foldedPath) const
{
    // Without this a search of no words would pass the loop and match every row.
    if (m_words.isEmpty())
        return -1;
    bool allInCaption = true;
    for (const QString& word : m_words) {
        if (foldedCaption.contains(word))
            continue;
        if (!foldedPath.contains(word))
            return -1;
        allInCaption = false;
    }
    // For the words foo and bar, caption "foo" with path "x/bar/foo" gives 2, and caption "bar
    // foo" gives 1.
    if (!allInCaption)
        return 2;
    return foldedCaption == m_joined ? 0 : 1;
}

QString pathTail(const QString& path)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace diskory::library
