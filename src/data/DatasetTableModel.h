// A table model over a Dataset for the grids: one row per visible record (plus the new row while
// one is inserted), columns chosen by field name with their titles; cells are the display texts,
// yes/no fields drawn as check marks.
#pragma once

#include "data/Field.h"

#include <QAbstractTableModel>

#include <functional>

namespace kestrova {

class Dataset;
class RowView;

struct GridColumn {
    QString field;
    QString title; // empty: the field name
    int width = 64;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // A column that is no field of the dataset: its value computed from a row (a number, or null
    // shown as nullText); field then only names the column.
    std::function<QVariant(const Dataset&, const RowView&)> computed = {};
    QString nullText = {};
};

class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetTableModel(Dataset& dataset, QList<GridColumn> columns, QObject* parent = nullptr);

    const QList<GridColumn>& columns() const { return m_columns; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The model row of the dataset's current record.
    int currentRow() const;

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    struct ColumnField {
        int index = -1; // in the dataset's rows
        FieldDef def;
    };

    void datasetMoved();
    const ColumnField& columnField(int column) const;

    Dataset& m_dataset;
    QList<GridColumn> m_columns;
    int m_generation = -1;
    mutable QList<ColumnField> m_fields; // per column, for the dataset's opening m_fieldsGeneration
    mutable int m_fieldsGeneration = -1;
};

} // namespace kestrova
