// The legend chart ChartLegend: one entry per chart series put in the legend, with the series'
// colour, its title and a check box that switches the series on and off.
#pragma once

#include "sheet/CurveTables.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;

namespace kestrova {

class LegendPanel : public QWidget {
    Q_OBJECT
public:
    explicit LegendPanel(QWidget* parent);

    QString title(int series) const;
    void setTitle(int series, const QString& title);
    bool isInLegend(int series) const;
    void setInLegend(int series, bool shown);
    // The switched-on state (the check box).
    bool isOn(int series) const;
    QCheckBox* checkBox(int series);
    // The torque under the chart cursor (CurseurCouple), shown above the entries; empty hides it.
    void setCursorTorque(const QString& text);
    QString cursorTorque() const;

Q_SIGNALS:
    // The user ticked or unticked the entry of a series.
    void toggled(int series);

private:
    struct Entry {
        QWidget* row = nullptr;
        QCheckBox* box = nullptr;
        QLabel* title = nullptr;
    };
    // An entry's widgets are made when the entry is first used: a close-up shows three of them,
    // a comparison up to ten.
    Entry& entry(int series);
    std::array<Entry, kSeriesCount> m_entries;
    QLabel* m_cursorTorque;
};

} // namespace kestrova
