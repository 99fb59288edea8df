/*
 * Compares what a maker's text claims for a servo with its three measured sets, giving a torque
 * and a speed verdict. servoVerdicts() reads the dataset's current row afresh;
 * ClaimPercentages::of() reads any row by column index and recomputes only when the text or a
 * figure differs from what it cached under that Id. Both end in verdicts(), so the two paths
 * agree.
 */
#include "data/ServoClaims.h"

#include "data/Dataset.h"

namespace kestrova {
namespace {

const QString kClaimText = QStringLiteral("Donnees_constructeur");

QString setField(const char* name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

// number maps a field name to its figure. The order V, Couple, dVitesse is also that of the flat
// array in ClaimPercentages.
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

QStringList claimFigureFields()
{
    QStringList fields;
    for (int n = 1; n <= 3; ++n)
        fields << setField("V", n) << setField("Couple", n) << setField("dVitesse", n);
    return fields;
}

const ClaimPercentages::Columns& ClaimPercentages::columnsOf(const Dataset& list)
{
    // The list keeps its field names while open: the same list compares in constant time.
    if (m_columns.fieldNames == list.fieldNames() && m_columns.id >= 0)
        return m_columns;
    m_columns.fieldNames = list.fieldNames();
    m_columns.id = list.fieldIndex(QStringLiteral("Id"));
    m_columns.text = list.fieldIndex(kClaimText);
    for (int n = 1; n <= 3; ++n) {
        // Set n starts at 3 * (n - 1): set 2 fills figures 3 to 5, the layout of() unpacks.
        int* set = &m_columns.figures[3 * std::size_t(n - 1)];
        set[0] = list.fieldIndex(setField("V", n));
        set[1] = list.fieldIndex(setField("Couple", n));
        set[2] = list.fieldIndex(setField("dVitesse", n));
    }
    return m_columns;
}

QVariant ClaimPercentages::of(const Dataset& list, const RowView& row, Which which)
{
    const Columns& columns = columnsOf(list);
    if (columns.id < 0)
        return {};
    Inputs inputs;
    // A missing column or a null cell counts as 0.
    for (int i = 0; i < 9; ++i)
        inputs.figures[i] = columns.figures[i] >= 0 ? row.number(columns.figures[i]).value_or(0) : 0;
    if (columns.text >= 0)
        inputs.text = row.text(columns.text).value_or(QString());
    // Rows sharing an Id share an entry, yet each gets its own result, as the inputs are compared
    // too. A new entry holds an empty text and zeros: a row with just these returns its null
    // values without a computation.
    Entry& entry = m_cache[row.value(columns.id).toLongLong()];
    if (!(entry.inputs == inputs)) {
        std::array<MeasuredSet, 3> sets;
        for (std::size_t n = 0; n < 3; ++n)
            sets[n] = {inputs.figures[3 * n], inputs.figures[3 * n + 1], inputs.figures[3 * n + 2]};
        const ServoVerdicts found = verdicts(inputs.text, sets);
        // The text read in place may be a view into the list's store: the cache keeps its own copy.
        inputs.text = QString(inputs.text.constData(), inputs.text.size());
        entry = {std::move(inputs), {rounded(found.torque), rounded(found.speed)}};
    }
    return entry.values[which];
}

} // namespace kestrova
