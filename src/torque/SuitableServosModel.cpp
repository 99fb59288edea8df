/*
 * Presents the advisor's suitable servos as a flat table: figures are formatted from the stored
 * record, while maker, name, weight and price texts are read through m_texts when a cell is drawn.
 * setServos and sort both end in applySort, which reorders m_servos itself, so a view row is
 * directly an index into that list. The last column and order stay in m_sortColumn and m_sortOrder
 * and are applied again to the next rows.
 */
#include "torque/SuitableServosModel.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace kestrova {
namespace {

// The sort key of a cell: a number, a text, or nothing (sorted last).
struct SortKey {
    std::optional<double> number;
    QString text;
    // Set for an empty number but not for an empty text, which sorts among the texts as the
    // smallest or largest.
    bool missing = false;
};

SortKey numberKey(std::optional<double> number)
{
    return {number, QString(), !number};
}
SortKey textKey(const QString& text)
{
    return {std::nullopt, text, false};
}

// Weight and price sort by their figures although the cells show texts: compared as text, "1 359"
// would come before "90". Rounding in the display plays no part either, so 0.121 and 0.124 sec/60°
// are still told apart.
SortKey sortKey(const SuitableServo& servo, const SuitableServoTexts& texts, int column)
{
    switch (column) {
    case SuitableServosModel::Maker:
        return textKey(texts.maker(servo));
    case SuitableServosModel::Name:
        return textKey(texts.name(servo));
    case SuitableServosModel::Volts:
        return numberKey(servo.volts);
    case SuitableServosModel::MaxTorque:
        return numberKey(servo.maxTorqueGcm);
    case SuitableServosModel::Speed:
        return numberKey(servo.speedSecPer60);
    case SuitableServosModel::Current:
        return numberKey(servo.currentMa);
    case SuitableServosModel::Load:
        return numberKey(servo.loadPercent);
    case SuitableServosModel::Weight:
        return numberKey(servo.weightG);
    case SuitableServosModel::Price:
        return numberKey(servo.price);
    case SuitableServosModel::Efficiency:
        return numberKey(servo.efficiencyPercent);
    }
    return textKey(QString());
}

} // namespace

SuitableServosModel::SuitableServosModel(QObject* parent) : QAbstractTableModel(parent) { }

// Speed is in seconds per 60°, so ascending puts the fastest first, as it puts the least current,
// weight or price first. Efficiency is the one ranking where more is better, hence descending.
std::pair<SuitableServosModel::Column, Qt::SortOrder> SuitableServosModel::rankingSort(AdvisorRanking ranking)
{
    switch (ranking) {
    case AdvisorRanking::Speed:
        break;
    case AdvisorRanking::Current:
        return {Current, Qt::AscendingOrder};
    case AdvisorRanking::Efficiency:
        return {Efficiency, Qt::DescendingOrder};
    case AdvisorRanking::Weight:
        return {Weight, Qt::AscendingOrder};
    case AdvisorRanking::Price:
        return {Price, Qt::AscendingOrder};
    }
    return {Speed, Qt::AscendingOrder};
}

void SuitableServosModel::setServos(QList<SuitableServo> servos, SuitableServoTexts texts)
{
    // The sort runs inside the reset, after both assignments: text keys are read from m_texts,
    // which must belong to the new rows, and views read the rows again at endResetModel.
    beginResetModel();
    m_servos = std::move(servos);
    m_texts = std::move(texts);
    applySort();
    endResetModel();
}

int SuitableServosModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_servos.size());
}

int SuitableServosModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SuitableServosModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_servos.size())
        return {};
    const SuitableServo& servo = m_servos[index.row()];
    // Relies on Maker and Name being the first two columns: texts go left, figures right.
    if (role == Qt::TextAlignmentRole)
        return index.column() <= Name ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Maker:
        return m_texts.maker(servo);
    case Name:
        return m_texts.name(servo);
    case Volts:
        return formatPattern(servo.volts, QStringLiteral("0.0"));
    case MaxTorque:
        return formatPattern(servo.maxTorqueGcm, QStringLiteral("# ##0"));
    case Speed:
        return formatPattern(servo.speedSecPer60, QStringLiteral("0.00"));
    case Current:
        return formatPattern(servo.currentMa, QStringLiteral("# ##0"));
    case Load:
        return formatPattern(servo.loadPercent, QStringLiteral("0"));
    case Weight:
        return m_texts.weightText(servo);
    case Price:
        return m_texts.priceText(servo);
    case Efficiency:
        return servo.efficiencyPercent ? formatPattern(*servo.efficiencyPercent, QStringLiteral("0"))
                                       : QStringLiteral("—");
    }
    return {};
}

QVariant SuitableServosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class numbers the rows from 1 in the vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles are found by position, so they must follow the order of the Column enum.
    static const char* const titles[ColumnCount] = {"Fabricant", "Servo", "Tension (v)", "Couple max (gr.cm)",
        "Vitesse (sec/60°)", "Courant (mA)", "Charge (% du max)", "Poids (gr)", "Prix (€)", "Rendement (%)"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QString();
}

void SuitableServosModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // Emitted before the persistent indexes are read, because views may save theirs in answer to
    // it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selections and the current cell follow their servo.
    const QModelIndexList before = persistentIndexList();
    // Ids are taken before the sort, while the index rows still point at the right servos; ids[i]
    // belongs to before[i].
    QList<qint64> ids;
    for (const QModelIndex& index : before)
        ids.append(m_servos[index.row()].id);
    m_sortColumn = column;
    m_sortOrder = order;
    applySort();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const auto found = std::find_if(
            m_servos.cbegin(), m_servos.cend(), [&](const SuitableServo& servo) { return servo.id == ids[i]; });
        // Must stay parallel to before, entry by entry. A cell selected in row 0 whose servo moves
        // to row 3 becomes row 3, same column.
        after.append(this->index(int(found - m_servos.cbegin()), before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SuitableServosModel::applySort()
{
    // No sort asked for yet: the rows keep the ranking order they came in.
    if (m_sortColumn < 0)
        return;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Each servo's key read once (the texts from its row), then the servos put in the keys' order.
    std::vector<SortKey> keys;
    keys.reserve(std::size_t(m_servos.size()));
    for (const SuitableServo& servo : std::as_const(m_servos))
        keys.push_back(sortKey(servo, m_texts, m_sortColumn));
    // Positions are sorted instead of servos, so keys[i] keeps describing m_servos[i] until the
    // final copy.
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Being stable, the sort leaves equal keys in their former order: sorting by price and then by
    // maker lists each maker's servos by price. Descending swaps the comparison instead of
    // reversing the result, so ties keep their order there too.
    std::stable_sort(order.begin(), order.end(), [&keys, descending](qsizetype a, qsizetype b) {
        const SortKey& left = keys[std::size_t(a)];
        const SortKey& right = keys[std::size_t(b)];
        // Tested before the direction, which keeps missing figures last both ways; two missing
        // ones count as equal.
        if (left.missing || right.missing)
            return !left.missing && right.missing;
        if (left.number && right.number)
            return descending ? *right.number < *left.number : *left.number < *right.number;
        const int compared = QString::localeAwareCompare(left.text, right.text);
        return descending ? compared > 0 : compared < 0;
    });
    QList<SuitableServo> sorted;
    sorted.reserve(m_servos.size());
    for (const qsizetype i : order)
        sorted.append(m_servos[i]);
    m_servos = std::move(sorted);
}

} // namespace kestrova
