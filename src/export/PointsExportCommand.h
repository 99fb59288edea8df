// "Exporter les mesures (CSV)…" of the measurement groups' menu: every point of the current
// servo's three sets, with their voltage, in order of entry, to a CSV file the user chooses.
#pragma once

class QWidget;

namespace kestrova {

class DataModule;
class PolynomesMenu;

// A point row still open in a list is saved (or dropped when untouched) first, as the
// generating commands do, so the file holds what the grids show.
void exportMeasurementPoints(DataModule& data, QWidget* parent);

// The command as the last item of the measurement groups' menu (`ExportMesuresCSV`).
void addPointsExportItem(PolynomesMenu& menu, DataModule& data, QWidget* parent);

} // namespace kestrova
