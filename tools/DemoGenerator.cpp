/*
 * Creates the given folder along with any missing parent folders.
 */
#include "DemoGenerator.h"

#include <QDir>

namespace kestrova {

void writeDemoFolder(const QString& folder, const DemoOptions&)
{
    QDir().mkpath(folder);
}

} // namespace kestrova
