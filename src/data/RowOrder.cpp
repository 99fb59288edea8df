// Sort keys are computed once per row, so each comparison is cheap on large lists.
#include "data/RowOrder.h"

#include <QCollator>
#include <QDateTime>

#include <algorithm>
#include <optional>

namespace kestrova {
namespace {

struct SortKey {
    // The order of the enumerators is the sort order between kinds, as compareKeys compares them
    // directly.
    enum Kind { Number, Text, Empty } kind = Empty;
    double number = 0;
    // Set only when kind is Text; optional because QCollatorSortKey has no default constructor.
    std::optional<QCollatorSortKey> text;
};

SortKey keyOf(const QVariant& value, const QCollator& collator)
{
    SortKey key;
    if (value.isNull() || !value.isValid())
        return key;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        key.kind = SortKey::Number;
        key.number = value.toDouble();
        return key;
    case QMetaType::QDateTime:
        key.kind = SortKey::Number;
        // Milliseconds since the epoch let dates be compared as plain numbers.
        key.number = double(value.toDateTime().toMSecsSinceEpoch());
        return key;
    default:
        break;
    }
    const QString text = value.toString();
    // A text of blanks alone counts as empty and goes last with the nulls.
    if (text.trimmed().isEmpty())
        return key;
    key.kind = SortKey::Text;
    key.text = collator.sortKey(text);
    return key;
}

// <0, 0, >0 in the ascending order; numbers before texts when a column holds both.
int compareKeys(const SortKey& a, const SortKey& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case SortKey::Number:
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    case SortKey::Text:
        // Both keys are Text here, so both optionals hold a value.
        return a.text->compare(*b.text);
    case SortKey::Empty:
        break;
    }
    return 0;
}

} // namespace

void sortByValue(QList<int>& indices, const std::function<QVariant(int)>& valueAt, bool ascending)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits inside texts compare by value: "Test 2" comes before "Test 10".
    collator.setNumericMode(true);
    QList<std::pair<SortKey, int>> keyed;
    keyed.reserve(indices.size());
    for (int index : std::as_const(indices))
        keyed.append({keyOf(valueAt(index), collator), index});
    // Rows with equal keys keep their incoming order in both directions, because descending flips
    // the comparison instead of reversing the list.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        const bool aEmpty = a.first.kind == SortKey::Empty;
        const bool bEmpty = b.first.kind == SortKey::Empty;
        // Settled before the direction is applied. Two empty values give false both ways and so
        // count as equal, as a strict ordering requires.
        if (aEmpty || bEmpty)
            return !aEmpty && bEmpty; // empty values last in both directions
        const int order = compareKeys(a.first, b.first);
        return ascending ? order < 0 : order > 0;
    });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        indices[i] = keyed[i].second;
}

} // namespace kestrova
