// Sampling a fitted curve on the charts' grid of 21 torques, and the figures of one servo that
// its curves are drawn from.
#pragma once

#include "data/Field.h"
#include "sheet/CurveTables.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <array>

namespace kestrova {

class Dataset;
class RowView;

constexpr int kGridPoints = 21;

// c0 + c1 x + c2 x^2 + c3 x^3, constant term first.
using Polynomial = std::array<double, 4>;
double evaluate(const Polynomial& curve, double x);

// The grid step: the bottom-axis maximum / 20, rounded to the nearest integer, halves to even.
double samplingStep(double bottomMax);
// The points (x, curve(x)) for x = i * step, i = 0..20, with x < limit strictly; points whose
// value is not finite are left out.
QList<QPointF> sampleCurve(const Polynomial& curve, double step, double limit);

// 32-bit copy of a curve for the curve tables.
Coefficients toCoefficients(const Polynomial& curve);

// One measurement set of a servo, as the charts use it (null and non-finite values read 0).
struct SetFigures {
    double V = 0;
    double Couple = 0;
    double Vitesse = 0;
    double Conso = 0;
    Polynomial speed{}; // (dVitesse, cVitesse, bVitesse, aVitesse)
    Polynomial current{}; // (bCouple, aCouple, 0, 0)
    bool fitted = false; // none of the six speed and current coefficients is null
};

struct ServoFigures {
    QString Servo;
    std::array<SetFigures, 3> sets;
    double Fleche = 0; // Flèche, deflection at maximum torque
    Polynomial deflection{}; // (cFleche1, bFleche1, aFleche1, 0)

    // Reads the current row of a servo dataset (servo list or comparison query).
    static ServoFigures read(const Dataset& servo);
};

// Reads snapshot rows of one servo dataset without moving its current row, the field positions
// looked up once.
class ServoFiguresReader {
public:
    explicit ServoFiguresReader(const Dataset& servos);
    ServoFigures read(const RowView& row) const;

private:
    QList<int> m_fields;
    int m_servoField;
    FieldDef m_servoDef;
};

// Legend title of a measurement set: the servo's name and " - %1.0f v" with the set's voltage.
QString legendTitle(const QString& servo, double volts);

} // namespace kestrova
