#include "measures/PastedPoints.h"

#include "common/NumberFormat.h"

namespace kestrova {
namespace {

bool holdsNumber(const QStringList& fields)
{
    double unused = 0;
    return std::any_of(fields.begin(), fields.end(), [&](const QString& field) { return parseNumber(field, unused); });
}

} // namespace

NewPoints parsePastedPoints(const QString& text)
{
    NewPoints result;
    const QList<TextRow> rows = delimitedRows(text);
    for (int r = 0; r < rows.size(); ++r) {
        const int line = rows[r].line;
        QStringList fields = rows[r].fields;
        if (r == 0 && !holdsNumber(fields))
            continue; // column titles
        // A spreadsheet copies the empty cells at the end of a row too.
        while (fields.size() > kNumericPointFields && fields.last().isEmpty())
            fields.removeLast();
        if (fields.size() < kNumericPointFields || fields.size() > kPointFieldCount) {
            result.refused.append({line,
                QStringLiteral("Ligne %1 : %2 champ(s) ; il en faut 6 (Cple, Vit, Tps, Conso, "
                               "Neutre, Flèche), ou 8 avec les tests « 1 ° » et « 2 ° ».")
                    .arg(line)
                    .arg(fields.size())});
            continue;
        }
        NewPoint point;
        point.line = line;
        QString reason;
        for (int c = 0; c < fields.size() && reason.isEmpty(); ++c) {
            const auto field = PointField(c);
            readCell(fields[c], field, 1.0, line, pointHeader(field), point.values[std::size_t(c)], reason);
        }
        if (reason.isEmpty() && !point[PointField::Couple])
            reason = QStringLiteral("Ligne %1, colonne « Cple » : le couple manque.").arg(line);
        if (reason.isEmpty())
            result.points.append(point);
        else
            result.refused.append({line, reason});
    }
    return result;
}

} // namespace kestrova
