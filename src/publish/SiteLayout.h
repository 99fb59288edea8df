// The frame shared by the site's pages (French, readable on a phone and a desktop, one style
// sheet beside them), the list page and the comparison page, and the site's fixed files.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kestrova {

// A complete page: title (escaped here), body markup, then the scripts' markup.
QString sitePage(const QString& title, const QString& body, const QString& scripts = {});

// index.html: the list drawn by its script from the data block (JSON, see SiteWriter).
QString indexPage(const QByteArray& listJson, const QString& heading);
// compare.html: the curves of the servos named in the address, drawn from the data block.
QString comparePage(const QByteArray& curvesJson);

struct SiteFile {
    QString name;
    QByteArray content;
};
// style.css and the two scripts, written once per site.
QList<SiteFile> siteAssets();

} // namespace kestrova
