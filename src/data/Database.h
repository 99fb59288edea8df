// The connection to the database file: opening read-only or read/write, prepared statements with
// bound values, and transactions. Every failure becomes a DatabaseError with a French text.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

namespace kestrova {

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file; never creates one. Throws DatabaseError.
    void open(const QString& path, bool readOnly);
    // Creates (or opens) a file read/write: for the demo generator and tests only.
    void create(const QString& path);
    void close();
    bool isOpen() const;
    bool isReadOnly() const { return m_readOnly; }

    // Runs one statement with bound values; throws DatabaseError.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // Runs work inside a transaction, rolled back when it throws.
    void transaction(const std::function<void()>& work);
    // Every later transaction is refused with this French reason, until the next opening (a
    // damaged database is not written to).
    void refuseWrites(const QString& reason) { m_writeRefusal = reason; }
    const QString& writeRefusal() const { return m_writeRefusal; }
    QSqlDatabase handle() const;

    // Quotes an identifier ("Flèche", "Test 1").
    static QString quote(const QString& identifier);

private:
    void openWith(const QString& path, const QString& options);

    QString m_connectionName;
    bool m_readOnly = false;
    QString m_writeRefusal;
};

} // namespace kestrova
