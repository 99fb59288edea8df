// Basket controller: list events to adds, menu clicks to removals with a refresh, and the
// comparative drawing applied to the sheet's charts and to the panel.
#include "compare/ComparisonBasket.h"

#include "compare/ComparDrawing.h"
#include "compare/ComparPanel.h"
#include "data/DataModule.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"

#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace kestrova {

// Keeps the comparison basket in step with its popup menu, its counter and the comparative
// drawing. Adds from the servo list change the basket and the menu but leave the charts alone,
// while removals and the restored basket end with m_refresh. Those changes go through
// showMenuItems, which copies the basket to the menu and emits basketChanged. The sheet calls back
// into Affiche_ChartCompar through the function set here, which computes a whole drawing from the
// basket and then applies it to charts and panel. The sheet's charts and options group must exist
// before construction, because the menu is attached to them.
ComparisonBasket::ComparisonBasket(QWidget* page, DataModule& data, SheetPage& sheet, std::function<void()> refresh)
    : QObject(page), m_data(data), m_sheet(sheet), m_refresh(std::move(refresh)), m_page(page)
{
    setObjectName(QStringLiteral("ComparisonBasket"));
    PanierMenu = new QMenu(page);
    PanierMenu->setObjectName(QStringLiteral("PanierMenu"));
    RetablirPanier = PanierMenu->addAction(QString());
    RetablirPanier->setObjectName(QStringLiteral("RetablirPanier"));
    RetablirPanier->setVisible(false);
    connect(RetablirPanier, &QAction::triggered, this, &ComparisonBasket::RetablirPanierClick);
    for (int k = 1; k <= kBasketSize; ++k) {
        QAction* item = PanierMenu->addAction(QStringLiteral("Supprimer %1").arg(k));
        item->setObjectName(QStringLiteral("Supprimer") + QString::number(k) + QLatin1Char('1'));
        item->setVisible(false);
        // k is captured by value, so each item keeps its own slot. The slot function takes a
        // position from 0: "Supprimer 3" passes 2.
        connect(item, &QAction::triggered, this, [this, k] { SupprimerCourant1Click(k - 1); });
        items[k - 1] = item;
    }
    N6 = PanierMenu->addSeparator();
    N6->setObjectName(QStringLiteral("N6"));
    Supprimertout1 = PanierMenu->addAction(QStringLiteral("Supprimer tout"));
    Supprimertout1->setObjectName(QStringLiteral("Supprimertout1"));
    connect(Supprimertout1, &QAction::triggered, this, &ComparisonBasket::Supprimertout1Click);

    ChartSet& charts = sheet.charts();
    attachMenu(sheet.OptionsGraphiques);
    for (PerformanceChart* chart : {charts.ChartVitesse, charts.ChartConso, charts.ChartFleche})
        attachMenu(chart->view());
    attachMenu(charts.ChartLegend);

    sheet.Affiche_ChartCompar = [this] { Affiche_ChartCompar(); };
}

ComparPanel* ComparisonBasket::panel()
{
    // Over the photo and the sheet, and under nothing made after it: no later control of the
    // page lies there.
    if (!m_panel) {
        m_panel = new ComparPanel(m_page);
        // The sheet is given the same pointer, which the page owns as parent, so both work on one
        // panel.
        m_sheet.ComparPanel = m_panel;
    }
    return m_panel;
}

void ComparisonBasket::attachMenu(QWidget* widget)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& pos) {
        // Recorded before the menu opens, so an action chosen from it can already ask
        // menuSource(). The QPointer turns null if that widget is destroyed.
        m_menuSource = widget;
        PanierMenu->popup(widget->mapToGlobal(pos));
    });
}

void ComparisonBasket::AddToPanier(qint64 id, const QString& servo)
{
    // When the basket returns false, the menu and counter stay as they are and basketChanged is
    // not emitted.
    if (m_basket.AddToPanier(id, servo))
        showMenuItems();
}

void ComparisonBasket::offerPreviousBasket(const QList<qint64>& ids)
{
    m_previousBasket = ids;
    RetablirPanier->setText(QStringLiteral("Rétablir le panier précédent (%1 servo%2)")
                                .arg(ids.size())
                                .arg(ids.size() > 1 ? QStringLiteral("s") : QString()));
    // An empty list hides the item, which is how an offer is withdrawn.
    RetablirPanier->setVisible(!ids.isEmpty());
}

void ComparisonBasket::RetablirPanierClick()
{
    const Dataset& servos = m_data.ADOQueryFiltre();
    const int idField = servos.fieldIndex(QStringLiteral("Id"));
    const int nameField = servos.fieldIndex(QStringLiteral("Servo"));
    // With the list closed or a field absent nothing is restored, yet the steps below still
    // withdraw the offer and refresh.
    if (servos.isOpen() && idField >= 0 && nameField >= 0) {
        for (qint64 id : std::as_const(m_previousBasket)) {
            for (int rec = 1; rec <= servos.recordCount(); ++rec) {
                const RowView row = servos.rowAt(rec);
                if (row.value(idField).toLongLong() == id) {
                    // Calls the basket directly instead of this class's AddToPanier, so the menu
                    // and basketChanged are updated once after the loop and not for each servo.
                    m_basket.AddToPanier(
                        id, Dataset::displayText(row.value(nameField), servos.fieldDef(QStringLiteral("Servo")), true));
                    // The first matching row is enough; an id repeated in the list is not added
                    // again from a later row.
                    break;
                }
            }
        }
    }
    // Must follow the loop, since it replaces the m_previousBasket being iterated.
    offerPreviousBasket({});
    showMenuItems();
    m_refresh();
}

void ComparisonBasket::addCurrentServo()
{
    const Dataset& servos = m_data.ADOQueryFiltre();
    // Without a current row there is no id or name to add.
    if (!servos.isOpen() || servos.isEmpty())
        return;
    AddToPanier(servos.value(QStringLiteral("Id")).toLongLong(), servos.editText(QStringLiteral("Servo")));
}

void ComparisonBasket::createCounter(QWidget* parent)
{
    CompteurPanier = new QLabel(parent);
    CompteurPanier->setObjectName(QStringLiteral("CompteurPanier"));
    CompteurPanier->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CompteurPanier->setToolTip(QStringLiteral("Servos du panier de comparaison : Entrée ou clic droit dans la liste "
                                              "pour ajouter, clic droit sur un graphique pour retirer"));
    // Filled at once, because servos may have been added before the counter existed.
    CompteurPanier->setText(basketCounterText(m_basket));
}

void ComparisonBasket::DBgrdDataKeyUp()
{
    addCurrentServo();
}
void ComparisonBasket::DBgrdDataMouseUp()
{
    addCurrentServo();
}

void ComparisonBasket::emptyBasket()
{
    m_basket.empty();
    showMenuItems();
}

void ComparisonBasket::showMenuItems()
{
    // Goes through every slot, filled or not, so items of freed slots are hidden again.
    for (int k = 0; k < kBasketSize; ++k) {
        const BasketItem& item = m_basket.items[k];
        // A servo name is shown as written: an ampersand is not a shortcut mark.
        QString caption = item.caption;
        // replace() edits in place, hence the copy above: "A&B" becomes "A&&B", which the menu
        // draws as "A&B".
        items[k]->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        items[k]->setVisible(item.visible);
    }
    // Null until createCounter has run; the menu works without it.
    if (CompteurPanier)
        CompteurPanier->setText(basketCounterText(m_basket));
    Q_EMIT basketChanged();
}

void ComparisonBasket::SupprimerCourant1Click(int index)
{
    // Basket slots count from 1, so index 0 removes slot 1. The basket changes before the menu and
    // the refresh, which would otherwise show the removed servo.
    m_basket.remove(index + 1);
    showMenuItems();
    m_refresh();
}

void ComparisonBasket::Supprimertout1Click()
{
    m_basket.removeAll();
    showMenuItems();
    m_refresh();
}

void ComparisonBasket::Comparerservos1Click()
{
    Affiche_ChartCompar();
}

void ComparisonBasket::Affiche_ChartCompar()
{
    DataModuleComparReader reader(m_data);
    // The first voltage choice has index 0 and stands for set 1.
    const ComparDrawing drawing = comparDrawing(m_basket, m_sheet.ChoixVoltage->itemIndex() + 1, reader);
    // panel() creates the panel on first use, which is what makes the direct uses of m_panel below
    // valid.
    panel()->show();
    showDrawing(drawing);
    // Clearing first leaves unused columns blank: with three servos, columns 1 to 3 are filled and
    // 4 to 10 stay empty.
    m_panel->clear();
    for (int k = 1; k <= drawing.count; ++k)
        m_panel->fill(k, drawing.columns[k - 1]);
}

void ComparisonBasket::showDrawing(const ComparDrawing& drawing)
{
    ChartSet& charts = m_sheet.charts();
    charts.clearSeries(); // every axis gets its final maximum below
    for (int k = 0; k < kChartCount; ++k) {
        PerformanceChart& chart = charts.chart(ChartKind(k));
        const ComparChart& content = drawing.charts[k];
        // A chart without a new title keeps the one it has.
        if (content.title)
            chart.setTitle(*content.title);
        chart.setNote(drawing.voltageNote);
        chart.setLeftMax(content.leftMax);
        chart.setBottomMax(content.bottomMax);
        for (int i = 0; i < drawing.count; ++i)
            chart.setPoints(i, content.points[i]);
    }
    // Covers every series, not just the first count, so entries left from a larger basket are
    // overwritten too.
    for (int i = 0; i < kSeriesCount; ++i)
        charts.setLegend(i, drawing.legendTitles[i], drawing.inLegend[i]);
    charts.tables = drawing.tables;
    charts.applyPowerView(drawing.sets, drawing.count);
}

} // namespace kestrova
