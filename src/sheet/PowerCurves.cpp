/*
 * Turns the fitted speed and current curves of one measurement set into power and efficiency, as
 * single values, peaks or chart points. Mechanical and electrical watts are computed separately,
 * and efficiency is their ratio. An empty optional marks a torque with no usable value and passes
 * through each later step, so peaks skip it and charts leave it out.
 */
#include "sheet/PowerCurves.h"

#include "common/NumberFormat.h"

#include <cmath>
#include <numbers>

namespace kestrova {
namespace {

// Steps of the peak search over 0..Couple n: a peak lands within 1/1000 of the range.
constexpr int kPeakSteps = 1000;

} // namespace

bool PowerCurves::isDefined() const
{
    // A NaN fails the comparisons; an infinite torque would pass them, hence the separate test.
    return m_set.V > 0 && m_set.Couple > 0 && std::isfinite(m_set.Couple);
}

bool PowerCurves::inRange(double torqueGcm) const
{
    return isDefined() && torqueGcm >= 0 && torqueGcm <= m_set.Couple;
}

std::optional<double> PowerCurves::mechanicalWatts(double torqueGcm) const
{
    const double seconds = evaluate(m_set.speed, torqueGcm);
    if (!inRange(torqueGcm) || !(seconds > 0) || !std::isfinite(seconds))
        return std::nullopt;
    // At 1000 g·cm and 0.2 s/60° this is 0.0981 N·m times 5.24 rad/s, about 0.51 W.
    return torqueGcm * kNmPerGcm * (std::numbers::pi / 3) / seconds;
}

std::optional<double> PowerCurves::electricalWatts(double torqueGcm) const
{
    const double milliamps = evaluate(m_set.current, torqueGcm);
    if (!inRange(torqueGcm) || !(milliamps > 0) || !std::isfinite(milliamps))
        return std::nullopt;
    return m_set.V * milliamps / 1000;
}

std::optional<double> PowerCurves::efficiencyPercent(double torqueGcm) const
{
    const std::optional<double> mechanical = mechanicalWatts(torqueGcm);
    const std::optional<double> electrical = electricalWatts(torqueGcm);
    if (!mechanical || !electrical)
        return std::nullopt;
    const double percent = *mechanical / *electrical * 100;
    // Dropping the value here also keeps an implausible fit from winning the efficiency peak.
    if (percent > 100)
        return std::nullopt;
    return percent;
}

template <typename Value> std::optional<PowerCurves::Peak> PowerCurves::peak(Value value) const
{
    std::optional<Peak> best;
    if (!isDefined())
        return best;
    for (int i = 0; i <= kPeakSteps; ++i) {
        const double torque = m_set.Couple * i / kPeakSteps;
        const std::optional<double> v = value(torque);
        // The strict comparison keeps the lowest torque when several steps share the highest
        // value.
        if (v && (!best || *v > best->value))
            best = Peak{*v, torque};
    }
    return best;
}

std::optional<PowerCurves::Peak> PowerCurves::peakPower() const
{
    return peak([this](double t) { return mechanicalWatts(t); });
}

std::optional<PowerCurves::Peak> PowerCurves::peakEfficiency() const
{
    return peak([this](double t) { return efficiencyPercent(t); });
}

namespace {

template <typename Value> QList<QPointF> sample(const SetFigures& set, double step, Value value)
{
    QList<QPointF> points;
    if (!(step > 0))
        return points;
    // Couple itself is excluded: with a step of 250 and a Couple of 1000, the points stand at 0,
    // 250, 500 and 750. Multiplying i by the step avoids the rounding drift of a running sum.
    for (int i = 0; i < kGridPoints && i * step < set.Couple; ++i) {
        if (const std::optional<double> v = value(i * step))
            points.append(QPointF(i * step, *v));
    }
    return points;
}

} // namespace

QList<QPointF> samplePower(const SetFigures& set, double step)
{
    const PowerCurves curves(set);
    return sample(set, step, [&curves](double t) { return curves.mechanicalWatts(t); });
}

QList<QPointF> sampleEfficiency(const SetFigures& set, double step)
{
    const PowerCurves curves(set);
    return sample(set, step, [&curves](double t) { return curves.efficiencyPercent(t); });
}

QString powerReadoutTitle(const QString& title, std::optional<double> value, bool power)
{
    // Cutting at the last separator lets a title that already carries a reading be passed in
    // again: the new reading replaces the old one instead of piling up behind it.
    const qsizetype separator = title.lastIndexOf(QStringLiteral(" - "));
    const QString name = separator >= 0 ? title.left(separator) : title.trimmed();
    if (!value)
        return name + QStringLiteral(" - —");
    return name + QStringLiteral(" - ")
        + formatPattern(*value, power ? QStringLiteral("0.00 W") : QStringLiteral("0 %"));
}

} // namespace kestrova
