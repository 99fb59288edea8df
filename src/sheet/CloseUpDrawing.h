// What the three charts show for one servo in close-up mode: axis maxima, the points of each
// measurement set's curves, the legend titles and the curve tables for the readout.
#pragma once

#include "sheet/CurveSampling.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>

namespace kestrova {

enum class ChartKind { Vitesse = 0, Conso = 1, Fleche = 2 };
constexpr int kChartCount = 3;

struct ChartDrawing {
    double bottomMax = 0;
    double leftMax = 0;
    // Points of series 0..2 (measurement sets 1..3); series 3..9 stay empty.
    std::array<QList<QPointF>, 3> points;
};

struct CloseUpDrawing {
    std::array<ChartDrawing, kChartCount> charts; // indexed by ChartKind
    // Legend titles of series 0..2; empty when the set has no positive maximum torque.
    std::array<QString, 3> legendTitles;
    CurveTables tables;

    const ChartDrawing& chart(ChartKind kind) const { return charts[int(kind)]; }
};

// The close-up of one servo. The one deflection fit is drawn in series 0, up to the set-1
// maximum torque, which is the range the readout evaluates it on.
CloseUpDrawing closeUpDrawing(const ServoFigures& servo);

} // namespace kestrova
