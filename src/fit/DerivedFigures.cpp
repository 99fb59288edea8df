// Neutral mean, positioning time and test ratios, each addition rounded to single precision.
#include "fit/DerivedFigures.h"

#include "common/Errors.h"

#include <cmath>

namespace kestrova {

namespace {

// The limit is inclusive: a point exactly at the limit torque counts.
bool withinLimit(const MeasurementPoint& point, double limitTorque)
{
    return point.Couple <= limitTorque;
}

// The sum is kept in single precision, the addend in full precision.
float addSingle(float sum, double addend)
{
    // Rounding at each step makes the result depend on the order of the points: 16777216 + 1 falls
    // back to 16777216 in single precision.
    return float(double(sum) + addend);
}

// Stops an infinity or NaN from being returned as a figure and stored in a servo field.
float finiteFigure(float value)
{
    if (!std::isfinite(value))
        throw FloatError(QStringLiteral("Dépassement de capacité en virgule flottante."));
    return value;
}

} // namespace

// The points are pooled, not averaged set by set: a set with four points within its limit weighs
// four times as much as a set with one.
float neutralMean(const FitInput& input)
{
    float sum = 0.0f;
    float count = 0.0f;
    for (int n = 0; n < 3; ++n) {
        for (const MeasurementPoint& point : input.sets[std::size_t(n)]) {
            if (withinLimit(point, input.limitTorque[std::size_t(n)])) {
                count = count + 1.0f;
                sum = addSingle(sum, point.Neutre);
            }
        }
    }
    if (count == 0.0f)
        throw FloatError(QStringLiteral("Division par zéro : aucun point de mesure n'est dans la limite de couple."));
    return finiteFigure(sum / count);
}

// Points with Temps 0.3 and 0.25 at Vitesse 0.2 give 0.5 and 0.25, whose mean 0.375 is returned as
// 37.5.
float positioningTime(const MeasurementSet& set, double limitTorque)
{
    float sum = 0.0f;
    float count = 0.0f;
    for (const MeasurementPoint& point : set) {
        if (!withinLimit(point, limitTorque))
            continue;
        // Tested after the limit, so a zero speed beyond the limit torque does no harm.
        if (point.Vitesse == 0.0)
            throw FloatError(
                QStringLiteral("Division par zéro : un point dans la limite de couple a une vitesse nulle."));
        sum = addSingle(sum, (point.Temps - point.Vitesse) / point.Vitesse);
        count = count + 1.0f;
    }
    if (count == 0.0f)
        throw FloatError(QStringLiteral("Division par zéro : aucun point de mesure n'est dans la limite de couple."));
    return finiteFigure(sum / count * 100.0f);
}

// Sets of 4, 1 and 6 points give a total of 10; seven passes of a test among those ten make 70.
TestRatios testRatios(const FitInput& input)
{
    float passes1 = 0.0f;
    float passes2 = 0.0f;
    float total = 0.0f;
    for (const MeasurementSet& set : input.sets) {
        // Skips the set for the passes as well as for the total, which keeps each ratio at 100 or
        // below.
        if (set.size() <= 1)
            continue;
        total = total + float(set.size());
        for (const MeasurementPoint& point : set) {
            if (point.Test1)
                passes1 = passes1 + 1.0f;
            if (point.Test2)
                passes2 = passes2 + 1.0f;
        }
    }
    if (total == 0.0f)
        throw FloatError(QStringLiteral("Division par zéro : aucune série de mesures n'a plus d'un point."));
    return {passes1 * 100.0f / total, passes2 * 100.0f / total};
}

} // namespace kestrova
