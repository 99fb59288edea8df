// The chart cursor readout: a curve-table entry evaluated at the cursor's torque and written
// into a legend title.
#pragma once

#include "sheet/CloseUpDrawing.h"
#include "sheet/CurveTables.h"

#include <QString>

namespace kestrova {

// The curve value at torque x, 0 beyond the limit; rounded to a 32-bit float. A value that is
// not finite reads 0, like a curve without data.
float readoutValue(const Coefficients& curve, float limit, double x);

// The legend title t with its readout: the name, " - ", the value in the chart's format ("#0.000",
// "#0", "#0.00") and its unit (" sec/60°", " mA", " deg"). The name is t up to the last " - "
// (the separator the legend puts before the voltage or a readout), so names that hold hyphens
// ("AT-1081 - 5 v") stay whole; a title without that separator is kept whole.
QString readoutTitle(const QString& title, float value, ChartKind chart);

// The torque under the cursor, as the legend shows it beside the readouts: "à 3 150 gr.cm".
QString cursorTorqueText(double torque);

} // namespace kestrova
