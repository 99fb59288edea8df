#include "export/PointsExportCommand.h"

#include "data/DataModule.h"
#include "export/CsvWriter.h"
#include "export/FileChooser.h"
#include "export/SafeFile.h"
#include "export/TableExports.h"

namespace kestrova {

void exportMeasurementPoints(DataModule& data, QWidget* parent)
{
    for (int n = 1; n <= 3; ++n)
        data.measurementList(n).settle();
    const QString name = fileNameFrom(data.ADOQueryFiltre->text(QStringLiteral("Servo")));
    const QString path = chooseFileToWrite(parent, QStringLiteral("mesuresCsv"), QStringLiteral("Exporter les mesures"),
        QStringLiteral("Mesures %1.csv").arg(name), QStringLiteral("Fichier CSV (*.csv)"));
    if (!path.isEmpty())
        writeFileAtomically(withSuffix(path, QStringLiteral(".csv")), csvDocument(measurementPointsTable(data)));
}

} // namespace kestrova
