/*
 * Shows one VerifPlot as a chart with its quality text and turns clicks on points into a set and
 * row. The constructor builds the chart, series, axes and label once; showPlot then only replaces
 * their contents, so the same window serves successive checks. It also keeps a copy of the plot,
 * which clickedAt searches later to find the point meant.
 */
#include "fit/VerifWindow.h"

#include "common/NumberFormat.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

namespace kestrova {

VerifWindow::VerifWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Verif"));
    setWindowTitle(QStringLiteral("Vérification des données saisies"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Taller than the chart alone: the quality of the curve is written under it.
    setFixedSize(640, 560);

    auto* chart = new QChart;
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSize(11);
    chart->setTitleFont(titleFont);

    Series2 = new QScatterSeries;
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setName(QStringLiteral("points mesurés"));
    Series2->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
    Series2->setMarkerSize(9);
    Series2->setColor(Qt::red);
    Series2->setBorderColor(Qt::red);
    Series1 = new QLineSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setName(QStringLiteral("courbe extrapolée"));
    Series1->setPen(QPen(Qt::blue, 2));
    SeriesEcarts = new QScatterSeries;
    SeriesEcarts->setObjectName(QStringLiteral("SeriesEcarts"));
    SeriesEcarts->setName(QStringLiteral("points écartés"));
    SeriesEcarts->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    SeriesEcarts->setMarkerSize(15);
    SeriesEcarts->setColor(QColor(0, 0, 0, 0));
    SeriesEcarts->setBorderColor(QColor(230, 120, 0));
    // The transparent fill lets the red marker of size 9 show inside the ring of size 15. The pen
    // comes last because it sets the ring's colour and width together.
    SeriesEcarts->setPen(QPen(QColor(230, 120, 0), 2.5));
    // The chart takes ownership of the series and axes added to it, and the view takes ownership
    // of the chart, so none of them is deleted here.
    chart->addSeries(Series2);
    chart->addSeries(Series1);
    chart->addSeries(SeriesEcarts);
    chart->setLocalizeNumbers(true);

    axisBottom = new QValueAxis;
    axisLeft = new QValueAxis;
    for (QValueAxis* axis : {axisBottom, axisLeft}) {
        axis->setLabelFormat(QStringLiteral("%.6g")); // with the locale's decimal separator
        axis->setTickCount(6);
    }
    chart->addAxis(axisBottom, Qt::AlignBottom);
    chart->addAxis(axisLeft, Qt::AlignLeft);
    for (QXYSeries* series :
        {static_cast<QXYSeries*>(Series2), static_cast<QXYSeries*>(Series1), static_cast<QXYSeries*>(SeriesEcarts)}) {
        // An axis can be attached only once it and the series belong to the same chart, so this
        // loop has to follow addSeries and addAxis.
        series->attachAxis(axisBottom);
        series->attachAxis(axisLeft);
    }
    connect(Series2, &QScatterSeries::clicked, this, &VerifWindow::clickedAt);
    // A ring surrounds the marker of its point, so a click there can reach either series; both
    // lead to the same slot.
    connect(SeriesEcarts, &QScatterSeries::clicked, this, &VerifWindow::clickedAt);

    // The legend sits at a fixed place inside the plot.
    QLegend* legend = chart->legend();
    // Detached, the legend is no longer placed by the chart's layout, and the geometry set below
    // holds.
    legend->detachFromChart();
    legend->setBackgroundVisible(true);
    legend->setBrush(QColor(255, 255, 255, 230));
    legend->setPen(QPen(Qt::gray));
    legend->setAlignment(Qt::AlignTop);
    legend->setGeometry(QRectF(55, 45, 160, 66));
    legend->update();

    ChartVerif = new QChartView(chart, this);
    ChartVerif->setObjectName(QStringLiteral("ChartVerif"));
    ChartVerif->setRenderHint(QPainter::Antialiasing);
    // The chart ends at y = 450 and the label runs from 452 to 556, within the fixed height of
    // 560. Changing one height means moving the others.
    ChartVerif->setGeometry(4, 4, 631, 446);

    QualiteVerif = new QLabel(this);
    QualiteVerif->setObjectName(QStringLiteral("QualiteVerif"));
    QualiteVerif->setGeometry(10, 452, 620, 104);
    QualiteVerif->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QualiteVerif->setWordWrap(true);
    QualiteVerif->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void VerifWindow::showPlot(const VerifPlot& plot)
{
    m_plot = plot;
    QList<QPointF> outliers;
    for (const int i : plot.outliers)
        outliers.append(plot.measured[i]);
    // Each series takes its points in one piece: one redraw per command.
    Series2->replace(plot.measured);
    Series1->replace(plot.fitted);
    SeriesEcarts->replace(outliers);
    // Set again for each plot, so the axis numbers follow the default locale in force at that
    // moment.
    ChartVerif->chart()->setLocale(QLocale());
    const VerifAxes axes = verifAxes(plot);
    axisBottom->setRange(axes.torqueMin, axes.torqueMax);
    axisLeft->setRange(axes.valueMin, axes.valueMax);
    // An axis grown past the command's limit ends on a round value.
    if (axes.torqueMin < 0 || axes.torqueMax > plot.torqueMax)
        axisBottom->applyNiceNumbers();
    if (axes.valueMin < 0 || axes.valueMax > plot.valueMax)
        axisLeft->applyNiceNumbers();
    ChartVerif->chart()->setTitle(plot.title);
    QualiteVerif->setText(verifQualityText(plot));
    // The window may already be open behind another one: each check brings it back to the same
    // place and to the front.
    move(10, 10);
    show();
    raise();
    activateWindow();
}

// Distances are taken in screen positions because the axes have unrelated units: in raw values, 10
// g·cm would outweigh 0.1 s/60° however far apart the points look.
void VerifWindow::clickedAt(const QPointF& point)
{
    // The measured point nearest to the click, on the screen.
    QChart* chart = ChartVerif->chart();
    const QPointF at = chart->mapToPosition(point, Series2);
    int nearest = -1;
    double best = 0;
    for (int i = 0; i < m_plot.measured.size(); ++i) {
        const QPointF offset = chart->mapToPosition(m_plot.measured[i], Series2) - at;
        // The squared distance is enough to compare, so no root is taken. At equal distance the
        // earlier row wins.
        const double distance = offset.x() * offset.x() + offset.y() * offset.y();
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    // Without measured points nearest stays -1 and nothing is emitted.
    if (nearest >= 0 && nearest < m_plot.origins.size())
        Q_EMIT pointClicked(m_plot.origins[nearest].set, m_plot.origins[nearest].row);
}

} // namespace kestrova
