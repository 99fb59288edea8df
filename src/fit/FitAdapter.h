// Runs a generating command on the data module: the points come from the three measurement
// lists of the current servo, the results go into the servo row being edited.
#pragma once

#include "fit/FitCommands.h"

namespace kestrova {

class DataModule;
class Dataset;

// The points of one measurement list in list order, read row by row, an open row settled first;
// the list is left on its last row.
MeasurementSet readMeasurementList(Dataset& list);
// The stored points of a list in list order, without moving it (a row being typed is not read).
MeasurementSet storedMeasurementList(const Dataset& list);

// Runs the command on the current servo of ADOQueryFiltre, which must be in the editing or
// inserting state (AppError otherwise). Open point rows are settled first; only the lists the
// command goes through are read, and they are left on their last row. Errors of the command
// pass through unchanged.
void runFitCommand(FitCommand command, DataModule& data);

} // namespace kestrova
