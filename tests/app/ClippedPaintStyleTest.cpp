// The program's style draws tab widget frames and scroll bars clip rectangle by clip rectangle:
// every picture must stay the platform style's own, to the pixel.
#include "app/ClippedPaintStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace kestrova;

namespace {

// A tab widget whose page holds an opaque list with both scroll bars (the tab widget's own area
// to paint is then made of several rectangles), beside a scroll bar of its own.
struct Window {
    QWidget top;
    Window()
    {
        top.resize(640, 420);
        auto* tabs = new QTabWidget(&top);
        tabs->setGeometry(0, 0, 600, 380);
        auto* page = new QWidget;
        tabs->addTab(page, QStringLiteral("Fiches servos"));
        tabs->addTab(new QWidget, QStringLiteral("A propos de..."));
        auto* list = new QTableView(page);
        list->setGeometry(10, 40, 400, 150);
        auto* rows = new QStandardItemModel(40, 12, list);
        for (int row = 0; row < 40; ++row)
            rows->setItem(row, 0, new QStandardItem(QStringLiteral("Servo %1").arg(row)));
        list->setModel(rows);
        auto* bar = new QScrollBar(Qt::Vertical, &top);
        bar->setGeometry(610, 10, 16, 380);
        bar->setRange(0, 50);
        bar->setValue(20);
        top.show();
    }
    // The whole window, a part of it and the window scaled by 1.5.
    QList<QImage> pictures()
    {
        QImage scaled(960, 630, QImage::Format_ARGB32_Premultiplied);
        scaled.fill(Qt::white);
        QPainter painter(&scaled);
        painter.scale(1.5, 1.5);
        top.render(&painter);
        painter.end();
        return {top.grab().toImage(), top.grab(QRect(5, 30, 300, 200)).toImage(), scaled};
    }
};

} // namespace

class ClippedPaintStyleTest : public QObject {
    Q_OBJECT

private slots:
    void drawsThePixelsOfTheStyleItWraps()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.top));
        const QList<QImage> expected = window.pictures();
        QApplication::setStyle(new ClippedPaintStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        QVERIFY(qobject_cast<ClippedPaintStyle*>(window.top.style()));
        const QList<QImage> drawn = window.pictures();
        QCOMPARE(drawn.size(), expected.size());
        for (qsizetype k = 0; k < drawn.size(); ++k)
            QVERIFY2(drawn[k] == expected[k], qPrintable(QStringLiteral("picture %1").arg(k)));
    }
};

QTEST_MAIN(ClippedPaintStyleTest)
#include "ClippedPaintStyleTest.moc"
