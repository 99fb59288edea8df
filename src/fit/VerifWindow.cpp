#include "fit/VerifWindow.h"

#include <QChart>
#include <QChartView>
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
    setFixedSize(640, 480);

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
    chart->addSeries(Series2);
    chart->addSeries(Series1);

    axisBottom = new QValueAxis;
    axisLeft = new QValueAxis;
    for (QValueAxis* axis : {axisBottom, axisLeft}) {
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setTickCount(6);
    }
    chart->addAxis(axisBottom, Qt::AlignBottom);
    chart->addAxis(axisLeft, Qt::AlignLeft);
    for (QXYSeries* series : {static_cast<QXYSeries*>(Series2), static_cast<QXYSeries*>(Series1)}) {
        series->attachAxis(axisBottom);
        series->attachAxis(axisLeft);
    }

    // The legend sits at a fixed place inside the plot.
    QLegend* legend = chart->legend();
    legend->detachFromChart();
    legend->setBackgroundVisible(true);
    legend->setBrush(QColor(255, 255, 255, 230));
    legend->setPen(QPen(Qt::gray));
    legend->setAlignment(Qt::AlignTop);
    legend->setGeometry(QRectF(55, 45, 160, 48));
    legend->update();

    ChartVerif = new QChartView(chart, this);
    ChartVerif->setObjectName(QStringLiteral("ChartVerif"));
    ChartVerif->setRenderHint(QPainter::Antialiasing);
    ChartVerif->setGeometry(4, 4, 631, 446);
}

void VerifWindow::showPlot(const VerifPlot& plot)
{
    // Each series takes its points in one piece: one redraw per command.
    Series2->replace(plot.measured);
    Series1->replace(plot.fitted);
    axisBottom->setRange(0, plot.torqueMax);
    axisLeft->setRange(0, plot.valueMax);
    ChartVerif->chart()->setTitle(plot.title);
    move(10, 10);
    show();
    raise();
    activateWindow();
}

} // namespace kestrova
