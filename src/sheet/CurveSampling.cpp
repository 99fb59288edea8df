// Curve evaluation and sampling on the 21-point grid, guarded against non-finite data.
#include "sheet/CurveSampling.h"

#include "common/NumberFormat.h"
#include "data/Dataset.h"

#include <cmath>

namespace kestrova {
namespace {

// The fields the figures are read from: ten per measurement set, then the deflection fit.
constexpr int kSetFields = 10;
const char* const kFigureFields[] = {
    "V1",
    "Couple1",
    "Vitesse1",
    "Conso1",
    "dVitesse1",
    "cVitesse1",
    "bVitesse1",
    "aVitesse1",
    "bCouple1",
    "aCouple1",
    "V2",
    "Couple2",
    "Vitesse2",
    "Conso2",
    "dVitesse2",
    "cVitesse2",
    "bVitesse2",
    "aVitesse2",
    "bCouple2",
    "aCouple2",
    "V3",
    "Couple3",
    "Vitesse3",
    "Conso3",
    "dVitesse3",
    "cVitesse3",
    "bVitesse3",
    "aVitesse3",
    "bCouple3",
    "aCouple3",
    "Flèche",
    "cFleche1",
    "bFleche1",
    "aFleche1",
};
constexpr int kFigureFieldCount = int(std::size(kFigureFields));
constexpr int kDeflectionFields = 3 * kSetFields;

// Reads the figures of one row: number(k) is kFigureFields[k] as a number (null reads 0),
// isNull(k) whether it is null (or the dataset has no such field).
template <typename Number, typename IsNull> ServoFigures readFigures(const Number& numberAt, const IsNull& isNull)
{
    const auto number = [&](int k) {
        const double read = numberAt(k);
        return std::isfinite(read) ? read : 0;
    };
    ServoFigures figures;
    for (int n = 0; n < 3; ++n) {
        SetFigures& set = figures.sets[n];
        const int base = n * kSetFields;
        set.V = number(base);
        set.Couple = number(base + 1);
        set.Vitesse = number(base + 2);
        set.Conso = number(base + 3);
        set.speed = {number(base + 4), number(base + 5), number(base + 6), number(base + 7)};
        set.current = {number(base + 8), number(base + 9), 0, 0};
        set.fitted = true;
        for (int k = 4; k < kSetFields; ++k)
            set.fitted = set.fitted && !isNull(base + k);
    }
    figures.Fleche = number(kDeflectionFields);
    figures.deflection
        = {number(kDeflectionFields + 1), number(kDeflectionFields + 2), number(kDeflectionFields + 3), 0};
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
    const auto value = [&](int k) { return servo.value(QString::fromUtf8(kFigureFields[k])); };
    ServoFigures figures = readFigures(
        [&](int k) {
            const QVariant v = value(k);
            return v.isNull() ? 0 : v.toDouble();
        },
        [&](int k) { return value(k).isNull(); });
    figures.Servo = servo.editText(QStringLiteral("Servo"));
    return figures;
}

ServoFiguresReader::ServoFiguresReader(const Dataset& servos)
    : m_servoField(servos.fieldIndex(QStringLiteral("Servo"))), m_servoDef(servos.fieldDef(QStringLiteral("Servo")))
{
    for (int k = 0; k < kFigureFieldCount; ++k)
        m_fields.append(servos.fieldIndex(QString::fromUtf8(kFigureFields[k])));
}

ServoFigures ServoFiguresReader::read(const RowView& row) const
{
    // Typed cells read in place: a list of thousands of servos is read at every filter change.
    ServoFigures figures = readFigures(
        [&](int k) { return row.number(m_fields[k]).value_or(0); }, [&](int k) { return row.isNull(m_fields[k]); });
    if (m_servoDef.kind == FieldKind::Text) {
        // A lasting copy of the name (the view points into the snapshot), without a QVariant.
        const std::optional<QString> name = row.text(m_servoField);
        figures.Servo = name ? QString(name->constData(), name->size()) : QString();
    } else {
        figures.Servo = Dataset::displayText(row.value(m_servoField), m_servoDef, true);
    }
    return figures;
}

QString legendTitle(const QString& servo, double volts)
{
    return servo + formatPrintf(QStringLiteral(" - %1.0f v"), {volts});
}

} // namespace kestrova
