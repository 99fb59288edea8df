/*
 * Builds repeatable measurement points for the fit tests and reads back what a command assigned.
 * Each value of a set follows from the row index, the voltage and the seed, so every run sees the
 * same points. Recorder lists the assigned names in order, repeats included, while its map keeps
 * the last value of each name.
 */
#include "FitTestData.h"

#include <cmath>

namespace kestrova::test {

MeasurementPoint point(
    double couple, double vitesse, double temps, double conso, double neutre, double fleche, bool test1, bool test2)
{
    return {couple, vitesse, temps, conso, neutre, fleche, test1, test2};
}

MeasurementSet servoSet(int count, double maxTorque, double voltage, unsigned seed)
{
    MeasurementSet set;
    const double scale = 6.0 / voltage;
    for (int i = 0; i < count; ++i) {
        // The count must be at least 2, since the step divides by count - 1. The last point lands
        // on maxTorque.
        const double c = maxTorque * i / (count - 1);
        const double wobble = std::sin(1.7 * i + seed);
        MeasurementPoint p;
        p.Couple = c;
        p.Vitesse = scale * (0.10 + 2.0e-6 * c + 1.0e-10 * c * c + 3.0e-15 * c * c * c) * (1.0 + 0.01 * wobble);
        p.Temps = p.Vitesse * (1.15 + 0.05 * std::cos(2.3 * i + seed));
        p.Conso = (180.0 + 0.075 * c) / scale + 12.0 * wobble;
        p.Neutre = 0.4 + 0.3 * std::fabs(std::sin(0.9 * i + seed));
        p.Fleche = 0.3 + 1.0e-4 * c + 2.0e-9 * c * c + 0.05 * wobble;
        p.Test1 = (i + seed) % 4 != 0;
        p.Test2 = (i + seed) % 7 != 0;
        set.push_back(p);
    }
    return set;
}

FitInput typicalServo()
{
    FitInput input;
    input.sets = {servoSet(10, 24000, 4.8, 1), servoSet(12, 32000, 6.0, 2), servoSet(8, 40000, 7.4, 3)};
    // Each limit falls between the last two torques of its set. In set 1 they are about 21333 and
    // 24000, so 22000 leaves out one point.
    input.limitTorque = {22000, 30000, 38000};
    return input;
}

QStringList Recorder::fields() const
{
    QStringList names;
    for (const auto& [name, value] : assigned)
        names.append(name);
    return names;
}

QMap<QString, double> Recorder::values() const
{
    QMap<QString, double> map;
    for (const auto& [name, value] : assigned)
        map[name] = value;
    return map;
}

} // namespace kestrova::test
