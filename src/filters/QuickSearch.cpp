// Accents are dropped by decomposing the text and leaving out the combining marks.
#include "filters/QuickSearch.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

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

// The two searched columns of every row of a store, folded, one row after the other in one
// buffer: a search reads them in order, where the store's own texts lie scattered over its pool
// once the rows are sorted (at a million rows, a cache miss or two per row). Built at the first
// key and again after any change of the rows; the next keys only read it.
class SearchIndex {
public:
    SearchIndex(const RowStore& store, int name, int maker)
        : m_store(&store), m_version(store.version()), m_name(name), m_maker(maker)
    {
        const int rows = store.size();
        m_starts.reserve(std::size_t(rows) * 2 + 1);
        // Texts with accents are folded once each: a list holds few manufacturers.
        QHash<QString, QString> folded;
        for (int row = 0; row < rows; ++row) {
            const RowView view = store[row];
            for (int field : {name, maker}) {
                m_starts.push_back(quint32(m_texts.size()));
                if (field < 0 || field >= view.size())
                    continue;
                const std::optional<QString> text = view.text(field);
                if (!text)
                    continue;
                if (isAscii(*text)) {
                    for (const QChar c : *text)
                        m_texts.push_back(asciiLower(c.unicode()));
                    continue;
                }
                auto known = folded.constFind(*text);
                if (known == folded.constEnd())
                    known = folded.insert(QString(text->constData(), text->size()), searchFolded(*text));
                m_texts.insert(m_texts.end(), known->utf16(), known->utf16() + known->size());
            }
        }
        m_starts.push_back(quint32(m_texts.size()));
    }

    // Whether the index is that of these columns of the store as it is now.
    bool describes(const RowStore& store, int name, int maker) const
    {
        return &store == m_store && store.version() == m_version && name == m_name && maker == m_maker;
    }

    bool holds(int row, QStringView wanted) const
    {
        const std::size_t first = std::size_t(row) * 2;
        for (std::size_t part = first; part < first + 2; ++part) {
            const QStringView text(m_texts.data() + m_starts[part], qsizetype(m_starts[part + 1] - m_starts[part]));
            if (text.size() >= wanted.size() && text.contains(wanted))
                return true;
        }
        return false;
    }

private:
    const RowStore* m_store;
    quint64 m_version;
    int m_name;
    int m_maker;
    std::vector<char16_t> m_texts;
    std::vector<quint32> m_starts; // the name and the manufacturer of each row, then the end
};

// The index of the list searched last: the keys typed one after the other share it.
std::shared_ptr<const SearchIndex> searchIndex(const RowStore& store, int name, int maker)
{
    static std::shared_ptr<const SearchIndex> last;
    if (!last || !last->describes(store, name, maker)) {
        last.reset();
        last = std::make_shared<const SearchIndex>(store, name, maker);
    }
    return last;
}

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
    // The rows of a store through its index; a plain list of values reads the two columns in place.
    auto search = std::make_shared<FoldedSearch>(wanted);
    auto index = std::make_shared<std::shared_ptr<const SearchIndex>>();
    return [search, index, wanted, name, maker](const Dataset::RowView& row) {
        if (const RowStore* store = row.store()) {
            if (!*index || !(*index)->describes(*store, name, maker))
                *index = searchIndex(*store, name, maker);
            return (*index)->holds(row.row(), wanted);
        }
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
