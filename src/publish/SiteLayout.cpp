/*
 * Assembles the site's HTML pages and hands out the fixed files they load. indexPage and
 * comparePage build only their body and script markup and pass it to sitePage, which adds the head
 * and closes the document. The data travels inside the page: its JSON block stands just before the
 * script tag, so it is in the document when the script runs. Links are relative, so pages and
 * fixed files must lie in the same folder.
 */
#include "publish/SiteLayout.h"

#include "common/Errors.h"
#include "publish/HtmlText.h"

#include <QFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at global level. It
// registers the resources even when they are linked from a static library.
static void initSiteResources()
{
    Q_INIT_RESOURCE(site);
}

namespace kestrova {
namespace {

// A resource that cannot be opened throws, so the caller never takes an empty array for a missing
// file.
QByteArray resource(const QString& name)
{
    initSiteResources();
    QFile file(QStringLiteral(":/publish/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Fichier du site « %1 » introuvable dans le programme.").arg(name));
    return file.readAll();
}

// The JSON is inserted as it stands, so its "<" must already be escaped, as scriptJson does; a
// closing script tag in a text would end the block early.
QString dataBlock(const QByteArray& json)
{
    return QStringLiteral("<script type=\"application/json\" id=\"donnees\">") + QString::fromUtf8(json)
        + QStringLiteral("</script>");
}

} // namespace

// Only the title is escaped; body and scripts are taken as markup. One arg call inserts all three,
// so a "%1" in a servo's text or in the JSON stays as it is.
QString sitePage(const QString& title, const QString& body, const QString& scripts)
{
    return QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<meta name=\"generator\" content=\"kestrova-publish\">"
        "<title>%1</title><link rel=\"stylesheet\" href=\"style.css\"></head>\n<body>%2%3</body></html>\n")
        .arg(htmlEscaped(title), body, scripts);
}

QString indexPage(const QByteArray& listJson, const QString& heading)
{
    // onsubmit returns false because Enter in the search field would otherwise submit the form and
    // reload the page.
    const QString body = QStringLiteral(
        "<main><h1>%1</h1>"
        "<form class=\"outils\" role=\"search\" onsubmit=\"return false\">"
        "<label>Recherche <input type=\"search\" id=\"recherche\" autocomplete=\"off\" "
        "placeholder=\"Nom ou fabricant\"></label>"
        "<label>Fabricant <select id=\"fabricant\"><option value=\"\">Tous</option></select></label>"
        "<label>Trier par <select id=\"tri\"><option value=\"\">Ordre de la liste</option></select></label>"
        "<a id=\"comparer\" class=\"bouton\" aria-disabled=\"true\">Comparer</a>"
        "</form>"
        "<p id=\"compte\" role=\"status\" aria-live=\"polite\"></p>"
        "<p id=\"limite\" class=\"note\" hidden>Dix servos au plus dans une comparaison.</p>"
        "<div class=\"tableau\"><table id=\"liste\"><caption class=\"masque\">Servos publiés ; les titres de "
        "colonne trient la liste</caption><thead></thead><tbody></tbody></table></div>"
        "<nav class=\"pages\" aria-label=\"Pages de la liste\"><button type=\"button\" id=\"precedente\">Précédents"
        "</button><span id=\"page\"></span><button type=\"button\" id=\"suivante\">Suivants</button></nav>"
        "<noscript><p>La liste a besoin de JavaScript ; les fiches des servos se lisent sans.</p></noscript>"
        "</main>")
                             .arg(htmlEscaped(heading));
    // heading is passed unescaped, since sitePage escapes its title itself; the escaped form would
    // be escaped twice.
    return sitePage(heading, body, dataBlock(listJson) + QStringLiteral("<script src=\"liste.js\"></script>"));
}

QString comparePage(const QByteArray& curvesJson)
{
    const QString body
        = QStringLiteral("<nav><a href=\"index.html\">← Liste des servos</a></nav><main><h1>Comparaison</h1>"
                         "<form class=\"outils\" onsubmit=\"return false\"><label>Mesures <select id=\"mesures\">"
                         "<option value=\"1\">Mesures 5.0 v</option><option value=\"2\">Mesures 6.0 v</option>"
                         "<option value=\"3\">Mesures 8.0 v</option></select></label></form>"
                         "<p id=\"note\" class=\"note\" role=\"status\"></p>"
                         "<ul id=\"legende\" class=\"legende\" aria-label=\"Légende\"></ul>"
                         "<div id=\"graphes\" class=\"graphes\"></div></main>");
    return sitePage(QStringLiteral("Comparaison"), body,
        dataBlock(curvesJson) + QStringLiteral("<script src=\"comparaison.js\"></script>"));
}

QList<SiteFile> siteAssets()
{
    QList<SiteFile> files;
    // The pages name these same files in their links, so a new name must be changed in both
    // places.
    for (const char* name : {"style.css", "liste.js", "comparaison.js"})
        files.append({QString::fromLatin1(name), resource(QString::fromLatin1(name))});
    return files;
}

} // namespace kestrova
