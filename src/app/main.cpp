// Program entry: kestrova [M] [--screenshot FILE.png [--page N]] | kestrova [M] --export-csv FILE [--filtre N]
// | kestrova --help | kestrova --version; --choisir-dossier / --changer-dossier start in the folder the user chose
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ScaledWindow.h"
#include "app/ScreenFit.h"
#include "app/StartupPreload.h"
#include "app/StateReport.h"
#include "app/WorkingFolderChoice.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/ProgramMode.h"
#include "common/UserSettings.h"
#include "export/CommandLineExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace kestrova;

namespace {

const char* const kUsage
    = "Usage : kestrova [M] [--base URL]\n"
      "        kestrova [M] [--base URL] --screenshot FICHIER.png [--page N]\n"
      "        kestrova [M] [--base URL] --export-csv FICHIER [--filtre N]\n"
      "        kestrova --choisir-dossier | --changer-dossier [M] [OPTIONS]\n"
      "        kestrova --help | --version\n"
      "\n"
      "Consulte et tient à jour la base des essais au banc des servos de radiocommande. Le dossier\n"
      "courant est le dossier de travail : « Tests Servos v31.mdb », Photos.zip, Filtres.txt.\n"
      "\n"
      "  M                     mode mise à jour (sans M : consultation, la base en lecture seule)\n"
      "  --base URL            la base d'un serveur PostgreSQL au lieu du fichier du dossier\n"
      "                        (postgresql://utilisateur@serveur/base ; ou la variable KESTROVA_BASE)\n"
      "  --sans-reglages       démarre sans lire ni écrire les réglages gardés d'une fois sur l'autre\n"
      "  --screenshot FICHIER  enregistre l'image de la fenêtre après le démarrage, puis s'arrête\n"
      "  --page N              la page montrée sur cette image (0 par défaut)\n"
      "  --export-csv FICHIER  écrit la liste des servos en CSV, sans fenêtre\n"
      "  --filtre N            le filtre n° N de Filtres.txt appliqué à cette liste (1 par défaut)\n"
      "  --choisir-dossier     démarre dans le dossier de travail choisi une première fois\n"
      "                        (demandé au premier démarrage, puis retenu)\n"
      "  --changer-dossier     demande un autre dossier de travail, le retient et y démarre\n"
      "  --help                affiche cette aide\n"
      "  --version             affiche la version\n";

// Starts from the desktop menu in the folder the user chose; false when the user cancels the choice.
bool enterChosenFolder(const QStringList& arguments)
{
    const bool change = arguments.contains(QLatin1String("--changer-dossier"));
    if (!change && !arguments.contains(QLatin1String("--choisir-dossier")))
        return true;
    QSettings settings(QStringLiteral("kestrova"), QStringLiteral("kestrova"));
    const QString folder = chooseWorkingFolder(settings, change, [](const QString& start) {
        return QFileDialog::getExistingDirectory(
            nullptr, QStringLiteral("Choisir le dossier de travail de kestrova"), start);
    });
    if (folder.isEmpty())
        return false;
    if (!QDir::setCurrent(folder))
        throw AppError(
            QStringLiteral("Impossible d'ouvrir le dossier de travail « %1 ».").arg(QDir::toNativeSeparators(folder)));
    return true;
}

int exportCsv(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    StderrMessages errors;
    setMessageSink(&errors);
    try {
        const QStringList arguments = app.arguments();
        exportServoListCsv(QDir::currentPath(), isUpdateMode(arguments), *parseCsvExportRequest(arguments));
    } catch (const std::exception& error) {
        messages().error(errorText(error));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Answers for a terminal, before any window or display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kestrova %s\n", KESTROVA_VERSION);
            return 0;
        }
    }

    // The list for a script: no window, not even a display.
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--export-csv"))
            return exportCsv(argc, argv);
    }

    // The screenshot option never needs a display.
    QString screenshot;
    int page = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--screenshot"))
            screenshot = QString::fromLocal8Bit(argv[i + 1]);
        else if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--page"))
            page = QString::fromLocal8Bit(argv[i + 1]).toInt();
    }
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window belongs to the menu entry that starts it (its icon, its name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral(KESTROVA_APP_ID));
    const std::optional<double> hostScale = fitWindowToScreen(argc, argv);

    Application app(argc, argv);
    const StartupPreload preload;
    StderrMessages quietMessages;
    if (!screenshot.isEmpty())
        setMessageSink(&quietMessages);
    try {
        if (!enterChosenFolder(app.arguments()))
            return 0;
    } catch (const std::exception& error) {
        messages().error(errorText(error));
        return 1;
    }

    MainWindow window(app.arguments(), QDir::currentPath());
    std::unique_ptr<UserSettings> settings;
    if (!app.arguments().contains(QStringLiteral("--sans-reglages"))) {
        settings = std::make_unique<UserSettings>();
        window.useSettings(settings.get());
    }
    // What the user sees: the window, or its host scaling it down to fit the screen.
    std::unique_ptr<ScaledWindow> host;
    if (hostScale && *hostScale < 1.0)
        host = std::make_unique<ScaledWindow>(&window, *hostScale);
    QWidget& shown = host ? static_cast<QWidget&>(*host) : window;
    // A window that may grow takes its decorations before it is first shown: new decorations
    // later take a new native window, hidden and shown again while the window manager may still
    // be taking in the first one (which then stays unmanaged, or never shows).
    if (hostScale && !host)
        window.decorateForScreen(*hostScale);
    window.show();
    if (host)
        host->show();
    try {
        window.FormShow();
        if (hostScale)
            window.fitToScreen(*hostScale);
        window.applySettings(!host);
    } catch (const std::exception& error) {
        messages().error(errorText(error));
        return 1;
    }
    if (!screenshot.isEmpty()) {
        if (page > 0 && page < window.PageControl().count() && window.PageControl().isTabVisible(page))
            window.PageControl().setCurrentIndex(page);
        app.processEvents();
        if (!shown.grab().save(screenshot)) {
            messages().error(QStringLiteral("Impossible d'écrire la capture « %1 ».").arg(screenshot));
            return 1;
        }
        return 0;
    }
    startStateReportIfAsked();
    return app.exec();
}
