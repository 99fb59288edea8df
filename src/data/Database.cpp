#include "data/Database.h"

#include "common/Errors.h"
#include "data/HotJournal.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

namespace kestrova {
namespace {

// French words for the engine's common refusals; the engine's own text follows them, for support.
QString frenchCause(const QSqlError& error, const QString& engineText)
{
    bool numeric = false;
    const int primary = error.nativeErrorCode().toInt(&numeric) & 0xFF;
    const auto is = [&](int code, const char* text) {
        return (numeric && primary == code) || engineText.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (is(5, "database is locked") || is(6, "database table is locked"))
        return QStringLiteral("la base est verrouillée par un autre programme (une autre session de mise à jour ou un outil "
                              "SQLite) ; réessayez quand il l'aura libérée");
    if (is(26, "file is not a database"))
        return QStringLiteral("le fichier n'est pas une base de données SQLite");
    if (is(11, "malformed"))
        return QStringLiteral("la base de données est endommagée ; réparez-la avec un outil SQLite ou reprenez une copie saine");
    if (is(8, "readonly database"))
        return QStringLiteral("la base de données ne peut pas être écrite (fichier ou dossier en lecture seule)");
    return QString();
}

QString failure(const QString& what, const QSqlError& error)
{
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString cause = frenchCause(error, detail);
    return QStringLiteral("Erreur de la base de données (%1) : %2")
        .arg(what, cause.isEmpty() ? detail : QStringLiteral("%1. [SQLite : %2]").arg(cause, detail));
}

} // namespace

Database::Database() : m_connectionName(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::openWith(const QString& path, const QString& options)
{
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName) ? QSqlDatabase::database(m_connectionName, false)
                                                               : QSqlDatabase::addDatabase("QSQLITE", m_connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(options);
    if (!db.open())
        throw DatabaseError(failure(QStringLiteral("ouverture de « %1 »").arg(QFileInfo(path).fileName()), db.lastError()));
    // Reading the schema forces SQLite to look at the file: a file that is not a database fails here.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError error = probe.lastError();
        probe = QSqlQuery();
        db.close();
        throw DatabaseError(failure(QStringLiteral("lecture de « %1 »").arg(QFileInfo(path).fileName()), error));
    }
}

void Database::open(const QString& path, bool readOnly)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DatabaseError(QStringLiteral("Base de données introuvable : « %1 » est absent du dossier de travail.")
                                .arg(info.fileName()));
    m_readOnly = readOnly;
    m_writeRefusal.clear();
    if (readOnly)
        recoverInterruptedSave(path);
    openWith(path, readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                            : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
}

void Database::create(const QString& path)
{
    m_readOnly = false;
    openWith(path, QString());
}

void Database::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values)
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Erreur de la base de données : la connexion est fermée."));
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(failure(QStringLiteral("requête"), query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(failure(QStringLiteral("requête"), query.lastError()));
    return query;
}

void Database::transaction(const std::function<void()>& work)
{
    if (!m_writeRefusal.isEmpty())
        throw DatabaseError(m_writeRefusal);
    QSqlDatabase db = handle();
    if (!db.transaction())
        throw DatabaseError(failure(QStringLiteral("transaction"), db.lastError()));
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        throw DatabaseError(failure(QStringLiteral("enregistrement"), error));
    }
}

QString Database::quote(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(u'"', QLatin1String("\"\""));
    return u'"' + inner + u'"';
}

} // namespace kestrova
