/*
 * Finds the servos of the list that can hold a given torque and orders them by one criterion.
 * readAdvisorServos() takes from each row the voltages, maximum torques and kinds that a search
 * tests first, and its result can serve many searches. suitableServos() then goes back to the data
 * set for the curves and sizes of the servos that are strong enough, and sorts the ones it keeps.
 * Both the list and the texts refer to rows by record number, so they hold only for the generation
 * of the data set they were made from.
 */
#include "torque/ServoAdvisor.h"

#include "common/NumberFormat.h"
#include "data/Dataset.h"
#include "sheet/PowerCurves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova {

// The position of an entry in the combo box is cast to TorqueMethod, so the order must match the
// enumerators.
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

// Weight and price can become sort keys: a NaN among them would break the ordering that
// std::stable_sort relies on, so it counts as missing.
std::optional<double> finiteValue(std::optional<double> number)
{
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// A column of the list, read from a row's typed cells (no QVariant where the cell has the kind asked for).
class Column {
public:
    Column(const Dataset& servos, const QString& name) : m_column(servos.fieldIndex(name)) { }

    bool isNull(const RowView& row) const { return row.isNull(m_column); }
    std::optional<double> number(const RowView& row) const { return row.number(m_column); }
    // A figure as the charts read it: null or not finite reads 0.
    double figure(const RowView& row) const
    {
        const std::optional<double> read = row.number(m_column);
        return read && std::isfinite(*read) ? *read : 0;
    }
    bool flag(const RowView& row) const { return row.flag(m_column); }
    // A text cell as a view into the snapshot (valid while it is unchanged), or a copy; null reads empty.
    QString text(const RowView& row) const { return row.text(m_column).value_or(QString()); }
    QVariant value(const RowView& row) const { return row.value(m_column); }

private:
    int m_column;
};

// The columns of one measurement set the advisor reads.
struct SetColumns {
    // The order of the six coefficients matters: figures() copies the first ones into the speed
    // curve as they stand and takes entries 4 and 5 for the current.
    SetColumns(const Dataset& servos, int n)
        : V(servos, QStringLiteral("V%1").arg(n)), Couple(servos, QStringLiteral("Couple%1").arg(n)),
          coefficients{Column(servos, QStringLiteral("dVitesse%1").arg(n)),
              Column(servos, QStringLiteral("cVitesse%1").arg(n)), Column(servos, QStringLiteral("bVitesse%1").arg(n)),
              Column(servos, QStringLiteral("aVitesse%1").arg(n)), Column(servos, QStringLiteral("bCouple%1").arg(n)),
              Column(servos, QStringLiteral("aCouple%1").arg(n))}
    {
    }

    // A single null coefficient makes the set unfitted. This has to be asked before figures(),
    // which reads a null as 0 and would make a curve from it.
    bool fitted(const RowView& row) const
    {
        return std::none_of(
            coefficients.begin(), coefficients.end(), [&](const Column& column) { return column.isNull(row); });
    }

    // The fitted set as the charts know it (only what the advisor reads is filled).
    SetFigures figures(const RowView& row, double volts, double couple) const
    {
        SetFigures set;
        set.V = volts;
        set.Couple = couple;
        for (std::size_t k = 0; k < set.speed.size(); ++k)
            set.speed[k] = coefficients[k].figure(row);
        set.current = {coefficients[4].figure(row), coefficients[5].figure(row), 0, 0};
        set.fitted = true;
        return set;
    }

    Column V, Couple;
    std::array<Column, 6> coefficients; // dVitesse, cVitesse, bVitesse, aVitesse, bCouple, aCouple
};

// Every column of the servo list the advisor reads.
struct ServoColumns {
    explicit ServoColumns(const Dataset& servos)
        : sets{SetColumns(servos, 1), SetColumns(servos, 2), SetColumns(servos, 3)}, id(servos, QStringLiteral("Id")),
          weight(servos, QStringLiteral("Poids")), price(servos, QStringLiteral("Prix")),
          width(servos, QStringLiteral("Largeur")), height(servos, QStringLiteral("Hauteur")),
          thickness(servos, QStringLiteral("Epaisseur")), control(servos, QStringLiteral("Commande")),
          hv(servos, QStringLiteral("HV"))
    {
    }

    std::array<SetColumns, 3> sets;
    Column id, weight, price, width, height, thickness, control, hv;
};

// A list holds a few control kinds: each is read once.
class KnownControls {
public:
    // Searches the known texts one after the other. The limit of 16 keeps that search short when
    // the column holds many different texts; those beyond it are classified each time.
    ControlKind kind(const QString& control)
    {
        for (const auto& [text, kind] : m_known) {
            if (text == control)
                return kind;
        }
        const ControlKind kind = controlKind(control);
        if (m_known.size() < 16)
            m_known.emplace_back(QString(control.constData(), control.size()), kind); // a lasting copy
        return kind;
    }

private:
    std::vector<std::pair<QString, ControlKind>> m_known;
};

// Index of the set whose voltage is nearest volts (see nearestSet): voltage(n) of set n.
template <typename Voltage> int nearestOf(int count, const Voltage& voltage, double volts)
{
    int nearest = -1;
    for (int n = 0; n < count; ++n) {
        const double v = voltage(n);
        if (!(v > 0))
            continue;
        if (nearest < 0)
            nearest = n;
        const double distance = std::fabs(v - volts);
        const double best = std::fabs(voltage(nearest) - volts);
        // A tie goes to the lower voltage: with sets at 6 and 5 volts and 5.5 asked for, both are
        // 0.5 away; 6 is taken first, then 5 replaces it.
        if (distance < best || (distance == best && v < voltage(nearest)))
            nearest = n;
    }
    return nearest;
}

} // namespace

// A text that is not blank and does not contain "analog" counts as digital, whatever it says.
ControlKind controlKind(QStringView control)
{
    if (control.trimmed().isEmpty())
        return ControlKind::Unknown;
    return isAnalogControl(control) ? ControlKind::Analog : ControlKind::Digital;
}

// Makes one entry per record, in the list's order. A closed or empty data set gives an empty list
// that still carries the data set and generation it stands for. Curve coefficients and sizes are
// not copied: suitableServos() reads them from the rows it needs.
AdvisorList readAdvisorServos(const Dataset& servos)
{
    AdvisorList list;
    list.m_dataset = &servos;
    list.m_generation = servos.generation();
    const int count = servos.isOpen() ? servos.recordCount() : 0;
    if (count == 0)
        return list;
    const ServoColumns columns(servos);
    list.m_servos.reserve(std::size_t(count));
    KnownControls controls;
    for (int rec = 1; rec <= count; ++rec) {
        const RowView row = servos.rowAt(rec);
        AdvisorServo& servo = list.m_servos.emplace_back();
        servo.record = rec;
        servo.id = columns.id.value(row).toLongLong();
        for (std::size_t n = 0; n < columns.sets.size(); ++n) {
            // A null voltage becomes 0, which nearestSet() skips. Bit n marks set n + 1 as fitted:
            // sets 1 and 3 give 1 + 4 = 5.
            const SetColumns& set = columns.sets[n];
            servo.V[n] = set.V.figure(row);
            servo.Couple[n] = set.Couple.figure(row);
            if (set.fitted(row))
                servo.fittedSets |= quint8(1u << n);
        }
        servo.control = controls.kind(columns.control.text(row));
        servo.highVoltage = columns.hv.flag(row);
    }
    return list;
}

int nearestSet(const ServoFigures& figures, double volts)
{
    return nearestOf(
        int(figures.sets.size()), [&](int n) { return figures.sets[n].V; }, volts);
}

int nearestSet(const AdvisorServo& servo, double volts)
{
    return nearestOf(
        int(servo.V.size()), [&](int n) { return servo.V[n]; }, volts);
}

bool isAnalogControl(QStringView control)
{
    return control.contains(u"analog", Qt::CaseInsensitive);
}

bool withinLimits(const AdvisorSizes& servo, const AdvisorLimits& limits)
{
    // Without a limit everything passes. With one, a missing value fails, since nothing shows that
    // the servo fits: with a maximum of 40, a weight of 40 passes and an unknown weight does not.
    const auto atMost = [](const std::optional<double>& value, const std::optional<double>& limit) {
        return !limit || (value && *value <= *limit);
    };
    if (!atMost(servo.weightG, limits.maxWeightG) || !atMost(servo.widthMm, limits.maxWidthMm)
        || !atMost(servo.heightMm, limits.maxHeightMm) || !atMost(servo.thicknessMm, limits.maxThicknessMm)
        || !atMost(servo.price, limits.maxPrice))
        return false;
    // A value of true refuses analog servos and false refuses digital ones; an unknown kind is
    // refused by either, and passes when no kind is asked for.
    if (limits.digital
        && (servo.control == ControlKind::Unknown || (servo.control == ControlKind::Analog) == *limits.digital))
        return false;
    return !limits.hv || servo.highVoltage == *limits.hv;
}

// In the order of AdvisorRanking, to which the combo box position is cast.
QStringList advisorRankingEntries()
{
    return {QStringLiteral("Vitesse sous la charge"), QStringLiteral("Courant sous la charge"),
        QStringLiteral("Rendement sous la charge"), QStringLiteral("Poids"), QStringLiteral("Prix")};
}

// Each servo examined ends in one place: withoutCurves, tooWeak, outsideLimits or the list of
// those kept. It is judged on the one set measured nearest to volts; if that set is weak or has no
// curve, its other sets are not tried. The list must come from the present generation of its data
// set, since rows are read again by record number.
AdvisorResult suitableServos(const AdvisorList& servos, double torqueGcm, double margin, double volts,
    const AdvisorLimits& limits, AdvisorRanking ranking)
{
    AdvisorResult result;
    // The sign of the torque does not matter here: -4000 with a margin of 1.5 asks for 6000.
    result.requiredGcm = std::fabs(torqueGcm) * margin;
    if (!std::isfinite(result.requiredGcm) || !servos.dataset() || servos.size() == 0)
        return result;
    const ServoColumns columns(*servos.dataset());
    const Dataset& list = *servos.dataset();
    // The servos kept are ordered by one key, then written out once in that order.
    // The servos kept are written out in the list's order, then put in the order of one key.
    struct Rank {
        double key; // smaller first
        bool missing; // last
        qsizetype kept;
    };
    std::vector<Rank> ranks;
    ranks.reserve(std::size_t(servos.size()));
    result.servos.reserve(servos.size());
    for (const AdvisorServo& servo : servos.servos()) {
        const int n = nearestSet(servo, volts);
        if (n < 0 || !(servo.fittedSets >> n & 1u) || !(servo.Couple[n] > 0)) {
            ++result.withoutCurves;
            continue;
        }
        // Equality passes: a servo may be loaded up to its full maximum torque, which gives a load
        // of 100 percent.
        if (result.requiredGcm > servo.Couple[n]) {
            ++result.tooWeak;
            continue;
        }
        const RowView row = list.rowAt(servo.record);
        const SetFigures set = columns.sets[n].figures(row, servo.V[n], servo.Couple[n]);
        const double speed = evaluate(set.speed, result.requiredGcm);
        const double current = evaluate(set.current, result.requiredGcm);
        if (!std::isfinite(speed) || !std::isfinite(current)) {
            ++result.withoutCurves;
            continue;
        }
        // Dimensions are read only when a limit needs them; weight and price also go into the
        // result and may be the sort key.
        const AdvisorSizes sizes{.weightG = finiteValue(columns.weight.number(row)),
            .price = finiteValue(columns.price.number(row)),
            .widthMm = limits.maxWidthMm ? finiteValue(columns.width.number(row)) : std::nullopt,
            .heightMm = limits.maxHeightMm ? finiteValue(columns.height.number(row)) : std::nullopt,
            .thicknessMm = limits.maxThicknessMm ? finiteValue(columns.thickness.number(row)) : std::nullopt,
            .control = servo.control,
            .highVoltage = servo.highVoltage};
        if (!withinLimits(sizes, limits)) {
            ++result.outsideLimits;
            continue;
        }
        const std::optional<double> efficiency = PowerCurves(set).efficiencyPercent(result.requiredGcm);
        std::optional<double> key;
        switch (ranking) {
        case AdvisorRanking::Speed:
            key = speed;
            break;
        case AdvisorRanking::Current:
            key = current;
            break;
        case AdvisorRanking::Efficiency:
            // Negated so that the best efficiency sorts first: 61 percent gives -61, ahead of -55.
            key = efficiency ? std::optional<double>(-*efficiency) : std::nullopt;
            break;
        case AdvisorRanking::Weight:
            key = sizes.weightG;
            break;
        case AdvisorRanking::Price:
            key = sizes.price;
            break;
        }
        // The size before the append is the index the servo is about to take, so this line must
        // come first.
        ranks.push_back({key.value_or(0), !key, result.servos.size()});
        result.servos.append({
            .record = servo.record,
            .id = servo.id,
            .volts = servo.V[n],
            .maxTorqueGcm = servo.Couple[n],
            .speedSecPer60 = speed,
            .currentMa = current,
            .loadPercent = result.requiredGcm / servo.Couple[n] * 100,
            .efficiencyPercent = efficiency,
            .weightG = sizes.weightG,
            .price = sizes.price,
        });
    }
    // Stable, so servos with equal keys stay in the list's order; those without a key come last,
    // also in that order.
    std::stable_sort(ranks.begin(), ranks.end(),
        [](const Rank& a, const Rank& b) { return !a.missing && (b.missing || a.key < b.key); });
    // Each servo moved once to its place, along the cycles of the new order: no second list.
    SuitableServo* const kept = result.servos.data();
    // The kept field of rank i says which servo belongs at place i. For servos A, B, C with keys
    // 3, 1, 2 the sources are 1, 2, 0: A is set aside, B goes to place 0, C to place 1, and A to
    // place 2, where the cycle closes.
    std::vector<bool> placed(ranks.size());
    for (std::size_t start = 0; start < ranks.size(); ++start) {
        if (placed[start] || std::size_t(ranks[start].kept) == start)
            continue;
        SuitableServo first = kept[start];
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const auto from = std::size_t(ranks[at].kept);
            if (from == start) {
                kept[at] = first;
                break;
            }
            kept[at] = kept[from];
            at = from;
        }
    }
    result.texts = SuitableServoTexts(list, servos.generation());
    return result;
}

SuitableServoTexts::SuitableServoTexts(const Dataset& servos, int generation)
    : m_servos(&servos), m_generation(generation), m_maker(servos.fieldIndex(QStringLiteral("Fabriquant"))),
      m_name(servos.fieldIndex(QStringLiteral("Servo"))), m_weight(servos.fieldIndex(QStringLiteral("Poids"))),
      m_price(servos.fieldIndex(QStringLiteral("Prix"))), m_nameDef(servos.fieldDef(QStringLiteral("Servo"))),
      m_weightDef(servos.fieldDef(QStringLiteral("Poids"))), m_priceDef(servos.fieldDef(QStringLiteral("Prix")))
{
}

// A record number may name another servo once the data set has changed, so a different generation
// gives an empty row instead of another servo's texts.
RowView SuitableServoTexts::row(const SuitableServo& servo) const
{
    if (!m_servos || m_servos->generation() != m_generation)
        return {};
    return m_servos->rowAt(servo.record);
}

namespace {

// A lasting copy of a text cell (the view points into the snapshot); null reads as an empty text.
QString textOf(const RowView& row, int column)
{
    const std::optional<QString> view = row.text(column);
    return view ? QString(view->constData(), view->size()) : QString();
}

// A number cell as the sheet shows it.
QString numberText(const RowView& row, int column, const FieldDef& def, bool forEditing)
{
    // Float and currency cells are read as a plain double, where a null gives an empty text; other
    // kinds go through the QVariant.
    if (def.kind != FieldKind::Float && def.kind != FieldKind::Currency)
        return Dataset::displayText(row.value(column), def, forEditing);
    const std::optional<double> number = row.number(column);
    return number ? Dataset::displayText(*number, def, forEditing) : QString();
}

} // namespace

QString SuitableServoTexts::maker(const SuitableServo& servo) const
{
    return textOf(row(servo), m_maker);
}

QString SuitableServoTexts::name(const SuitableServo& servo) const
{
    const RowView read = row(servo);
    return m_nameDef.kind == FieldKind::Text ? textOf(read, m_name)
                                             : Dataset::displayText(read.value(m_name), m_nameDef, true);
}

QString SuitableServoTexts::weightText(const SuitableServo& servo) const
{
    return numberText(row(servo), m_weight, m_weightDef, false);
}

QString SuitableServoTexts::priceText(const SuitableServo& servo) const
{
    return numberText(row(servo), m_price, m_priceDef, true);
}

// A missing torque and one that is not finite get the same wording after the caption.
QString requiredTorqueText(std::optional<double> requiredGcm, const QLocale& locale)
{
    const QString caption = QStringLiteral("Couple requis : ");
    if (!requiredGcm || !std::isfinite(*requiredGcm))
        return caption + impossibleText();
    return caption + torqueText(*requiredGcm, locale) + QStringLiteral(" gr.cm");
}

// Of the servos left out, only those in withoutCurves are told; the ones too weak or outside the
// limits are just absent from the first number. With 12 kept of 300 and 45 without curves, the
// numbers are 12, 300 and 45.
QString advisorSummary(const AdvisorResult& result, int listCount, const QLocale& locale)
{
    return formatPrintf(QStringLiteral("%d servos adaptés sur %d ; %d sans courbes ajustées, laissés de côté."),
        {int(result.servos.size()), listCount, result.withoutCurves}, locale);
}

} // namespace kestrova
