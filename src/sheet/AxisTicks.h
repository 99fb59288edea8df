// Label positions of a chart axis running from 0 to a maximum: round steps (1, 2 or 5 times a
// power of ten), at most a handful of them.
#pragma once

#include <QList>

namespace kestrova {

// 0, step, 2 step ... up to max; only 0 for a maximum that is not positive and finite.
QList<double> axisTicks(double max, int maxIntervals = 6);

} // namespace kestrova
