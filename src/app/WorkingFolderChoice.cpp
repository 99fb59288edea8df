#include "app/WorkingFolderChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kestrova {
namespace {

const QString kWorkingFolderKey = QStringLiteral("dossierDeTravail");

} // namespace

QString chooseWorkingFolder(QSettings& settings, bool change, const FolderQuestion& ask)
{
    QString remembered = settings.value(kWorkingFolderKey).toString();
    const bool usable = !remembered.isEmpty() && QFileInfo(remembered).isDir();
    if (usable && !change)
        return remembered;
    // A folder that was removed or unmounted leaves the dialog at the nearest one that is left.
    QString start = remembered.isEmpty() ? QDir::homePath() : remembered;
    while (!QFileInfo(start).isDir() && !QDir(start).isRoot() && !start.isEmpty())
        start = QFileInfo(start).absolutePath();
    const QString answer = ask(start);
    if (answer.isEmpty())
        return {};
    QString folder = QFileInfo(answer).absoluteFilePath();
    settings.setValue(kWorkingFolderKey, folder);
    settings.sync();
    return folder;
}

} // namespace kestrova
