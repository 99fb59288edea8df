// How well each stored curve of a servo follows its measured points: the coefficient of
// determination, the RMS residual, the largest residual with its point, and warnings for a fit
// on too few points or a curve drawn past the largest measured torque.
#pragma once

#include "fit/MeasurementPoint.h"

#include <QList>
#include <QPointF>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace kestrova {

// A servo field of the current record by name ("Couple1", "aVitesse2", "Flèche"); empty reads 0.
using ServoNumber = std::function<double(const QString& field)>;
// A fitted curve: value at a torque in g·cm.
using FittedCurve = std::function<double(double torque)>;

// The stored curves: current line and speed cubic of set n (1..3), the one deflection parabola.
FittedCurve currentCurve(const ServoNumber& servo, int n);
FittedCurve speedCurve(const ServoNumber& servo, int n);
FittedCurve deflectionCurve(const ServoNumber& servo);

enum class FitKind { Current, Speed, Deflection };

// Where a point of a pooled fit comes from: set 1..3 and its row (1-based) in that set's list.
struct PointOrigin {
    int set = 0;
    int row = 0;
};

// The points a curve was fitted on, in the generators' order, with their origins.
struct FitPoints {
    QList<QPointF> points;
    QList<PointOrigin> origins;
};

struct FitQuality {
    FitKind kind = FitKind::Current;
    int points = 0;
    int terms = 0;
    std::optional<double> rSquared; // 1 − SSres/SStot; nothing when every measured value is equal
    double rms = 0.0; // √(SSres / points)
    double largestResidual = 0.0; // measured − fitted, the largest in magnitude
    int largestIndex = -1; // its point among those given, -1 without points
    QPointF largestPoint; // (torque, measured value)
    PointOrigin largestOrigin;
    QStringList warnings; // short French texts
    bool fitted = true; // false: the curve's coefficients were never computed (all empty or 0)
};

// The figures of a curve against its points (torque, measured value); drawnTo is the torque the
// charts draw the curve up to.
FitQuality fitQuality(FitKind kind, const FitPoints& points, const FittedCurve& fitted, double drawnTo);

// Indices of the points whose residual exceeds three times the RMS residual.
QList<int> outlierPoints(const QList<QPointF>& points, const FittedCurve& fitted, double rms);

FitPoints currentPoints(const std::array<MeasurementSet, 3>& sets, int n);
FitPoints speedPoints(const std::array<MeasurementSet, 3>& sets, int n);
// Set 1 from its first point, sets 2 and 3 from their second.
FitPoints deflectionPoints(const std::array<MeasurementSet, 3>& sets);

struct ServoFitQuality {
    std::array<FitQuality, 3> current;
    std::array<FitQuality, 3> speed;
    FitQuality deflection;
};
// Curves of sets 1..3 are drawn up to Couple1..Couple3, the deflection up to Couple1.
ServoFitQuality servoFitQuality(const std::array<MeasurementSet, 3>& sets, const ServoNumber& servo);

// A measured value or residual with its unit ("2,1 mA", "0,0012 s/60°", "0,35 °").
QString valueText(FitKind kind, double value);
// A torque as the page shows it: "2 500 g·cm".
QString torqueText(double torque);

// "R² 0,9987", "R² —" when every value is equal, "aucun point" without points, "—" for a curve
// not fitted yet.
QString rSquaredText(const FitQuality& quality);
// Every figure in one paragraph, in the curve's units, then the warnings.
QString qualityText(const FitQuality& quality);

// The fits of set n (1..3) as the update page lists them: its current line and speed cubic, and
// for set 1 the deflection parabola.
QList<std::pair<QString, FitQuality>> setFits(const ServoFitQuality& quality, int n);
// "conso R² 0,9998 · vitesse R² 0,9987 ⚠": a fit with warnings is marked.
QString setQualitySummary(const ServoFitQuality& quality, int n);
// Every figure of those fits, a paragraph each under the fit's name.
QString setQualityDetails(const ServoFitQuality& quality, int n);

} // namespace kestrova
