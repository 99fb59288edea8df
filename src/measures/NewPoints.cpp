/*
 * Splits delimited text into fields and reads single cells into optional numbers, with messages in
 * French for what it refuses. delimitedRows picks one separator for the whole text and applies
 * splitFields to each line, and readCell then converts a cell for a given field. Separately,
 * pointLimitProblem tells from the row counts alone whether more points would fit, and changes
 * nothing.
 */
#include "measures/NewPoints.h"

#include "common/NumberFormat.h"
#include "common/SideText.h"
#include "common/TypedText.h"

namespace kestrova {
namespace {

// An empty set must count as 0, not -1, hence the max. Counts of 20, 15 and 12 give 20 + 14 + 11 =
// 45.
int pooledDeflectionPoints(const std::array<int, 3>& counts)
{
    return counts[0] + std::max(counts[1] - 1, 0) + std::max(counts[2] - 1, 0);
}

} // namespace

QChar fieldSeparator(const QStringList& lines)
{
    // Candidates are the outer loop, so a tab on the last line outranks a ";" on the first. Trying
    // "," last keeps decimal commas whole: "12,5;0,3" splits into two fields, not four.
    for (const QChar candidate : {QChar(u'\t'), QChar(u';')}) {
        for (const QString& line : lines) {
            if (line.contains(candidate))
                return candidate;
        }
    }
    return u',';
}

QStringList splitFields(const QString& line, QChar separator)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            // A doubled quote must be tested before a single one, or its first half would close
            // the field.
            if (ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"' && field.trimmed().isEmpty()) {
            // Drops the blanks before the opening quote. A quote that comes after other text
            // doesn't open anything and is kept as a character.
            field.clear();
            quoted = true;
        } else if (ch == separator) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field += ch;
        }
    }
    // The last field has no separator after it, so it is added here; "a;" gives "a" and an empty
    // field, and an empty line gives one empty field.
    fields.append(field.trimmed());
    return fields;
}

QString pointColumn(PointField field)
{
    // Indexed by the value of PointField, so the order must follow the enum.
    static const std::array<QString, kPointFieldCount> columns
        = {QStringLiteral("Couple"), QStringLiteral("Vitesse"), QStringLiteral("Temps"), QStringLiteral("Conso"),
            QStringLiteral("Neutre"), QStringLiteral("Fleche"), QStringLiteral("Test 1"), QStringLiteral("Test 2")};
    return columns[std::size_t(field)];
}

QString pointHeader(PointField field)
{
    // Same order as the enum, as in pointColumn.
    static const std::array<QString, kPointFieldCount> headers
        = {QStringLiteral("Cple"), QStringLiteral("Vit"), QStringLiteral("Tps"), QStringLiteral("Conso"),
            QStringLiteral("Neutre"), QStringLiteral("Flèche"), QStringLiteral("1 °"), QStringLiteral("2 °")};
    return headers[std::size_t(field)];
}

QString pointLimitProblem(const std::array<int, 3>& counts, int set, int added)
{
    std::array<int, 3> after = counts;
    // The set is 1-based and the array 0-based; a set outside 1..3 would index past the array.
    after[std::size_t(set - 1)] += added;
    const int inSet = after[std::size_t(set - 1)];
    if (inSet > kMaxPoints)
        return QStringLiteral("Le jeu de mesures n° %1 aurait %2 points (%3 déjà saisis, %4 ajoutés) : %5 au plus.")
            .arg(set)
            .arg(inSet)
            .arg(counts[std::size_t(set - 1)])
            .arg(added)
            .arg(kMaxPoints);
    // A set within its own limit may still overfill the pooled fit: with 20, 15 and 12 rows, one
    // more in set 2 gives 20 + 15 + 11 = 46, which is refused. The first point of an empty set 2
    // or 3 adds nothing to it.
    const int pooled = pooledDeflectionPoints(after);
    if (pooled > kMaxPoints)
        return QStringLiteral(
            "L'ajustement de la flèche prendrait %1 points (le jeu 1 entier, les jeux 2 et 3 à partir "
            "de leur deuxième point) : %2 au plus.")
            .arg(pooled)
            .arg(kMaxPoints);
    return {};
}

QList<TextRow> delimitedRows(const QString& text)
{
    const QStringList lines = splitLines(text);
    const QChar separator = fieldSeparator(lines);
    QList<TextRow> rows;
    for (int i = 0; i < lines.size(); ++i) {
        // Blank lines are left out but still counted, so the numbers match the source text.
        if (!lines[i].trimmed().isEmpty())
            rows.append({i + 1, splitFields(lines[i], separator)});
    }
    return rows;
}

bool readCell(const QString& cell, PointField field, double factor, int line, const QString& column,
    std::optional<double>& value, QString& reason)
{
    // Clears any earlier value first, so a refused or empty cell never leaves an old one behind.
    // On success reason is left untouched, which lets convertBenchLog test it alone.
    value.reset();
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return true;
    if (isTestField(field)) {
        if (const std::optional<bool> on = parseYesNo(text)) {
            value = *on ? 1.0 : 0.0;
            return true;
        }
        reason = QStringLiteral("Ligne %1, colonne « %2 » : « %3 » n'est ni oui ni non.").arg(line).arg(column, text);
        return false;
    }
    double number = 0;
    if (!parseNumber(text, number)) {
        reason = QStringLiteral("Ligne %1, colonne « %2 » : « %3 » n'est pas un nombre.").arg(line).arg(column, text);
        return false;
    }
    value = number * factor;
    return true;
}

} // namespace kestrova
