// New points stored as the last points of a measurement set of the current servo.
#pragma once

#include "measures/NewPoints.h"

namespace kestrova {

class DataModule;

// Appends the points to set n (1..3) in order, in one transaction, once the set and the pooled
// deflection fit have room for them; otherwise throws AppError with the limit's message and
// stores nothing. The servo must have been saved (AppError with the page's hint otherwise).
void storeNewPoints(DataModule& data, int set, const QList<NewPoint>& points);

} // namespace kestrova
