/*
 * Asks for the file to write through a replaceable chooser and tidies file names.
 * chooseFileToWrite calls the installed chooser, or the platform dialog when there is none, and
 * keeps the folder for next time. The installed pointer is global and not owned, so a chooser must
 * be uninstalled before it dies.
 */
#include "export/FileChooser.h"

#include "common/UserSettings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kestrova {
namespace {

class DialogChooser : public FileChooser {
public:
    QString saveFileName(
        QWidget* parent, const QString& caption, const QString& startPath, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, startPath, filter);
    }
};

FileChooser* g_installed = nullptr;

} // namespace

QString fileNameFrom(const QString& text)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = text;
    // Control characters are replaced as well: "A/B:2" becomes "A_B_2".
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return name.trimmed();
}

QString withSuffix(const QString& path, const QString& suffix)
{
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

FileChooser& fileChooser()
{
    static DialogChooser dialog;
    return g_installed ? *g_installed : dialog;
}

void setFileChooser(FileChooser* chooser)
{
    g_installed = chooser;
}

QString chooseFileToWrite(
    QWidget* parent, const QString& dialog, const QString& caption, const QString& suggestedName, const QString& filter)
{
    QString path
        = fileChooser().saveFileName(parent, caption, QDir(startFolder(dialog)).filePath(suggestedName), filter);
    // Also called after a cancel, with an empty path.
    keepStartFolder(dialog, path);
    return path;
}

// The previous chooser is saved before this one replaces it. Nested instances must therefore end
// in reverse order, or a dead one would be reinstalled.
ChosenFile::ChosenFile(QString chosen) : path(std::move(chosen)), m_previous(g_installed)
{
    setFileChooser(this);
}

ChosenFile::~ChosenFile()
{
    setFileChooser(m_previous);
}

QString ChosenFile::saveFileName(QWidget*, const QString& caption, const QString& startPath, const QString&)
{
    const QFileInfo offered(startPath);
    captions.append(caption);
    suggestedNames.append(offered.fileName());
    startFolders.append(offered.absolutePath());
    return path;
}

} // namespace kestrova
