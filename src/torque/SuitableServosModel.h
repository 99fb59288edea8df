// The table of the advisor's list: one row per suitable servo, texts as the sheet writes them,
// sortable by any column (servos without a weight or a price stay last either way).
#pragma once

#include "torque/ServoAdvisor.h"

#include <QAbstractTableModel>
#include <QLocale>

namespace kestrova {

class SuitableServosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Maker, Name, Volts, MaxTorque, Speed, Current, Load, Weight, Price, Efficiency, ColumnCount };
    // The column and order that show a ranking of the advisor.
    static std::pair<Column, Qt::SortOrder> rankingSort(AdvisorRanking ranking);

    explicit SuitableServosModel(QObject* parent = nullptr);

    // New rows and their texts, kept in the order of the last sort (the advisor's ranking before any).
    void setServos(QList<SuitableServo> servos, SuitableServoTexts texts);
    const SuitableServo& servo(int row) const { return m_servos[row]; }
    QString name(int row) const { return m_texts.name(m_servos[row]); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void applySort();

    QList<SuitableServo> m_servos;
    SuitableServoTexts m_texts;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace kestrova
