/*
 * Turns pasted text into new points and a list of refused lines with their reasons in French. The
 * size and line count are tested first, and a failure there returns before the text is split into
 * rows. Otherwise each row ends as a point, as a refusal or, for a first row of titles, as
 * nothing. A refused row does not stop the rows after it.
 */
#include "measures/PastedPoints.h"

#include "common/NumberFormat.h"

namespace kestrova {
namespace {

bool holdsNumber(const QStringList& fields)
{
    double unused = 0;
    return std::any_of(fields.begin(), fields.end(), [&](const QString& field) { return parseNumber(field, unused); });
}

// Counts a line when its end is reached, so the return adds a last line that has no line break. A
// \r\n pair counts once, since the \n meets an already blank line: "a\r\n\r\nb" gives 2.
int nonBlankLines(const QString& text)
{
    int lines = 0;
    bool blank = true;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r') {
            lines += blank ? 0 : 1;
            blank = true;
        } else if (!c.isSpace()) {
            blank = false;
        }
    }
    return lines + (blank ? 0 : 1);
}

} // namespace

QString pastedTextProblem(const QString& text)
{
    const QString advice = QStringLiteral(
        "trois jeux de mesures tiennent au plus %1 points. Copiez seulement les lignes des points à ajouter.")
                               .arg(3 * kMaxPoints);
    // The length is tested first, so that the count below scans at most kPastedTextLimit
    // characters.
    if (text.size() > kPastedTextLimit)
        return QStringLiteral("Le texte collé est trop long (plus de %1 Ko) : ").arg(kPastedTextLimit / 1024) + advice;
    if (const int lines = nonBlankLines(text); lines > kPastedLineLimit)
        return QStringLiteral("Le texte collé compte %1 lignes (%2 au plus) : ").arg(lines).arg(kPastedLineLimit)
            + advice;
    return {};
}

NewPoints parsePastedPoints(const QString& text)
{
    NewPoints result;
    if (const QString problem = pastedTextProblem(text); !problem.isEmpty()) {
        result.problems.append(problem);
        return result;
    }
    const QList<TextRow> rows = delimitedRows(text);
    for (int r = 0; r < rows.size(); ++r) {
        const int line = rows[r].line;
        QStringList fields = rows[r].fields;
        // One number is enough to make the first row data, so a damaged first point is reported
        // and not dropped as titles.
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
        // Stops at the first cell that gives a reason, so a refused line carries one message.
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
