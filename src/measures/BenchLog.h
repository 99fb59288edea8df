// A bench log in CSV: its columns mapped to the point fields (proposed from the column titles,
// French or English), each converted from its unit to the stored one, with the rows of one load
// step optionally averaged into one point.
#pragma once

#include "measures/NewPoints.h"

#include <QList>
#include <QStringList>

namespace kestrova {

struct BenchLogTable {
    QStringList header; // the line of column titles
    int headerLine = 0; // its number in the file (1-based); 0 when the file has none
    QList<QStringList> rows; // the lines after it, blank and comment lines left out
    QList<int> lines; // line number of each row in the file
};

// Reads the text of a CSV file whose column titles are on line headerLine (1-based); with 0, on
// the first line that names known columns (two fields at least, else one, else the first line
// that is not a comment). The lines before the header are the log's preamble; comment lines
// (starting with "#", "//", or ";" where ";" does not separate the fields) are left out
// everywhere. The separator is a tab, ";" or "," (see fieldSeparator), read from the header on.
BenchLogTable readBenchLog(const QString& text, int headerLine = 0);

// The lines of the file that are not blank, with their numbers, among which the header may be
// chosen (the first `limit`).
QList<std::pair<int, QString>> benchLogLines(const QString& text, int limit = 100);

// The file column a point field is read from, and the unit it is written in there ("N·m",
// "kg.cm", "A", "s/45°"; empty: the stored unit).
struct ColumnChoice {
    int column = -1; // -1: not read
    QString unit;
};

struct BenchLogMapping {
    std::array<ColumnChoice, kPointFieldCount> fields{};
    bool average = false; // rows of equal torque (to the nearest g·cm) make one point

    ColumnChoice& operator[](PointField field) { return fields[std::size_t(field)]; }
    const ColumnChoice& operator[](PointField field) const { return fields[std::size_t(field)]; }
};

// The stored unit of a field ("g·cm", "s/60°", "mA", "°"; empty for the tests) and the units it
// may be given in, the stored one first.
QString storedUnit(PointField field);
QStringList unitChoices(PointField field);
// What a value in unit is multiplied by to be in the stored unit; nothing when the unit is not
// one of the field's (a speed given for another angle converts: s/45° gives 60/45).
std::optional<double> unitFactor(PointField field, const QString& unit);

// The field and unit a column title names ("Torque (N·m)", "courant", "mA", "s/60°"); no field
// when the title names none.
struct ColumnTitle {
    std::optional<PointField> field;
    QString unit;
};
ColumnTitle readColumnTitle(const QString& title);

// A column for each field whose title names it (the first such column), with its unit.
BenchLogMapping proposeMapping(const QStringList& header);

// The mapping of an earlier import, by column titles, applied to a new header: a field whose
// earlier column title is in the header takes that column and unit; the others are proposed.
struct RememberedMapping {
    std::array<QString, kPointFieldCount> titles; // empty: the field was not read
    std::array<QString, kPointFieldCount> units;
    bool average = false;
};
RememberedMapping rememberMapping(const QStringList& header, const BenchLogMapping& mapping);
BenchLogMapping recallMapping(const QStringList& header, const RememberedMapping& remembered);

// The points of the log in the stored units, in file order (averaged by load step when asked).
NewPoints convertBenchLog(const BenchLogTable& table, const BenchLogMapping& mapping);

// Points of equal torque rounded to the nearest g·cm made into one, in the order of their first
// row: each value is the mean of the values present, a test passes when it passed on every row.
QList<NewPoint> averageLoadSteps(const QList<NewPoint>& points);

} // namespace kestrova
