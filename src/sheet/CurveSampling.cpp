// Curve evaluation and sampling on the 21-point grid, guarded against non-finite data.
#include "sheet/CurveSampling.h"

#include "common/NumberFormat.h"
#include "data/Dataset.h"

#include <cmath>

namespace kestrova {
namespace {

double finiteNumber(const Dataset& data, const char* field)
{
    const QString name = QString::fromUtf8(field);
    if (!data.hasField(name))
        return 0;
    const double value = data.number(name);
    return std::isfinite(value) ? value : 0;
}

} // namespace

double evaluate(const Polynomial& curve, double x)
{
    return curve[0] + curve[1] * x + curve[2] * x * x + curve[3] * x * x * x;
}

double samplingStep(double bottomMax)
{
    const double quotient = bottomMax / 20;
    if (!std::isfinite(quotient))
        return 0;
    // Above 2^53 every double is already an integer (and would overflow the integer rounding).
    return std::abs(quotient) < 9.0e15 ? double(roundHalfEven(quotient)) : quotient;
}

QList<QPointF> sampleCurve(const Polynomial& curve, double step, double limit)
{
    QList<QPointF> points;
    for (int i = 0; i < kGridPoints; ++i) {
        const double x = i * step;
        if (!(x < limit))
            continue;
        const double y = evaluate(curve, x);
        if (std::isfinite(y))
            points.append(QPointF(x, y));
    }
    return points;
}

Coefficients toCoefficients(const Polynomial& curve)
{
    return {float(curve[0]), float(curve[1]), float(curve[2]), float(curve[3])};
}

ServoFigures ServoFigures::read(const Dataset& servo)
{
    ServoFigures figures;
    figures.Servo = servo.editText(QStringLiteral("Servo"));
    static const char* const fields[3][10] = {
        {"V1", "Couple1", "Vitesse1", "Conso1", "dVitesse1", "cVitesse1", "bVitesse1", "aVitesse1", "bCouple1", "aCouple1"},
        {"V2", "Couple2", "Vitesse2", "Conso2", "dVitesse2", "cVitesse2", "bVitesse2", "aVitesse2", "bCouple2", "aCouple2"},
        {"V3", "Couple3", "Vitesse3", "Conso3", "dVitesse3", "cVitesse3", "bVitesse3", "aVitesse3", "bCouple3", "aCouple3"},
    };
    for (int n = 0; n < 3; ++n) {
        SetFigures& set = figures.sets[n];
        const auto field = [&](int k) { return finiteNumber(servo, fields[n][k]); };
        set.V = field(0);
        set.Couple = field(1);
        set.Vitesse = field(2);
        set.Conso = field(3);
        set.speed = {field(4), field(5), field(6), field(7)};
        set.current = {field(8), field(9), 0, 0};
    }
    figures.Fleche = finiteNumber(servo, "Flèche");
    figures.deflection = {finiteNumber(servo, "cFleche1"), finiteNumber(servo, "bFleche1"), finiteNumber(servo, "aFleche1"), 0};
    return figures;
}

QString legendTitle(const QString& servo, double volts)
{
    return servo + formatPrintf(QStringLiteral(" - %1.0f v"), {volts});
}

} // namespace kestrova
