// kestrova-userguide FILE: writes the user guide (RTF) that the demo folders carry, for the
// installed copy. A build tool only; it is not installed.
#include "common/Errors.h"
#include "demo/UserGuide.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "Usage : kestrova-userguide FICHIER\n");
        return 2;
    }
    try {
        kestrova::writeUserGuide(args[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", kestrova::errorText(error).toUtf8().constData());
        return 1;
    }
    return 0;
}
