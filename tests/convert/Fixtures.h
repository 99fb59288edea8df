// The public Access files of the fixture folder (../shared/fixtures/access from the project's
// root, or KESTROVA_FIXTURES), and the kestrova-convert command the tests run.
#pragma once

#include "common/Errors.h"
#include "data/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QString>

#include <functional>

namespace kestrova::test {

// Empty when the folder is absent.
inline QString accessFixtureFolder()
{
    QString folder = qEnvironmentVariable("KESTROVA_FIXTURES");
    if (folder.isEmpty())
        folder = QDir(QStringLiteral(KESTROVA_TEST_DIR)).filePath(QStringLiteral("../../../shared/fixtures/access"));
    return QFileInfo(folder).isDir() ? QDir(folder).canonicalPath() : QString();
}

// CI sets KESTROVA_REQUIRE_FIXTURES=1: an absent folder is then a failure, never a skip.
inline bool fixturesRequired()
{
    return qEnvironmentVariable("KESTROVA_REQUIRE_FIXTURES") == QLatin1String("1");
}

inline QString fixturesAbsentText()
{
    return QStringLiteral("the Access fixture folder ../shared/fixtures/access (or KESTROVA_FIXTURES) is absent");
}

inline QString accessFixture(const QString& name)
{
    return QDir(accessFixtureFolder()).filePath(name);
}

inline QString converterCommand()
{
    return QStringLiteral(KESTROVA_CONVERT_EXE);
}

inline QByteArray fileHash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result();
}

// A SQLite source large enough that its conversion lasts a while (a second or so).
inline QString largeSqliteSource(const QString& folder)
{
    const QString path = QDir(folder).filePath("grande.sqlite");
    Database database;
    database.create(path);
    database.exec("CREATE TABLE Mesures (Id INTEGER, Couple DOUBLE, Note VARCHAR(40))");
    database.transaction([&] {
        QSqlQuery insert(database.handle());
        insert.prepare("INSERT INTO Mesures VALUES (?, ?, ?)");
        for (int i = 0; i < 300000; ++i) {
            insert.bindValue(0, i);
            insert.bindValue(1, i * 0.5);
            insert.bindValue(2, QStringLiteral("point %1").arg(i));
            insert.exec();
        }
    });
    return path;
}

// The message of the AppError that work throws; "no error" when it throws none.
inline QString thrownMessage(const std::function<void()>& work)
{
    try {
        work();
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

} // namespace kestrova::test

// In a GoogleTest: skips, or fails under KESTROVA_REQUIRE_FIXTURES=1, when the folder is absent.
#define KESTROVA_NEED_ACCESS_FIXTURES()                                                                                \
    do {                                                                                                               \
        if (kestrova::test::accessFixtureFolder().isEmpty()) {                                                         \
            if (kestrova::test::fixturesRequired())                                                                    \
                FAIL() << kestrova::test::fixturesAbsentText().toStdString();                                          \
            GTEST_SKIP() << kestrova::test::fixturesAbsentText().toStdString();                                        \
        }                                                                                                              \
    } while (false)
