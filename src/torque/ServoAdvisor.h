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
#include <vector>

namespace kestrova {

class Dataset;

// The calculator's torque rows, in the order the advisor offers them.
enum class TorqueMethod { Tz, Rkv, Deflection };
QStringList torqueMethodEntries(); // "TZ", "RKV", "Braquage"
QStringList flightSpeedEntries(); // "Vmin", "V1", "V2", "Vmax"

// The calculator's torque by a method at speed index 0 (Vmin) to 3 (Vmax); absent when impossible.
std::optional<long double> chosenTorque(const TorqueResults& results, TorqueMethod method, int speedIndex);

// The control kind as the limits read it: blank, analog ("Analogique", "analog") or any other kind.
enum class ControlKind : quint8 { Unknown, Analog, Digital };
ControlKind controlKind(QStringView control);

// One servo of the list as the advisor keeps it between two readings of the list: its record in
// the list and the few figures that sort it out at every change of the calculator. The
// rest (curves, sizes, texts) is read from its row for the servos that get that far.
struct AdvisorServo {
    qint64 id = 0;
    std::array<double, 3> V{}; // voltage of each set (0 when null)
    std::array<double, 3> Couple{}; // Couple n
    int record = 0; // its record number in the list (Dataset::rowAt)
    quint8 fittedSets = 0; // bit n: none of set n's six speed and current coefficients is null
    ControlKind control = ControlKind::Unknown; // Commande
    bool highVoltage = false; // HV
};

// The list as the advisor reads it (once per filter change, or whenever the list changes): valid
// while the dataset it was read from keeps its generation.
class AdvisorList {
public:
    qsizetype size() const { return qsizetype(m_servos.size()); }
    const std::vector<AdvisorServo>& servos() const { return m_servos; }
    // The dataset read (null for a list read from no open dataset).
    const Dataset* dataset() const { return m_dataset; }
    int generation() const { return m_generation; } // the dataset's when read

private:
    friend AdvisorList readAdvisorServos(const Dataset& servos);
    const Dataset* m_dataset = nullptr;
    int m_generation = 0;
    std::vector<AdvisorServo> m_servos;
};

// What the limits read of a servo; an unknown figure is empty.
struct AdvisorSizes {
    std::optional<double> weightG; // Poids
    std::optional<double> price; // Prix
    std::optional<double> widthMm; // Largeur, Hauteur, Epaisseur
    std::optional<double> heightMm;
    std::optional<double> thicknessMm;
    ControlKind control = ControlKind::Unknown;
    bool highVoltage = false;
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
bool withinLimits(const AdvisorSizes& servo, const AdvisorLimits& limits);
// A control kind that names an analog servo ("Analogique", "analog"); any other non-empty kind is digital.
bool isAnalogControl(QStringView control);

// How the suitable servos are ordered: fastest under the load (the default), least current drawn
// at the load, most efficient at the load, lightest, cheapest. Servos without the figure come last.
enum class AdvisorRanking { Speed, Current, Efficiency, Weight, Price };
QStringList advisorRankingEntries();

// The rows the servo list shows, in its order, read without moving its current row.
AdvisorList readAdvisorServos(const Dataset& servos);

// Index (0..2) of the set whose voltage is nearest volts, among the sets with a positive
// voltage; on a tie the lower voltage, the safer side. -1 when no set has a voltage.
int nearestSet(const ServoFigures& figures, double volts);
int nearestSet(const AdvisorServo& servo, double volts);

// A servo that delivers the required torque, with its figures under that load.
struct SuitableServo {
    int record = 0; // its record in the list read (Dataset::rowAt)
    qint64 id = 0;
    double volts = 0; // voltage of the set used
    double maxTorqueGcm = 0; // Couple n of that set
    double speedSecPer60 = 0; // speed cubic at the required torque
    double currentMa = 0; // current line at the required torque
    double loadPercent = 0; // required torque / Couple n
    std::optional<double> efficiencyPercent; // at the required torque; none where undefined
    std::optional<double> weightG;
    std::optional<double> price;
};

// The texts of a suitable servo, as the sheet shows them, read from its row in the list when they
// are shown: nothing is copied for the servos that are not. Empty once the list has changed.
class SuitableServoTexts {
public:
    SuitableServoTexts() = default;
    // The texts of the records of servos while it keeps that generation.
    SuitableServoTexts(const Dataset& servos, int generation);

    QString maker(const SuitableServo& servo) const; // Fabriquant
    QString name(const SuitableServo& servo) const; // Servo
    QString weightText(const SuitableServo& servo) const; // Poids
    QString priceText(const SuitableServo& servo) const; // Prix

private:
    RowView row(const SuitableServo& servo) const;

    const Dataset* m_servos = nullptr;
    int m_generation = 0;
    int m_maker = -1;
    int m_name = -1;
    int m_weight = -1;
    int m_price = -1;
    FieldDef m_nameDef;
    FieldDef m_weightDef;
    FieldDef m_priceDef;
};

struct AdvisorResult {
    double requiredGcm = 0; // the torque times the margin
    QList<SuitableServo> servos; // fastest under the load first
    SuitableServoTexts texts; // of those servos
    int withoutCurves = 0; // left out: no set with a voltage, Couple n null or 0, or null coefficients
    int tooWeak = 0; // with curves, but Couple n below the required torque
    int outsideLimits = 0; // strong enough, but outside the limits
};

// The servos that deliver torqueGcm x margin at the set nearest volts: that torque must not exceed
// the set's Couple n. The torque's sign (the direction of the hinge moment) does not matter.
// Of those, the servos within the limits, in the ranking's order (ties keep the list's order).
AdvisorResult suitableServos(const AdvisorList& servos, double torqueGcm, double margin, double volts,
    const AdvisorLimits& limits = {}, AdvisorRanking ranking = AdvisorRanking::Speed);

// "Couple requis : 1 359 gr.cm", or "Couple requis : impossible" when the torque cannot be computed.
QString requiredTorqueText(std::optional<double> requiredGcm, const QLocale& locale = QLocale());
// What the list holds: suitable servos out of the list's servos, and those left out for lack of curves.
QString advisorSummary(const AdvisorResult& result, int listCount, const QLocale& locale = QLocale());

} // namespace kestrova
