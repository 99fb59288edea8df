// The colour of chart series i, the same in the three charts and the legend.
#pragma once

#include <QColor>

namespace kestrova {

QColor seriesColour(int series);

} // namespace kestrova
