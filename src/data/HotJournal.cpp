#include "data/HotJournal.h"

#include "common/Errors.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <optional>

namespace kestrova {
namespace {

constexpr int kSqliteBusy = 5;

// Opens the file read/write and reads its schema: SQLite rolls a hot journal back on the first
// read of a connection that may write. Empty on success, else the engine's error.
std::optional<QSqlError> readWithWriteAccess(const QString& databasePath)
{
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<QSqlError> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open()) {
            failure = db.lastError();
        } else {
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                failure = probe.lastError();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

} // namespace

QString journalPath(const QString& databasePath)
{
    return databasePath + QStringLiteral("-journal");
}

void recoverInterruptedSave(const QString& databasePath)
{
    const QFileInfo journal(journalPath(databasePath));
    if (!journal.exists() || journal.size() == 0)
        return;
    const std::optional<QSqlError> failure = readWithWriteAccess(databasePath);
    // A live update session holds its journal: the usual opening reports the lock.
    if (!failure || (failure->nativeErrorCode().toInt() & 0xFF) == kSqliteBusy)
        return;
    throw DatabaseError(
        QStringLiteral(
            "Une session de mise à jour a été interrompue pendant un enregistrement : le journal « %1 » doit "
            "être annulé pour retrouver les dernières données enregistrées, mais le dossier de travail ou la "
            "base ne peut pas être écrit. Donnez le droit d'écriture sur le dossier et sur la base, puis "
            "relancez kestrova : il rétablit lui-même le dernier état enregistré. Ne supprimez pas le "
            "journal : la base serait endommagée. [SQLite : %2]")
            .arg(journal.fileName(), failure->databaseText().isEmpty() ? failure->text() : failure->databaseText()));
}

} // namespace kestrova
