// Single figures of a servo computed from its points in single precision: mean neutral error,
// positioning time of a set and the two test ratios. A division that cannot give a finite
// figure (no point within the torque limit, a speed of 0, no set to count) throws FloatError.
#pragma once

#include "fit/MeasurementPoint.h"

namespace kestrova {

// Mean Neutre of the points within their set's torque limit, over the three sets.
float neutralMean(const FitInput& input);

// Mean of (Temps − Vitesse) / Vitesse over the points of the set within `limitTorque`, in percent.
float positioningTime(const MeasurementSet& set, double limitTorque);

struct TestRatios {
    float Test1 = 0.0f; // % of the points passing the 1° test
    float Test2 = 0.0f; // % of the points passing the 2° test
};

// Over the sets of more than one point; a lone point counts for nothing.
TestRatios testRatios(const FitInput& input);

} // namespace kestrova
