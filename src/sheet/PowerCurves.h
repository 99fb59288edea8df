// Mechanical power, electrical power and efficiency of one measurement set against torque, from
// its fitted speed cubic (s/60°) and current line (mA), between torque 0 and the set's maximum
// torque (g·cm).
#pragma once

#include "sheet/CurveSampling.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace kestrova {

inline constexpr double kNmPerGcm = 9.80665e-5;

class PowerCurves {
public:
    explicit PowerCurves(const SetFigures& set) : m_set(set) { }

    // A set with a voltage and a maximum torque has curves to show.
    bool isDefined() const;
    double maxTorqueGcm() const { return m_set.Couple; }

    // T·ω in W, ω = (π/3) / t(T) rad/s; nothing outside 0..Couple n or where t(T) <= 0.
    std::optional<double> mechanicalWatts(double torqueGcm) const;
    // V·I(T) / 1000 in W; nothing where the current is not positive.
    std::optional<double> electricalWatts(double torqueGcm) const;
    // Mechanical over electrical power in %; nothing where either is undefined or above 100 %
    // (a fit that no motor could follow).
    std::optional<double> efficiencyPercent(double torqueGcm) const;

    struct Peak {
        double value = 0; // W or %
        double torqueGcm = 0;
    };
    // The highest value over 0..Couple n, searched on a fine grid; nothing when undefined everywhere.
    std::optional<Peak> peakPower() const;
    std::optional<Peak> peakEfficiency() const;

private:
    bool inRange(double torqueGcm) const;
    template <typename Value> std::optional<Peak> peak(Value value) const;

    SetFigures m_set;
};

// The power chart (W) and the efficiency chart (%) of a set on the charts' grid: x = i·step below
// the maximum torque, points where the value is undefined left out.
QList<QPointF> samplePower(const SetFigures& set, double step);
QList<QPointF> sampleEfficiency(const SetFigures& set, double step);

// A legend title with the power or efficiency under the cursor: the name, " - ", then "2,35 W" or
// "61 %", or "—" where the value is undefined.
QString powerReadoutTitle(const QString& title, std::optional<double> value, bool power);

} // namespace kestrova
