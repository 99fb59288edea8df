// The reference of the start-up benchmark: the least a Qt program of the same kind does before its
// first painted window. A 1 200 x 800 main window holding a table and a chart, linked against the
// same Qt modules as kestrova; like `kestrova --screenshot FILE`, it shows the window, lets it
// paint, saves a picture of it and exits.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMainWindow>
#include <QSplitter>
#include <QTableWidget>

int main(int argc, char** argv)
{
    if (argc != 3 || QByteArray(argv[1]) != "--screenshot")
        return 2;
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1200, 800);
    auto* splitter = new QSplitter(&window);
    auto* table = new QTableWidget(20, 6, splitter);
    for (int row = 0; row < table->rowCount(); ++row)
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Servo %1").arg(row + 1)));
    auto* series = new QLineSeries;
    for (int x = 0; x <= 20; ++x)
        series->append(x, x * x);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->createDefaultAxes();
    new QChartView(chart, splitter);
    window.setCentralWidget(splitter);
    window.show();
    app.processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
