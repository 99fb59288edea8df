// A real PostgreSQL server for one test or benchmark: a fresh cluster in a temporary folder
// (initdb, trust authentication), listening on a Unix socket in that folder and on 127.0.0.1 (so
// that a proxy may stand between), stopped and removed with the object. As root the server
// programs run as the "postgres" user.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kestrova::test {

class PostgresServer {
public:
    // Starts the server; on failure isRunning() is false and error() says why.
    explicit PostgresServer(bool durable = false);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // The folder of initdb and pg_ctl; empty when the server package is absent.
    static QString programFolder();
    // True when tests must fail rather than skip without a server (KESTROVA_REQUIRE_FIXTURES=1).
    static bool required();

    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }
    QString socketFolder() const { return m_dir.path(); }
    int port() const { return m_port; }
    // The server's superuser.
    static QString superuser() { return QStringLiteral("postgres"); }

    // postgresql:///name?host=<socket folder>&port=N, as user (the superuser by default).
    QString url(const QString& database, const QString& user = superuser()) const;
    // postgresql://user@127.0.0.1:port/name: through TCP, on the server's port or a proxy's.
    QString tcpUrl(const QString& database, int port, const QString& user = superuser()) const;
    // Runs SQL as the superuser on a database (by psql); false with error() set on failure.
    bool runSql(const QString& database, const QString& sql);
    // Creates an empty UTF-8 database.
    bool createDatabase(const QString& name);
    // Creates the database and copies kestrova's tables of a SQLite file into it; returns its
    // URL, empty with error() set on failure.
    QString copyOf(const QString& sqliteFile, const QString& database);
    // Makes a certificate authority and a server certificate for 127.0.0.1 and localhost (openssl)
    // and restarts the server with TLS on; returns the authority's certificate file, for a
    // client's sslrootcert, empty with error() set on failure.
    QString enableTls();
    // Stops the server (fast: sessions are cut) and starts it again, for lost-connection tests.
    bool stop();
    bool start();

private:
    bool run(const QString& program, const QStringList& arguments, const QString& input = QString());

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_data;
    int m_port = 0;
    bool m_durable = false;
    bool m_tls = false;
    bool m_running = false;
    QString m_error;
};

} // namespace kestrova::test

// In a GoogleTest test: skips (or fails under KESTROVA_REQUIRE_FIXTURES=1) without a server.
#define KESTROVA_REQUIRE_SERVER(server)                                                                                \
    do {                                                                                                               \
        if (!(server).isRunning()) {                                                                                   \
            if (kestrova::test::PostgresServer::required())                                                            \
                FAIL() << "Serveur PostgreSQL indisponible : " << qPrintable((server).error());                        \
            GTEST_SKIP() << "Serveur PostgreSQL indisponible : " << qPrintable((server).error());                      \
        }                                                                                                              \
    } while (false)

// The same in a Qt Test slot.
#define KESTROVA_QREQUIRE_SERVER(server)                                                                               \
    do {                                                                                                               \
        if (!(server).isRunning()) {                                                                                   \
            if (kestrova::test::PostgresServer::required())                                                            \
                QFAIL(qPrintable("Serveur PostgreSQL indisponible : " + (server).error()));                            \
            QSKIP(qPrintable("Serveur PostgreSQL indisponible : " + (server).error()));                                \
        }                                                                                                              \
    } while (false)
