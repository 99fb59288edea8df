// Close-up drawing of a servo: axes growing from 0, one shared grid, curves cut below each
// set's maximum torque.
#include "sheet/CloseUpDrawing.h"

#include <algorithm>

namespace kestrova {

// Turns one servo's figures into axis maxima, points, legend titles and readout tables. The
// largest maximum torque sets one axis and one step for the three charts, so the curves share the
// same torques while each stops below its own set's limit. The single deflection curve goes to
// series 0.
CloseUpDrawing closeUpDrawing(const ServoFigures& servo)
{
    CloseUpDrawing drawing;
    const auto& sets = servo.sets;
    const auto largest = [&](double SetFigures::*figure) {
        // The leading 0.0 keeps an axis maximum from turning negative.
        return std::max({0.0, sets[0].*figure, sets[1].*figure, sets[2].*figure});
    };
    const double bottomMax = largest(&SetFigures::Couple);
    const double step = samplingStep(bottomMax);

    ChartDrawing& speed = drawing.charts[int(ChartKind::Vitesse)];
    ChartDrawing& current = drawing.charts[int(ChartKind::Conso)];
    ChartDrawing& deflection = drawing.charts[int(ChartKind::Fleche)];
    speed.bottomMax = current.bottomMax = deflection.bottomMax = bottomMax;
    speed.leftMax = largest(&SetFigures::Vitesse);
    current.leftMax = largest(&SetFigures::Conso);
    deflection.leftMax = std::max(0.0, servo.Fleche);

    for (int n = 0; n < 3; ++n) {
        const SetFigures& set = sets[n];
        // With maximum torques 40, 50 and 60 the step is 60 / 20 = 3, and set 1 gets 14 points, 0
        // to 39.
        speed.points[n] = sampleCurve(set.speed, step, set.Couple);
        current.points[n] = sampleCurve(set.current, step, set.Couple);
        drawing.tables.Limite_Couple[n] = float(set.Couple);
        drawing.tables.Coef_Vitesse[n] = toCoefficients(set.speed);
        drawing.tables.Coef_Conso[n] = toCoefficients(set.current);
        if (set.Couple > 0)
            drawing.legendTitles[n] = legendTitle(servo.Servo, set.V);
    }
    deflection.points[0] = sampleCurve(servo.deflection, step, sets[0].Couple);
    drawing.tables.Coef_Fleche[0] = toCoefficients(servo.deflection);
    return drawing;
}

} // namespace kestrova
