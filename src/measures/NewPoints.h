// Measurement points read from outside the grids (pasted text, a bench log) before they are
// stored: their values in the stored units, the lines refused with their reasons, and the
// limits on the number of points a set and the pooled deflection fit may hold.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kestrova {

// The point fields in the grid's column order.
enum class PointField { Couple, Vitesse, Temps, Conso, Neutre, Fleche, Test1, Test2 };
inline constexpr int kPointFieldCount = 8;
inline constexpr int kNumericPointFields = 6; // Couple .. Fleche; the two tests follow

// The column of Donnees_Mesures ("Couple", "Test 1") and the grid's header ("Cple", "1 °").
QString pointColumn(PointField field);
QString pointHeader(PointField field);
inline bool isTestField(PointField field)
{
    return field == PointField::Test1 || field == PointField::Test2;
}

// One point in the stored units (g·cm, s/60°, mA, degrees; a test as 1 or 0); an empty cell
// stays empty.
struct NewPoint {
    std::array<std::optional<double>, kPointFieldCount> values{};
    int line = 0; // line of the source text (the first of the lines averaged into it)

    std::optional<double>& operator[](PointField field) { return values[std::size_t(field)]; }
    const std::optional<double>& operator[](PointField field) const { return values[std::size_t(field)]; }
};

struct RefusedLine {
    int line = 0;
    QString reason; // the whole message, line and column named
};

struct NewPoints {
    QList<NewPoint> points;
    QList<RefusedLine> refused;
    QStringList problems; // faults of the whole input (a unit, a column not chosen)

    // Whether the points may be added: with no refused line, or with those lines left out.
    bool acceptable(bool leaveOutRefused = false) const
    {
        return (leaveOutRefused || refused.isEmpty()) && problems.isEmpty() && !points.isEmpty();
    }
};

// The points a set may hold.
inline constexpr int kMaxPoints = 45;

// Why adding `added` points to set n (1..3), whose lists hold `counts` rows now, would exceed
// what a set (45 points) or the pooled deflection fit (set 1, and sets 2 and 3 from their second
// point: 45 points) may hold; empty when it fits.
QString pointLimitProblem(const std::array<int, 3>& counts, int set, int added);

// The lines of delimited text that are not blank, split into fields, with their line numbers.
// Line ends may be CR LF, LF or CR. The separator is a tab if a line holds one, else ";" if a
// line holds one, else ","; a field in double quotes may hold it ("" is a quote). Fields are trimmed.
struct TextRow {
    int line = 0;
    QStringList fields;
};
QList<TextRow> delimitedRows(const QString& text);
// The separator of those lines, and one line's fields split by it.
QChar fieldSeparator(const QStringList& lines);
QStringList splitFields(const QString& line, QChar separator);
// Reads one cell into a field's value, multiplied by factor (numbers only): an empty cell gives
// no value; a cell that is not a number (not a yes/no word, for the tests) gives the refusal of
// line `line`, column `column`, in reason.
bool readCell(const QString& cell, PointField field, double factor, int line, const QString& column,
    std::optional<double>& value, QString& reason);

} // namespace kestrova
