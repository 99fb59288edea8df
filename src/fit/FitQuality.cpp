/*
 * Judges how closely the stored curves of a servo follow its measured points and words the result
 * in French. servoFitQuality reads the coefficients through the ServoNumber callback, rebuilds the
 * curves, gathers the matching points and hands both to fitQuality; notFittedUnless then marks
 * curves whose coefficients are all zero. The text functions work from the finished FitQuality, so
 * they need neither servo nor points. No state is shared between calls.
 */
#include "fit/FitQuality.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace kestrova {
namespace {

QString numbered(const char* name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

// Number of coefficients of each curve. fitQuality doubles it for its advice, so the warning about
// too few points stops at 4 points for the line, 8 for the cubic and 6 for the parabola.
int termsOf(FitKind kind)
{
    switch (kind) {
    case FitKind::Current:
        return 2;
    case FitKind::Speed:
        return 4;
    case FitKind::Deflection:
        return 3;
    }
    return 0;
}

QString unitOf(FitKind kind)
{
    switch (kind) {
    case FitKind::Current:
        return QStringLiteral("mA");
    case FitKind::Speed:
        return QStringLiteral("s/60°");
    case FitKind::Deflection:
        return QStringLiteral("°");
    }
    return {};
}

// Residuals this small are rounding, not a fault of the fit.
bool beyondRounding(double residual, double measured)
{
    // The limit grows with the measured value, and the added 1 keeps it above zero for a measured
    // 0. For 200 mA it is 1e-9 × 201, about 2e-7.
    return std::abs(residual) > 1e-9 * (1.0 + std::abs(measured));
}

// The member pointer picks the column to read. Points and origins grow together, so an index into
// one is valid in the other.
FitPoints setPoints(const MeasurementSet& set, int n, double MeasurementPoint::*value)
{
    FitPoints result;
    for (std::size_t i = 0; i < set.size(); ++i) {
        result.points.append({set[i].Couple, set[i].*value});
        result.origins.append({n, int(i) + 1});
    }
    return result;
}

// A curve none of whose coefficients is set was never fitted: its figures would judge a flat
// line at 0, not a fit.
bool anyCoefficientSet(const ServoNumber& servo, std::initializer_list<QString> coefficients)
{
    return std::any_of(coefficients.begin(), coefficients.end(),
        [&servo](const QString& coefficient) { return servo(coefficient) != 0.0; });
}

// The figures of an unfitted curve stay in the structure, so a reader must test `fitted` before
// using them. The warnings go because setQualitySummary would turn them into a ⚠.
FitQuality notFittedUnless(bool fitted, FitQuality quality)
{
    if (!fitted) {
        quality.fitted = false;
        quality.warnings.clear();
    }
    return quality;
}

} // namespace

// The coefficients are read here and captured by value: the curve outlives the servo callback and
// does not follow later changes of the record.
FittedCurve currentCurve(const ServoNumber& servo, int n)
{
    const double a = servo(numbered("aCouple", n));
    const double b = servo(numbered("bCouple", n));
    return [a, b](double torque) { return a * torque + b; };
}

FittedCurve speedCurve(const ServoNumber& servo, int n)
{
    const double a = servo(numbered("aVitesse", n));
    const double b = servo(numbered("bVitesse", n));
    const double c = servo(numbered("cVitesse", n));
    const double d = servo(numbered("dVitesse", n));
    // Horner's form of the cubic. Coefficients 1, 2, 3, 4 at torque 2 give ((2 + 2) · 2 + 3) · 2 +
    // 4 = 26.
    return [a, b, c, d](double torque) { return ((a * torque + b) * torque + c) * torque + d; };
}

FittedCurve deflectionCurve(const ServoNumber& servo)
{
    const double a = servo(QStringLiteral("aFleche1"));
    const double b = servo(QStringLiteral("bFleche1"));
    const double c = servo(QStringLiteral("cFleche1"));
    return [a, b, c](double torque) { return (a * torque + b) * torque + c; };
}

FitQuality fitQuality(FitKind kind, const FitPoints& fitPoints, const FittedCurve& fitted, double drawnTo)
{
    const QList<QPointF>& points = fitPoints.points;
    FitQuality quality;
    quality.kind = kind;
    quality.terms = termsOf(kind);
    quality.points = int(points.size());
    // Leaves before the divisions by the number of points; R² stays empty and the largest index
    // -1.
    if (points.isEmpty())
        return quality;
    double mean = 0.0;
    for (const QPointF& point : points)
        mean += point.y();
    mean /= double(points.size());
    double residualSquares = 0.0;
    double totalSquares = 0.0;
    double largestTorque = points.front().x();
    for (int i = 0; i < points.size(); ++i) {
        const QPointF& point = points[i];
        const double residual = point.y() - fitted(point.x());
        residualSquares += residual * residual;
        totalSquares += (point.y() - mean) * (point.y() - mean);
        // The first point is taken even when its residual is 0, so the index is valid as soon as
        // there is a point. The strict comparison keeps the earlier of two equal residuals.
        if (quality.largestIndex < 0 || std::abs(residual) > std::abs(quality.largestResidual)) {
            quality.largestResidual = residual;
            quality.largestIndex = i;
            quality.largestPoint = point;
            quality.largestOrigin = fitPoints.origins.value(i);
        }
        largestTorque = std::max(largestTorque, point.x());
    }
    // Without spread in the measured values the division would be by zero, so R² stays empty.
    // Measured 1, 2, 3 against fitted 1, 2, 4 gives 1 − 1/2 = 0.5. A curve worse than the plain
    // mean gives a negative R².
    if (totalSquares > 0.0)
        quality.rSquared = 1.0 - residualSquares / totalSquares;
    quality.rms = std::sqrt(residualSquares / double(points.size()));

    if (quality.points < 2 * quality.terms)
        quality.warnings.append(QStringLiteral("Ajustée sur %1 points pour %2 termes : %3 points au moins conseillés.")
                                    .arg(quality.points)
                                    .arg(quality.terms)
                                    .arg(2 * quality.terms));
    if (drawnTo > largestTorque)
        quality.warnings.append(QStringLiteral("Courbe tracée jusqu'à %1, au-delà du plus grand couple mesuré (%2).")
                                    .arg(torqueText(drawnTo), torqueText(largestTorque)));
    return quality;
}

QList<int> outlierPoints(const QList<QPointF>& points, const FittedCurve& fitted, double rms)
{
    QList<int> outliers;
    for (int i = 0; i < points.size(); ++i) {
        const double residual = points[i].y() - fitted(points[i].x());
        // The second test matters for a near-perfect fit, where 3 × RMS is itself rounding noise.
        // When the RMS comes from these same points, at least 10 are needed to find an outlier: a
        // single residual r among 9 gives an RMS of r/3, and r does not exceed 3 · r/3.
        if (std::abs(residual) > 3.0 * rms && beyondRounding(residual, points[i].y()))
            outliers.append(i);
    }
    return outliers;
}

FitPoints currentPoints(const std::array<MeasurementSet, 3>& sets, int n)
{
    return setPoints(sets[std::size_t(n - 1)], n, &MeasurementPoint::Conso);
}

FitPoints speedPoints(const std::array<MeasurementSet, 3>& sets, int n)
{
    return setPoints(sets[std::size_t(n - 1)], n, &MeasurementPoint::Vitesse);
}

FitPoints deflectionPoints(const std::array<MeasurementSet, 3>& sets)
{
    FitPoints result;
    for (int n = 1; n <= 3; ++n) {
        const MeasurementSet& set = sets[std::size_t(n - 1)];
        // Row numbers still count the skipped point: the first one taken from set 2 has row 2.
        for (std::size_t i = n == 1 ? 0 : 1; i < set.size(); ++i) {
            result.points.append({set[i].Couple, set[i].Fleche});
            result.origins.append({n, int(i) + 1});
        }
    }
    return result;
}

ServoFitQuality servoFitQuality(const std::array<MeasurementSet, 3>& sets, const ServoNumber& servo)
{
    ServoFitQuality result;
    for (int n = 1; n <= 3; ++n) {
        const double drawnTo = servo(numbered("Couple", n));
        const std::size_t i = std::size_t(n - 1);
        // The quality is computed even for a curve without coefficients, because qualityText still
        // reports its number of points.
        result.current[i] = notFittedUnless(anyCoefficientSet(servo, {numbered("aCouple", n), numbered("bCouple", n)}),
            fitQuality(FitKind::Current, currentPoints(sets, n), currentCurve(servo, n), drawnTo));
        result.speed[i] = notFittedUnless(
            anyCoefficientSet(servo,
                {numbered("aVitesse", n), numbered("bVitesse", n), numbered("cVitesse", n), numbered("dVitesse", n)}),
            fitQuality(FitKind::Speed, speedPoints(sets, n), speedCurve(servo, n), drawnTo));
    }
    result.deflection = notFittedUnless(
        anyCoefficientSet(servo, {QStringLiteral("aFleche1"), QStringLiteral("bFleche1"), QStringLiteral("cFleche1")}),
        fitQuality(
            FitKind::Deflection, deflectionPoints(sets), deflectionCurve(servo), servo(QStringLiteral("Couple1"))));
    return result;
}

QString valueText(FitKind kind, double value)
{
    const char* pattern = kind == FitKind::Current ? "0.0" : (kind == FitKind::Speed ? "0.0000" : "0.00");
    return formatPattern(value, QString::fromLatin1(pattern)) + u' ' + unitOf(kind);
}

QString torqueText(double torque)
{
    return formatPattern(torque, QStringLiteral("# ##0")) + QStringLiteral(" g·cm");
}

QString rSquaredText(const FitQuality& quality)
{
    // Tested before `fitted`, so a curve with neither points nor coefficients reads "aucun point"
    // and not the dash.
    if (quality.points == 0)
        return QStringLiteral("aucun point");
    if (!quality.fitted)
        return QStringLiteral("—");
    return QStringLiteral("R² ")
        + (quality.rSquared ? formatPattern(*quality.rSquared, QStringLiteral("0.0000")) : QStringLiteral("—"));
}

QString qualityText(const FitQuality& quality)
{
    if (quality.points == 0)
        return QStringLiteral("Aucun point mesuré.");
    if (!quality.fitted)
        return QStringLiteral("Pas encore ajustée (%1 points mesurés).").arg(quality.points);
    // Each arg call fills the lowest markers left, so the calls must stay in marker order: the row
    // goes to %5 before the set goes to %6.
    QString text = QStringLiteral("%1 sur %2 points ; écart quadratique moyen %3 ; plus grand écart %4 au point n° %5 "
                                  "du jeu %6 (%7, mesuré %8).")
                       .arg(rSquaredText(quality))
                       .arg(quality.points)
                       .arg(valueText(quality.kind, quality.rms), valueText(quality.kind, quality.largestResidual))
                       .arg(quality.largestOrigin.row)
                       .arg(quality.largestOrigin.set)
                       .arg(torqueText(quality.largestPoint.x()), valueText(quality.kind, quality.largestPoint.y()));
    for (const QString& warning : quality.warnings)
        text += u'\n' + warning;
    return text;
}

QList<std::pair<QString, FitQuality>> setFits(const ServoFitQuality& quality, int n)
{
    const std::size_t i = std::size_t(n - 1);
    QList<std::pair<QString, FitQuality>> fits
        = {{QStringLiteral("conso"), quality.current[i]}, {QStringLiteral("vitesse"), quality.speed[i]}};
    // The parabola is pooled from the three sets; listing it under set 1 alone keeps it from
    // appearing three times.
    if (n == 1)
        fits.append({QStringLiteral("flèche"), quality.deflection});
    return fits;
}

QString setQualitySummary(const ServoFitQuality& quality, int n)
{
    QStringList parts;
    for (const auto& [name, fit] : setFits(quality, n))
        parts.append(name + u' ' + rSquaredText(fit) + (fit.warnings.isEmpty() ? QString() : QStringLiteral(" ⚠")));
    return parts.join(QStringLiteral(" · "));
}

QString setQualityDetails(const ServoFitQuality& quality, int n)
{
    QStringList parts;
    for (const auto& [name, fit] : setFits(quality, n))
        parts.append(QStringLiteral("Courbe de %1 : %2").arg(name, qualityText(fit)));
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace kestrova
