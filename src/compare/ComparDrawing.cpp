// The comparative drawing, slot by slot, with the running maxima shared by the three charts.
#include "compare/ComparDrawing.h"

#include "common/NumberFormat.h"
#include "compare/Basket.h"
#include "data/DataModule.h"

#include <algorithm>
#include <cmath>

namespace kestrova {
namespace {

// One chart's share of the servo being drawn. It holds references into that servo and into the
// drawing's tables, so it must not outlive the loop pass that builds it.
struct Section {
    ChartKind kind;
    const char* title;
    double largest; // the figure at maximum torque that scales the left axis
    const Polynomial& curve;
    std::array<Coefficients, kSeriesCount>& table;
};

} // namespace

void DataModuleComparReader::readAhead(const QList<ServoId>& ids)
{
    m_data.readComparAhead(ids);
}

ComparedServo DataModuleComparReader::read(ServoId id, int set)
{
    m_data.readCompar(id);
    const Dataset& servo = m_data.ADOQueryCompar();
    // Figures and column come from the same dataset, so one query per servo serves both.
    return {ServoFigures::read(servo), PanelColumn::read(servo, set)};
}

QString voltageNote(const QList<double>& volts)
{
    double lowest = 0;
    double highest = 0;
    for (double v : volts) {
        // Written as a negation so that NaN, which fails every comparison, is skipped as well. A
        // lowest of 0 therefore means that no usable voltage has been met yet.
        if (!(v > 0) || !std::isfinite(v))
            continue;
        lowest = lowest > 0 ? std::min(lowest, v) : v;
        highest = std::max(highest, v);
    }
    // Compared as shown, with one decimal.
    const QString low = formatPrintf(QStringLiteral("%1.1f"), {lowest});
    const QString high = formatPrintf(QStringLiteral("%1.1f"), {highest});
    // Comparing the texts means that 4.81 and 4.84 give no note, while 4.84 and 4.86 do, as they
    // round to different decimals.
    if (lowest <= 0 || low == high)
        return QString();
    return QStringLiteral("Tensions différentes : %1 à %2 v").arg(low, high);
}

ComparDrawing comparDrawing(const Basket& basket, int set, ComparReader& reader)
{
    ComparDrawing drawing;
    QList<double> volts;
    // The clamp keeps the series indexes below within the drawing's arrays, whatever the public
    // count of the basket holds.
    drawing.count = std::clamp(basket.Nb_Panier, 0, kSeriesCount);
    double largestTorque = 0;
    reader.readAhead(QList<ServoId>(basket.Ids_Panier.begin(), basket.Ids_Panier.begin() + drawing.count));
    for (int k = 1; k <= drawing.count; ++k) {
        const int series = k - 1;
        const ComparedServo servo = reader.read(basket.Ids_Panier[series], set);
        drawing.columns[series] = servo.column;
        const SetFigures& figures = servo.figures.sets[set - 1];
        drawing.sets[series] = figures;
        // Must be raised before the charts are handled, since it sets their bottom axis and,
        // through it, the sampling step for this servo.
        largestTorque = std::max(largestTorque, figures.Couple);
        drawing.legendTitles[series] = servo.figures.Servo;
        // This volts is the voltage as text and hides the list of the same name within the if
        // only; the append that follows fills the list with the number.
        if (const QString volts = voltageText(figures.V); !volts.isEmpty())
            drawing.legendTitles[series] += QStringLiteral(" - ") + volts;
        volts.append(figures.V);
        drawing.inLegend[series] = true;
        drawing.tables.Limite_Couple[series] = float(figures.Couple);

        // Consumption and speed come from the chosen set, whereas deflection is read from the
        // servo itself and is the same for every set; only the voltage in its title follows the
        // set.
        const Section sections[] = {
            {ChartKind::Conso, "Consommation sous %1.1f v, en mA", figures.Conso, figures.current,
                drawing.tables.Coef_Conso},
            {ChartKind::Vitesse, "Vitesse sous %1.1f v, en sec/60°", figures.Vitesse, figures.speed,
                drawing.tables.Coef_Vitesse},
            {ChartKind::Fleche, "Flèche sous %1.1f v, en degrés", servo.figures.Fleche, servo.figures.deflection,
                drawing.tables.Coef_Fleche},
        };
        for (const Section& section : sections) {
            ComparChart& chart = drawing.charts[int(section.kind)];
            section.table[series] = toCoefficients(section.curve);
            chart.title = formatPrintf(QString::fromUtf8(section.title), {figures.V});
            chart.leftMax = std::max(chart.leftMax, section.largest);
            chart.bottomMax = std::max(chart.bottomMax, largestTorque);
            // For torques of 2000, 5000 and 3000 in slots 1 to 3, the step is derived from 2000,
            // then 5000, then 5000 again, while each curve is passed its own servo's torque.
            // Earlier series are not sampled again when the axis grows.
            chart.points[series] = sampleCurve(section.curve, samplingStep(chart.bottomMax), figures.Couple);
        }
    }
    drawing.voltageNote = voltageNote(volts);
    return drawing;
}

} // namespace kestrova
