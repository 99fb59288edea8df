// Reads the measurement lists and assigns the servo fields for the generating commands.
#include "fit/FitAdapter.h"

#include "common/Errors.h"
#include "data/DataModule.h"

namespace kestrova {

MeasurementSet readMeasurementList(Dataset& list)
{
    // A point still being typed counts: it is saved (or dropped when unchanged) before the rows
    // are counted, as moving to the first row would do.
    list.settle();
    MeasurementSet set;
    const int count = list.recordCount();
    for (int rec = 1; rec <= count; ++rec) {
        list.moveTo(rec);
        MeasurementPoint point;
        point.Couple = list.number(QStringLiteral("Couple"));
        point.Vitesse = list.number(QStringLiteral("Vitesse"));
        point.Temps = list.number(QStringLiteral("Temps"));
        point.Conso = list.number(QStringLiteral("Conso"));
        point.Neutre = list.number(QStringLiteral("Neutre"));
        point.Fleche = list.number(QStringLiteral("Fleche"));
        point.Test1 = list.flag(QStringLiteral("Test 1"));
        point.Test2 = list.flag(QStringLiteral("Test 2"));
        set.push_back(point);
    }
    return set;
}

void runFitCommand(FitCommand command, DataModule& data)
{
    Dataset& servo = *data.ADOQueryFiltre;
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
