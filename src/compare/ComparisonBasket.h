// The comparison basket on page 0: adds from the servo list, the basket menu PanierMenu, the
// comparative drawing of the charts and the comparison panel.
#pragma once

#include "compare/Basket.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace kestrova {

class ChartSet;
class ComparPanel;
class DataModule;
class SheetPage;
struct ComparDrawing;

class ComparisonBasket : public QObject {
    Q_OBJECT
public:
    // Puts ComparPanel on page 0 when the comparison is first shown (or the panel asked for),
    // hands the comparison mode of the sheet's chart loader
    // to Affiche_ChartCompar, and makes PanierMenu the popup menu of "Options graphiques" and of
    // the four charts. refresh is the display refresh MEFAffichage, run after removals.
    ComparisonBasket(QWidget* page, DataModule& data, SheetPage& sheet, std::function<void()> refresh);

    const Basket& basket() const { return m_basket; }
    // Puts a servo into the basket and updates the menu; does not redraw.
    void AddToPanier(qint64 id, const QString& servo);

    // Hidden until the comparison is shown; made when first asked for.
    ComparPanel* panel();
    // The control PanierMenu was last opened from (a chart, the legend or the options group).
    QWidget* menuSource() const { return m_menuSource; }
    // The counter "Panier : n/10" (CompteurPanier), on the given parent; written on every change.
    QLabel* CompteurPanier = nullptr;
    void createCounter(QWidget* parent);
    QMenu* PanierMenu;
    // Items 1..10 (Supprimer11 .. Supprimer101), the separator N6 and Supprimertout1.
    std::array<QAction*, kBasketSize> items{};
    QAction* N6;
    QAction* Supprimertout1;
    // At the top of PanierMenu while the servos the basket held when the program last ended are
    // offered back: "Rétablir le panier précédent (n servos)".
    QAction* RetablirPanier;
    void offerPreviousBasket(const QList<qint64>& ids);
    // Puts back those of the offered servos that the servo list still holds, then refreshes.
    void RetablirPanierClick();

Q_SIGNALS:
    // A servo was added or removed, or the basket emptied.
    void basketChanged();

public Q_SLOTS:
    // Enter released in the servo list (JvDBgrdData), whatever the modifiers: adds its current servo.
    void DBgrdDataKeyUp();
    // Right button released over the servo list: adds its current servo.
    void DBgrdDataMouseUp();
    // Start-up: the count and the position go back to 0.
    void emptyBasket();
    // Item at position index (0..9) of PanierMenu: removes that slot, then refreshes.
    void SupprimerCourant1Click(int index);
    // "Supprimer tout": empties the basket, then refreshes.
    void Supprimertout1Click();
    void Comparerservos1Click();
    // Draws the basket in the charts, the legend, the curve tables and the panel for the set
    // chosen with ChoixVoltage.
    void Affiche_ChartCompar();

private:
    void addCurrentServo();
    void showMenuItems();
    void showDrawing(const ComparDrawing& drawing);
    void attachMenu(QWidget* widget);

    Basket m_basket;
    DataModule& m_data;
    SheetPage& m_sheet;
    std::function<void()> m_refresh;
    QWidget* m_page;
    ComparPanel* m_panel = nullptr;
    QPointer<QWidget> m_menuSource;
    QList<qint64> m_previousBasket;
};

} // namespace kestrova
