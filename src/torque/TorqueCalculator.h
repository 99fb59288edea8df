// Control-surface torque estimate: flight speeds, hinge-moment coefficients (RKV and TZ methods),
// servo torques in gram-force centimetres by those two methods and from the surface's deflection,
// computed from plain inputs and turned into texts.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kestrova {

// Entries of the two lists, in their order (the position selects the factors).
QStringList modelTypeEntries();
QStringList surfaceUseEntries();
// The calculator's comment, leading blank included.
QString calculatorComment();

struct LiftCoefficients {
    float atMinimumSpeed;
    float atMaximumSpeed;
};
// Position in the list, or -1 (or any other position) for no entry selected.
LiftCoefficients liftCoefficients(int modelIndex);
float surfaceUseFactor(int useIndex);

// A spin box text read as a whole number; anything else counts as the box's smallest value.
int spinBoxValue(const QString& text, int minimum);
// Whether the text reads as a whole number (otherwise the smallest value stands in for it).
bool isWholeNumberText(const QString& text);

struct TorqueInputs {
    int wingLoadingGPerDm2 = 45; // Charge
    int wingChordMm = 150; // CordeAile
    int surfaceLengthMm = 800; // LongueurGouverne
    int surfaceDepthPercent = 20; // ProfondeurGouverne
    int servoHornMm = 20; // GuignolServo
    int surfaceHornMm = 20; // GuignolGouverne
    int modelIndex = 2; // TypeModele: "Planeur loisir"
    int useIndex = -1; // Utilisation: no entry selected
    int surfaceDeflectionDeg = 20; // BraquageGouverne
};

// Each value is absent when the inputs make it impossible to compute (square root of a
// negative loading, logarithm of a depth of zero or less, a surface horn of zero, overflow).
struct TorqueResults {
    // Vmin, V1, V2, Vmax in m/s.
    std::array<std::optional<long double>, 4> speeds;
    std::optional<float> coefficientRkv;
    long double coefficientTz = 0;
    // Torques at Vmin, V1, V2, Vmax, in gf.cm.
    std::array<std::optional<long double>, 4> torquesTz;
    std::array<std::optional<long double>, 4> torquesRkv;
    std::array<std::optional<long double>, 4> torquesDeflection;
};

TorqueResults computeTorques(const TorqueInputs& inputs);

// The texts of the outputs as the page shows them.
struct TorqueTexts {
    std::array<QString, 4> speeds; // Vit1..Vit4
    QString coefficientRkv; // CmGouverneRKV
    QString coefficientTz; // CmGouverneTZ
    std::array<QString, 4> torquesTz;
    std::array<QString, 4> torquesRkv;
    std::array<QString, 4> torquesDeflection; // Couple1Braquage..Couple4Braquage
};

// The text shown in place of a value that cannot be computed.
QString impossibleText();

// A coefficient: fixed point with 4 decimals, at most 7 significant digits.
QString coefficientText(long double value, const QLocale& locale);
// A torque: whole number with the locale's thousands separators; from 10 000 000 on, where
// 7 significant digits no longer reach the units, scientific notation with 7 significant digits.
QString torqueText(long double value, const QLocale& locale);

TorqueTexts torqueTexts(const TorqueResults& results, const QLocale& locale);

} // namespace kestrova
