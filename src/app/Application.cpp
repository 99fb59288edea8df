#include "app/Application.h"

#include "common/Errors.h"
#include "common/Messages.h"

namespace kestrova {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("kestrova"));
    setApplicationDisplayName(kApplicationTitle);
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
