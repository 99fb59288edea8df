// The servo advisor ("Servos adaptés"): which servos of the list deliver the torque a control
// surface needs, and how fast and at what current they turn under that load, from their fitted
// curves at the measurement set nearest a chosen voltage.
#pragma once

#include "sheet/CurveSampling.h"
#include "torque/TorqueCalculator.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kestrova {

class Dataset;

// The calculator's torque rows, in the order the advisor offers them.
enum class TorqueMethod { Tz, Rkv, Deflection };
QStringList torqueMethodEntries(); // "TZ", "RKV", "Braquage"
QStringList flightSpeedEntries(); // "Vmin", "V1", "V2", "Vmax"

// The calculator's torque by a method at speed index 0 (Vmin) to 3 (Vmax); absent when impossible.
std::optional<long double> chosenTorque(const TorqueResults& results, TorqueMethod method, int speedIndex);

// One measurement set as the advisor reads it: what choosing by the torque needs.
struct AdvisorSet {
    double V = 0;
    double Couple = 0;
    Polynomial speed{}; // (dVitesse, cVitesse, bVitesse, aVitesse)
    double currentIntercept = 0; // bCouple
    double currentSlope = 0; // aCouple
    bool fitted = false; // none of the six speed and current coefficients is null

    // The set as the charts know it (only what the advisor reads is filled).
    SetFigures figures() const;
};

// One servo of the list as the advisor reads it (a list of them is read at every filter change:
// it keeps only what choosing needs).
struct AdvisorServo {
    qint64 id = 0;
    QString maker; // Fabriquant
    QString name; // Servo
    std::array<AdvisorSet, 3> sets;
    std::optional<double> weightG; // Poids
    std::optional<double> price; // Prix
    QString weightText; // as the sheet shows them
    QString priceText;
    std::optional<double> widthMm; // Largeur, Hauteur, Epaisseur
    std::optional<double> heightMm;
    std::optional<double> thicknessMm;
    QString control; // Commande: "Analogique", "Numérique" ...
    bool highVoltage = false; // HV
};

// What the modeller asks beyond the torque; an empty limit is no limit.
struct AdvisorLimits {
    std::optional<double> maxWeightG = {};
    std::optional<double> maxWidthMm = {};
    std::optional<double> maxHeightMm = {};
    std::optional<double> maxThicknessMm = {};
    std::optional<double> maxPrice = {};
    std::optional<bool> digital = {}; // true: digital control only, false: analog only
    std::optional<bool> hv = {}; // true: high-voltage only, false: not high-voltage
};

// Whether a servo passes the limits; an unknown figure (null) passes no limit set on it.
bool withinLimits(const AdvisorServo& servo, const AdvisorLimits& limits);
// A control kind that names an analog servo ("Analogique", "analog"); any other non-empty kind is digital.
bool isAnalogControl(const QString& control);

// How the suitable servos are ordered: fastest under the load (the default), least current drawn
// at the load, most efficient at the load, lightest, cheapest. Servos without the figure come last.
enum class AdvisorRanking { Speed, Current, Efficiency, Weight, Price };
QStringList advisorRankingEntries();

// The rows the servo list shows, in its order, read without moving its current row.
QList<AdvisorServo> readAdvisorServos(const Dataset& servos);

// Index (0..2) of the set whose voltage is nearest volts, among the sets with a positive
// voltage; on a tie the lower voltage, the safer side. -1 when no set has a voltage.
int nearestSet(const ServoFigures& figures, double volts);
int nearestSet(const AdvisorServo& servo, double volts);

// A servo that delivers the required torque, with its figures under that load.
struct SuitableServo {
    qint64 id = 0;
    QString maker; // Fabriquant
    QString name; // Servo
    double volts = 0; // voltage of the set used
    double maxTorqueGcm = 0; // Couple n of that set
    double speedSecPer60 = 0; // speed cubic at the required torque
    double currentMa = 0; // current line at the required torque
    double loadPercent = 0; // required torque / Couple n
    std::optional<double> efficiencyPercent; // at the required torque; none where undefined
    std::optional<double> weightG;
    std::optional<double> price;
    QString weightText;
    QString priceText;
};

struct AdvisorResult {
    double requiredGcm = 0; // the torque times the margin
    QList<SuitableServo> servos; // fastest under the load first
    int withoutCurves = 0; // left out: no set with a voltage, Couple n null or 0, or null coefficients
    int tooWeak = 0; // with curves, but Couple n below the required torque
    int outsideLimits = 0; // strong enough, but outside the limits
};

// The servos that deliver torqueGcm x margin at the set nearest volts: that torque must not exceed
// the set's Couple n. The torque's sign (the direction of the hinge moment) does not matter.
// Of those, the servos within the limits, in the ranking's order (ties keep the list's order).
AdvisorResult suitableServos(const QList<AdvisorServo>& servos, double torqueGcm, double margin, double volts,
    const AdvisorLimits& limits = {}, AdvisorRanking ranking = AdvisorRanking::Speed);

// "Couple requis : 1 359 gr.cm", or "Couple requis : impossible" when the torque cannot be computed.
QString requiredTorqueText(std::optional<double> requiredGcm, const QLocale& locale = QLocale());
// What the list holds: suitable servos out of the list's servos, and those left out for lack of curves.
QString advisorSummary(const AdvisorResult& result, int listCount, const QLocale& locale = QLocale());

} // namespace kestrova
