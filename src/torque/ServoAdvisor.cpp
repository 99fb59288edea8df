#include "torque/ServoAdvisor.h"

#include "common/NumberFormat.h"
#include "data/Dataset.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

QStringList torqueMethodEntries()
{
    return {QStringLiteral("TZ"), QStringLiteral("RKV"), QStringLiteral("Braquage")};
}

QStringList flightSpeedEntries()
{
    return {QStringLiteral("Vmin"), QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("Vmax")};
}

std::optional<long double> chosenTorque(const TorqueResults& results, TorqueMethod method, int speedIndex)
{
    if (speedIndex < 0 || speedIndex > 3)
        return std::nullopt;
    switch (method) {
    case TorqueMethod::Tz:
        return results.torquesTz[speedIndex];
    case TorqueMethod::Rkv:
        return results.torquesRkv[speedIndex];
    case TorqueMethod::Deflection:
        return results.torquesDeflection[speedIndex];
    }
    return std::nullopt;
}

namespace {

std::optional<double> finiteValue(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

QList<AdvisorServo> readAdvisorServos(const Dataset& servos)
{
    const int id = servos.fieldIndex(QStringLiteral("Id"));
    const int maker = servos.fieldIndex(QStringLiteral("Fabriquant"));
    const int weight = servos.fieldIndex(QStringLiteral("Poids"));
    const int price = servos.fieldIndex(QStringLiteral("Prix"));
    const FieldDef weightDef = servos.fieldDef(QStringLiteral("Poids"));
    const FieldDef priceDef = servos.fieldDef(QStringLiteral("Prix"));

    const ServoFiguresReader figures(servos);
    QList<AdvisorServo> list;
    const int count = servos.isOpen() ? servos.recordCount() : 0;
    list.reserve(count);
    for (int rec = 1; rec <= count; ++rec) {
        const Dataset::Row& row = servos.rowAt(rec);
        AdvisorServo servo;
        servo.id = row.value(id).toLongLong();
        servo.Fabriquant = row.value(maker).toString();
        servo.figures = figures.read(row);
        servo.weightG = finiteValue(row.value(weight));
        servo.price = finiteValue(row.value(price));
        servo.weightText = Dataset::displayText(row.value(weight), weightDef);
        servo.priceText = Dataset::displayText(row.value(price), priceDef, true);
        list.append(servo);
    }
    return list;
}

int nearestSet(const ServoFigures& figures, double volts)
{
    int nearest = -1;
    for (int n = 0; n < int(figures.sets.size()); ++n) {
        const double v = figures.sets[n].V;
        if (!(v > 0))
            continue;
        if (nearest < 0)
            nearest = n;
        const double distance = std::fabs(v - volts);
        const double best = std::fabs(figures.sets[nearest].V - volts);
        if (distance < best || (distance == best && v < figures.sets[nearest].V))
            nearest = n;
    }
    return nearest;
}

AdvisorResult suitableServos(const QList<AdvisorServo>& servos, double torqueGcm, double margin, double volts)
{
    AdvisorResult result;
    result.requiredGcm = std::fabs(torqueGcm) * margin;
    if (!std::isfinite(result.requiredGcm))
        return result;
    for (const AdvisorServo& servo : servos) {
        const int n = nearestSet(servo.figures, volts);
        const SetFigures* set = n >= 0 ? &servo.figures.sets[n] : nullptr;
        if (!set || !set->fitted || !(set->Couple > 0)) {
            ++result.withoutCurves;
            continue;
        }
        if (result.requiredGcm > set->Couple) {
            ++result.tooWeak;
            continue;
        }
        const double speed = evaluate(set->speed, result.requiredGcm);
        const double current = evaluate(set->current, result.requiredGcm);
        if (!std::isfinite(speed) || !std::isfinite(current)) {
            ++result.withoutCurves;
            continue;
        }
        result.servos.append({servo.id, servo.Fabriquant, servo.figures.Servo, set->V, set->Couple, speed, current,
            result.requiredGcm / set->Couple * 100, servo.weightG, servo.price, servo.weightText, servo.priceText});
    }
    std::stable_sort(result.servos.begin(), result.servos.end(),
        [](const SuitableServo& a, const SuitableServo& b) { return a.speedSecPer60 < b.speedSecPer60; });
    return result;
}

QString requiredTorqueText(std::optional<double> requiredGcm, const QLocale& locale)
{
    const QString caption = QStringLiteral("Couple requis : ");
    if (!requiredGcm || !std::isfinite(*requiredGcm))
        return caption + impossibleText();
    return caption + torqueText(*requiredGcm, locale) + QStringLiteral(" gr.cm");
}

QString advisorSummary(const AdvisorResult& result, int listCount, const QLocale& locale)
{
    return formatPrintf(QStringLiteral("%d servos adaptés sur %d ; %d sans courbes ajustées, laissés de côté."),
        {int(result.servos.size()), listCount, result.withoutCurves}, locale);
}

} // namespace kestrova
