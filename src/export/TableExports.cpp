/*
 * Builds the tables for export, each a header and rows of values in the same column order. The
 * list and the points are read row by row with record numbers that start at 1. The comparison
 * grows sideways instead: its rows are laid out first, then each basket servo adds one cell to
 * every row. For that it loads the servos one after another into the data module's shared
 * comparison dataset, which is left on the last one.
 */
#include "export/TableExports.h"

#include "compare/Basket.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/Schema.h"
#include "data/ServoClaims.h"

#include <cmath>
#include <limits>

namespace kestrova {
namespace {

// An unknown field, or a row too short to hold it, gives a null cell, so the columns after it stay
// aligned with the header.
QVariant rowValue(const Dataset& dataset, const RowView& row, const QString& field)
{
    const int index = dataset.fieldIndex(field);
    return index >= 0 && index < row.size() ? row.value(index) : QVariant();
}

struct ComparedFigure {
    const char* caption;
    const char* unit;
    const char* field; // a trailing '#' stands for the set's number
};

// The rows of the comparison panel, the set's voltage first.
constexpr ComparedFigure kComparedFigures[] = {
    {"Alimentation", "volts", "V#"},
    {"Couple max", "gr.cm", "Couple#"},
    {"Vitesse au cpl max", "sec/60°", "Vitesse#"},
    {"Tps de positionement", "% vitesse", "Position#"},
    {"Courant au cpl max", "mA", "Conso#"},
    {"Courant maximal", "mA", "ConsoMax#"},
    {"Flèche au cpl max", "degrés", "Flèche"},
    {"Précision du neutre", "degrés", "Neutre"},
    {"Poids", "gr", "Poids"},
    {"Prix", "Euros", "Prix"},
    {"Précision 1°", "moy.", "Test1"},
    {"Précision 2°", "moy.", "Test2"},
};

// The figures the generators compute in single precision (mean neutral error, positioning
// times, test ratios) leave as floats, written with the digits a float has; a value that is no
// float (typed with more digits) stays a double, written in full.
QVariant exportedValue(const QString& field, const QVariant& value)
{
    static const QStringList singles = {QStringLiteral("Neutre"), QStringLiteral("Position1"),
        QStringLiteral("Position2"), QStringLiteral("Position3"), QStringLiteral("Test1"), QStringLiteral("Test2")};
    if (value.typeId() != QMetaType::Double || !singles.contains(field))
        return value;
    const double number = value.toDouble();
    // The negated comparison also catches NaN, for which <= is false. Infinities and numbers
    // beyond the range of a float leave here too, before the cast, whose result would be undefined
    // for a finite number out of range.
    if (!(std::abs(number) <= std::numeric_limits<float>::max()))
        return value;
    const auto single = static_cast<float>(number);
    // The round trip decides: 0.10000000149011612 is exactly the float nearest to 0.1 and leaves
    // as a float, while a typed 0.1 changes on the way and stays a double.
    return double(single) == number ? QVariant(single) : value;
}

// With set 2, "Couple#" becomes "Couple2"; a name without the sign, such as "Poids", is the same
// for every set.
QString setField(const char* field, int set)
{
    QString name = QString::fromUtf8(field);
    if (name.endsWith(QLatin1Char('#')))
        name = name.chopped(1) + QString::number(set);
    return name;
}

} // namespace

DataTable servoListTable(const Dataset& list, const QList<GridColumn>& columns, const QList<int>& records)
{
    DataTable table;
    QList<GridColumn> fields = columns;
    for (const GridColumn& column : columns)
        table.header.append(column.title.isEmpty() ? column.field : column.title);
    // Fields and header must grow in step, as the row loop below fills its cells from fields
    // alone.
    for (int n = 1; n <= 3; ++n) {
        fields.append({QStringLiteral("V%1").arg(n), {}});
        table.header.append(QStringLiteral("Alimentation %1 (volts)").arg(n));
    }
    QList<int> shown = records;
    if (shown.isEmpty()) {
        for (int rec = 1; rec <= list.recordCount(); ++rec)
            shown.append(rec);
    }
    for (const int rec : shown) {
        // A record number out of range is skipped without leaving an empty row; one given twice is
        // written twice.
        if (rec < 1 || rec > list.recordCount())
            continue;
        const RowView row = list.rowAt(rec);
        QVariantList values;
        for (const GridColumn& column : fields) {
            if (!column.computed) {
                values.append(exportedValue(column.field, rowValue(list, row, column.field)));
                continue;
            }
            // A computed value the row does not give leaves its text ("non lu"), never an empty cell.
            const QVariant value = column.computed(list, row);
            values.append(value.isNull() ? QVariant(column.nullText) : value);
        }
        table.rows.append(values);
    }
    return table;
}

DataTable comparisonTable(DataModule& data, const Basket& basket, int set)
{
    DataTable table;
    table.header = {QStringLiteral("Servo"), QStringLiteral("Unité")};
    for (const ComparedFigure& figure : kComparedFigures)
        table.rows.append({QString::fromUtf8(figure.caption), QString::fromUtf8(figure.unit)});
    // Taken before the two claim rows are added, so it is both the number of figures, 12, and the
    // index of the first claim row; the figure loop stops just before it.
    const qsizetype claimRow = table.rows.size();
    table.rows.append({QStringLiteral("Couple / annoncé"), QStringLiteral("%")});
    table.rows.append({QStringLiteral("Vitesse / annoncée"), QStringLiteral("%")});
    // A reference to the dataset that readCompar fills, so each servo's values must be copied out
    // before the next id is read.
    Dataset& servo = data.ADOQueryCompar();
    for (const quint16 id : basket.ids()) {
        data.readCompar(id);
        const bool found = !servo.isEmpty();
        // A servo that is not found still gets its column, with an empty heading and null cells,
        // so that the later ones keep their places.
        table.header.append(found ? servo.value(QStringLiteral("Servo")).toString() : QString());
        for (qsizetype r = 0; r < claimRow; ++r) {
            const QString field = setField(kComparedFigures[r].field, set);
            table.rows[r].append(found ? exportedValue(field, servo.value(field)) : QVariant());
        }
        const ServoVerdicts verdicts = found ? servoVerdicts(servo) : ServoVerdicts{};
        // Three outcomes: null when the servo is missing, the rounded percentage when there is a
        // verdict, "non lu" when the servo is there but has none. The set plays no part in these
        // two rows.
        for (const auto& [row, verdict] :
            {std::pair{claimRow, verdicts.torque}, std::pair{claimRow + 1, verdicts.speed}})
            table.rows[row].append(!found ? QVariant()
                    : verdict             ? QVariant(verdict->roundedPercent())
                                          : QVariant(QStringLiteral("non lu")));
    }
    return table;
}

// Reads the lists as they stand; exportMeasurementPoints settles them beforehand.
DataTable measurementPointsTable(DataModule& data)
{
    DataTable table;
    table.header.append(QStringLiteral("Mesures"));
    QStringList fields;
    for (const FieldDef& def : measurementFields()) {
        if (def.name == QLatin1String("Id"))
            continue;
        // fields keeps the stored name for reading the value, even where the header shows another
        // caption for V1.
        fields.append(def.name);
        table.header.append(def.name == QLatin1String("V1") ? QStringLiteral("Alimentation (volts)") : def.name);
    }
    for (int n = 1; n <= 3; ++n) {
        const Dataset& points = data.measurementList(n);
        for (int rec = 1; rec <= points.recordCount(); ++rec) {
            const RowView row = points.rowAt(rec);
            // Braces make a list that holds n; parentheses would make a list of n null values.
            QVariantList values{n};
            for (const QString& field : fields)
                values.append(rowValue(points, row, field));
            table.rows.append(values);
        }
    }
    return table;
}

} // namespace kestrova
