/*
 * Adds a menu command that settles the three measurement lists, asks for a destination and writes
 * their points as CSV. The menu callback holds data by reference and parent by pointer, so both
 * must outlive the menu item.
 */
#include "export/PointsExportCommand.h"

#include "data/DataModule.h"
#include "export/CsvWriter.h"
#include "export/FileChooser.h"
#include "export/SafeFile.h"
#include "export/TableExports.h"
#include "fit/PolynomesMenu.h"

namespace kestrova {

void exportMeasurementPoints(DataModule& data, QWidget* parent)
{
    // Settling comes before the file dialog, so it takes place even when no file is chosen.
    for (int n = 1; n <= 3; ++n)
        data.measurementList(n).settle();
    const QString name = fileNameFrom(data.ADOQueryFiltre().text(QStringLiteral("Servo")));
    const QString path = chooseFileToWrite(parent, QStringLiteral("mesuresCsv"), QStringLiteral("Exporter les mesures"),
        QStringLiteral("Mesures %1.csv").arg(name), QStringLiteral("Fichier CSV (*.csv)"));
    // An empty path ends the command here, before the table is built.
    if (!path.isEmpty())
        writeFileAtomically(withSuffix(path, QStringLiteral(".csv")), csvDocument(measurementPointsTable(data)));
}

void addPointsExportItem(PolynomesMenu& menu, DataModule& data, QWidget* parent)
{
    QAction* item = menu.addPointItem(QStringLiteral("Exporter les mesures (CSV)…"), QStringLiteral("ExportMesuresCSV"),
        [&data, parent](int) { exportMeasurementPoints(data, parent); });
    item->setToolTip(QStringLiteral("Enregistrer tous les points des trois séries de mesures dans un fichier CSV"));
}

} // namespace kestrova
