// Reads the measurement lists and assigns the servo fields for the generating commands.
#include "fit/FitAdapter.h"

#include "common/Errors.h"
#include "data/DataModule.h"

#include <functional>

namespace kestrova {

namespace {

MeasurementPoint pointOf(const std::function<QVariant(const QString&)>& value)
{
    auto number = [&](const char* field) { return value(QString::fromLatin1(field)).toDouble(); };
    auto flag = [&](const char* field) { return value(QString::fromLatin1(field)).toBool(); };
    MeasurementPoint point;
    point.Couple = number("Couple");
    point.Vitesse = number("Vitesse");
    point.Temps = number("Temps");
    point.Conso = number("Conso");
    point.Neutre = number("Neutre");
    point.Fleche = number("Fleche");
    point.Test1 = flag("Test 1");
    point.Test2 = flag("Test 2");
    return point;
}

} // namespace

MeasurementSet readMeasurementList(Dataset& list)
{
    // A point still being typed counts: it is saved (or dropped when unchanged) before the rows
    // are counted, as moving to the first row would do.
    list.settle();
    MeasurementSet set;
    const int count = list.recordCount();
    for (int rec = 1; rec <= count; ++rec) {
        list.moveTo(rec);
        set.push_back(pointOf([&list](const QString& field) { return list.value(field); }));
    }
    return set;
}

MeasurementSet storedMeasurementList(const Dataset& list)
{
    MeasurementSet set;
    for (int rec = 1; rec <= list.recordCount(); ++rec) {
        const RowView row = list.rowAt(rec);
        set.push_back(pointOf([&](const QString& field) { return row.value(list.fieldIndex(field)); }));
    }
    return set;
}

void runFitCommand(FitCommand command, DataModule& data)
{
    Dataset& servo = data.ADOQueryFiltre();
    if (!servo.isEditing())
        throw AppError(QStringLiteral("Le servo doit être en cours de modification pour générer ses coefficients."));

    std::array<int, 3> rowCounts{};
    for (int n = 1; n <= 3; ++n) {
        Dataset& list = data.measurementList(n);
        list.settle();
        rowCounts[std::size_t(n - 1)] = list.recordCount();
    }
    const std::array<bool, 3> walked = listsWalked(command, rowCounts);

    // A list the command does not go through keeps its current row; the command does not
    // depend on its points either.
    FitInput input;
    for (int n = 1; n <= 3; ++n) {
        const std::size_t i = std::size_t(n - 1);
        input.limitTorque[i] = servo.number(QStringLiteral("Couple%1").arg(n));
        if (walked[i])
            input.sets[i] = readMeasurementList(data.measurementList(n));
    }
    runFitCommand(command, input, [&servo](const QString& field, double value) { servo.setValue(field, value); });
}

} // namespace kestrova
