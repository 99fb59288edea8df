// Program entry: kestrova [M] [--screenshot FILE.png [--page N]] | kestrova [M] --export-csv FILE [--filtre N]
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/ProgramMode.h"
#include "app/ScaledWindow.h"
#include "app/ScreenFit.h"
#include "app/StateReport.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "export/CommandLineExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <memory>

using namespace kestrova;

namespace {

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
    const std::optional<double> hostScale = fitWindowToScreen(argc, argv);

    Application app(argc, argv);
    StderrMessages quietMessages;
    if (!screenshot.isEmpty())
        setMessageSink(&quietMessages);

    MainWindow window(app.arguments(), QDir::currentPath());
    // What the user sees: the window, or its host scaling it down to fit the screen.
    std::unique_ptr<ScaledWindow> host;
    if (hostScale && *hostScale < 1.0)
        host = std::make_unique<ScaledWindow>(&window, *hostScale);
    QWidget& shown = host ? static_cast<QWidget&>(*host) : window;
    window.show();
    if (host)
        host->show();
    try {
        window.FormShow();
        if (hostScale)
            window.fitToScreen(*hostScale);
    } catch (const std::exception& error) {
        messages().error(errorText(error));
        return 1;
    }
    if (!screenshot.isEmpty()) {
        if (page > 0 && page < window.PageControl->count() && window.PageControl->isTabVisible(page))
            window.PageControl->setCurrentIndex(page);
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
