// Round tick steps for the chart axes.
#include "sheet/AxisTicks.h"

#include "common/NumberFormat.h"

#include <cmath>

namespace kestrova {

QList<double> axisTicks(double max, int maxIntervals)
{
    QList<double> ticks{0.0};
    // Written as a negation so that NaN is refused too.
    if (!(max > 0) || !std::isfinite(max) || maxIntervals < 1)
        return ticks;
    const double rough = max / maxIntervals;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    // With max 23 and 6 intervals, rough is 3.83 and magnitude 1: 5 is the first factor that
    // suffices, giving 0, 5, 10, 15, 20. A rough step of 7 exceeds all three and keeps 10.
    double step = 10 * magnitude;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= rough) {
            step = factor * magnitude;
            break;
        }
    }
    if (!(step > 0) || !std::isfinite(step))
        return ticks;
    // Multiplying avoids accumulated rounding; the tolerance keeps a last tick landing just above
    // max.
    for (int i = 1; i * step <= max * (1 + 1e-12); ++i)
        ticks.append(i * step);
    return ticks;
}

QList<AxisLabel> axisLabels(double max, const QString& pattern)
{
    QList<AxisLabel> labels;
    for (const double tick : axisTicks(max)) {
        const QString text = formatPattern(tick, pattern);
        if (labels.isEmpty() || labels.last().text != text)
            labels.append({tick, text});
    }
    return labels;
}

} // namespace kestrova
