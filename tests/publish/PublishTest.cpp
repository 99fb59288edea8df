// The static website: escaping, the charts' points, the pages' contents, and the writing of the
// site as a whole or not at all.
#include "TestSupport.h"
#include "common/Errors.h"
#include "data/DataModule.h"
#include "export/CommandLineExport.h"
#include "publish/HtmlText.h"
#include "publish/SiteChart.h"
#include "publish/SiteWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Publishes sites from temporary working folders and reads the resulting files back as text, to
// compare them with the data they came from. The first tests take the parts alone: escaping, chart
// paths and command arguments. The Publishing fixture then calls publishSite directly, and the
// last tests run the command-line program as a separate process. Whether a run succeeds, fails or
// is stopped, the tests look beside the destination for names starting with a dot, where an
// unfinished site would remain.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The points of each curve path of an SVG text, by series.
QMap<int, QList<QPointF>> pathPoints(const QString& svg)
{
    // Keyed by the series number written in the SVG. A series without a path is absent, and
    // value(n) then gives an empty list, which equals the empty list of a set that is not drawn.
    QMap<int, QList<QPointF>> paths;
    // Captures the series number and the path data; other attributes may stand between the two.
    static const QRegularExpression path(
        QStringLiteral("<path class=\"courbe\" data-serie=\"(\\d+)\"[^>]* d=\"([^\"]*)\""));
    // One M or L command with its two coordinates, exponents included, so "M0 0.12L260 0.13" gives
    // two points.
    static const QRegularExpression point(QStringLiteral("[ML]([-0-9.e]+) ([-0-9.e]+)"));
    for (const auto& match : path.globalMatch(svg)) {
        QList<QPointF> points;
        for (const auto& p : point.globalMatch(match.captured(2)))
            points.append(QPointF(p.captured(1).toDouble(), p.captured(2).toDouble()));
        paths[match.captured(1).toInt()] = points;
    }
    return paths;
}

// The site's folder names beside the destination that are not the destination itself.
QStringList leftovers(const QString& parent)
{
    QStringList names = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Ordinary names, the finished site and the database among them, are dropped.
    names.removeIf([](const QString& name) { return !name.startsWith(u'.'); });
    return names;
}

// Creates an empty file. ASSERT_TRUE leaves only this helper, and the calling test goes on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Changes the database behind the program's back, through a connection of its own. The inner block
// destroys the query and the database handle before removeDatabase, because Qt warns and leaves
// queries unusable when a connection is removed while still in use.
void runSql(const QString& database, const QString& sql, const QVariantList& values = {})
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("publish-test"));
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.prepare(sql));
        // Values replace the question marks in order, so texts holding quotes or markup need no
        // quoting in the SQL.
        for (const QVariant& value : values)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("publish-test"));
}

} // namespace

TEST(HtmlText, MarkupCharactersBecomeReferences)
{
    // Both kinds of quotes are replaced, which an attribute value needs. Accented letters and the
    // percent sign stay as they are.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")},
        {QStringLiteral("A&B \"x\" l'axe"), QStringLiteral("A&amp;B &quot;x&quot; l&#39;axe")},
        {QStringLiteral("Zéphyr 15 %"), QStringLiteral("Zéphyr 15 %")},
    };
    for (const auto& [text, html] : cases)
        EXPECT_EQ(htmlEscaped(text), html);
}

TEST(HtmlText, DataBlockCannotCloseItsScriptElement)
{
    const QString name = QStringLiteral("</script><script>alert(1)</script>");
    const QByteArray json = scriptJson(QJsonObject{{QStringLiteral("nom"), name}});
    // A browser ends a script element at the first "</script", even inside a JSON string. Without
    // any "<" in the block this cannot happen, and the parsed value is still the original name.
    EXPECT_FALSE(json.contains('<'));
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value(QStringLiteral("nom")).toString(), name);
}

TEST(SiteChart, PathsHoldThePointsTheProgramDraws)
{
    // Only two of the three sets are filled, so the loop below also covers a set with nothing to
    // draw.
    ServoFigures servo;
    servo.Servo = QStringLiteral("S-1");
    servo.sets[0] = {4.8, 4500, 0.21, 900, {0.12, 1.5e-5, 2e-9, 3e-13}, {150, 0.17}, true};
    servo.sets[1] = {6.0, 5200, 0.18, 1100, {0.1, 1.2e-5, 1.7e-9, 2.1e-13}, {160, 0.19}, true};
    servo.Fleche = 2.5;
    servo.deflection = {0.01, 2e-4, 3e-8, 0};
    const CloseUpDrawing drawing = closeUpDrawing(servo);
    for (const ChartKind kind : {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche}) {
        const QMap<int, QList<QPointF>> paths = pathPoints(chartSvg(closeUpChart(drawing, kind)));
        for (int n = 0; n < 3; ++n) {
            const QList<QPointF>& expected = drawing.chart(kind).points[n];
            // The numbers go through text and back, so the SVG must keep enough digits for each
            // point to equal the one drawn; QPointF allows only a tiny difference.
            EXPECT_EQ(paths.value(n), expected) << "chart " << int(kind) << ", set " << n + 1;
        }
    }
    // Set 1 on the grid of the largest torque, 5200: step 260, x = 0 .. 4420.
    EXPECT_EQ(drawing.chart(ChartKind::Vitesse).points[0].size(), 18);
}

TEST(SiteChart, ServoWithoutFiguresSaysSo)
{
    // A default servo has no curve at all: the chart must say so in words rather than show empty
    // axes.
    const QString svg = chartSvg(closeUpChart(closeUpDrawing(ServoFigures{}), ChartKind::Conso));
    EXPECT_TRUE(svg.contains(QStringLiteral("Pas de mesures")));
    EXPECT_FALSE(svg.contains(QStringLiteral("<path")));
}

TEST(PublishCommand, ReadsItsArguments)
{
    struct Case {
        QStringList arguments;
        QString destination;
        int filter;
        bool replace;
        QString error;
    };
    // Filter 1 is the default, and options may precede the destination. Each faulty command has a
    // single fault, so the expected message does not depend on the order of the checks.
    const Case cases[] = {
        {{QStringLiteral("site")}, QStringLiteral("site"), 1, false, {}},
        {{QStringLiteral("--filtre"), QStringLiteral("3"), QStringLiteral("--remplacer"), QStringLiteral("site")},
            QStringLiteral("site"), 3, true, {}},
        {{}, {}, 1, false, QStringLiteral("indiquez le dossier où écrire le site.")},
        {{QStringLiteral("--filtre"), QStringLiteral("x"), QStringLiteral("site")}, {}, 0, false,
            QStringLiteral("option --filtre : « x » n'est pas un numéro de filtre (1 à 20).")},
        {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a"), 1, false,
            QStringLiteral("un seul dossier de destination, pas « b ».")},
        {{QStringLiteral("--vite"), QStringLiteral("site")}, {}, 1, false,
            QStringLiteral("option inconnue « --vite ».")},
    };
    for (const Case& c : cases) {
        const PublishCommand command = parsePublishCommand(c.arguments);
        EXPECT_EQ(command.error, c.error) << c.arguments.join(u' ').toStdString();
        // After an error the other fields are not compared, so their values in the faulty cases
        // have no effect.
        if (c.error.isEmpty()) {
            EXPECT_EQ(command.request.destination, c.destination);
            EXPECT_EQ(command.request.filter, c.filter);
            EXPECT_EQ(command.request.replace, c.replace);
        }
    }
}

class Publishing : public ::testing::Test {
protected:
    LocaleScope locale{french()};
    WorkingFolder folder{true, 12};

    QString site() const { return folder.file(QStringLiteral("site")); }
    // The destination is relative and is found again under the working folder by site(), so
    // publishSite resolves it there and not in the directory of the test process. Without
    // "replace", a second call on the same folder throws.
    PublishReport publish(int filter = 1, bool replace = false)
    {
        PublishRequest request;
        request.destination = QStringLiteral("site");
        request.filter = filter;
        request.filterGiven = true;
        request.replace = replace;
        return publishSite(folder.path(), request);
    }
    // Counts the servos independently of the site: opens the same folder for consultation, applies
    // the filter and asks the dataset. The module is local, so it is closed before the caller
    // continues.
    int listCount(int filter)
    {
        DataModule data;
        data.openAll(folder.path(), DataModule::Mode::Consultation);
        applyFolderFilter(data.ADOQueryFiltre(), data.ADOQueryFabriquant(), folder.path(), filter, true);
        return data.ADOQueryFiltre().recordCount();
    }
    // Reads the list back from the JSON block of the index page. If the block is missing the
    // result is an empty object, and the comparisons see zero servos.
    QJsonObject listData()
    {
        const QString index = readText(QDir(site()).filePath(QStringLiteral("index.html")));
        // The lazy match stops at the first closing tag, which the escaping keeps out of the data.
        // The dot does not match a line break, so the block has to be on one line.
        static const QRegularExpression block(
            QStringLiteral("<script type=\"application/json\" id=\"donnees\">(.*?)</script>"));
        return QJsonDocument::fromJson(block.match(index).captured(1).toUtf8()).object();
    }
};

TEST_F(Publishing, WritesTheConsultationListAfterTheFilter)
{
    for (const int filter : {1, 2}) {
        // The second pass writes over the site of the first and so must ask for replacement.
        const PublishReport report = publish(filter, filter > 1);
        const int expected = listCount(filter);
        EXPECT_EQ(report.servos, expected) << "filter " << filter;
        EXPECT_EQ(listData().value(QStringLiteral("servos")).toArray().size(), expected);
        // One page for each listed servo. On the second pass the count also shows that no page of
        // the first filter stayed behind.
        EXPECT_EQ(QDir(site()).entryList({QStringLiteral("servo-*.html")}).size(), expected);
        for (const char* name : {"index.html", "compare.html", "style.css", "liste.js", "comparaison.js"})
            EXPECT_TRUE(QFile::exists(QDir(site()).filePath(QLatin1String(name)))) << name;
        // An empty list would make the comparisons pass without proving anything, so filter 1 has
        // to select servos; filter 2 may select none.
        if (filter == 1) {
            ASSERT_GT(expected, 0);
        }
        if (expected > 0) {
            EXPECT_GT(report.photos, 0);
        }
        // Photos go to their own folder and not beside the pages, and the report counts the files
        // really written there.
        EXPECT_EQ(QDir(site()).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 0);
        EXPECT_EQ(QDir(site() + QStringLiteral("/photos")).entryList(QDir::Files).size(), report.photos);
        EXPECT_EQ(leftovers(folder.path()), QStringList{}) << "filter " << filter;
    }
}

TEST_F(Publishing, ServoPageShowsTheSheetInTheLocaleFormats)
{
    publish();
    // The first value of a servo's row is the number that names its page, so the list itself leads
    // to the page to read.
    const QJsonArray first = listData().value(QStringLiteral("servos")).toArray().at(0).toArray();
    const QString page = readText(QDir(site()).filePath(QStringLiteral("servo-%1.html").arg(first.at(0).toInteger())));
    for (const char* text : {"Couple max", "sec / 60 degrés", "Prix indicatif: ", " €.", "Données constructeur",
             "Nos commentaires", "couple  ( gr.cm )", "Vitesse en sec/60°", "Consommation en mA",
             "Fléchissement sous charge en °", "alt=\"Photo du servo "})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    // Speeds with two decimals and the French comma.
    EXPECT_TRUE(page.contains(QRegularExpression(
        QStringLiteral("<tr class=\"marron\"><th scope=\"row\">Vitesse au couple max</th><td>\\d+,\\d\\d</td>"))));
    // Series are numbered from 0: this is the curve of set 1.
    EXPECT_TRUE(page.contains(QStringLiteral("<path class=\"courbe\" data-serie=\"0\"")));
}

TEST_F(Publishing, DatabaseTextsShowAsText)
{
    const QString markup = QStringLiteral("<script>alert(\"x\")</script>");
    // Done before publishing, so the site is built from the altered texts. The database is opened
    // as SQLite in spite of its extension. MIN(Id) limits the change to one servo.
    runSql(folder.file(QStringLiteral("Tests Servos v31.mdb")),
        QStringLiteral("UPDATE Donnees_Servos SET Servo = ?, Donnees_constructeur = ?, Voir = 1 WHERE Id = "
                       "(SELECT MIN(Id) FROM Donnees_Servos)"),
        {markup, QStringLiteral("<img src=x onerror=alert(1)> & co")});
    publish();
    QString page;
    for (const QString& name : QDir(site()).entryList({QStringLiteral("servo-*.html")})) {
        const QString text = readText(QDir(site()).filePath(name));
        // Finds the altered servo's page by its escaped name, without knowing its number, while
        // every page is checked for the raw markup.
        if (text.contains(QStringLiteral("&lt;script&gt;")))
            page = text;
        EXPECT_FALSE(text.contains(markup)) << name.toStdString();
    }
    // Stops here if no page was found: the check that the image tag is absent would succeed on an
    // empty text.
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt; &amp; co")));
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
    const QString index = readText(QDir(site()).filePath(QStringLiteral("index.html")));
    EXPECT_FALSE(index.contains(QStringLiteral("<script>alert")));
    // The index carries the name inside its JSON block, where only the "<" is written as an
    // escape; the ">" remains, unlike in the HTML pages.
    EXPECT_TRUE(index.contains(QStringLiteral("\\u003cscript>alert")));
}

TEST_F(Publishing, ReplacesOnlyWhenAskedAndOnlyASite)
{
    publish();
    // A marker that no publication writes: it is still there after the refusal and gone after the
    // replacement, which shows that the folder is exchanged as a whole and not merged.
    const QString extra = QDir(site()).filePath(QStringLiteral("ajout.txt"));
    touch(extra);
    EXPECT_THROW(publish(), FileError);
    EXPECT_TRUE(QFile::exists(extra)); // untouched
    publish(1, true);
    EXPECT_FALSE(QFile::exists(extra)); // the whole new site
    EXPECT_EQ(leftovers(folder.path()), QStringList{});

    // A folder of the user's is never replaced, even when asked.
    const QString own = folder.file(QStringLiteral("mes-documents"));
    // A folder with a file in it but none of a site's content. The refusal must come before
    // anything is removed, so the letter is checked at the end.
    QDir().mkpath(own);
    touch(own + QStringLiteral("/lettre.txt"));
    PublishRequest request;
    request.destination = QStringLiteral("mes-documents");
    request.replace = true;
    try {
        publishSite(folder.path(), request);
        FAIL() << "a folder that is not a site was replaced";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("n'est pas un site publié par kestrova")));
    }
    EXPECT_TRUE(QFile::exists(own + QStringLiteral("/lettre.txt")));
}

TEST_F(Publishing, FailureOrStopLeavesNothing)
{
    // Three ways to fail, one after the other on the same folder: a filter that is not defined, a
    // stop during the writing, and a destination whose parent folder does not exist. The checks at
    // the end cover all three.
    PublishRequest request;
    request.destination = QStringLiteral("site");
    request.filter = 20;
    request.filterGiven = true;
    EXPECT_THROW(publishSite(folder.path(), request), AppError); // the demo defines fewer filters
    request.filter = 1;
    // The callback is told how many are done and returns false to stop: it lets 0, 1 and 2 pass
    // and ends the run at 3, when work has already begun.
    EXPECT_THROW(publishSite(folder.path(), request, [](int done, int) { return done < 3; }), AppError);
    request.destination = QStringLiteral("absent/site");
    EXPECT_THROW(publishSite(folder.path(), request), FileError);
    EXPECT_FALSE(QFile::exists(site()));
    EXPECT_EQ(leftovers(folder.path()), QStringList{});
}

TEST(PublishCommandLine, FrenchUsageAndErrors)
{
    WorkingFolder folder(true, 3);
    struct Case {
        QStringList arguments;
        int status;
        const char* output; // in standard output, else standard error
    };
    // The order matters, as all the cases share one folder: the fourth writes the site, the fifth
    // is refused because it exists, and the sixth replaces it.
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage : kestrova-publish"},
        {{QStringLiteral("--version")}, 0, "kestrova-publish " KESTROVA_VERSION},
        {{}, 1, "kestrova-publish : indiquez le dossier où écrire le site."},
        {{QStringLiteral("site")}, 0, "Site publié dans"},
        {{QStringLiteral("site")}, 1, "existe déjà : ajoutez --remplacer pour le remplacer."},
        {{QStringLiteral("--remplacer"), QStringLiteral("site")}, 0, "Site publié dans"},
    };
    for (const Case& c : cases) {
        QProcess process;
        // The program is started inside the working folder, which lets the cases give just "site"
        // as destination.
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(KESTROVA_PUBLISH_EXE), c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        // Both streams are joined, so a case does not check which of them carried the text.
        const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.status) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.output))) << out.toStdString();
    }
}

TEST(PublishCommandLine, StoppedBySignalLeavesNothing)
{
    WorkingFolder folder(true, 300);
    // Both signals use the same folder. The first run must leave nothing, or the second would find
    // a leftover at once and send its signal too early.
    for (const int signal : {SIGINT, SIGTERM}) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(KESTROVA_PUBLISH_EXE), {QStringLiteral("site")});
        ASSERT_TRUE(process.waitForStarted());
        // Stopped while the site is being written, in its unfinished folder.
        QElapsedTimer waited;
        waited.start();
        // Waits for the folder starting with a dot, the sign that writing has begun; a signal sent
        // earlier would not test the cleaning up. The loop also ends if the program finishes or
        // after a minute.
        while (leftovers(folder.path()).isEmpty() && process.state() == QProcess::Running && waited.elapsed() < 60000)
            QThread::msleep(2);
        // The program must still be running, otherwise there is nothing left to interrupt and the
        // checks below would mean nothing.
        ASSERT_EQ(process.state(), QProcess::Running) << "the site was written before it could be stopped";
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        // A process killed by the signal itself would count as a crash. A normal exit shows that
        // the program caught it and ended on its own.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // The shell convention for a stop by signal: 130 for SIGINT (2) and 143 for SIGTERM (15).
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                        .contains(QStringLiteral("Publication interrompue : le site n'a pas été écrit.")));
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("site"))));
        EXPECT_EQ(leftovers(folder.path()), QStringList{});
    }
}
