// Points and servos shared by the fit tests, and a sink that records the fields a command assigns.
#pragma once

#include "fit/FitCommands.h"

#include <QMap>

#include <ostream>

// Readable failure messages for field names.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kestrova::test {

MeasurementPoint point(double couple, double vitesse, double temps = 0.0, double conso = 0.0, double neutre = 0.0,
    double fleche = 0.0, bool test1 = false, bool test2 = false);

// A set of `count` points from 0 to `maxTorque` g.cm following plausible current, speed,
// positioning, neutral and deflection curves, with a small deterministic scatter.
MeasurementSet servoSet(int count, double maxTorque, double voltage, unsigned seed);

// Sets of 10, 12 and 8 points at 4.8, 6.0 and 7.4 V, limits a little under each set's top torque.
FitInput typicalServo();

struct Recorder {
    FieldValues assigned;
    Assign sink()
    {
        return [this](const QString& field, double value) { assigned.append({field, value}); };
    }
    QStringList fields() const;
    QMap<QString, double> values() const;
};

} // namespace kestrova::test
