// The two outside launches: the documentation in the system's word processor and the project's
// update page in the browser, both through the system's default handler for a URL.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace kestrova {

// Hands a URL to the system; false when nothing could be started.
using UrlOpener = std::function<bool(const QUrl&)>;

// Replaces the opener (tests record URLs with it); an empty function restores the system's.
void setUrlOpener(UrlOpener opener);

// The update page's host: KESTROVA_UPDATE_HOST when it is a plain host name, else the built-in one.
QString updateHost();
// Whether a text is a plain host name: dot-separated labels of letters, digits and inner hyphens.
bool isPlainHostName(const QString& text);
QUrl updatePageUrl();

// The user guide installed with the program ("share/kestrova/kestrova.doc" beside its "bin" folder).
QString installedUserGuide();
// Opens "kestrova.doc" of the folder, else the installed guide; a missing file or a failed launch
// does nothing.
void openDocumentation(const QString& workingFolder, const QString& installedGuide = installedUserGuide());
// Opens the update page; a failed launch does nothing.
void openUpdatePage();

} // namespace kestrova
