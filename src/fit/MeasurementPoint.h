// What the generators read: the points of the three measurement sets of a servo, in list order,
// with the servo's torque limit of each set, and the sink that receives the fields they write.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kestrova {

// One row of Donnees_Mesures; an empty field reads as 0 (false for the two tests).
struct MeasurementPoint {
    double Couple = 0.0; // g.cm
    double Vitesse = 0.0; // s/60°
    double Temps = 0.0; // positioning time, s/60°
    double Conso = 0.0; // mA
    double Neutre = 0.0; // degrees
    double Fleche = 0.0; // degrees
    bool Test1 = false; // column "Test 1"
    bool Test2 = false; // column "Test 2"
};

using MeasurementSet = std::vector<MeasurementPoint>;

struct FitInput {
    std::array<MeasurementSet, 3> sets; // ADOTableV1 .. ADOTableV3
    std::array<double, 3> limitTorque{}; // the servo's Couple1 .. Couple3
};

// Receives one servo field (its column name, e.g. "aCouple1", "Position3", "Test1") and its value.
using Assign = std::function<void(const QString& field, double value)>;

} // namespace kestrova
