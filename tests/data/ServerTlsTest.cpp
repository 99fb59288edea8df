// The shared database over TLS: the test's own server with a certificate the test makes, reached
// with sslmode=require (encrypted, certificate not checked) and verify-full (the certificate
// checked against the club's authority and the server's name); an authority that did not sign
// the server's certificate is refused with the usual French message.
#include "PostgresServer.h"
#include "TestSupport.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/ServerRows.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using test::PostgresServer;

namespace {

// libpq's own variable for the authority's certificate (the default is ~/.postgresql/root.crt).
class RootCertificate {
public:
    explicit RootCertificate(const QString& file) { qputenv("PGSSLROOTCERT", QFile::encodeName(file)); }
    ~RootCertificate() { qunsetenv("PGSSLROOTCERT"); }
};

// The test's own server, with TLS on and the club's copy of the demo database.
class ServerTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        KESTROVA_REQUIRE_SERVER(server);
        authority = server.enableTls();
        if (authority.isEmpty() && !PostgresServer::required())
            GTEST_SKIP() << qPrintable(server.error());
        ASSERT_FALSE(authority.isEmpty()) << qPrintable(server.error());
        ASSERT_FALSE(server.copyOf(folder.file(kDatabaseFileName), "club").isEmpty()) << qPrintable(server.error());
    }

    PostgresServer server;
    QString authority;
    test::WorkingFolder folder{true, 4};
};

} // namespace

TEST_F(ServerTls, RequireAndVerifyFullConnectEncrypted)
{

    const RootCertificate trusted(authority);
    for (const QString& address : {QStringLiteral("postgresql://postgres@127.0.0.1:%1/club?sslmode=require"),
             QStringLiteral("postgresql://postgres@localhost:%1/club?sslmode=verify-full"),
             QStringLiteral("postgresql://postgres@127.0.0.1:%1/club?sslmode=verify-full"),
             // Another machine's name (reached on the loopback address): encrypted, nothing to tell.
             QStringLiteral("postgresql://postgres@club.example.org:%1/club?sslmode=require&hostaddr=127.0.0.1")}) {
        const QString url = address.arg(server.port());
        SCOPED_TRACE(qPrintable(url));
        RecordingMessages recorder;
        DataModule data;
        data.openAll(folder.path(), DataModule::Mode::Consultation, url);
        EXPECT_GT(data.ADOQueryFiltre().recordCount(), 0);
        EXPECT_FALSE(data.isClearTextToAnotherMachine());
        EXPECT_TRUE(recorder.entries.isEmpty()) << qPrintable(recorder.texts().join('\n'));
        EXPECT_FALSE(data.databaseLine().contains("non chiffrée"));
        const auto encrypted
            = data.ADOConnectionServos().serverRows("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
        ASSERT_TRUE(encrypted && encrypted->next());
        EXPECT_TRUE(encrypted->value(0).toBool());
    }
}

TEST_F(ServerTls, AnUnknownAuthorityIsRefused)
{
    // Another authority, which signed nothing of this server's.
    QTemporaryDir elsewhere;
    const QString stranger = elsewhere.filePath("autre.crt");
    QProcess openssl;
    openssl.start(QStandardPaths::findExecutable("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", elsewhere.filePath("autre.key"), "-out", stranger,
            "-days", "2", "-subj", "/CN=another authority"});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().constData();

    const RootCertificate untrusted(stranger);
    DataModule data;
    QString message;
    try {
        data.openAll(folder.path(), DataModule::Mode::Consultation,
            QStringLiteral("postgresql://postgres@localhost:%1/club?sslmode=verify-full").arg(server.port()));
    } catch (const AppError& error) {
        message = error.message();
    }
    EXPECT_TRUE(message.startsWith("Connexion impossible à la base de données")) << qPrintable(message);
    EXPECT_TRUE(message.contains("certificate")) << qPrintable(message);
}
