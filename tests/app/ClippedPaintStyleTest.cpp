// The program's style draws tab widget frames and scroll bars clip rectangle by clip rectangle,
// and header sections from one narrow section: every picture must stay the platform style's own,
// to the pixel.
#include "app/ClippedPaintStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionHeaderV2>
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

    // Sections of every kind, narrow and wide, drawn alone at an offset, and one drawn scaled;
    // over Fusion, and over another style, which draws its own.
    void headerSectionsAreThePlatformsOwn_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }
    void headerSectionsAreThePlatformsOwn()
    {
        QFETCH(QString, base);
        QStyle* platform = QStyleFactory::create(base);
        const ClippedPaintStyle style(QStyleFactory::create(base));
        const auto picture = [](const QStyle& drawing, const QStyleOptionHeaderV2& option, qreal scale) {
            QImage image(int(320 * scale), int(40 * scale), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(scale, scale);
            drawing.drawControl(QStyle::CE_HeaderSection, &option, &painter, nullptr);
            return image;
        };
        QStyleOptionHeaderV2 option;
        option.orientation = Qt::Horizontal;
        option.palette = QApplication::palette();
        int cases = 0;
        for (const QStyleOptionHeader::SectionPosition position : {QStyleOptionHeader::Beginning,
                 QStyleOptionHeader::Middle, QStyleOptionHeader::End, QStyleOptionHeader::OnlyOneSection}) {
            for (const QStyle::State state : {QStyle::State(QStyle::State_Enabled | QStyle::State_Raised),
                     QStyle::State(QStyle::State_Enabled | QStyle::State_Sunken), QStyle::State(QStyle::State_None)}) {
                for (const bool dragTarget : {false, true}) {
                    for (const int width : {3, 4, 33, 34, 35, 61, 96, 97, 130, 290}) {
                        option.position = position;
                        option.state = state;
                        option.isSectionDragTarget = dragTarget;
                        option.rect = QRect(7, 5, width, 17);
                        for (const qreal scale : {1.0, 1.5}) {
                            QVERIFY2(picture(style, option, scale) == picture(*platform, option, scale),
                                qPrintable(QStringLiteral("position %1, state %2, drag %3, width %4, scale %5")
                                               .arg(int(position))
                                               .arg(int(state))
                                               .arg(dragTarget)
                                               .arg(width)
                                               .arg(scale)));
                            ++cases;
                        }
                    }
                }
            }
        }
        QCOMPARE(cases, 4 * 3 * 2 * 10 * 2);
        delete platform;
    }
};

QTEST_MAIN(ClippedPaintStyleTest)
#include "ClippedPaintStyleTest.moc"
