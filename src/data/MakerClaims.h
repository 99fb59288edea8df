// The maker's torque and speed figures read from the free text of `Donnees_constructeur`, and
// how the measured curves compare with them. Only figures that carry their unit and their supply
// voltage are read: a text that gives none of them reads as nothing, never as a guess.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kestrova {

enum class ClaimUnit { KgCm, GCm, OzIn, Nm, SecPer60, SecPer45 };

struct Claim {
    double value = 0; // as written, in unit
    ClaimUnit unit = ClaimUnit::KgCm;
    double volts = 0;

    bool isTorque() const { return unit != ClaimUnit::SecPer60 && unit != ClaimUnit::SecPer45; }
    // The value in the program's units: g·cm for a torque, seconds per 60° for a speed.
    double inProgramUnits() const;
    bool operator==(const Claim&) const = default;
};

struct MakerClaims {
    QList<Claim> torques;
    QList<Claim> speeds;
};

// Every torque and speed claim of the text with its voltage, in the order written. Read: torques
// in kg·cm (kgf·cm, kg-cm, kg.cm, kgcm), g·cm, oz·in and N·m, speeds in s/60° or s/45°, decimal
// comma or point, lists such as "10/12 kg·cm (4,8/6 V)"; a voltage follows its figure ("sous 6 V",
// "@ 6,0V", "(6.0V)") or heads it ("6 V : 10 kg·cm"), or is the only one the text gives. Ranges
// ("10-12 kg·cm") and figures without a voltage are left out.
MakerClaims readMakerClaims(const QString& text);

// What the comparison needs of one measurement set.
struct MeasuredSet {
    double volts = 0; // V n
    double maxTorqueGcm = 0; // Couple n
    double timeAtZeroTorque = 0; // t(0) of the speed curve, dVitesse n (s/60°)
};

// A claim set against the measurement set nearest its voltage.
struct ClaimVerdict {
    Claim claim;
    int set = 0; // 1..3
    double measured = 0; // in the program's units (g·cm or s/60°)
    double percent = 0; // measured / claimed torque, or claimed / measured time, × 100
    qint64 roundedPercent() const; // halves away from zero
};

// Of the claims and the sets holding the figure compared, the pair whose voltages are nearest
// (ties to the higher voltage); nothing when the text claims nothing readable or no set has the
// measured figure.
std::optional<ClaimVerdict> torqueVerdict(const MakerClaims& claims, const std::array<MeasuredSet, 3>& sets);
std::optional<ClaimVerdict> speedVerdict(const MakerClaims& claims, const std::array<MeasuredSet, 3>& sets);

// "annoncé 10,8 kg·cm sous 6 V — mesuré 10,42 kg·cm : 96 %" (speeds: "annoncée ... mesurée"),
// with the locale's decimal separator; "non lu" without a verdict.
QString verdictText(const std::optional<ClaimVerdict>& verdict);
// The rounded percentage alone ("96 %"), or "non lu".
QString percentText(const std::optional<ClaimVerdict>& verdict);

inline constexpr double kGcmPerOzIn = 72.0078;
inline constexpr double kGcmPerNm = 10197.16;

} // namespace kestrova
