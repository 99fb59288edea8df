// The ways data leaves the main window: the list and the comparison as CSV, a chart as a
// picture from the charts' menu, the printed servo sheet, and the measurement points of the
// servo being edited. The host places the buttons (in the DataOut group of the page-0 action row).
#pragma once

#include "data/DatasetTableModel.h"

#include <QObject>

#include <functional>

class QAction;
class QToolButton;
class QWidget;

namespace kestrova {

class ComparisonBasket;
class DataModule;
class PerformanceChart;
class SheetPage;

struct DataOutHost {
    QWidget* window = nullptr; // shortcuts act anywhere in it
    DataModule* data = nullptr;
    std::function<QList<GridColumn>()> shownColumns; // the servo list's, in order
    SheetPage* sheet = nullptr;
    ComparisonBasket* basket = nullptr;
    std::function<void(QWidget* button)> placeButton;
};

class DataOutActions : public QObject {
    Q_OBJECT
public:
    explicit DataOutActions(const DataOutHost& host);

    QAction* ExportListeCSV; // Ctrl+E
    QAction* ExportComparatifCSV;
    QAction* EnregistrerGraphique; // in PanierMenu, for a right-clicked chart only
    QAction* ImprimerFiche; // Ctrl+P

    // The list as shown (rows in order, shown columns and the set voltages) to a CSV file.
    void exportList();
    // The comparison of the basket at the set of ChoixVoltage to a CSV file.
    void exportComparison();
    // The chart as a picture; PNG or SVG by the chosen name.
    void saveChart(const PerformanceChart& chart);
    // The print preview of the current servo's sheet.
    void printSheet();

private:
    QToolButton* addButton(QAction* action, const QString& text, const QString& name);
    void addChartMenuItem();
    PerformanceChart* chartUnderMenu() const;

    DataOutHost m_host;
};

} // namespace kestrova
