#include "filters/FilterTable.h"

#include "common/SideText.h"

namespace kestrova {

FilterFields Decoupe_Ligne(const QString& line)
{
    FilterFields fields;
    fields.fill(QStringLiteral(" "));
    QString rest = line;
    // The 20th cut is made too, so with 20 or more ";" the 20th piece is dropped and field 20
    // keeps only what follows the 20th ";" (a trailing ";" after 20 fields leaves it empty).
    for (int k = 0; k < kFilterFields; ++k) {
        const qsizetype separator = rest.indexOf(u';');
        if (separator < 0)
            break;
        fields[k] = rest.left(separator);
        rest = rest.mid(separator + 1);
    }
    fields[kFilterFields - 1] = rest;
    return fields;
}

const FilterFields& FilterTable::filter(int k) const
{
    static const FilterFields empty{};
    if (k < 1 || k > kMaxFilters)
        return empty;
    return Table_Filtres[k - 1];
}

std::optional<FilterTable> loadFilterTable(const QString& path)
{
    const std::optional<QString> text = readSideFile(path, kFilterFileLimit);
    if (!text)
        return std::nullopt;
    const QStringList lines = splitLines(*text);
    if (lines.size() > kMaxFilters)
        return std::nullopt;
    FilterTable table;
    table.Nb_Filtres = int(lines.size());
    for (int i = 0; i < table.Nb_Filtres; ++i)
        table.Table_Filtres[i] = Decoupe_Ligne(lines[i]);
    return table;
}

} // namespace kestrova
