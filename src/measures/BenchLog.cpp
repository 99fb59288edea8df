/*
 * Turns the text of a CSV bench log into measurement points in two stages that the caller joins:
 * readBenchLog splits the text into a header and rows, and convertBenchLog makes points of those
 * rows under a BenchLogMapping. Between the two, the mapping comes from proposeMapping, which
 * reads each title with readColumnTitle, or from recallMapping, which lays an earlier import's
 * choices over that proposal. Titles and units are compared in the plain forms of plainWords and
 * plainUnit, so the lookup tables hold plain keys. Column indexes count in the header of the table
 * in hand, so a table read again from another header line needs a new mapping.
 */
#include "measures/BenchLog.h"

#include "common/NumberFormat.h"
#include "common/SideText.h"

#include <QHash>
#include <QRegularExpression>

#include <bitset>

namespace kestrova {
namespace {

// Lower case without accents, single blanks.
QString plainWords(const QString& text)
{
    // Form D splits an accented letter into the letter and a combining mark, which the loop below
    // then drops: "Flèche" becomes "fleche".
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toLower();
    QString plain;
    for (const QChar ch : decomposed) {
        if (ch.category() != QChar::Mark_NonSpacing)
            plain += ch;
    }
    return plain.simplified();
}

// A unit without case, blanks or product signs: "N·m", "N.m" and "Nm" all give "nm".
QString plainUnit(const QString& unit)
{
    // Accents survive here, unlike in plainWords; isDegree removes them itself.
    QString plain = unit.toLower();
    for (const QChar ch : {QChar(u' '), QChar(0x00B7), QChar(u'.'), QChar(u'*'), QChar(0x00D7), QChar(u'-'),
             QChar(0x22C5), QChar(0x00A0)})
        plain.remove(ch);
    return plain;
}

// Factors to g·cm, keyed by the result of plainUnit. A new key must be in that form, lower case
// without dots or blanks, or no lookup will find it.
const QHash<QString, double>& torqueUnits()
{
    static const QHash<QString, double> units = {{"gcm", 1.0}, {"gfcm", 1.0}, {"kgcm", 1000.0}, {"kgfcm", 1000.0},
        {"nm", 10197.16}, {"ozin", 72.008}, {"ozfin", 72.008}};
    return units;
}

// Factors to mA, keyed like torqueUnits.
const QHash<QString, double>& currentUnits()
{
    static const QHash<QString, double> units = {{"ma", 1.0}, {"a", 1000.0}};
    return units;
}

// Callers pass the result of plainUnit, which may still hold an accent; plainWords turns "degrés"
// into "degres" before the lookup.
bool isDegree(const QString& plain)
{
    static const QStringList degrees = {QStringLiteral("°"), "deg", "degre", "degres", "degree", "degrees"};
    return degrees.contains(plainWords(plain));
}

// A time for an angle ("s/45°", "sec/60", "ms/60°") as seconds per 60°: its factor.
std::optional<double> timeForAngle(const QString& plain)
{
    // Expects the form plainUnit gives, so no blanks or capitals. For "ms/120°" the captures are
    // "ms" and "120", and the factor is 0.001 * 60 / 120 = 0.0005: 240 ms for 120° is stored as
    // 0.12 s per 60°.
    static const QRegularExpression pattern(QStringLiteral("^(s|sec|ms)/(\\d+(?:[.,]\\d+)?)(°|deg)?$"));
    const QRegularExpressionMatch match = pattern.match(plain);
    if (!match.hasMatch())
        return std::nullopt;
    // An angle of zero is refused here, before it becomes the divisor below.
    double angle = 0;
    if (!parseNumber(match.captured(2), angle) || angle <= 0)
        return std::nullopt;
    const double seconds = match.captured(1) == QLatin1String("ms") ? 0.001 : 1.0;
    return seconds * 60.0 / angle;
}

// Degrees count as a unit here although fieldOfUnit gives them no field, so that readColumnTitle
// can still cut "Neutre °" into a name and a unit.
bool isUnit(const QString& text)
{
    const QString plain = plainUnit(text);
    return torqueUnits().contains(plain) || currentUnits().contains(plain) || timeForAngle(plain) || isDegree(plain);
}

// Column titles that name a field: the title itself, or its first words.
const QList<std::pair<PointField, QStringList>>& fieldNames()
{
    // Aliases are compared with the result of plainWords, so they must be lower case and without
    // accents.
    static const QList<std::pair<PointField, QStringList>> names = {
        {PointField::Test1, {"1 °", "1°", "test 1", "test1", "test 1°"}},
        {PointField::Test2, {"2 °", "2°", "test 2", "test2", "test 2°"}},
        {PointField::Couple, {"couple", "cple", "torque", "charge", "load"}},
        {PointField::Vitesse, {"vitesse", "vit", "speed"}},
        {PointField::Temps, {"temps", "tps", "positioning", "positionnement"}},
        {PointField::Conso, {"conso", "consommation", "courant", "current", "intensite", "i"}},
        {PointField::Neutre, {"neutre", "neutral", "centrage", "centering"}},
        {PointField::Fleche, {"fleche", "deflection", "deflexion"}},
    };
    return names;
}

std::optional<PointField> fieldNamed(const QString& name)
{
    const QString plain = plainWords(name);
    if (plain.isEmpty())
        return std::nullopt;
    for (const auto& [field, aliases] : fieldNames()) {
        for (const QString& alias : aliases) {
            if (plain == alias || plain.startsWith(alias + u' '))
                return field;
        }
    }
    return std::nullopt;
}

// A title that is a unit alone names the field of that unit.
std::optional<PointField> fieldOfUnit(const QString& unit)
{
    // Degrees give no field because Neutre and Fleche are both stored in them, so the unit alone
    // can't tell which is meant. Likewise a time for an angle could be Vitesse or Temps, and
    // Vitesse is chosen.
    const QString plain = plainUnit(unit);
    if (torqueUnits().contains(plain))
        return PointField::Couple;
    if (currentUnits().contains(plain))
        return PointField::Conso;
    if (timeForAngle(plain))
        return PointField::Vitesse;
    return std::nullopt;
}

// A line a bench program writes for people: "#", "//" or ";" at its start.
bool startsAsComment(const QString& line)
{
    const QString start = line.trimmed();
    return start.startsWith(u'#') || start.startsWith(QLatin1String("//")) || start.startsWith(u';');
}

// Where ";" separates the fields, a line that starts with it is a row whose first cell is empty.
bool isComment(const QString& line, QChar separator)
{
    return startsAsComment(line) && !(separator == u';' && line.trimmed().startsWith(u';'));
}

// How many different point fields the titles of a line name, split by its own separator.
int namedFields(const QString& line)
{
    // The separator is taken from this line alone, because the one for the whole log is known only
    // once the header is. The bitset counts a field once however many titles name it:
    // "Couple;Torque" gives 1.
    std::bitset<kPointFieldCount> fields;
    for (const QString& title : splitFields(line, fieldSeparator({line}))) {
        if (const std::optional<PointField> field = readColumnTitle(title).field)
            fields.set(std::size_t(*field));
    }
    return int(fields.count());
}

// The header of a log: the first line naming two fields or more, else one, else the first line
// that is not a comment; -1 when every line is blank or a comment.
int proposedHeader(const QStringList& lines)
{
    // One pass serves all three preferences: a line naming two fields returns at once, while the
    // weaker candidates are kept for the end. A preamble line such as "Vitesse lente" names one
    // field, yet a later "Couple;Vitesse" still wins over it.
    int firstNamingOne = -1;
    int firstLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty() || startsAsComment(lines[i]))
            continue;
        const int named = namedFields(lines[i]);
        if (named >= 2)
            return i;
        if (named == 1 && firstNamingOne < 0)
            firstNamingOne = i;
        if (firstLine < 0)
            firstLine = i;
    }
    return firstNamingOne >= 0 ? firstNamingOne : firstLine;
}

// The sum stays empty until a first value comes, so a column without values can be told from one
// whose values add up to 0.
void addPresent(std::optional<double>& sum, const std::optional<double>& value)
{
    if (value)
        sum = sum.value_or(0.0) + *value;
}

} // namespace

BenchLogTable readBenchLog(const QString& text, int headerLine)
{
    BenchLogTable table;
    const QStringList lines = splitLines(text);
    // The default headerLine of 0 becomes -1 here and so falls to the proposal, as does a number
    // past the end or one that points at a blank line.
    int header = headerLine - 1;
    if (header < 0 || header >= lines.size() || lines[header].trimmed().isEmpty())
        header = proposedHeader(lines);
    if (header < 0)
        return table;
    QStringList dataLines;
    for (int i = header; i < lines.size(); ++i) {
        // The header is kept even when it starts like a comment, since the caller may have chosen
        // such a line. Lines starting with ";" are left out at this point because it isn't yet
        // known whether ";" is the separator.
        if (!lines[i].trimmed().isEmpty() && (i == header || !startsAsComment(lines[i])))
            dataLines.append(lines[i]);
    }
    const QChar separator = fieldSeparator(dataLines);
    table.header = splitFields(lines[header], separator);
    table.headerLine = header + 1;
    for (int i = header + 1; i < lines.size(); ++i) {
        // With the separator known, a line such as ";12;0.3" in a log split by ";" is kept as a
        // row whose first cell is empty, where the loop above passed over it.
        if (lines[i].trimmed().isEmpty() || isComment(lines[i], separator))
            continue;
        // Rows and lines must grow together: convertBenchLog finds the line number of a row at the
        // same index.
        table.rows.append(splitFields(lines[i], separator));
        table.lines.append(i + 1);
    }
    return table;
}

// Comment lines stay in the list, because readBenchLog accepts one as the header when it is asked
// for by number. The limit counts the lines shown, not the blank ones passed over.
QList<std::pair<int, QString>> benchLogLines(const QString& text, int limit)
{
    QList<std::pair<int, QString>> shown;
    const QStringList lines = splitLines(text);
    for (int i = 0; i < lines.size() && shown.size() < limit; ++i) {
        if (!lines[i].trimmed().isEmpty())
            shown.append({i + 1, lines[i]});
    }
    return shown;
}

// unitFactor gives 1 for each unit named here, so a change of stored unit has to be made in both,
// and in the factor tables too.
QString storedUnit(PointField field)
{
    switch (field) {
    case PointField::Couple:
        return QStringLiteral("g·cm");
    case PointField::Vitesse:
    case PointField::Temps:
        return QStringLiteral("s/60°");
    case PointField::Conso:
        return QStringLiteral("mA");
    case PointField::Neutre:
    case PointField::Fleche:
        return QStringLiteral("°");
    case PointField::Test1:
    case PointField::Test2:
        break;
    }
    return {};
}

// Each choice offered here must be one that unitFactor can convert for the same field, or picking
// it makes convertBenchLog report a problem.
QStringList unitChoices(PointField field)
{
    switch (field) {
    case PointField::Couple:
        return {QStringLiteral("g·cm"), QStringLiteral("kg·cm"), QStringLiteral("N·m"), QStringLiteral("oz·in")};
    case PointField::Vitesse:
    case PointField::Temps:
        return {QStringLiteral("s/60°"), QStringLiteral("s/45°"), QStringLiteral("s/90°")};
    case PointField::Conso:
        return {QStringLiteral("mA"), QStringLiteral("A")};
    default:
        return {storedUnit(field)};
    }
}

// The field limits which units are accepted: "mA" gives 1 for Conso and nothing for Couple. With
// "N·m" for Couple the factor is 10197.16, so a cell of 0.5 is stored as 5098.58 g·cm.
std::optional<double> unitFactor(PointField field, const QString& unit)
{
    const QString plain = plainUnit(unit);
    if (plain.isEmpty())
        return 1.0;
    switch (field) {
    case PointField::Couple:
        if (torqueUnits().contains(plain))
            return torqueUnits().value(plain);
        break;
    case PointField::Conso:
        if (currentUnits().contains(plain))
            return currentUnits().value(plain);
        break;
    case PointField::Vitesse:
    case PointField::Temps:
        // Seconds alone are the stored seconds per 60°.
        if (plain == QLatin1String("s") || plain == QLatin1String("sec"))
            return 1.0;
        return timeForAngle(plain);
    case PointField::Neutre:
    case PointField::Fleche:
        if (isDegree(plain))
            return 1.0;
        break;
    case PointField::Test1:
    case PointField::Test2:
        break;
    }
    return std::nullopt;
}

ColumnTitle readColumnTitle(const QString& title)
{
    ColumnTitle result;
    const QString trimmed = title.trimmed();
    // Tests are looked for before any unit is split off: "1 °" would otherwise be cut into the
    // name "1" and the unit "°", and name no field.
    if (const auto test = fieldNamed(trimmed); test && isTestField(*test))
        return {test, {}};
    static const QRegularExpression bracketed(QStringLiteral("^(.*?)\\s*[\\(\\[](.*)[\\)\\]]\\s*$"));
    QString name = trimmed;
    // Three forms are tried in turn. "Torque (N·m)" gives the name "Torque" and the unit "N·m";
    // brackets with nothing before them, as in "(mA)", leave the name empty, and the unit then
    // decides the field.
    if (const QRegularExpressionMatch match = bracketed.match(trimmed); match.hasMatch()) {
        name = match.captured(1);
        result.unit = match.captured(2).trimmed();
    } else if (isUnit(trimmed)) {
        name.clear();
        result.unit = trimmed;
    } else {
        // The last word is tried as a unit only after the whole title has been: "kg cm" is one
        // unit once its blanks are removed, though "cm" alone is none. "Vitesse s/60°" is cut into
        // "Vitesse" and "s/60°".
        const qsizetype blank = trimmed.lastIndexOf(u' ');
        if (blank > 0 && isUnit(trimmed.mid(blank + 1))) {
            name = trimmed.left(blank);
            result.unit = trimmed.mid(blank + 1);
        }
    }
    result.field = name.trimmed().isEmpty() ? fieldOfUnit(result.unit) : fieldNamed(name);
    if (!result.field)
        result.unit.clear();
    return result;
}

BenchLogMapping proposeMapping(const QStringList& header)
{
    BenchLogMapping mapping;
    for (int c = 0; c < header.size(); ++c) {
        const ColumnTitle title = readColumnTitle(header[c]);
        // A later column naming the same field is passed over, so with "Couple;Torque" column 0 is
        // kept.
        if (title.field && mapping[*title.field].column < 0)
            mapping[*title.field] = {c, title.unit};
    }
    return mapping;
}

// Titles are stored rather than indexes, so that the choices still hold when the columns of the
// next log are in another order. A field that isn't read keeps an empty title, which recallMapping
// takes as no earlier choice.
RememberedMapping rememberMapping(const QStringList& header, const BenchLogMapping& mapping)
{
    RememberedMapping remembered;
    remembered.average = mapping.average;
    for (std::size_t f = 0; f < remembered.titles.size(); ++f) {
        const ColumnChoice& choice = mapping.fields[f];
        if (choice.column >= 0 && choice.column < header.size()) {
            remembered.titles[f] = header[choice.column];
            remembered.units[f] = choice.unit;
        }
    }
    return remembered;
}

BenchLogMapping recallMapping(const QStringList& header, const RememberedMapping& remembered)
{
    // The proposal is made first and then overwritten field by field, so a field whose earlier
    // title isn't in this header keeps its proposed column. Titles must match exactly here, case
    // and accents included.
    BenchLogMapping mapping = proposeMapping(header);
    mapping.average = remembered.average;
    for (std::size_t f = 0; f < remembered.titles.size(); ++f) {
        if (remembered.titles[f].isEmpty())
            continue;
        const qsizetype column = header.indexOf(remembered.titles[f]);
        if (column >= 0)
            mapping.fields[f] = {int(column), remembered.units[f]};
    }
    return mapping;
}

// Works in three steps: check the mapping, convert the rows one by one, then average if asked. A
// fault in the mapping stops everything before the first row and leaves the points empty, while a
// fault in a row refuses that row alone.
NewPoints convertBenchLog(const BenchLogTable& table, const BenchLogMapping& mapping)
{
    NewPoints result;
    std::array<double, kPointFieldCount> factors{};
    if (mapping[PointField::Couple].column < 0)
        result.problems.append(
            QStringLiteral("Choisissez la colonne du couple (« Cple ») : un point sans couple ne peut "
                           "pas être ajouté."));
    for (int f = 0; f < kPointFieldCount; ++f) {
        const auto field = PointField(f);
        const ColumnChoice& choice = mapping[field];
        if (choice.column < 0)
            continue;
        // A mapping made for a wider header may point past this one; the check also keeps the
        // later reads of table.header in range.
        if (choice.column >= table.header.size()) {
            result.problems.append(QStringLiteral("La colonne n° %1 choisie pour « %2 » n'existe pas dans le fichier.")
                                       .arg(choice.column + 1)
                                       .arg(pointHeader(field)));
            continue;
        }
        const std::optional<double> factor = unitFactor(field, choice.unit);
        if (!factor)
            result.problems.append(
                QStringLiteral("Colonne « %1 » : l'unité « %2 » ne peut pas être convertie en %3.")
                    .arg(table.header[choice.column], choice.unit,
                        storedUnit(field).isEmpty() ? QStringLiteral("oui/non") : storedUnit(field)));
        else
            factors[std::size_t(f)] = *factor;
    }
    // Past this point each field that is read has its factor; the zeros left in the array belong
    // to fields without a column, which the loop below passes over.
    if (!result.problems.isEmpty())
        return result;

    for (int r = 0; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        const int line = table.lines.value(r, r + 2);
        // A row of separators only, such as ";;;", is passed over like a blank line rather than
        // refused for its missing torque.
        if (std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); }))
            continue;
        NewPoint point;
        point.line = line;
        QString reason;
        // Stops at the first fault, so a refused line has one reason.
        for (int f = 0; f < kPointFieldCount && reason.isEmpty(); ++f) {
            const ColumnChoice& choice = mapping.fields[std::size_t(f)];
            if (choice.column < 0)
                continue;
            const QString& title = table.header[choice.column];
            // A row too short to reach the column is refused, whereas a cell that is there but
            // empty is accepted and leaves the value unset.
            if (choice.column >= row.size())
                reason = QStringLiteral("Ligne %1 : la colonne « %2 » manque.").arg(line).arg(title);
            else
                readCell(row[choice.column], PointField(f), factors[std::size_t(f)], line, title,
                    point.values[std::size_t(f)], reason);
        }
        if (reason.isEmpty() && !point[PointField::Couple])
            reason = QStringLiteral("Ligne %1, colonne « %2 » : le couple manque.")
                         .arg(line)
                         .arg(table.header[mapping[PointField::Couple].column]);
        if (reason.isEmpty())
            result.points.append(point);
        else
            result.refused.append({line, reason});
    }
    // Averaging comes after the refusals, so a refused row has no part in the mean of its load
    // step.
    if (mapping.average)
        result.points = averageLoadSteps(result.points);
    return result;
}

// Groups the points by rounded torque, then averages each group field by field. The rounded torque
// is only the key: rows at 99.8 and 100.4 share step 100, and their point holds the mean, 100.1.
QList<NewPoint> averageLoadSteps(const QList<NewPoint>& points)
{
    // QHash keeps no order, so this list records the steps as they first appear.
    QList<qint64> order;
    QHash<qint64, QList<NewPoint>> steps;
    for (const NewPoint& point : points) {
        // A point without torque would join step 0; convertBenchLog refuses such rows before it
        // calls this.
        const qint64 step = roundHalfEven(point[PointField::Couple].value_or(0.0));
        if (!steps.contains(step))
            order.append(step);
        steps[step].append(point);
    }
    QList<NewPoint> averaged;
    for (const qint64 step : std::as_const(order)) {
        const QList<NewPoint>& rows = steps[step];
        NewPoint point;
        point.line = rows.front().line;
        for (int f = 0; f < kPointFieldCount; ++f) {
            std::optional<double> sum;
            int count = 0;
            bool allPassed = true;
            for (const NewPoint& row : rows) {
                const std::optional<double>& value = row.values[std::size_t(f)];
                addPresent(sum, value);
                // Only the values present are counted: 0.20, an empty cell and 0.24 give 0.44 / 2
                // = 0.22. Once the sum is set the count is at least 1, so the division below is
                // never by zero.
                count += value ? 1 : 0;
                allPassed = allPassed && (!value || *value != 0.0);
            }
            if (!sum)
                continue;
            // For a test the sum only tells that some row held a result. One failed row makes the
            // step fail, and empty cells don't count against it.
            point.values[std::size_t(f)] = isTestField(PointField(f)) ? (allPassed ? 1.0 : 0.0) : *sum / count;
        }
        averaged.append(point);
    }
    return averaged;
}

} // namespace kestrova
