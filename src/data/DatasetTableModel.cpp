/*
 * Shows a dataset's visible records to a view without copying their values: data() reads each cell
 * when asked. The dataset's signals drive it: datasetMoved() resets the model when the generation
 * has changed and otherwise only redraws the current row, then announces that row. Model rows
 * count from 0 and record numbers from 1, so calls between the two shift by one. While a row is
 * being inserted, an extra last row stands for it and takes its field values from the edit buffer,
 * not from the snapshot.
 */
#include "data/DatasetTableModel.h"

#include "data/Dataset.h"

namespace kestrova {

DatasetTableModel::DatasetTableModel(Dataset& dataset, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns)), m_generation(dataset.generation())
{
    connect(&dataset, &Dataset::currentChanged, this, &DatasetTableModel::datasetMoved);
    connect(&dataset, &Dataset::stateChanged, this, &DatasetTableModel::datasetMoved);
    // The field's name is dropped and the whole current row redrawn; row is -1 when the dataset
    // has no current record.
    connect(&dataset, &Dataset::fieldChanged, this, [this] {
        const int row = currentRow();
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetTableModel::datasetMoved()
{
    if (m_generation != m_dataset.generation()) {
        // A generation tells that rows changed but not which ones, so nothing finer than a reset
        // can be signalled.
        beginResetModel();
        m_generation = m_dataset.generation();
        endResetModel();
    } else if (rowCount() > 0) {
        const int row = std::max(currentRow(), 0);
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    // Comes last because a reset makes views lose their current index: the row can be selected
    // again only once the reset has ended.
    Q_EMIT currentRowChanged(currentRow());
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataset.isOpen())
        return 0;
    // With 12 records and an insertion under way this gives 13, the new row being model row 12.
    return m_dataset.recordCount() + (m_dataset.state() == Dataset::State::Insert ? 1 : 0);
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int DatasetTableModel::currentRow() const
{
    // Tested first because recNo() is -1 during an insertion, which would give -2 below; with no
    // record, recNo() is 0 and the result -1.
    if (m_dataset.state() == Dataset::State::Insert)
        return m_dataset.recordCount();
    return m_dataset.recNo() - 1;
}

// Looks the names up once per generation instead of once per cell. The returned reference holds
// until the next rebuild.
const DatasetTableModel::ColumnField& DatasetTableModel::columnField(int column) const
{
    // Field positions and descriptions change only when the dataset is opened again.
    if (m_fieldsGeneration != m_dataset.generation() || m_fields.size() != m_columns.size()) {
        m_fields.clear();
        for (const GridColumn& each : m_columns)
            m_fields.append({m_dataset.fieldIndex(each.field), m_dataset.fieldDef(each.field)});
        m_fieldsGeneration = m_dataset.generation();
    }
    return m_fields[column];
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    // The view asks for many roles per cell; only these two are answered.
    if ((role != Qt::DisplayRole && role != Qt::TextAlignmentRole) || !index.isValid() || index.row() >= rowCount())
        return {};
    const GridColumn& column = m_columns[index.column()];
    if (column.computed) {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        const bool isNewRow = m_dataset.state() == Dataset::State::Insert && index.row() == m_dataset.recordCount();
        // The new row has no record in the snapshot for rowAt() to give, so it shows nullText
        // without calling computed.
        const QVariant value = isNewRow ? QVariant() : column.computed(m_dataset, m_dataset.rowAt(index.row() + 1));
        return value.isNull() ? column.nullText : value.toString();
    }
    const ColumnField& field = columnField(index.column());
    const FieldDef& def = field.def;
    if (role == Qt::TextAlignmentRole)
        return int(def.kind == FieldKind::Bool ? Qt::AlignCenter
                                               : (def.isNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    const bool isNewRow = m_dataset.state() == Dataset::State::Insert && index.row() == m_dataset.recordCount();
    const bool isEdited = m_dataset.isEditing() && index.row() == currentRow();
    QVariant value;
    // An edited row still has its old values in the snapshot; value() gives what was typed before
    // it is posted.
    if (isNewRow || isEdited)
        value = m_dataset.value(m_columns[index.column()].field);
    else
        value = field.index >= 0 ? m_dataset.rowAt(index.row() + 1).value(field.index) : QVariant();
    if (def.kind == FieldKind::Bool)
        return (!value.isNull() && value.toBool()) ? QStringLiteral("✓") : QString();
    return Dataset::displayText(value, def);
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
