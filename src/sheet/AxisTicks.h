// Label positions of a chart axis running from 0 to a maximum: round steps (1, 2 or 5 times a
// power of ten), at most a handful of them.
#pragma once

#include <QList>
#include <QString>

namespace kestrova {

// 0, step, 2 step ... up to max; only 0 for a maximum that is not positive and finite.
QList<double> axisTicks(double max, int maxIntervals = 6);

struct AxisLabel {
    double value = 0;
    QString text;
    bool operator==(const AxisLabel&) const = default;
};

// The labels of an axis from 0 to max: its ticks written with a number pattern, a tick whose
// text repeats the previous one's left out (rounded patterns on a tiny range).
QList<AxisLabel> axisLabels(double max, const QString& pattern);

} // namespace kestrova
