/*
 * Runs a private PostgreSQL server in a temporary folder for tests. The constructor finds the
 * programs, creates the cluster with initdb and starts it; the destructor stops it if it runs.
 * External programs other than pg_config go through run(), which switches to the postgres user
 * when the process is root and leaves the failure text in m_error. enableTls() makes certificates
 * and restarts the server with them, while runSql(), createDatabase() and copyOf() need a started
 * server.
 */
#include "PostgresServer.h"

#include "common/Errors.h"
#include "data/Database.h"
#include "data/DatabaseCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace kestrova::test {
namespace {

bool isRoot()
{
    return ::geteuid() == 0;
}

// Gives the folder to the postgres user when running as root (initdb refuses to run as root).
bool handOver(const QString& path, QString& error)
{
    // An ordinary user already owns what it created, so there is nothing to change.
    if (!isRoot())
        return true;
    const passwd* user = ::getpwnam("postgres");
    if (!user) {
        error = QStringLiteral("l'utilisateur postgres n'existe pas");
        return false;
    }
    if (::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) != 0) {
        error = QStringLiteral("chown de %1 impossible").arg(path);
        return false;
    }
    return true;
}

} // namespace

// Collects candidate folders, the one pg_config names first, then Debian's from the newest version
// down, and returns the first that holds both initdb and pg_ctl, or a null string.
QString PostgresServer::programFolder()
{
    QStringList candidates;
    const QString configured = QStandardPaths::findExecutable(QStringLiteral("pg_config"));
    if (!configured.isEmpty()) {
        QProcess config;
        config.start(configured, {QStringLiteral("--bindir")});
        if (config.waitForFinished(5000))
            candidates.append(QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed());
    }
    // Debian keeps the server programs out of PATH, one folder per major version.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList majors = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so 16 comes before 9; as text 9 would win. A name that isn't a number
    // counts as 0 and goes last.
    std::sort(majors.begin(), majors.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& major : majors)
        candidates.append(versions.filePath(major + QStringLiteral("/bin")));
    for (const QString& folder : candidates) {
        if (QFile::exists(folder + QStringLiteral("/initdb")) && QFile::exists(folder + QStringLiteral("/pg_ctl")))
            return folder;
    }
    return QString();
}

bool PostgresServer::required()
{
    return qEnvironmentVariable("KESTROVA_REQUIRE_FIXTURES") == QLatin1String("1");
}

PostgresServer::PostgresServer(bool durable)
    : m_dir(QDir::tempPath() + QStringLiteral("/kestrova-pg-XXXXXX")), m_durable(durable)
{
    m_bin = programFolder();
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("initdb et pg_ctl introuvables (paquet postgresql)");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("dossier temporaire impossible");
        return;
    }
    // The socket's name only has to be unique in this folder; on the loopback the port must not be
    // another program's, which the process id makes likely.
    m_port = 40000 + int(QCoreApplication::applicationPid() % 20000);
    m_data = m_dir.filePath(QStringLiteral("data"));
    // Must come before initdb, which as root runs as postgres and has to write in this folder.
    if (!handOver(m_dir.path(), m_error))
        return;
    // Trust authentication is why the URLs built below carry no password. The C locale makes
    // sorting independent of the machine's settings.
    if (!run(m_bin + QStringLiteral("/initdb"),
            {QStringLiteral("-D"), m_data, QStringLiteral("--auth=trust"), QStringLiteral("-U"), superuser(),
                QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                QStringLiteral("--no-sync")}))
        return;
    start();
}

PostgresServer::~PostgresServer()
{
    if (m_running)
        stop();
}

// Runs a program to its end with the input on its standard input. True only if it started,
// finished within two minutes without crashing, and returned 0.
bool PostgresServer::run(const QString& program, const QStringList& arguments, const QString& input)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    // Both output streams are merged so that the error message below holds whatever the program
    // printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (isRoot())
        process.start(QStringLiteral("runuser"),
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    else
        process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        m_error = QStringLiteral("%1 ne démarre pas").arg(program);
        return false;
    }
    if (!input.isEmpty())
        process.write(input.toUtf8());
    // Gives the program its end of input; psql, which reads its script there, would otherwise keep
    // waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 a échoué : %2")
                      .arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool PostgresServer::start()
{
    QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1").arg(m_dir.path()).arg(m_port);
    // Trades survival of a crash for speed, unless the caller asked for a durable server.
    if (!m_durable)
        options += QStringLiteral(" -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    // Added only once enableTls() has made the files, because the server refuses to start with ssl
    // on and no certificate.
    if (m_tls)
        options += QStringLiteral(" -c ssl=on -c ssl_cert_file=%1 -c ssl_key_file=%2")
                       .arg(m_dir.filePath(QStringLiteral("server.crt")), m_dir.filePath(QStringLiteral("server.key")));
    // With -w, pg_ctl returns when the server is ready or has failed, so callers may connect at
    // once. The options travel as one argument, which pg_ctl hands on to the server.
    m_running = run(m_bin + QStringLiteral("/pg_ctl"),
        {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-D"), m_data, QStringLiteral("-l"),
            m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options});
    return m_running;
}

// Makes a test authority, then a server key and request, then a certificate signed by that
// authority, and restarts the server. Returns the authority's certificate for clients to verify
// against, or a null string on failure.
QString PostgresServer::enableTls()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        m_error = QStringLiteral("openssl introuvable (paquet openssl)");
        return QString();
    }
    const auto file = [this](const char* name) { return m_dir.filePath(QLatin1String(name)); };
    // The names a client may connect by, given to the signing step through -extfile; a client that
    // checks the host name needs its own listed here.
    QFile names(file("names.cnf"));
    if (!names.open(QIODevice::WriteOnly) || names.write("subjectAltName = DNS:localhost, IP:127.0.0.1\n") < 0
        || !names.flush())
        return QString();
    names.close();
    handOver(names.fileName(), m_error);
    // Run as the server's user: the server reads its key only when it owns it, mode 600.
    if (!run(openssl,
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", file("ca.key"), "-out", file("ca.crt"),
                "-days", "2", "-subj", "/CN=kestrova test authority"})
        || !run(openssl,
            {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", file("server.key"), "-out", file("server.csr"), "-subj",
                "/CN=localhost"})
        || !run(openssl,
            {"x509", "-req", "-in", file("server.csr"), "-CA", file("ca.crt"), "-CAkey", file("ca.key"),
                "-CAcreateserial", "-out", file("server.crt"), "-days", "2", "-extfile", names.fileName()}))
        return QString();
    QFile::setPermissions(file("server.key"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Set before the restart, since start() reads it to add the ssl options.
    m_tls = true;
    if ((m_running && !stop()) || !start())
        return QString();
    return file("ca.crt");
}

// The fast mode disconnects clients instead of waiting for them to leave. If stopping fails,
// m_running stays true and the destructor tries again.
bool PostgresServer::stop()
{
    const bool stopped = run(m_bin + QStringLiteral("/pg_ctl"),
        {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"),
            QStringLiteral("-D"), m_data});
    m_running = !stopped;
    return stopped;
}

// A folder as host means the Unix socket that start() places there with -k; the port is part of
// the socket's file name.
QString PostgresServer::url(const QString& database, const QString& user) const
{
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4").arg(user, database, m_dir.path()).arg(m_port);
}

// The port is the caller's choice, so the URL can also lead to a relay on the loopback, such as
// LatencyProxy.
QString PostgresServer::tcpUrl(const QString& database, int port, const QString& user) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(port).arg(database);
}

// ON_ERROR_STOP makes psql return an error code at the first failing statement; without it a
// broken script could still count as success. -X ignores the user's own psql settings.
bool PostgresServer::runSql(const QString& database, const QString& sql)
{
    return run(m_bin + QStringLiteral("/psql"),
        {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
            QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"),
            superuser(), QStringLiteral("-d"), database},
        sql);
}

// Connects to the postgres database, as the new one doesn't exist yet. template0 accepts an
// encoding other than the template's own, and the quotes keep the name's case.
bool PostgresServer::createDatabase(const QString& name)
{
    return runSql(QStringLiteral("postgres"),
        QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0;").arg(name));
}

// Creates the database, fills it from the SQLite file and returns its socket URL. A name already
// taken fails at creation, before the file is opened.
QString PostgresServer::copyOf(const QString& sqliteFile, const QString& database)
{
    if (!createDatabase(database))
        return QString();
    try {
        Database source;
        source.open(sqliteFile, true);
        Database destination;
        destination.openServer(ServerAddress::parse(url(database)), false);
        copyDatabase(source, destination, false);
    } catch (const AppError& error) {
        // An AppError becomes m_error and a null string, like the other failures; the database
        // created above isn't dropped here.
        m_error = error.message();
        return QString();
    }
    return url(database);
}

} // namespace kestrova::test
