/*
 * Builds the URL of the update page or of a guide on disk and passes it to launch, which uses the
 * replaceable opener if one is set and the desktop's service otherwise. The host may come from the
 * environment, but only through isPlainHostName; the scheme and path are fixed.
 */
#include "app/Launches.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef KESTROVA_DEFAULT_UPDATE_HOST
#define KESTROVA_DEFAULT_UPDATE_HOST "www.kestrova.example"
#endif

namespace kestrova {
namespace {

UrlOpener& opener()
{
    static UrlOpener current;
    return current;
}

void launch(const QUrl& url)
{
    // The result is ignored on purpose: a launch that fails shows nothing.
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace

void setUrlOpener(UrlOpener newOpener)
{
    opener() = std::move(newOpener);
}

bool isPlainHostName(const QString& text)
{
    // A label has 1 to 63 characters: with two or more, a first, up to 61 inner ones and a last.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (text.isEmpty() || text.size() > 253)
        return false;
    // split keeps empty parts, so "a..b" or a trailing dot is refused.
    for (const QString& part : text.split(u'.')) {
        if (!label.match(part).hasMatch())
            return false;
    }
    return true;
}

QString updateHost()
{
    // An unset variable reads as empty, which fails the check and selects the built-in host.
    const QString configured = qEnvironmentVariable("KESTROVA_UPDATE_HOST").trimmed();
    return isPlainHostName(configured) ? configured : QStringLiteral(KESTROVA_DEFAULT_UPDATE_HOST);
}

QUrl updatePageUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(updateHost());
    url.setPath(QStringLiteral("/derniere-version-de-kestrova/"));
    return url;
}

QString installedUserGuide()
{
    // Found from the program's own place, so that a package unpacked anywhere finds its copy.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrova/kestrova.doc"));
}

void openDocumentation(const QString& workingFolder, const QString& installedGuide)
{
    for (const QFileInfo& document :
        {QFileInfo(QDir(workingFolder).filePath(QStringLiteral("kestrova.doc"))), QFileInfo(installedGuide)}) {
        if (document.isFile()) {
            launch(QUrl::fromLocalFile(document.absoluteFilePath()));
            // Only the first file found is launched; a failed launch does not fall back to the
            // installed guide.
            return;
        }
    }
}

void openUpdatePage()
{
    launch(updatePageUrl());
}

} // namespace kestrova
