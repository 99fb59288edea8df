// The README's "Shared database" steps, run as written on a server started by the test: the club's
// database, the roles of its SQL block, the conversion by the owner, then kestrova as a modeller
// (reads only) and as a maintainer (writes servos and points).
#include "PostgresServer.h"
#include "TestSupport.h"
#include "common/Errors.h"
#include "data/DataModule.h"
#include "data/DatabaseCopy.h"
#include "data/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// The ```sql blocks of the README's "Shared database" section, without their indentation.
QString guideSql()
{
    QFile readme(QStringLiteral(KESTROVA_SOURCE_DIR) + "/README.md");
    if (!readme.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf("## Shared database");
    if (start < 0)
        return QString();
    const qsizetype end = text.indexOf("\n## ", start + 1);
    const QString section = text.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression block(
        QStringLiteral("```sql\\n(.*?)\\n\\s*```"), QRegularExpression::DotMatchesEverythingOption);
    QString sql;
    for (auto match = block.globalMatch(section); match.hasNext();) {
        for (const QString& line : match.next().captured(1).split('\n'))
            sql += line.trimmed() + '\n';
    }
    return sql;
}

} // namespace

TEST(SharedDatabaseGuide, EveryStepOfTheReadmeWorks)
{
    test::PostgresServer server;
    KESTROVA_REQUIRE_SERVER(server);
    test::WorkingFolder folder(true, 6);

    // 1. The club's database.
    ASSERT_TRUE(server.createDatabase("club")) << qPrintable(server.error());
    // 2. The roles.
    const QString roles = guideSql();
    ASSERT_TRUE(roles.contains("CREATE ROLE lecteur")) << qPrintable(roles);
    ASSERT_TRUE(server.runSql("club", roles)) << qPrintable(server.error());
    // 3. The club's file converted by the owner of the tables.
    {
        Database file;
        file.open(folder.file(kDatabaseFileName), true);
        Database club;
        club.openServer(ServerAddress::parse(server.url("club", "proprietaire")), false);
        copyDatabase(file, club, false);
    }
    // 4. kestrova as a modeller: the servos are there; even update mode cannot write.
    DataModule modeller;
    modeller.openAll(folder.path(), DataModule::Mode::Consultation, server.url("club", "lecteur"));
    EXPECT_GT(modeller.ADOQueryFiltre().recordCount(), 0);
    DataModule modellerUpdating;
    modellerUpdating.openAll(folder.path(), DataModule::Mode::Update, server.url("club", "lecteur"));
    Dataset& readOnly = modellerUpdating.ADOQueryFiltre();
    readOnly.edit();
    readOnly.setText("Servo", "Interdit");
    try {
        readOnly.post();
        ADD_FAILURE() << "a modeller wrote";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains("permission denied")) << error.what();
    }

    // ... and as a maintainer: a servo changed, a servo and a point added.
    DataModule maintainer;
    maintainer.openAll(folder.path(), DataModule::Mode::Update, server.url("club", "jean"));
    Dataset& servos = maintainer.ADOQueryFiltre();
    const int count = servos.recordCount();
    servos.edit();
    servos.setText("Commentaires_testeur", "Revu par Jean");
    servos.post();
    servos.append();
    servos.setText("Servo", "Nouveau J-1");
    servos.setText("V1", "6");
    servos.post();
    EXPECT_GT(servos.value("Id").toInt(), 0);
    Dataset& points = maintainer.measurementList(1);
    points.append();
    points.setText("Couple", "1000");
    points.post();

    DataModule check;
    check.openAll(folder.path(), DataModule::Mode::Update, server.url("club", "lecteur"));
    EXPECT_EQ(check.ADOQueryFiltre().recordCount(), count + 1);
    QSqlQuery query = check.ADOConnectionServos().exec(
        "SELECT COUNT(*) FROM \"Donnees_Mesures\" WHERE \"Id\" = ?", {servos.value("Id")});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}
