// Point buffers for PolyFit filled from the measurement sets, and the coefficients read back.
#include "fit/FitGenerators.h"

#include "common/Errors.h"
#include "fit/CurveFit.h"

namespace kestrova {

namespace {

// The x (torque) and y buffers handed to PolyFit: slots past the last point stay at 0.
struct PointBuffers {
    Vector x = Vector(kMaxFitPoints);
    Vector y = Vector(kMaxFitPoints);
    int count = 0;

    void add(double torque, double value)
    {
        if (count >= kMaxFitPoints)
            throw RangeError(QStringLiteral("Erreur de limite : plus de %1 points de mesure.").arg(kMaxFitPoints));
        x[count] = torque;
        y[count] = value;
        ++count;
    }

    Vector fit(int terms) const
    {
        Vector coefficients(5);
        double correlation = 0.0;
        PolyFit(x, y, coefficients, correlation, count, terms);
        return coefficients;
    }
};

PointBuffers collect(const MeasurementSet& set, int setNumber, double MeasurementPoint::*field)
{
    if (set.empty())
        throw MathError(QStringLiteral("Aucun point de mesure en V%1 : ajustement impossible.").arg(setNumber));
    PointBuffers buffers;
    for (const MeasurementPoint& point : set)
        buffers.add(point.Couple, point.*field);
    return buffers;
}

} // namespace

CurrentFit currentFit(const MeasurementSet& set, int setNumber)
{
    const Vector c = collect(set, setNumber, &MeasurementPoint::Conso).fit(2);
    return {c[1], c[0]};
}

SpeedFit speedFit(const MeasurementSet& set, int setNumber)
{
    const Vector c = collect(set, setNumber, &MeasurementPoint::Vitesse).fit(4);
    return {c[3], c[2], c[1], c[0]};
}

DeflectionFit deflectionFit(const FitInput& input)
{
    PointBuffers buffers;
    for (int n = 0; n < 3; ++n) {
        const MeasurementSet& set = input.sets[std::size_t(n)];
        // The first point of sets 2 and 3 is left out of the pooled fit.
        for (std::size_t i = n == 0 ? 0 : 1; i < set.size(); ++i)
            buffers.add(set[i].Couple, set[i].Fleche);
    }
    if (buffers.count == 0)
        throw MathError(QStringLiteral("Aucun point de mesure : ajustement de la flèche impossible."));
    const Vector c = buffers.fit(3);
    return {c[2], c[1], c[0]};
}

} // namespace kestrova
