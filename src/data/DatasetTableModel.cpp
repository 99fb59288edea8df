#include "data/DatasetTableModel.h"

#include "data/Dataset.h"

namespace kestrova {

DatasetTableModel::DatasetTableModel(Dataset& dataset, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns)), m_generation(dataset.generation())
{
    connect(&dataset, &Dataset::currentChanged, this, &DatasetTableModel::datasetMoved);
    connect(&dataset, &Dataset::stateChanged, this, &DatasetTableModel::datasetMoved);
    connect(&dataset, &Dataset::fieldChanged, this, [this] {
        const int row = currentRow();
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetTableModel::datasetMoved()
{
    if (m_generation != m_dataset.generation()) {
        beginResetModel();
        m_generation = m_dataset.generation();
        endResetModel();
    } else if (rowCount() > 0) {
        const int row = std::max(currentRow(), 0);
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    Q_EMIT currentRowChanged(currentRow());
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataset.isOpen())
        return 0;
    return m_dataset.recordCount() + (m_dataset.state() == Dataset::State::Insert ? 1 : 0);
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int DatasetTableModel::currentRow() const
{
    if (m_dataset.state() == Dataset::State::Insert)
        return m_dataset.recordCount();
    return m_dataset.recNo() - 1;
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const GridColumn& column = m_columns[index.column()];
    const bool isNewRow = m_dataset.state() == Dataset::State::Insert && index.row() == m_dataset.recordCount();
    const bool isEdited = m_dataset.isEditing() && index.row() == currentRow();
    QVariant value;
    if (isNewRow || isEdited) {
        value = m_dataset.value(column.field);
    } else {
        const int field = m_dataset.fieldIndex(column.field);
        value = field >= 0 ? m_dataset.rowAt(index.row() + 1).value(field) : QVariant();
    }
    const FieldDef def = m_dataset.fieldDef(column.field);
    if (def.kind == FieldKind::Bool) {
        if (role == Qt::DisplayRole)
            return (!value.isNull() && value.toBool()) ? QStringLiteral("✓") : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role == Qt::DisplayRole)
        return Dataset::displayText(value, def);
    if (role == Qt::TextAlignmentRole)
        return int((def.isNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section == currentRow() ? QStringLiteral("▶") : QString();
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    const GridColumn& column = m_columns[section];
    if (role == Qt::DisplayRole)
        return column.title.isEmpty() ? column.field : column.title;
    if (role == Qt::TextAlignmentRole)
        return int(column.titleAlignment);
    return {};
}

} // namespace kestrova
