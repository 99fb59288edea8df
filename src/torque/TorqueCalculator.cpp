/*
 * Turns whole-number model dimensions into flight speeds, hinge-moment coefficients and servo
 * torques, then into display text. computeTorques gets four speeds from the wing loading and lift
 * coefficients, then one torque at 1 m/s for each method, which it multiplies by the square of
 * each speed. A result that cannot be computed travels as an empty optional and becomes a word
 * only in torqueTexts. The arithmetic is in long double, but speeds, the RKV coefficient and two
 * of the torque scales pass through float, so changing a type can change shown digits.
 */
#include "torque/TorqueCalculator.h"

#include "common/NumberFormat.h"

#include <cmath>

namespace kestrova {

// The order must match the table in liftCoefficients: an entry added here without a row there
// falls back to the default pair.
QStringList modelTypeEntries()
{
    return {QStringLiteral("Indoor / Biplan"), QStringLiteral("Avion à moteur"), QStringLiteral("Planeur loisir"),
        QStringLiteral("Grande plume "), QStringLiteral("Planeur vitesse")};
}

// The order must match the table in surfaceUseFactor, so "Volet/dérive" at position 2 gets 1.5.
QStringList surfaceUseEntries()
{
    return {QStringLiteral("Stabilisateur (petit braquage)"), QStringLiteral("Aileron     (moyen braquage)"),
        QStringLiteral("Volet/dérive (gros braquage)")};
}

QString calculatorComment()
{
    return QStringLiteral(" Cet outil est encore très rudimentaire et n'a pas été affiné. Dans tous les cas, les "
                          "valeurs données sont des extrèmes et n'ont pas forcément beaucoup de sens (braquage "
                          "maximal d'un volet à Vmax !) Ne pas oublier de considérer la MOYENNE des cordes d'aile "
                          "correspondant à la gouverne étudiée ou éventuellement la corde au guignol.");
}

LiftCoefficients liftCoefficients(int modelIndex)
{
    // Each row holds the coefficient at minimum speed, then at maximum speed. The second is the
    // smaller one, which makes Vmax greater than Vmin.
    static constexpr LiftCoefficients table[]
        = {{0.8f, 0.2f}, {0.9f, 0.1f}, {1.1f, 0.06f}, {1.3f, 0.045f}, {1.0f, 0.025f}};
    // The lower bound matters because a list with nothing selected gives -1.
    if (modelIndex >= 0 && modelIndex < int(std::size(table)))
        return table[modelIndex];
    return {1.1f, 0.05f};
}

float surfaceUseFactor(int useIndex)
{
    static constexpr float table[] = {0.5f, 1.0f, 1.5f};
    if (useIndex >= 0 && useIndex < int(std::size(table)))
        return table[useIndex];
    // With no entry selected the factor is neutral, the same as for position 1.
    return 1.0f;
}

// Blanks around the number are dropped; empty text, decimals and numbers beyond the int range give
// the minimum. A number that does parse is returned as it is, even below the minimum.
int spinBoxValue(const QString& text, int minimum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : minimum;
}

bool isWholeNumberText(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

namespace {

using Real = long double;

// Rounds to 7 significant digits, halves away from zero, as the display does.
Real roundSignificant(Real value)
{
    // Zero has no logarithm: log10 would give minus infinity, which cannot be converted to an int
    // exponent.
    if (value == 0)
        return 0;
    const int exponent = int(std::floor(std::log10(std::fabs(value))));
    // Moves the seventh significant digit to the units place. For 1234.5678 the exponent is 3 and
    // the scale 1000, so 1234567.8 rounds to 1234568 and comes back as 1234.568.
    const Real scale = std::pow(Real(10), 6 - exponent);
    return std::round(value * scale) / scale;
}

// At 10^7 a number has eight digits before the decimal point, one more than the seven kept.
constexpr Real kLargestFixed = 10'000'000;

// The value a coefficient box shows, which is also what the TZ torques read back from it.
Real shownCoefficient(Real value)
{
    const Real significant = roundSignificant(value);
    if (std::fabs(significant) >= kLargestFixed)
        return significant;
    // The second rounding, to four decimals, applies to the already rounded value: 0.006666667
    // becomes 0.0067.
    return std::round(significant * 10'000) / 10'000;
}

std::optional<float> finiteFloat(Real value)
{
    const float narrowed = float(value);
    // A value too large for float narrows to infinity, so overflow is reported as an absent
    // result.
    if (!std::isfinite(narrowed))
        return std::nullopt;
    return narrowed;
}

// Torque at V = 1 m/s for the coefficient, times the lever ratio of the two horns.
std::optional<float> torqueScale(const TorqueInputs& in, Real coefficient)
{
    if (in.surfaceHornMm == 0)
        return std::nullopt;
    const Real chord = in.wingChordMm;
    // Chord squared times length is in mm³. The 1225 is the air density 1.225 kg/m³ times 1000,
    // halved for dynamic pressure; with 10,000,000 and 9.81 it brings the result to gf.cm. For a
    // 150 mm chord, 800 mm length and coefficient 0.0067 this gives about 0.753. Starting from a
    // Real chord also keeps the product out of int arithmetic.
    const Real hingeMoment = chord * chord * in.surfaceLengthMm * coefficient * 1225 / 2 / 10'000'000 / Real(9.81);
    return finiteFloat(in.servoHornMm * hingeMoment / in.surfaceHornMm);
}

// The rule of thumb from the surface's deflection S1, at V = 1 m/s, in gf.cm:
// T [oz.in] = 8.5e-6 * C^2 * V^2 * L * sin S1 * tan S1 / tan S2, with the surface chord C and its
// length L in cm and V in mph. With equal pushrod travel at both horns tan S1 / tan S2 is the
// horn ratio GuignolServo / GuignolGouverne, which takes its place (and is not applied twice).
std::optional<Real> deflectionTorqueScale(const TorqueInputs& in)
{
    if (in.surfaceHornMm == 0)
        return std::nullopt;
    constexpr Real kMphPerMetrePerSecond = 1 / Real(0.44704);
    constexpr Real kGcmPerOzIn = Real(72.008);
    constexpr Real kPi = Real(3.141592653589793238462643383279503L);
    // The divisor 1000 combines percent (100) and mm to cm (10): 150 mm at 20 % gives 3 cm.
    const Real surfaceChordCm = Real(in.wingChordMm) * in.surfaceDepthPercent / 1000;
    const Real surfaceLengthCm = Real(in.surfaceLengthMm) / 10;
    const Real ratio = Real(in.servoHornMm) / in.surfaceHornMm;
    // The speed conversion is squared because the formula uses V². With a 3 cm chord, 80 cm
    // length, 20 degrees and equal horns, the scale comes to about 0.754 gf.cm after conversion.
    const Real ozIn = Real(8.5e-6) * surfaceChordCm * surfaceChordCm * kMphPerMetrePerSecond * kMphPerMetrePerSecond
        * surfaceLengthCm * std::sin(in.surfaceDeflectionDeg * kPi / 180) * ratio;
    const Real scale = ozIn * kGcmPerOzIn;
    if (!std::isfinite(scale))
        return std::nullopt;
    return scale;
}

std::optional<Real> widened(std::optional<float> value)
{
    if (!value)
        return std::nullopt;
    return Real(*value);
}

std::array<std::optional<Real>, 4> torques(const std::array<std::optional<Real>, 4>& speeds, std::optional<Real> scale)
{
    std::array<std::optional<Real>, 4> out;
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        // A missing speed empties only its own slot, while a missing scale empties all four.
        if (!speeds[i] || !scale)
            continue;
        const Real torque = *speeds[i] * *speeds[i] * *scale;
        if (std::isfinite(torque))
            out[i] = torque;
    }
    return out;
}

} // namespace

TorqueResults computeTorques(const TorqueInputs& in)
{
    TorqueResults results;
    const LiftCoefficients lift = liftCoefficients(in.modelIndex);
    const Real use = surfaceUseFactor(in.useIndex);

    // Level flight gives V² = 2 g W / (rho Cl); the division by 10 turns g/dm² into kg/m². A
    // loading of 45 gives about 72.07, still to be divided by the lift coefficient.
    const Real dynamicLoad = Real(in.wingLoadingGPerDm2) * Real(19.62) / Real(1.225) / 10;
    // A negative loading leaves all speeds absent, and with them all torques, while the
    // coefficients below are still computed.
    if (dynamicLoad >= 0) {
        const float vmin = float(std::sqrt(dynamicLoad / lift.atMinimumSpeed));
        const float vmax = float(std::sqrt(dynamicLoad) / std::sqrt(Real(lift.atMaximumSpeed)));
        const Real range = Real(vmax) - vmin;
        // V1 and V2 split the range into equal thirds. The default inputs give about 8.1, 16.9,
        // 25.8 and 34.7 m/s.
        results.speeds = {Real(vmin), vmin + range / 3, vmin + range * 2 / 3, Real(vmax)};
    }

    const Real depth = Real(in.surfaceDepthPercent) / 100;
    // The logarithm needs a positive depth. At 20 % and factor 1 the result is about 0.0123.
    if (depth > 0)
        results.coefficientRkv = finiteFloat((Real(0.0146) * std::log(depth) + Real(0.0358)) * use);
    results.coefficientTz = depth * depth * use / 6;

    if (results.coefficientRkv)
        results.torquesRkv = torques(results.speeds, widened(torqueScale(in, *results.coefficientRkv)));
    // TZ uses the coefficient rounded as displayed, 0.0067 rather than 0.006667 at 20 % depth,
    // whereas RKV above uses its unrounded float.
    results.torquesTz = torques(results.speeds, widened(torqueScale(in, shownCoefficient(results.coefficientTz))));
    results.torquesDeflection = torques(results.speeds, deflectionTorqueScale(in));
    return results;
}

QString impossibleText()
{
    return QStringLiteral("impossible");
}

QString coefficientText(long double value, const QLocale& locale)
{
    const Real shown = shownCoefficient(value);
    if (std::fabs(shown) >= kLargestFixed)
        return formatPattern(double(shown), QStringLiteral("0.######E+00"), locale);
    return formatPattern(double(shown), QStringLiteral("0.0000"), locale);
}

QString torqueText(long double value, const QLocale& locale)
{
    const Real significant = roundSignificant(value);
    if (std::fabs(significant) >= kLargestFixed)
        return formatPattern(double(significant), QStringLiteral("0.######E+00"), locale);
    // The branch above has taken everything from 10,000,000 up, so the rounded value fits a
    // qint64.
    return locale.toString(qint64(std::llround(significant)));
}

TorqueTexts torqueTexts(const TorqueResults& results, const QLocale& locale)
{
    static const QString speedPatterns[4] = {QStringLiteral("Vmin: %2.0f m/sec"), QStringLiteral("V1:   %2.0f m/sec"),
        QStringLiteral("V2:   %2.0f m/sec"), QStringLiteral("Vmax: %2.0f m/sec")};
    const auto shownTorque = [&locale](const std::optional<Real>& torque) {
        return torque ? torqueText(*torque, locale) : impossibleText();
    };
    TorqueTexts texts;
    for (std::size_t i = 0; i < 4; ++i) {
        const QString& pattern = speedPatterns[i];
        // An absent speed keeps the label by cutting the pattern at the percent sign, giving
        // "Vmin: impossible". Each pattern must therefore contain one.
        texts.speeds[i] = results.speeds[i] ? formatPrintf(pattern, {double(*results.speeds[i])}, locale)
                                            : pattern.left(pattern.indexOf(u'%')) + impossibleText();
        texts.torquesTz[i] = shownTorque(results.torquesTz[i]);
        texts.torquesRkv[i] = shownTorque(results.torquesRkv[i]);
        texts.torquesDeflection[i] = shownTorque(results.torquesDeflection[i]);
    }
    texts.coefficientRkv = results.coefficientRkv ? coefficientText(*results.coefficientRkv, locale) : impossibleText();
    texts.coefficientTz = coefficientText(results.coefficientTz, locale);
    return texts;
}

} // namespace kestrova
