// "Publier le site…" in the page-0 action row of update mode: asks for the site's folder, writes
// the site of the consultation's servos with a progress dialog, and tells the outcome.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

namespace kestrova {

class PublishAction : public QObject {
    Q_OBJECT
public:
    // placeButton puts the action's button in the window's row of actions; folder: the working
    // folder; arguments: the program's, which may name a server database.
    PublishAction(
        QWidget* window, const std::function<void(QWidget*)>& placeButton, QString folder, QStringList arguments);

    QAction* PublierSite;

    // Asks for the destination, then publishes; an error reaches the generic error dialog.
    void publish();

private:
    QWidget* m_window;
    QString m_folder;
    QStringList m_arguments;
};

} // namespace kestrova
