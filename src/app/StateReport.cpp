/*
 * Describes the live widgets as tab-separated lines and, when asked, has a timer rewrite them to a
 * file. stateReportText walks the visible named widgets, adding lines for the columns of tables
 * and for tabs, then the top-level windows, the screen and the focus. Widget, column and tab
 * rectangles go through screenRect, so that a widget drawn scaled in a graphics scene is reported
 * where it appears. The timer runs on the application's event loop, the thread on which widgets
 * may be read.
 */
#include "app/StateReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace kestrova {
namespace {

// Through Qt's own mapping, which follows a widget drawn in a graphics scene to the view.
QRect screenRect(const QWidget* widget, QRect local)
{
    // Both corners are mapped, since a scaled window changes the size as well as the position. The
    // second is the corner just past the rectangle, where QRect::bottomRight() would fall one
    // pixel short. Rounding goes outwards: a span from 3.25 to 8.25 gives x 3 and width 6.
    const QPointF topLeft = widget->mapToGlobal(QPointF(local.topLeft()));
    const QPointF bottomRight = widget->mapToGlobal(QPointF(local.topLeft() + QPoint(local.width(), local.height())));
    return QRectF(topLeft, bottomRight).toAlignedRect();
}

QString rectText(QRect r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
        return box->currentText();
    // A tab widget is represented by the title of its current tab; without tabs the index is -1
    // and the text is empty.
    if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
        return tabs->tabText(tabs->currentIndex());
    // Other kinds of widget have no text in the report, except windows, which give their title.
    return widget->isWindow() ? widget->windowTitle() : QString();
}

QString oneLine(QString text)
{
    // Tabs and line ends separate the report's fields and lines, so one left inside a text would
    // shift what a reader takes for the next field.
    return text.replace(u'\t', u' ').replace(u'\n', u' ');
}

// The shown columns of a table, each as the screen span of its cells, and its shown rows.
void reportTable(QString& report, const QTableView* table)
{
    const QHeaderView* header = table->horizontalHeader();
    const QWidget* viewport = table->viewport();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // The position allows for scrolling and may be negative. The height of 1 is nominal: only
        // the horizontal span counts.
        const QRect cell(header->sectionViewportPosition(column), 0, header->sectionSize(column), 1);
        const QRect shown = cell.intersected(QRect(0, 0, viewport->width(), 1));
        // The sample text comes from the model's first row, even when the table is scrolled
        // further down.
        const QString text = table->model() && table->model()->rowCount() > 0
            ? table->model()->index(0, column).data().toString()
            : QString();
        // A column scrolled wholly out of view gets a zero rectangle, while one partly in view
        // keeps its full span: at -30 with width 50, all 50 pixels are reported though 20 show.
        report += QStringLiteral("%1.colonne%2\t%3\t%4\t%5\n")
                      .arg(table->objectName())
                      .arg(column)
                      .arg(header->model() ? header->model()->headerData(column, Qt::Horizontal).toString() : QString())
                      .arg(shown.isEmpty() ? QStringLiteral("0,0,0,0") : rectText(screenRect(viewport, cell)))
                      .arg(oneLine(text));
    }
    // At least 1, as it divides the height below.
    const int rowHeight = std::max(1, table->verticalHeader()->defaultSectionSize());
    // Counts the whole rows that fit, not the records present: a viewport 180 pixels high with
    // rows of 17 gives 10, even for a shorter list.
    report += QStringLiteral("%1.lignes\t%2\n").arg(table->objectName()).arg(viewport->height() / rowHeight);
    // Counted from 0, and -1 when no row lies at the top of the viewport.
    report += QStringLiteral("%1.premiere\t%2\n").arg(table->objectName()).arg(table->rowAt(0));
}

} // namespace

QString stateReportText()
{
    QString report;
    for (const QWidget* widget : QApplication::allWidgets()) {
        const QString name = widget->objectName();
        // isVisible is false for a widget whose parent is hidden, so the pages behind the current
        // tab are left out. Names in qt_ belong to Qt's internal widgets.
        if (!widget->isVisible() || name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        // The texts are passed in a single arg call, which replaces all places at once: a %
        // followed by a digit in a widget's text is not taken for a place to fill.
        report += QStringLiteral("%1\t%2\t%3\t%4\n")
                      .arg(name, QString::fromLatin1(widget->metaObject()->className()),
                          rectText(screenRect(widget, widget->rect())), oneLine(shownText(widget)));
        if (const auto* table = qobject_cast<const QTableView*>(widget))
            reportTable(report, table);
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            const QTabBar* bar = tabs->tabBar();
            for (int tab = 0; tab < bar->count(); ++tab) {
                // Hidden tabs are skipped but still counted: with tab 1 hidden, the lines are
                // onglet0 and onglet2.
                if (bar->isTabVisible(tab))
                    report += QStringLiteral("%1.onglet%2\t%3\n")
                                  .arg(name)
                                  .arg(tab)
                                  .arg(rectText(screenRect(bar, bar->tabRect(tab))));
            }
        }
    }
    // A window with a name has already had its line above; this pass also reports those without
    // one.
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        const bool popup = widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip;
        report += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                      .arg(popup ? QStringLiteral("@popup") : QStringLiteral("@fenetre"),
                          QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                          rectText(screenRect(widget, widget->rect())), oneLine(widget->windowTitle()));
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        report += QStringLiteral("@ecran\t%1\n").arg(rectText(screen->availableGeometry()));
    // In a scaled window the application's focus is on the host: the focus is the hosted one's.
    const QWidget* focus = QApplication::focusWidget();
    // Goes down through nested views if need be. It stops at the last widget found when a view
    // hosts no focused widget, and at once when nothing has the focus.
    while (const auto* view = qobject_cast<const QGraphicsView*>(focus)) {
        const QGraphicsItem* item = view->scene() ? view->scene()->focusItem() : nullptr;
        const auto* proxy
            = item && item->isWidget() ? qobject_cast<const QGraphicsProxyWidget*>(item->toGraphicsObject()) : nullptr;
        if (!proxy || !proxy->widget() || !proxy->widget()->focusWidget())
            break;
        focus = proxy->widget()->focusWidget();
    }
    report += QStringLiteral("@focus\t%1\n").arg(focus ? focus->objectName() : QString());
    return report;
}

void startStateReportIfAsked()
{
    const QString path = qEnvironmentVariable("KESTROVA_STATE_REPORT");
    if (path.isEmpty())
        return;
    // The application is both the timer's parent and the connection's context, so it must exist
    // before this call, and the timer ends with it.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [path] {
        // Written whole and renamed: the reader never sees half a report.
        QSaveFile file(path);
        // A file that cannot be opened is passed over in silence; the next tick tries again.
        if (file.open(QIODevice::WriteOnly)) {
            file.write(stateReportText().toUtf8());
            // Without commit the new text would be discarded and the earlier file left in place.
            file.commit();
        }
    });
    timer->start(100);
}

} // namespace kestrova
