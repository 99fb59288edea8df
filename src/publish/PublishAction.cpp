/*
 * Puts the publish action on a button and runs a publication from the choice of a folder to the
 * final message. The steps of publish() are the destination, the consent to replace it, a progress
 * dialog around publishSite, then the report. An empty path or a refused replacement returns
 * before publishSite is called. Exceptions are not caught here, so they reach the caller and skip
 * the final message.
 */
#include "publish/PublishAction.h"

#include "common/Messages.h"
#include "common/ProgramMode.h"
#include "export/FileChooser.h"
#include "publish/SiteWriter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QToolButton>

namespace kestrova {

PublishAction::PublishAction(
    QWidget* window, const std::function<void(QWidget*)>& placeButton, QString folder, QStringList arguments)
    : QObject(window), m_window(window), m_folder(std::move(folder)), m_arguments(std::move(arguments))
{
    PublierSite = new QAction(QStringLiteral("Publier le site…"), this);
    PublierSite->setObjectName(QStringLiteral("PublierSite"));
    PublierSite->setToolTip(QStringLiteral(
        "Écrit un site web statique des servos de la consultation : liste, fiches, courbes et comparaison"));
    connect(PublierSite, &QAction::triggered, this, &PublishAction::publish);
    // Created without a parent, so placeButton has to give it one; the action itself belongs to
    // this object.
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("BoutonPublierSite"));
    button->setDefaultAction(PublierSite);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    placeButton(button);
}

void PublishAction::publish()
{
    const QString path = fileChooser().saveFileName(
        m_window, QStringLiteral("Dossier du site à publier"), QStringLiteral("site-servos"), QString());
    if (path.isEmpty())
        return;
    PublishRequest request;
    // An absolute path stays as it is; a relative one is taken from the working folder, not from
    // the process's current directory.
    request.destination = QDir(m_folder).absoluteFilePath(path);
    request.serverUrl = serverBase(m_arguments);
    if (QFileInfo::exists(request.destination)) {
        if (!messages().confirm(QStringLiteral("« %1 » existe déjà : le remplacer par le nouveau site ?")
                                    .arg(QDir::toNativeSeparators(request.destination))))
            return;
        request.replace = true;
    }
    // The maximum of 1 holds until the first progress call brings the real total; a range of 0 to
    // 0 would show a busy bar.
    QProgressDialog dialog(QStringLiteral("Publication du site…"), QStringLiteral("Annuler"), 0, 1, m_window);
    dialog.setObjectName(QStringLiteral("PublicationSite"));
    dialog.setWindowTitle(QStringLiteral("Publier le site"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setValue(0);
    // The callback holds the dialog by reference, so it is valid only during this call. It returns
    // false once the user has cancelled.
    const PublishReport report = publishSite(m_folder, request, [&dialog](int done, int total) {
        dialog.setMaximum(total);
        dialog.setValue(done); // a modal dialog handles its events here, the cancel button too
        return !dialog.wasCanceled();
    });
    dialog.close();
    QString text = QStringLiteral("Site publié dans « %1 » : %2 servos, %3 photos.")
                       .arg(QDir::toNativeSeparators(report.destination))
                       .arg(report.servos)
                       .arg(report.photos);
    if (!report.unreadPhotos.isEmpty())
        text += QStringLiteral("\nPhotos illisibles, laissées de côté : %1.")
                    .arg(report.unreadPhotos.join(QStringLiteral(", ")));
    messages().information(text);
}

} // namespace kestrova
