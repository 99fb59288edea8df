#include "torque/ServoAdvisor.h"

#include "common/NumberFormat.h"
#include "data/Dataset.h"
#include "sheet/PowerCurves.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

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

std::optional<double> finiteValue(std::optional<double> number)
{
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// The texts of a list repeat (a few manufacturers, weights to the tenth of a gram, prices to the
// cent): each distinct one is copied or formatted once and then shared, not made again per servo.
class SharedTexts {
public:
    // A lasting copy of a text cell (null reads as an empty text).
    QString text(const RowView& row, int column)
    {
        const std::optional<QString> view = row.text(column);
        if (!view)
            return QString();
        // The list is in its makers' order: a text is most often the previous row's.
        if (*view == m_last)
            return m_last;
        const auto known = m_texts.constFind(*view);
        if (known != m_texts.constEnd())
            return m_last = *known;
        QString copy(view->constData(), view->size()); // the view points into the snapshot
        if (m_texts.size() < kKnown)
            m_texts.insert(copy, copy);
        return m_last = copy;
    }

    // The display text of a cell, as Dataset::displayText gives it.
    QString display(const RowView& row, int column, const FieldDef& def, bool forEditing)
    {
        if (def.kind != FieldKind::Float && def.kind != FieldKind::Currency)
            return Dataset::displayText(row.value(column), def, forEditing);
        const std::optional<double> number = row.number(column);
        if (!number)
            return QString();
        const quint64 bits = std::bit_cast<quint64>(*number); // -0 is not 0 on screen
        const auto known = m_numbers.constFind(bits);
        if (known != m_numbers.constEnd())
            return *known;
        QString text = Dataset::displayText(*number, def, forEditing);
        if (m_numbers.size() < kKnown)
            m_numbers.insert(bits, text);
        return text;
    }

private:
    static constexpr qsizetype kKnown = 65536;
    QHash<QString, QString> m_texts;
    QString m_last;
    QHash<quint64, QString> m_numbers;
};

} // namespace

QList<AdvisorServo> readAdvisorServos(const Dataset& servos)
{
    const int id = servos.fieldIndex(QStringLiteral("Id"));
    const int maker = servos.fieldIndex(QStringLiteral("Fabriquant"));
    const int weight = servos.fieldIndex(QStringLiteral("Poids"));
    const int price = servos.fieldIndex(QStringLiteral("Prix"));
    const int width = servos.fieldIndex(QStringLiteral("Largeur"));
    const int height = servos.fieldIndex(QStringLiteral("Hauteur"));
    const int thickness = servos.fieldIndex(QStringLiteral("Epaisseur"));
    const int control = servos.fieldIndex(QStringLiteral("Commande"));
    const int hv = servos.fieldIndex(QStringLiteral("HV"));
    const FieldDef weightDef = servos.fieldDef(QStringLiteral("Poids"));
    const FieldDef priceDef = servos.fieldDef(QStringLiteral("Prix"));

    const ServoFiguresReader figures(servos);
    // One per column: each column formats its numbers its own way.
    SharedTexts makers, weights, prices, controls;
    QList<AdvisorServo> list;
    const int count = servos.isOpen() ? servos.recordCount() : 0;
    list.reserve(count);
    for (int rec = 1; rec <= count; ++rec) {
        const RowView row = servos.rowAt(rec);
        AdvisorServo& servo = list.emplace_back();
        servo.id = row.value(id).toLongLong();
        servo.maker = makers.text(row, maker);
        ServoFigures read = figures.read(row);
        servo.name = std::move(read.Servo);
        for (std::size_t n = 0; n < read.sets.size(); ++n) {
            const SetFigures& set = read.sets[n];
            servo.sets[n] = {.V = set.V,
                .Couple = set.Couple,
                .speed = set.speed,
                .currentIntercept = set.current[0],
                .currentSlope = set.current[1],
                .fitted = set.fitted};
        }
        servo.weightG = finiteValue(row.number(weight));
        servo.price = finiteValue(row.number(price));
        servo.weightText = weights.display(row, weight, weightDef, false);
        servo.priceText = prices.display(row, price, priceDef, true);
        servo.widthMm = finiteValue(row.number(width));
        servo.heightMm = finiteValue(row.number(height));
        servo.thicknessMm = finiteValue(row.number(thickness));
        servo.control = controls.text(row, control);
        servo.highVoltage = row.flag(hv);
    }
    return list;
}

SetFigures AdvisorSet::figures() const
{
    SetFigures set;
    set.V = V;
    set.Couple = Couple;
    set.speed = speed;
    set.current = {currentIntercept, currentSlope, 0, 0};
    set.fitted = fitted;
    return set;
}

namespace {

// Index of the set whose voltage is nearest volts (see nearestSet), among sets with a member V.
template <typename Sets> int nearestOf(const Sets& sets, double volts)
{
    int nearest = -1;
    for (int n = 0; n < int(sets.size()); ++n) {
        const double v = sets[n].V;
        if (!(v > 0))
            continue;
        if (nearest < 0)
            nearest = n;
        const double distance = std::fabs(v - volts);
        const double best = std::fabs(sets[nearest].V - volts);
        if (distance < best || (distance == best && v < sets[nearest].V))
            nearest = n;
    }
    return nearest;
}

} // namespace

int nearestSet(const ServoFigures& figures, double volts)
{
    return nearestOf(figures.sets, volts);
}

int nearestSet(const AdvisorServo& servo, double volts)
{
    return nearestOf(servo.sets, volts);
}

bool isAnalogControl(const QString& control)
{
    return control.contains(QStringLiteral("analog"), Qt::CaseInsensitive);
}

bool withinLimits(const AdvisorServo& servo, const AdvisorLimits& limits)
{
    const auto atMost = [](const std::optional<double>& value, const std::optional<double>& limit) {
        return !limit || (value && *value <= *limit);
    };
    if (!atMost(servo.weightG, limits.maxWeightG) || !atMost(servo.widthMm, limits.maxWidthMm)
        || !atMost(servo.heightMm, limits.maxHeightMm) || !atMost(servo.thicknessMm, limits.maxThicknessMm)
        || !atMost(servo.price, limits.maxPrice))
        return false;
    if (limits.digital && (servo.control.trimmed().isEmpty() || isAnalogControl(servo.control) == *limits.digital))
        return false;
    return !limits.hv || servo.highVoltage == *limits.hv;
}

QStringList advisorRankingEntries()
{
    return {QStringLiteral("Vitesse sous la charge"), QStringLiteral("Courant sous la charge"),
        QStringLiteral("Rendement sous la charge"), QStringLiteral("Poids"), QStringLiteral("Prix")};
}

AdvisorResult suitableServos(const QList<AdvisorServo>& servos, double torqueGcm, double margin, double volts,
    const AdvisorLimits& limits, AdvisorRanking ranking)
{
    AdvisorResult result;
    result.requiredGcm = std::fabs(torqueGcm) * margin;
    if (!std::isfinite(result.requiredGcm))
        return result;
    // The servos kept are ordered by one key, then written out once in that order.
    struct Kept {
        double speed;
        double current;
        std::optional<double> efficiency;
        std::optional<double> key; // smaller first; none last
        const AdvisorServo* servo;
        const AdvisorSet* set;
    };
    std::vector<Kept> kept;
    kept.reserve(std::size_t(servos.size()));
    for (const AdvisorServo& servo : servos) {
        const int n = nearestSet(servo, volts);
        const AdvisorSet* set = n >= 0 ? &servo.sets[n] : nullptr;
        if (!set || !set->fitted || !(set->Couple > 0)) {
            ++result.withoutCurves;
            continue;
        }
        if (result.requiredGcm > set->Couple) {
            ++result.tooWeak;
            continue;
        }
        const double speed = evaluate(set->speed, result.requiredGcm);
        const double current = evaluate({set->currentIntercept, set->currentSlope, 0, 0}, result.requiredGcm);
        if (!std::isfinite(speed) || !std::isfinite(current)) {
            ++result.withoutCurves;
            continue;
        }
        if (!withinLimits(servo, limits)) {
            ++result.outsideLimits;
            continue;
        }
        const std::optional<double> efficiency = PowerCurves(set->figures()).efficiencyPercent(result.requiredGcm);
        std::optional<double> key;
        switch (ranking) {
        case AdvisorRanking::Speed:
            key = speed;
            break;
        case AdvisorRanking::Current:
            key = current;
            break;
        case AdvisorRanking::Efficiency:
            key = efficiency ? std::optional<double>(-*efficiency) : std::nullopt;
            break;
        case AdvisorRanking::Weight:
            key = servo.weightG;
            break;
        case AdvisorRanking::Price:
            key = servo.price;
            break;
        }
        kept.push_back({speed, current, efficiency, key, &servo, set});
    }
    std::stable_sort(
        kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.key && (!b.key || *a.key < *b.key); });
    result.servos.reserve(qsizetype(kept.size()));
    for (const Kept& k : kept) {
        const AdvisorServo& servo = *k.servo;
        result.servos.append({
            .id = servo.id,
            .maker = servo.maker,
            .name = servo.name,
            .volts = k.set->V,
            .maxTorqueGcm = k.set->Couple,
            .speedSecPer60 = k.speed,
            .currentMa = k.current,
            .loadPercent = result.requiredGcm / k.set->Couple * 100,
            .efficiencyPercent = k.efficiency,
            .weightG = servo.weightG,
            .price = servo.price,
            .weightText = servo.weightText,
            .priceText = servo.priceText,
        });
    }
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
