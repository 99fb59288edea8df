// The filter controls above the servo list: the named-filter menu, the manufacturer box and the
// filter grid, and the application of their filter text to the list.
#pragma once

#include "data/DatasetTableModel.h"
#include "filters/CriteriaFilter.h"
#include "filters/FilterTable.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTableWidget;
class QTabWidget;

namespace kestrova {

class Dataset;

// The controls the main window creates and places; the bar only reads and sets them.
struct FilterControls {
    QComboBox* DBComboBox1 = nullptr; // entry 0 empty, then the manufacturers, sorted
    QTableWidget* JvDBgrdFilter = nullptr; // one row, a column under each list column 1..19
    QLabel* StaticText1 = nullptr; // the filter's name and count, over the tabs
    QTabWidget* PageControl = nullptr; // StaticText1 shows only while page 0 is active
};

class FilterBar : public QObject {
    Q_OBJECT
public:
    // list is the servo list (ADOQueryFiltre); MEFAffichage refreshes the current servo's display.
    FilterBar(
        const FilterControls& controls, Dataset& list, std::function<void()> MEFAffichage, QObject* parent = nullptr);

    // Reads "Filtres.txt" of the working folder into the table and shows one menu entry per
    // filter; tells "Fichier Filtres.txt absent" and keeps an empty table when it cannot.
    void Charge_Filtre();
    // Copies filter k (1..20) into the controls, makes it the named filter and applies it.
    void Applique_Filtre(int k);
    // Applies the controls' filter text to the list; a rejected text leaves the previous filter.
    void Active_Filtre();
    // The filter text the controls give now.
    QString Texte_Filtre() const;
    // The quick search: the list keeps the servos that pass the filter and hold the text in their
    // name or manufacturer; the shown order stays. An empty text gives back the filtered list.
    void setQuickSearch(const QString& text);

    const FilterTable& table() const { return m_table; }
    // The name of the filter selected last (empty until one is selected).
    const QString& nomFiltre() const { return m_nomFiltre; }
    // The filter text in force on the list.
    const QString& filterText() const { return m_appliedText; }
    QMenu* MenuFiltre() const { return m_menu; }
    // The list's computed columns, after its field columns: the filter cells under them filter on
    // their values too, but are no part of a named filter (the filter file does not hold them).
    void setComputedColumns(const QList<GridColumn>& columns) { m_computed = columns; }

    // Handlers: a menu entry, a manufacturer chosen by the user, keys of the grid and its editors.
    void Filtre51Click(QAction* entry);
    void DBComboBox1Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool grdFilterKeyDown(QObject* watched, QEvent* event);
    void commitOpenEditor(QObject* editor);
    void setCell(int column, const QString& text);
    // The condition of the cells under the computed columns: empty for none, nothing when a cell
    // does not read.
    std::optional<Dataset::Predicate> computedPredicate() const;

    FilterControls m_controls;
    Dataset& m_list;
    std::function<void()> m_refresh;
    QMenu* m_menu;
    FilterTable m_table;
    QString m_nomFiltre;
    QString m_appliedText;
    Dataset::Predicate m_appliedPredicate;
    Dataset::Predicate m_searchPredicate;
    QList<GridColumn> m_computed;
};

} // namespace kestrova
