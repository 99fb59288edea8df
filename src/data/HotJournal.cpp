#include "data/HotJournal.h"

#include "common/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtEndian>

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

// The rollback journal's header: its magic, then big-endian 32-bit numbers of which the
// database's size in pages when the save began, and its page size.
const QByteArray kJournalMagic = QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
constexpr int kJournalOriginalPages = 16;
constexpr int kJournalPageSize = 24;
constexpr int kJournalHeaderSize = 28;
// The database file's header: its page size (big-endian 16 bits, 1 for 65 536).
constexpr int kFilePageSize = 16;
constexpr int kFileHeaderSize = 100;

quint32 bigEndian32(const QByteArray& bytes, int offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

QByteArray headOf(const QString& path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// Why the journal cannot be the database's; empty when it may be.
QString journalMismatch(const QString& databasePath)
{
    const QByteArray journal = headOf(journalPath(databasePath), kJournalHeaderSize);
    // A journal without its magic is not replayed: SQLite passes it over.
    if (journal.size() < kJournalHeaderSize || !journal.startsWith(kJournalMagic))
        return {};
    const quint32 journalPageSize = bigEndian32(journal, kJournalPageSize);
    const quint32 originalPages = bigEndian32(journal, kJournalOriginalPages);
    const QByteArray file = headOf(databasePath, kFileHeaderSize);
    quint32 filePageSize = journalPageSize;
    if (file.size() == kFileHeaderSize) {
        const quint32 stored = qFromBigEndian<quint16>(file.constData() + kFilePageSize);
        filePageSize = stored == 1 ? 65536 : stored;
    }
    if (filePageSize != journalPageSize)
        return QStringLiteral("pages de %1 octets dans le journal, de %2 octets dans la base")
            .arg(journalPageSize)
            .arg(filePageSize);
    const qint64 filePages = filePageSize == 0 ? 0 : QFileInfo(databasePath).size() / filePageSize;
    if (originalPages > filePages)
        return QStringLiteral("le journal est celui d'une base de %1 pages, le fichier n'en compte que %2")
            .arg(originalPages)
            .arg(filePages);
    return {};
}

} // namespace

void refuseForeignJournal(const QString& databasePath)
{
    const QString mismatch = journalMismatch(databasePath);
    if (mismatch.isEmpty())
        return;
    throw DatabaseError(
        QStringLiteral(
            "Le journal « %1 » trouvé à côté de la base « %2 » n'est pas celui de cette base (%3) : l'annuler "
            "l'endommagerait. La base et le journal sont laissés tels quels. Si ce journal vient d'une autre "
            "base, déplacez-le hors du dossier de travail (gardez-le avec la base dont il vient), puis "
            "relancez kestrova.")
            .arg(QFileInfo(journalPath(databasePath)).fileName(), QFileInfo(databasePath).fileName(), mismatch));
}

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
