// The generating commands of the measurement groups' context menu, as logic: each runs on the
// points of the current servo and hands the servo fields it writes to an Assign sink.
#pragma once

#include "fit/MeasurementPoint.h"

#include <QList>
#include <QString>

#include <array>
#include <utility>

namespace kestrova {

// In the order of the menu.
enum class FitCommand {
    GenererTout,
    Conso1,
    Conso2,
    Conso3,
    Vitesse1,
    Vitesse2,
    Vitesse3,
    MoyTest,
    Position1,
    Position2,
    Position3,
    Neutre,
    Fleche,
};

struct FitCommandInfo {
    FitCommand command;
    QString caption; // the menu text ("&&" shows as one ampersand)
    QString itemName; // objectName of the menu item
    QString handler; // name of the main window's slot
    int setNumber; // the measurement set it works on (1..3), 0 for the commands on all sets
};

// Every command, in menu order.
const QList<FitCommandInfo>& fitCommands();
const FitCommandInfo& fitCommandInfo(FitCommand command);

// Runs one command. A single command computes everything before it assigns anything, so a
// failure leaves every field as it was. "Générer Tout" assigns step by step: what a failing step
// did not reach keeps its old value, what came before stays assigned. Failures are thrown
// (MathError, RangeError, FloatError) with the user's text.
void runFitCommand(FitCommand command, const FitInput& input, const Assign& assign);

// Which measurement lists (1..3 at index 0..2) the command walks through, given their row
// counts: those are the lists it leaves on their last row.
std::array<bool, 3> listsWalked(FitCommand command, const std::array<int, 3>& rowCounts);

using FieldValues = QList<std::pair<QString, double>>;

// "Générer Tout" on the given points: every coefficient and derived figure, in the order
// assigned. Throws as runFitCommand does (nothing is returned then).
FieldValues generateAllFields(const FitInput& input);

} // namespace kestrova
