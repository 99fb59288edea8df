// Accents are dropped by decomposing the text and leaving out the combining marks.
#include "filters/QuickSearch.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

namespace kestrova {
namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether an ASCII text holds the folded text, read in place: on such a text the folding is
// only the lower case, and most names are ASCII. Nothing when the text is not ASCII.
std::optional<bool> asciiTextHolds(QStringView text, QStringView wanted)
{
    if (!isAscii(text))
        return std::nullopt;
    const qsizetype last = text.size() - wanted.size();
    for (qsizetype i = 0; i <= last; ++i) {
        qsizetype j = 0;
        while (j < wanted.size() && asciiLower(text[i + j].unicode()) == wanted[j].unicode())
            ++j;
        if (j == wanted.size())
            return true;
    }
    return false;
}

// Whether a text holds the folded text. A text with accents is folded once: a list holds few
// manufacturers, and folding builds new strings.
class FoldedSearch {
public:
    explicit FoldedSearch(QString wanted) : m_wanted(std::move(wanted)) { }

    bool holds(QStringView text)
    {
        if (const std::optional<bool> found = asciiTextHolds(text, m_wanted))
            return *found;
        const auto known = m_known.constFind(QString::fromRawData(text.data(), text.size()));
        if (known != m_known.constEnd())
            return *known;
        const bool holds = searchFolded(text.toString()).contains(m_wanted);
        if (m_known.size() < kKnownTexts)
            m_known.insert(text.toString(), holds);
        return holds;
    }

private:
    static constexpr qsizetype kKnownTexts = 4096;
    QString m_wanted;
    QHash<QString, bool> m_known;
};

} // namespace

QString searchFolded(const QString& text)
{
    // Most names are plain ASCII: nothing to decompose (the search runs at every key).
    if (isAscii(text))
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

Dataset::Predicate quickSearchPredicate(const QString& text, const Dataset& list)
{
    const QString wanted = searchFolded(text.trimmed());
    if (wanted.isEmpty())
        return {};
    const int name = list.fieldIndex(QStringLiteral("Servo"));
    const int maker = list.fieldIndex(QStringLiteral("Fabriquant"));
    // Only the two columns searched are read, in place.
    auto search = std::make_shared<FoldedSearch>(wanted);
    return [search, name, maker](const Dataset::RowView& row) {
        for (int field : {name, maker}) {
            if (field < 0 || field >= row.size())
                continue;
            const std::optional<QString> text = row.text(field);
            if (text && search->holds(*text))
                return true;
        }
        return false;
    };
}

Dataset::Predicate bothHold(Dataset::Predicate first, Dataset::Predicate second)
{
    if (!first)
        return second;
    if (!second)
        return first;
    return [first = std::move(first), second = std::move(second)](
               const Dataset::RowView& row) { return first(row) && second(row); };
}

} // namespace kestrova
