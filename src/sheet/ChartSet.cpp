// Page 0's charts: placement, close-up drawing, cursor switching and readout, legend switches.
#include "sheet/ChartSet.h"

#include "sheet/CursorTool.h"
#include "sheet/PowerCurves.h"
#include "sheet/Readout.h"

#include <QChartView>

namespace kestrova {
namespace {

// Keeps three charts, a shared legend and the curve tables in step. A drawing replaces points,
// axis maxima, legend entries and tables together; applyPowerView() may then redraw two of the
// charts, and must come after it because it reads the torque axis and because clearSeries()
// cancels the power state. A cursor move evaluates the tables, or the stored sets in the power
// view, and writes the results into the legend titles. Legend switches act on the same series
// number in the three charts.
const char* const kCloseUpTitles[kChartCount]
    = {"Vitesse en sec/60°", "Consommation en mA", "Fléchissement sous charge en °"};

} // namespace

ChartSet::ChartSet(QWidget* page) : QObject(page)
{
    ChartVitesse
        = new PerformanceChart(ChartKind::Vitesse, QStringLiteral("ChartVitesse"), QStringLiteral("ChartTool1"), page);
    ChartConso
        = new PerformanceChart(ChartKind::Conso, QStringLiteral("ChartConso"), QStringLiteral("ChartTool2"), page);
    ChartFleche
        = new PerformanceChart(ChartKind::Fleche, QStringLiteral("ChartFleche"), QStringLiteral("ChartTool3"), page);
    // Has to follow the values of ChartKind (0, 1, 2): chart() indexes this array by them, and the
    // titles and drawings are matched to it by the same k.
    m_charts = {ChartVitesse, ChartConso, ChartFleche};
    for (int k = 0; k < kChartCount; ++k) {
        PerformanceChart* chart = m_charts[k];
        chart->view()->setGeometry(396 * k, 380, 396, 359);
        chart->setTitle(QString::fromUtf8(kCloseUpTitles[k]));
        connect(chart, &PerformanceChart::mouseReleased, this,
            [this, chart](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position) {
                ChartVitesseMouseUp(*chart, button, modifiers, position);
            });
        chart->view()->setToolTip(
            QStringLiteral("Ctrl+clic : curseur de lecture (le faire glisser pour lire les courbes) ; "
                           "clic droit : panier"));
        // The signal carries just a torque, so the chart is captured to tell which curves to read.
        connect(chart->cursor(), &CursorTool::changed, this, [this, chart](double x) { ChartTool1Change(*chart, x); });
    }
    ChartLegend = new LegendPanel(page);
    ChartLegend->setGeometry(971, 157, 216, 211);
    connect(ChartLegend, &LegendPanel::toggled, this, &ChartSet::ChartLegendClick);
}

PerformanceChart& ChartSet::chart(ChartKind kind) const
{
    return *m_charts[int(kind)];
}

const std::array<Coefficients, kSeriesCount>& ChartSet::coefficients(ChartKind kind) const
{
    switch (kind) {
    case ChartKind::Vitesse:
        return tables.Coef_Vitesse;
    case ChartKind::Conso:
        return tables.Coef_Conso;
    case ChartKind::Fleche:
        break;
    }
    return tables.Coef_Fleche;
}

void ChartSet::clearAll()
{
    clearSeriesAndLegend();
    for (PerformanceChart* chart : m_charts)
        chart->resetAxes();
}

void ChartSet::clearSeriesAndLegend()
{
    clearSeries();
    for (int i = 0; i < kSeriesCount; ++i)
        setLegend(i, QStringLiteral(" "), false);
}

void ChartSet::clearSeries()
{
    ChartLegend->setCursorTorque(QString()); // goes with the readouts the new titles remove
    // From here the readout goes back to the curve tables until applyPowerView() runs again.
    m_powerShown = false;
    for (PerformanceChart* chart : m_charts)
        chart->clearSeries();
}

void ChartSet::setLegend(int series, const QString& title, bool inLegend)
{
    // For an entry not made yet the panel answers a blank title and not in the legend, so clearing
    // it changes nothing and creates no widgets.
    if (ChartLegend->title(series) != title)
        ChartLegend->setTitle(series, title);
    if (ChartLegend->isInLegend(series) != inLegend)
        ChartLegend->setInLegend(series, inLegend);
}

void ChartSet::drawCloseUp(const CloseUpDrawing& drawing)
{
    // The axes are set to their final maxima at once rather than through 0.
    clearSeries();
    for (int k = 0; k < kChartCount; ++k) {
        PerformanceChart* chart = m_charts[k];
        const ChartDrawing& content = drawing.charts[k];
        chart->setTitle(QString::fromUtf8(kCloseUpTitles[k]));
        chart->setNote(QString());
        chart->setBottomMax(content.bottomMax);
        chart->setLeftMax(content.leftMax);
        for (int n = 0; n < 3; ++n)
            chart->setPoints(n, content.points[n]);
    }
    for (int n = 0; n < kSeriesCount; ++n) {
        // n < 3 has to be tested first, as legendTitles holds three strings while the legend has
        // kSeriesCount entries.
        const bool shown = n < 3 && !drawing.legendTitles[n].isEmpty();
        setLegend(n, shown ? drawing.legendTitles[n] : QStringLiteral(" "), shown);
    }
    tables = drawing.tables;
}

void ChartSet::applyPowerView(const std::array<SetFigures, kSeriesCount>& sets, int count)
{
    // Records what is drawn, not what is asked for: setPowerView() redraws nothing, and the
    // readout has to match the curves on screen.
    m_powerShown = m_powerView;
    if (!m_powerView)
        return;
    m_powerSets = {};
    // A torque axis ending at 50 gives 50 / 20 = 2.5, rounded to the even 2.
    const double step = samplingStep(ChartConso->bottomMax());
    double powerMax = 0;
    for (int i = 0; i < count && i < kSeriesCount; ++i) {
        m_powerSets[i] = sets[i];
        const QList<QPointF> power = samplePower(sets[i], step);
        const QList<QPointF> efficiency = sampleEfficiency(sets[i], step);
        for (const QPointF& point : power)
            powerMax = std::max(powerMax, point.y());
        ChartConso->setPoints(i, power);
        ChartFleche->setPoints(i, efficiency);
    }
    ChartConso->setTitle(QStringLiteral("Puissance mécanique en W"));
    ChartFleche->setTitle(QStringLiteral("Rendement en %"));
    // Stays 0 when no set yields a positive power; the chart then shows an empty 0 to 1 axis.
    ChartConso->setLeftMax(powerMax);
    ChartFleche->setLeftMax(100);
}

void ChartSet::applyPowerView(const ServoFigures& servo)
{
    std::array<SetFigures, kSeriesCount> sets{};
    std::copy(servo.sets.begin(), servo.sets.end(), sets.begin());
    applyPowerView(sets, int(servo.sets.size()));
}

void ChartSet::applyFixedScale(double torque)
{
    for (PerformanceChart* chart : {ChartConso, ChartVitesse, ChartFleche})
        chart->setBottomMax(torque);
}

void ChartSet::ChartVitesseMouseUp(
    PerformanceChart& chart, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, std::optional<QPointF> at)
{
    if (button != Qt::LeftButton || !(modifiers & Qt::ControlModifier))
        return;
    const bool switchingOn = !chart.cursor()->isActive();
    // The cursors write to the same legend titles and torque line, so at most one may be active.
    for (PerformanceChart* each : m_charts) {
        if (each != &chart)
            each->cursor()->setActive(false);
    }
    if (!switchingOn) {
        chart.cursor()->setActive(false);
        ChartLegend->setCursorTorque(QString());
    } else if (at) {
        chart.cursor()->switchOnAt(*at); // reports its torque: the readouts are written at once
    } else {
        // Without a point the cursor goes to the middle of the axis. setActive() emits nothing, so
        // the readout is written by a direct call.
        chart.cursor()->setActive(true);
        ChartTool1Change(chart, chart.cursor()->position());
    }
}

void ChartSet::ChartTool1Change(PerformanceChart& chart, double x)
{
    const auto& table = coefficients(chart.kind());
    // The speed chart keeps its curves in the power view, so it still reads the tables.
    const bool powerChart = m_powerShown && chart.kind() != ChartKind::Vitesse;
    for (int i = 0; i < kSeriesCount; ++i) {
        if (!chart.isSeriesOn(i))
            continue;
        if (powerChart) {
            const PowerCurves curves(m_powerSets[i]);
            const bool power = chart.kind() == ChartKind::Conso;
            ChartLegend->setTitle(i,
                powerReadoutTitle(
                    ChartLegend->title(i), power ? curves.mechanicalWatts(x) : curves.efficiencyPercent(x), power));
            continue;
        }
        const float value = readoutValue(table[i], tables.Limite_Couple[i], x);
        // The new title is built from the one now shown, so the text left by the previous move is
        // the input of the next.
        ChartLegend->setTitle(i, readoutTitle(ChartLegend->title(i), value, chart.kind()));
    }
    ChartLegend->setCursorTorque(cursorTorqueText(x));
}

void ChartSet::ChartLegendClick()
{
    // Copies the state of every entry, whichever was clicked; an entry without a check box counts
    // as on.
    for (int i = 0; i < kSeriesCount; ++i)
        for (PerformanceChart* chart : m_charts)
            chart->setSeriesOn(i, ChartLegend->isOn(i));
}

} // namespace kestrova
