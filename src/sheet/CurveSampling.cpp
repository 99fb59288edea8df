// Curve evaluation and sampling on the 21-point grid, guarded against non-finite data.
#include "sheet/CurveSampling.h"

#include "common/NumberFormat.h"
#include "data/Dataset.h"

#include <cmath>
#include <functional>

namespace kestrova {
namespace {

// A field's value in the row being read; null when the dataset has no such field.
using FieldValue = std::function<QVariant(const QString&)>;

double finiteNumber(const FieldValue& value, const char* field)
{
    const QVariant v = value(QString::fromUtf8(field));
    if (v.isNull())
        return 0;
    const double number = v.toDouble();
    return std::isfinite(number) ? number : 0;
}

ServoFigures readFigures(const FieldValue& value)
{
    ServoFigures figures;
    static const char* const fields[3][10] = {
        {"V1", "Couple1", "Vitesse1", "Conso1", "dVitesse1", "cVitesse1", "bVitesse1", "aVitesse1", "bCouple1", "aCouple1"},
        {"V2", "Couple2", "Vitesse2", "Conso2", "dVitesse2", "cVitesse2", "bVitesse2", "aVitesse2", "bCouple2", "aCouple2"},
        {"V3", "Couple3", "Vitesse3", "Conso3", "dVitesse3", "cVitesse3", "bVitesse3", "aVitesse3", "bCouple3", "aCouple3"},
    };
    for (int n = 0; n < 3; ++n) {
        SetFigures& set = figures.sets[n];
        const auto field = [&](int k) { return finiteNumber(value, fields[n][k]); };
        set.V = field(0);
        set.Couple = field(1);
        set.Vitesse = field(2);
        set.Conso = field(3);
        set.speed = {field(4), field(5), field(6), field(7)};
        set.current = {field(8), field(9), 0, 0};
        set.fitted = true;
        for (int k = 4; k < 10; ++k)
            set.fitted = set.fitted && !value(QString::fromUtf8(fields[n][k])).isNull();
    }
    figures.Fleche = finiteNumber(value, "Flèche");
    figures.deflection = {finiteNumber(value, "cFleche1"), finiteNumber(value, "bFleche1"), finiteNumber(value, "aFleche1"), 0};
    return figures;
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
    ServoFigures figures = readFigures([&](const QString& name) { return servo.value(name); });
    figures.Servo = servo.editText(QStringLiteral("Servo"));
    return figures;
}

ServoFigures ServoFigures::read(const Dataset& servos, const QVariantList& row)
{
    ServoFigures figures = readFigures([&](const QString& name) {
        const int index = servos.fieldIndex(name);
        return index >= 0 && index < row.size() ? row[index] : QVariant();
    });
    figures.Servo = Dataset::displayText(row.value(servos.fieldIndex(QStringLiteral("Servo"))),
                                         servos.fieldDef(QStringLiteral("Servo")), true);
    return figures;
}

QString legendTitle(const QString& servo, double volts)
{
    return servo + formatPrintf(QStringLiteral(" - %1.0f v"), {volts});
}

} // namespace kestrova
