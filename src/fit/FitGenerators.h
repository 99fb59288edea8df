// The coefficients of the servo's fits computed from its measurement points: current line and
// speed cubic of one set, deflection parabola of the three sets pooled.
#pragma once

#include "fit/MeasurementPoint.h"

namespace kestrova {

// The callers' point buffers hold this many points; a longer set is refused with a RangeError.
inline constexpr int kMaxFitPoints = 45;

struct CurrentFit {
    double aCouple = 0.0; // slope, mA per g.cm
    double bCouple = 0.0; // current at zero torque, mA
};

struct SpeedFit {
    double aVitesse = 0.0; // multiplies C³
    double bVitesse = 0.0;
    double cVitesse = 0.0;
    double dVitesse = 0.0; // constant term
};

struct DeflectionFit {
    double aFleche = 0.0; // multiplies C²
    double bFleche = 0.0;
    double cFleche = 0.0; // constant term
};

// `setNumber` (1..3) only names the set in the error for a set without points.
CurrentFit currentFit(const MeasurementSet& set, int setNumber);
SpeedFit speedFit(const MeasurementSet& set, int setNumber);
// Every point of set 1, and the points of sets 2 and 3 from their second one.
DeflectionFit deflectionFit(const FitInput& input);

} // namespace kestrova
