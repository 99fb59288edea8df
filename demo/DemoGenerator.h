// Builds a demo working folder: the SQLite database "Tests Servos v31.mdb", "Photos.zip",
// "Filtres.txt", "Kestrova.txt", "Contributeurs.txt" and the documentation, from invented data.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

struct DemoOptions {
    int servos = 60;
    unsigned seed = 31;
    bool photos = true; // write Photos.zip
    bool pointsForAll = true; // three measurement sets for every servo
};

// Writes the folder (created when absent). Throws AppError with a French text on failure.
void writeDemoFolder(const QString& folder, const DemoOptions& options = {});

// The demo side texts, one entry per line.
QStringList demoFilterLines();
QStringList demoProjectText();
QStringList demoContributorsText();

} // namespace kestrova
