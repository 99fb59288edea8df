// The three performance charts, the legend chart and the curve tables of page 0, with the
// cursor readout and the legend switches that tie them together. The comparison drawing fills
// the same charts, legend and tables through this class.
#pragma once

#include "sheet/CloseUpDrawing.h"
#include "sheet/CurveTables.h"
#include "sheet/LegendPanel.h"
#include "sheet/PerformanceChart.h"

#include <QObject>
#include <QPointF>

#include <array>
#include <optional>

namespace kestrova {

class ChartSet : public QObject {
    Q_OBJECT
public:
    // Creates the charts and the legend on page 0 at their places.
    explicit ChartSet(QWidget* page);

    PerformanceChart* ChartVitesse;
    PerformanceChart* ChartConso;
    PerformanceChart* ChartFleche;
    LegendPanel* ChartLegend;
    // Entry i belongs to series i of the three charts; read by the cursor readout.
    CurveTables tables;

    PerformanceChart& chart(ChartKind kind) const;
    // The table a chart's readout evaluates (Coef_Vitesse, Coef_Conso or Coef_Fleche).
    const std::array<Coefficients, kSeriesCount>& coefficients(ChartKind kind) const;

    // Every series of the three charts and of the legend emptied and out of the legend, axes at
    // 0 to 0; titles are left as they are.
    void clearAll();
    // The same, leaving the axes alone.
    void clearSeriesAndLegend();
    // Every series emptied and the cursor's torque cleared; the legend entries are left for
    // setLegend() to give their new state at once.
    void clearSeries();
    // Legend entry i: its title and whether it is in the legend. The entries are the same widgets
    // from one drawing to the next: an entry that keeps its state is not touched.
    void setLegend(int series, const QString& title, bool inLegend);
    // The close-up of one servo: titles, series, axes, legend and curve tables.
    void drawCloseUp(const CloseUpDrawing& drawing);
    // "Puissance et rendement": while on, applyPowerView turns the current chart into mechanical
    // power and the deflection chart into efficiency, against torque, with their readouts.
    void setPowerView(bool on) { m_powerView = on; }
    bool isPowerView() const { return m_powerView; }
    // Series i (0..count-1) shows set sets[i]; the torque axis and the legend stay as drawn.
    void applyPowerView(const std::array<SetFigures, kSeriesCount>& sets, int count);
    // The close-up: series n-1 shows set n.
    void applyPowerView(const ServoFigures& servo);
    // "Ech. fixes": the torque axes of the three charts end at this value (curves not resampled).
    void applyFixedScale(double torque);

    // A mouse release on a chart: Ctrl+left click switches that chart's cursor and turns the
    // others off. A cursor switched on at a point of the view (at) reads the curves there at once.
    void ChartVitesseMouseUp(PerformanceChart& chart, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
        std::optional<QPointF> at = std::nullopt);
    // A cursor moved to torque x on a chart: writes the readouts into the legend titles.
    void ChartTool1Change(PerformanceChart& chart, double x);
    // A legend entry was toggled: the three charts follow the legend's switches.
    void ChartLegendClick();

private:
    std::array<PerformanceChart*, kChartCount> m_charts;
    bool m_powerView = false;
    bool m_powerShown = false; // the last drawing applied the power view
    std::array<SetFigures, kSeriesCount> m_powerSets{};
};

} // namespace kestrova
