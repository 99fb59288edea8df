// Accents are dropped by decomposing the text and leaving out the combining marks.
#include "filters/QuickSearch.h"

#include <algorithm>

namespace kestrova {

QString searchFolded(const QString& text)
{
    // Most names are plain ASCII: nothing to decompose (the search runs at every key).
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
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
    return [wanted, name, maker](const Dataset::Row& row) {
        for (int field : {name, maker}) {
            if (field >= 0 && field < row.size() && searchFolded(row[field].toString()).contains(wanted))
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
               const Dataset::Row& row) { return first(row) && second(row); };
}

} // namespace kestrova
