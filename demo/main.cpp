// kestrova-demo DIR [--servos N] [--seed S] [--no-photos]: writes a demo working folder.
#include "common/Errors.h"
#include "demo/DemoGenerator.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    // Has to come before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // drawing the pictures needs no display
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    kestrova::DemoOptions options;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option given last, without its value, fails this test and ends up as an unknown
        // argument, as does a second folder.
        if (arg == QLatin1String("--servos") && i + 1 < args.size())
            options.servos = args[++i].toInt();
        else if (arg == QLatin1String("--seed") && i + 1 < args.size())
            options.seed = args[++i].toUInt();
        else if (arg == QLatin1String("--no-photos"))
            options.photos = false;
        else if (folder.isEmpty() && !arg.startsWith(QLatin1String("--")))
            folder = arg;
        else {
            std::fprintf(stderr, "Argument inconnu : %s\n", arg.toUtf8().constData());
            return 2;
        }
    }
    // toInt gives 0 for text that is not a number, so "--servos abc" is stopped here; an
    // unreadable seed simply becomes 0.
    if (folder.isEmpty() || options.servos < 1) {
        std::fprintf(stderr, "Usage : kestrova-demo DOSSIER [--servos N] [--seed S] [--no-photos]\n");
        return 2;
    }
    try {
        kestrova::writeDemoFolder(folder, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", kestrova::errorText(error).toUtf8().constData());
        return 1;
    }
    return 0;
}
