#include "data/ServoClaims.h"

#include "data/Dataset.h"

namespace kestrova {
namespace {

const QString kClaimText = QStringLiteral("Donnees_constructeur");

QString setField(const char* name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

template <typename Number> std::array<MeasuredSet, 3> setFigures(Number number)
{
    std::array<MeasuredSet, 3> sets;
    for (int n = 1; n <= 3; ++n)
        sets[n - 1] = {number(setField("V", n)), number(setField("Couple", n)), number(setField("dVitesse", n))};
    return sets;
}

ServoVerdicts verdicts(const QString& text, const std::array<MeasuredSet, 3>& sets)
{
    const MakerClaims claims = readMakerClaims(text);
    return {torqueVerdict(claims, sets), speedVerdict(claims, sets)};
}

QVariant rounded(const std::optional<ClaimVerdict>& verdict)
{
    return verdict ? QVariant(verdict->roundedPercent()) : QVariant();
}

} // namespace

ServoVerdicts servoVerdicts(const Dataset& servos)
{
    return verdicts(servos.value(kClaimText).toString(),
        setFigures([&servos](const QString& field) { return servos.number(field); }));
}

QVariant ClaimPercentages::of(const Dataset& list, const RowView& row, Which which)
{
    const auto column = [&list, &row](const QString& field) {
        const int index = list.fieldIndex(field);
        return index >= 0 && index < row.size() ? row.value(index) : QVariant();
    };
    const std::array<MeasuredSet, 3> sets
        = setFigures([&column](const QString& field) { return column(field).toDouble(); });
    const QString text = column(kClaimText).toString();
    QString inputs = text;
    for (const MeasuredSet& set : sets)
        inputs += QStringLiteral("|%1|%2|%3").arg(set.volts).arg(set.maxTorqueGcm).arg(set.timeAtZeroTorque);
    Entry& entry = m_cache[column(QStringLiteral("Id")).toLongLong()];
    if (entry.inputs != inputs) {
        const ServoVerdicts found = verdicts(text, sets);
        entry = {inputs, {rounded(found.torque), rounded(found.speed)}};
    }
    return entry.values[which];
}

} // namespace kestrova
