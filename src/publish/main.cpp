// kestrova-publish [--base URL] [--filtre N] [--remplacer] DEST: the servos of consultation mode
// as a static website.
#include "common/Errors.h"
#include "publish/SiteWriter.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

using namespace kestrova;

namespace {

// The signal that asked the publication to stop (Ctrl-C, a closed terminal, kill), 0 while none.
// The publication stops at its next step and removes its unfinished folder on the way out.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void stopRequested(int signal)
{
    stopSignal = signal;
    std::signal(signal, SIG_DFL); // a second one stops at once
}

void write(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const PublishCommand command = parsePublishCommand(app.arguments().mid(1));
    if (command.help) {
        write(stdout, kPublishUsage);
        return 0;
    }
    if (command.version) {
        write(stdout, QStringLiteral("kestrova-publish %1\n").arg(QLatin1String(KESTROVA_VERSION)));
        return 0;
    }
    if (!command.error.isEmpty()) {
        write(stderr, QStringLiteral("kestrova-publish : %1\n%2").arg(command.error, kPublishUsage));
        return 1;
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, stopRequested);
    try {
        const PublishReport report
            = publishSite(QDir::currentPath(), command.request, [](int, int) { return stopSignal == 0; });
        for (const QString& entry : report.unreadPhotos)
            write(stderr, QStringLiteral("kestrova-publish : photo « %1 » illisible, laissée de côté.\n").arg(entry));
        write(stdout,
            QStringLiteral("Site publié dans « %1 » : %2 servos, %3 photos.\n")
                .arg(QDir::toNativeSeparators(report.destination))
                .arg(report.servos)
                .arg(report.photos));
        return 0;
    } catch (const AppError& error) {
        write(stderr, QStringLiteral("kestrova-publish : %1\n").arg(error.message()));
        return stopSignal != 0 ? 128 + stopSignal : 1;
    }
}
