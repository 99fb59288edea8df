#include "data/StartupChecks.h"

#include "common/Messages.h"
#include "data/Database.h"
#include "data/ServerRows.h"
#include "data/SqliteRows.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

namespace kestrova {
namespace {

const QString kRepairAdvice = QStringLiteral("réparez-la avec un outil SQLite (sqlite3, DB Browser for SQLite)");

} // namespace

QString duplicateServoIdsSql(const Engine& engine)
{
    // A server whose table has a unique index on Id alone (the primary key of kestrova-convert's
    // tables) reads no row: the whole table would otherwise be read at every start.
    const QString uniqueIndex = engine.isServer()
        ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_index i JOIN pg_catalog.pg_attribute a "
                         "ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] WHERE i.indrelid = "
                         "'\"Donnees_Servos\"'::regclass AND a.attname = 'Id' AND i.indisunique AND i.indisvalid "
                         "AND i.indnatts = 1 AND i.indpred IS NULL AND i.indexprs IS NULL)")
        : QString();
    return QStringLiteral("SELECT \"Id\" FROM \"Donnees_Servos\" WHERE \"Id\" IS NOT NULL%1 GROUP BY \"Id\" HAVING "
                          "count(*) > 1 ORDER BY \"Id\"")
        .arg(uniqueIndex);
}

QStringList duplicateServoIds(Database& database)
{
    // In a file whose Id is the table's rowid (INTEGER PRIMARY KEY AUTOINCREMENT, as the program
    // makes it) two rows cannot share one, and the search would read the whole table for nothing:
    // only a table another tool left with a plain Id column is searched. (Asking a server for Qt's
    // handle would hand its connection over to Qt's driver: the server's query sees to it.)
    if (!database.engine().isServer()) {
        int autoIncrement = 0;
        sqlite3* file = sqliteConnection(database.handle());
        if (file
            && sqlite3_table_column_metadata(
                   file, "main", "Donnees_Servos", "Id", nullptr, nullptr, nullptr, nullptr, &autoIncrement)
                == SQLITE_OK
            && autoIncrement)
            return {};
    }
    QStringList ids;
    if (const auto rows = database.serverRows(duplicateServoIdsSql(database.engine()), {}, true)) {
        while (rows->next())
            ids.append(rows->value(0).toString());
        return ids;
    }
    QSqlQuery query = database.exec(duplicateServoIdsSql(database.engine()));
    while (query.next())
        ids.append(query.value(0).toString());
    return ids;
}

QStringList quickCheckProblems(Database& database)
{
    QSqlQuery query = database.exec(QStringLiteral("PRAGMA quick_check(5)"));
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    return problems;
}

QString damagedDatabaseWarning(const QStringList& problems)
{
    // Consultation shows what can be read, with a warning.
    return QStringLiteral("La base de données est endommagée (vérification d'intégrité : %1). Les données "
                          "s'affichent, mais elles peuvent être incomplètes : %2 ou reprenez une copie saine.")
        .arg(problems.join(QStringLiteral(" ; ")), kRepairAdvice);
}

bool databaseIsWritable(const QString& databasePath)
{
    const QFileInfo file(databasePath);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

QStringList checkDatabaseHealth(Database& database, const QString& databasePath, bool updateMode)
{
    const QStringList duplicates = duplicateServoIds(database);
    if (!duplicates.isEmpty()) {
        const QString ids = duplicates.join(QStringLiteral(", "));
        messages().error(
            QStringLiteral("La table Donnees_Servos est endommagée : plusieurs servos portent le même Id (%1). %2 "
                           "Donnez à chacun de ces servos un Id unique avec un outil SQLite (sqlite3, DB Browser "
                           "for SQLite).")
                .arg(ids,
                    updateMode ? QStringLiteral("Aucun enregistrement n'est possible tant qu'elle n'est pas réparée.")
                               : QStringLiteral("Ces servos s'affichent tous.")));
        if (updateMode)
            database.refuseWrites(
                QStringLiteral("Enregistrement refusé : plusieurs servos de la table Donnees_Servos portent le "
                               "même Id (%1) ; %2.")
                    .arg(ids, kRepairAdvice));
    }
    // The file checks are SQLite's; a server keeps its own storage sound.
    if (database.engine().isServer())
        return {};
    // Consultation checks the file in the background (BackgroundQuickCheck).
    if (!updateMode)
        return {};
    QStringList problems = quickCheckProblems(database);
    if (!problems.isEmpty()) {
        const QString found = problems.join(QStringLiteral(" ; "));
        messages().error(
            QStringLiteral("La base de données est endommagée (vérification d'intégrité : %1). Les données "
                           "s'affichent, mais elles peuvent être incomplètes et aucun enregistrement n'est possible : "
                           "%2 ou reprenez une copie saine.")
                .arg(found, kRepairAdvice));
        database.refuseWrites(QStringLiteral("Enregistrement refusé : la base de données est endommagée (%1) ; %2.")
                                  .arg(found, kRepairAdvice));
        return problems;
    }
    if (!databaseIsWritable(databasePath)) {
        const QString name = QFileInfo(databasePath).fileName();
        messages().error(
            QStringLiteral("La base de données « %1 » ne peut pas être écrite (fichier ou dossier en lecture seule) : "
                           "les modifications de cette session ne pourront pas être enregistrées. Donnez le droit "
                           "d'écriture sur le dossier et sur la base, puis relancez kestrova en mode mise à jour.")
                .arg(name));
        database.refuseWrites(
            QStringLiteral("Enregistrement impossible : la base de données « %1 » est en lecture seule "
                           "(fichier ou dossier).")
                .arg(name));
    }
    return {};
}

} // namespace kestrova
