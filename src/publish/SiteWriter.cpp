/*
 * Reads the command line into a request and carries that request out as a static website.
 * publishSite opens the database in consultation mode, applies the filter, then goes through the
 * list once: each record yields its own page at once, its photos go to a queue, and its figures
 * join the JSON that the list and comparison pages receive after the loop. All of it is written to
 * a temporary folder beside the destination, which takes the destination's name as the last act.
 * Errors travel as exceptions from the helpers up to the caller, while wrong arguments are only
 * reported in the parsed command.
 */
#include "publish/SiteWriter.h"

#include "common/Errors.h"
#include "common/ProgramMode.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/ServoListColumns.h"
#include "export/CommandLineExport.h"
#include "filters/QuickSearch.h"
#include "publish/HtmlText.h"
#include "publish/ServoPage.h"
#include "publish/SiteChart.h"
#include "publish/SiteLayout.h"
#include "publish/SitePhotos.h"
#include "sheet/CurveSampling.h"
#include "sheet/CurveTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

namespace kestrova {

// Its presence alone is tested when deciding whether a folder may be replaced; its content is not
// read.
const QString kSiteMarker = QStringLiteral(".kestrova-site");

// Options, the default filter and its meaning are repeated by hand from parsePublishCommand and
// PublishRequest, so they have to change together.
const QString kPublishUsage
    = QStringLiteral("Usage : kestrova-publish [--base URL] [--filtre N] [--remplacer] DOSSIER\n"
                     "\n"
                     "Écrit dans DOSSIER le site statique des servos de la consultation (ceux dont « Voir » est\n"
                     "coché) : la liste (index.html), une page par servo avec ses chiffres, ses photos et ses\n"
                     "courbes, et la comparaison de dix servos au plus. Le site s'ouvre depuis le disque ou\n"
                     "depuis n'importe quel hébergement statique.\n"
                     "\n"
                     "La base est celle du dossier de travail (le dossier courant), ou celle d'un serveur.\n"
                     "\n"
                     "Options :\n"
                     "  --base URL     la base partagée postgresql://… (sinon KESTROVA_BASE, sinon le fichier)\n"
                     "  --filtre N     n'y met que les servos du filtre N de Filtres.txt (1 par défaut)\n"
                     "  --remplacer    remplace DOSSIER s'il existe (un site déjà publié ou un dossier vide)\n"
                     "  --help         affiche cette aide\n"
                     "  --version      affiche la version\n");

namespace {

struct ListColumn {
    const char* field;
    const char* title; // nullptr: the servo list's own title
};

// The order is that of the cells in the published rows. publishSite walks this array and its list
// of field indexes with the same counter, so the two must stay parallel.
const ListColumn kListColumns[] = {
    {"Fabriquant", nullptr},
    {"Servo", nullptr},
    {"Prix", nullptr},
    {"Poids", nullptr},
    {"Largeur", nullptr},
    {"Hauteur", nullptr},
    {"Epaisseur", nullptr},
    {"Couple1", nullptr},
    {"Couple2", nullptr},
    {"Couple3", nullptr},
    {"Vitesse1", "Vit. sous 5v"},
    {"Vitesse2", "Vit. sous 6v"},
    {"Vitesse3", "Vit. sous 8v"},
    {"Pignons", nullptr},
    {"Commande", nullptr},
};

// Takes the column's own title, else the non-empty title the servo list gives the field, else the
// field name, so a heading is never blank. "Vitesse1" gives "Vit. sous 5v" without a look at the
// list.
QString columnTitle(const ListColumn& column)
{
    if (column.title)
        return QString::fromUtf8(column.title);
    QString field = QString::fromUtf8(column.field);
    for (const GridColumn& listed : servoListColumns()) {
        if (listed.field == field && !listed.title.isEmpty())
            return listed.title;
    }
    return field;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QFile buffers what it is given, so a full disk may show only at the flush; a short write
    // counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw FileError(QStringLiteral("Écriture impossible de « %1 » : %2.").arg(path, file.errorString()));
}

bool isPublishedSiteOrEmpty(const QFileInfo& destination)
{
    // isDir() follows links, hence the separate test: a link is refused even when it leads to a
    // published site.
    if (!destination.isDir() || destination.isSymLink())
        return false;
    const QDir dir(destination.absoluteFilePath());
    // Hidden and system entries are counted, otherwise a folder holding nothing but dot files
    // would pass for empty.
    return dir.exists(kSiteMarker)
        || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Refuses a destination that must not be written before anything is read.
void checkDestination(const QFileInfo& destination, bool replace)
{
    const QString path = destination.absoluteFilePath();
    if (!destination.dir().exists())
        throw FileError(QStringLiteral("Le dossier « %1 » n'existe pas : le site ne peut pas y être écrit.")
                            .arg(QDir::toNativeSeparators(destination.absolutePath())));
    // exists() is false for a link whose target is gone. The second test keeps such a link from
    // passing for a free name; it goes on to the refusal below.
    if (!destination.exists() && !destination.isSymLink())
        return;
    // Tested before the option, so that a foreign folder is refused with or without --remplacer
    // and its owner is not told to add an option that would not help.
    if (!isPublishedSiteOrEmpty(destination))
        throw FileError(
            QStringLiteral("« %1 » existe et n'est pas un site publié par kestrova : il n'est pas remplacé.")
                .arg(QDir::toNativeSeparators(path)));
    if (!replace)
        throw FileError(QStringLiteral("« %1 » existe déjà : ajoutez --remplacer pour le remplacer.")
                            .arg(QDir::toNativeSeparators(path)));
}

// Puts the complete site in place of the destination: the old one moves aside, the new one takes
// its name, then the old one goes. A failure in between puts the old one back.
void moveIntoPlace(const QString& site, const QFileInfo& destination)
{
    const QString path = destination.absoluteFilePath();
    QDir parent = destination.dir();
    QString aside;
    if (destination.exists()) {
        QTemporaryDir name(parent.filePath(QStringLiteral(".%1-ancien-XXXXXX").arg(destination.fileName())));
        if (!name.isValid())
            throw FileError(QStringLiteral("Impossible de remplacer « %1 » : %2.").arg(path, name.errorString()));
        aside = name.path();
        name.remove();
        if (!parent.rename(path, aside))
            throw FileError(QStringLiteral("Impossible de remplacer « %1 » : il ne peut pas être déplacé.").arg(path));
    }
    if (!parent.rename(site, path)) {
        if (!aside.isEmpty())
            parent.rename(aside, path);
        throw FileError(QStringLiteral("Impossible de mettre le site à la place de « %1 ».").arg(path));
    }
    if (!aside.isEmpty())
        QDir(aside).removeRecursively();
}

// Copies the first count coefficients, index 0 first; count must not exceed what the polynomial
// holds.
QJsonArray numbers(const Polynomial& curve, int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(curve[i]);
    return array;
}

// What the comparison page draws a servo from: the figures its curves come from, in full.
QJsonArray comparisonEntry(const ServoFigures& figures, const QString& maker)
{
    // Values are told apart by position alone, without keys: each set is V, Couple, Vitesse,
    // Conso, four speed coefficients, two current ones. Moving one changes what the page's script
    // must read.
    QJsonArray sets;
    for (const SetFigures& set : figures.sets)
        sets.append(
            QJsonArray{set.V, set.Couple, set.Vitesse, set.Conso, numbers(set.speed, 4), numbers(set.current, 2)});
    return QJsonArray{figures.Servo, maker, figures.Fleche, numbers(figures.deflection, 3), sets};
}

// Counts steps and turns a refusal by the callback into an exception, which unwinds publishSite.
// The callback is held by reference and must outlive this object; an empty one never stops
// anything.
class Progress {
public:
    Progress(const PublishProgress& report, int total) : m_report(report), m_total(total) { }
    void step()
    {
        // Counted before reporting: with 3 servos the total is 4, and the calls run from 1 of 4 to
        // 4 of 4.
        ++m_done;
        if (m_report && !m_report(m_done, m_total))
            throw AppError(QStringLiteral("Publication interrompue : le site n'a pas été écrit."));
    }

private:
    const PublishProgress& m_report;
    int m_total;
    int m_done = 0;
};

} // namespace

// Goes through the arguments from left to right and returns at the first wrong one, with its text
// in error and the rest unread. "--filtre 3 site" consumes "3" as the option's value, then takes
// "site" as the destination.
PublishCommand parsePublishCommand(const QStringList& arguments)
{
    PublishCommand command;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--help")) {
            command.help = true;
        } else if (argument == QLatin1String("--version")) {
            command.version = true;
        } else if (argument == QLatin1String("--remplacer")) {
            command.request.replace = true;
        } else if (argument == QLatin1String("--base")) {
            if (!hasValue) {
                command.error = QStringLiteral("l'option --base attend l'adresse de la base.");
                return command;
            }
            // The next argument is taken as it is, even if it begins with "--"; the increment
            // keeps the loop from reading it again.
            command.request.serverUrl = arguments[++i];
        } else if (argument == QLatin1String("--filtre")) {
            bool ok = false;
            // A missing value becomes an empty text, which toInt refuses, so it ends in the same
            // error as "abc", 0 or 21.
            const QString number = hasValue ? arguments[++i] : QString();
            command.request.filter = number.toInt(&ok);
            if (!ok || command.request.filter < 1 || command.request.filter > 20) {
                command.error
                    = QStringLiteral("option --filtre : « %1 » n'est pas un numéro de filtre (1 à 20).").arg(number);
                return command;
            }
            // Tells an explicit "--filtre 1" from the default, which is also 1.
            command.request.filterGiven = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            command.error = QStringLiteral("option inconnue « %1 ».").arg(argument);
            return command;
        } else if (command.request.destination.isEmpty()) {
            command.request.destination = argument;
        } else {
            command.error = QStringLiteral("un seul dossier de destination, pas « %1 ».").arg(argument);
            return command;
        }
    }
    // The environment counts only when --base gave nothing; if it is unset too, the address stays
    // empty and the working folder's file is used.
    if (command.request.serverUrl.isEmpty())
        command.request.serverUrl = qEnvironmentVariable("KESTROVA_BASE");
    // Tested after the loop because the folder may stand before or after the options. Help and
    // version need none.
    if (!command.help && !command.version && command.request.destination.isEmpty())
        command.error = QStringLiteral("indiquez le dossier où écrire le site.");
    return command;
}

PublishReport publishSite(const QString& folder, const PublishRequest& request, const PublishProgress& progress)
{
    // A relative destination is taken from the given folder, not from the process's current one;
    // an absolute path stays as it is.
    const QFileInfo destination(QDir(folder).absoluteFilePath(request.destination));
    checkDestination(destination, request.replace);

    DataModule data;
    data.openAll(folder, DataModule::Mode::Consultation, request.serverUrl);
    if (const QStringList problems = data.finishChecks(); !problems.isEmpty())
        throw DatabaseError(QStringLiteral("Site non publié : la base de données est endommagée (vérification "
                                           "d'intégrité : %1) ; la liste pourrait être incomplète.")
                                .arg(problems.join(QStringLiteral(" ; "))));
    // A list of its own, without the measurement lists that follow the window's list row by row.
    Dataset list(QStringLiteral("ADOQueryFiltre"), &data.ADOConnectionServos());
    list.setSql(DataModule::servoListSql(DataModule::Mode::Consultation, data.ADOConnectionServos().engine()));
    list.setWriteTable(QStringLiteral("Donnees_Servos"), QStringLiteral("Id"));
    list.setFieldDefs(servoFields());
    list.open();
    const QString filterName
        = applyFolderFilter(list, data.ADOQueryFabriquant(), folder, request.filter, request.filterGiven);

    // Created beside the destination so that the final rename stays within one parent folder. For
    // "site" the name is ".site-" and six random characters.
    QTemporaryDir site(destination.dir().filePath(QStringLiteral(".%1-XXXXXX").arg(destination.fileName())));
    if (!site.isValid())
        throw FileError(QStringLiteral("Impossible de créer le dossier du site à côté de « %1 » : %2.")
                            .arg(destination.absoluteFilePath(), site.errorString()));
    const QDir out(site.path());
    if (!out.mkdir(QStringLiteral("photos")))
        throw FileError(QStringLiteral("Impossible de créer « %1 ».").arg(out.filePath(QStringLiteral("photos"))));

    const int count = list.recordCount();
    // One step per servo, and one for the pages and assets written after the loop.
    Progress steps(progress, count + 1);
    PublishReport report;
    SitePhotos photos(QDir(folder).filePath(QStringLiteral("Photos.zip")), out.filePath(QStringLiteral("photos")));

    QList<int> columnFields;
    QJsonArray columns;
    for (const ListColumn& column : kListColumns) {
        const QString field = QString::fromUtf8(column.field);
        columnFields.append(list.fieldIndex(field));
        columns.append(QJsonObject{{QStringLiteral("titre"), columnTitle(column)},
            {QStringLiteral("nombre"), list.fieldDef(field).isNumeric()}});
    }
    const int idField = list.fieldIndex(QStringLiteral("Id"));
    QJsonArray rows;
    QJsonObject curves;
    QStringList makers;
    for (int rec = 1; rec <= count; ++rec) {
        // The calls below that receive the list without a record number depend on this position.
        // Records count from 1.
        list.moveTo(rec);
        const RowView row = list.rowAt(rec);
        const qint64 id = row.value(idField).toLongLong();
        const QString maker = list.editText(QStringLiteral("Fabriquant"));
        const QString name = list.editText(QStringLiteral("Servo"));
        if (!makers.contains(maker))
            makers.append(maker);

        // The control character keeps name and maker apart, so that a searched text cannot match
        // across the end of one and the start of the other.
        QJsonArray entry{id, searchFolded(name) + QChar(1) + searchFolded(maker)};
        QJsonArray sortValues;
        for (qsizetype c = 0; c < columnFields.size(); ++c) {
            const int field = columnFields[c];
            // A field the list lacks has a negative index and gives an empty cell with a null sort
            // value.
            const QVariant value = field >= 0 ? row.value(field) : QVariant();
            const FieldDef def = list.fieldDef(QString::fromUtf8(kListColumns[c].field));
            entry.append(field >= 0 ? Dataset::displayText(value, def) : QString());
            // Numbers are sent beside their display text so that sorting need not parse it. Null
            // marks text columns and empty figures, which stay distinct from 0.
            sortValues.append(def.isNumeric() && !value.isNull() ? QJsonValue(value.toDouble()) : QJsonValue());
        }
        // A row is the id, the search text, 15 display texts, then 15 sort values: Prix, column 2,
        // has its text at index 4 and its sort value at 19.
        for (const auto& value : std::as_const(sortValues))
            entry.append(value);
        rows.append(entry);

        ServoPageContent content = readServoPage(list);
        curves.insert(QString::number(id), comparisonEntry(ServoFigures::read(list), maker));
        // Must come between reading the content and writing the page, since it puts the picture
        // names into the content. The JPEG files themselves may follow later.
        photos.add(id, list.text(QStringLiteral("Photos")), content);
        writeFile(out.filePath(servoPageFile(id)), servoPage(content).toUtf8());
        steps.step();
    }
    // Pictures may still be queued here; the count and the unread entries are complete only after
    // this call.
    photos.finish();
    report.photos = photos.written();
    report.unreadPhotos = photos.unread();

    // Compares by the locale's rules, where a plain comparison would put accented letters after
    // "z".
    std::sort(
        makers.begin(), makers.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    QJsonArray colours;
    for (int i = 0; i < kSeriesCount; ++i)
        colours.append(seriesCss(i));
    // Fixed at publication from the program's locale, whatever the reader's browser uses.
    const QString separator = QLocale().decimalPoint();
    const QJsonObject listData{{QStringLiteral("colonnes"), columns}, {QStringLiteral("servos"), rows},
        {QStringLiteral("fabricants"), QJsonArray::fromStringList(makers)}};
    const QJsonObject curveData{{QStringLiteral("servos"), curves}, {QStringLiteral("couleurs"), colours},
        {QStringLiteral("separateur"), separator}};
    const QString heading
        = filterName.isEmpty() ? QStringLiteral("Servos testés") : QStringLiteral("Servos testés : ") + filterName;
    writeFile(out.filePath(QStringLiteral("index.html")), indexPage(scriptJson(listData), heading).toUtf8());
    writeFile(out.filePath(QStringLiteral("compare.html")), comparePage(scriptJson(curveData)).toUtf8());
    for (const SiteFile& file : siteAssets())
        writeFile(out.filePath(file.name), file.content);
    writeFile(out.filePath(kSiteMarker), QByteArrayLiteral("kestrova-publish\n"));
    steps.step();

    // The temporary folder is private to its owner; the site is for everyone to read.
    QFile::setPermissions(site.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    checkDestination(destination, request.replace); // what may have appeared meanwhile
    moveIntoPlace(site.path(), destination);
    // Reached only once the folder has its final name. Until then automatic removal stays on, so
    // an exception takes the unfinished site away.
    site.setAutoRemove(false);
    report.destination = destination.absoluteFilePath();
    report.servos = count;
    return report;
}

} // namespace kestrova
