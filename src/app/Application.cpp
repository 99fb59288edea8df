#include "app/Application.h"

#include "app/ClippedPaintStyle.h"
#include "common/Errors.h"
#include "common/Messages.h"

#include <QFont>
#include <QLibraryInfo>

namespace kestrova {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The title goes in the application name: a display name would be appended by Qt to every
    // window caption ("... mode CONSULTATION — Caractéristiques ..."), and message boxes show it.
    setApplicationName(kApplicationTitle);
    // The window is laid out to the pixel: a small sans-serif face keeps every text in its place.
    QFont face(QStringLiteral("DejaVu Sans"));
    face.setPixelSize(11);
    setFont(face);
    setStyle(new ClippedPaintStyle(style()));
    setDefaultMessageSink(&m_boxes);
    // Every text of the program is French, whatever the system's language: Qt's own dialogs and
    // buttons follow. Without Debian's translations package they stay English.
    if (m_qtTranslations.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTranslations);
}

Application::~Application()
{
    setDefaultMessageSink(nullptr);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        messages().error(errorText(error));
    } catch (...) {
        messages().error(QStringLiteral("Erreur inattendue."));
    }
    return false;
}

} // namespace kestrova
