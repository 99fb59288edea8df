#include "data/ServerAddress.h"

#include "common/Errors.h"

#include <gtest/gtest.h>

using namespace kestrova;

struct AddressCase {
    const char* url;
    const char* user;
    const char* host;
    int port;
    const char* database;
    const char* shown;
};

TEST(ServerAddress, ReadsLibpqUris)
{
    const AddressCase cases[] = {
        {"postgresql://club@db.example.org:5433/servos", "club", "db.example.org", 5433, "servos",
            "postgresql://club@db.example.org:5433/servos"},
        {"postgresql://club:s%40cret@db.example.org/servos", "club", "db.example.org", -1, "servos",
            "postgresql://club@db.example.org/servos"},
        {"postgres:///servos?host=/run/postgresql&port=5432", "", "/run/postgresql", 5432, "servos",
            "postgresql:///servos?host=/run/postgresql&port=5432"},
        {"postgresql://%2Ftmp%2Fpg/club%20b", "", "/tmp/pg", -1, "club b", "postgresql:///club%20b?host=/tmp/pg"},
        {"postgresql://[::1]:6000/servos?sslmode=require", "", "::1", 6000, "servos",
            "postgresql://[::1]:6000/servos?sslmode=require"},
        {"postgresql://h/x?dbname=servos&user=lecteur", "lecteur", "h", -1, "servos", "postgresql://lecteur@h/servos"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.url);
        const ServerAddress address = ServerAddress::parse(QString::fromUtf8(c.url));
        EXPECT_EQ(address.user, QString::fromUtf8(c.user));
        EXPECT_EQ(address.host, QString::fromUtf8(c.host));
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.databaseName, QString::fromUtf8(c.database));
        EXPECT_EQ(address.displayText(), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(ServerAddress::parse("postgresql://club:s%40cret@h/servos").password, "s@cret");
}

TEST(ServerAddress, LocalHostsAreTheSocketsAndTheLoopback)
{
    for (const char* host : {"", "/run/postgresql", "@abstract", "localhost", "LOCALHOST", "db.localhost", "127.0.0.1",
             "127.1.2.3", "::1", "0:0:0:0:0:0:0:1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(ServerAddress::isLocalHost(QString::fromUtf8(host))) << host;
    for (const char* host : {"club.example.org", "localhost.example.org", "192.0.2.2", "10.0.0.1", "128.0.0.1", "::2",
             "fe80::1%eth0", "::ffff:192.0.2.2", "127.0.0.1.example.org"})
        EXPECT_FALSE(ServerAddress::isLocalHost(QString::fromUtf8(host))) << host;
}

// A host given through "?host=" may hold what ends a host in the shown form: escaped there, the
// shown address reads back as the same server, user and database, never as another one.
TEST(ServerAddress, ShownHostIsEscapedAndReadsBackAsTheSameAddress)
{
    const AddressCase cases[] = {
        {"postgresql:///servos?host=serveur.club/autre%23", "", "serveur.club/autre#", -1, "servos",
            "postgresql://serveur.club%2Fautre%23/servos"},
        {"postgresql://lecteur@/servos?host=pirate%40serveur", "lecteur", "pirate@serveur", -1, "servos",
            "postgresql://lecteur@pirate%40serveur/servos"},
        {"postgresql:///servos?host=/tmp/a%23b%40c%26port%3D1", "", "/tmp/a#b@c&port=1", -1, "servos",
            "postgresql:///servos?host=/tmp/a%23b%40c%26port%3D1"},
        {"postgresql:///servos?host=fe80::1%25eth0&port=5433", "", "fe80::1%eth0", 5433, "servos",
            "postgresql://[fe80::1%25eth0]:5433/servos"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.url);
        const ServerAddress address = ServerAddress::parse(QString::fromUtf8(c.url));
        EXPECT_EQ(address.host, QString::fromUtf8(c.host));
        EXPECT_EQ(address.displayText(), QString::fromUtf8(c.shown));
        const ServerAddress shown = ServerAddress::parse(address.displayText());
        EXPECT_EQ(shown.user, QString::fromUtf8(c.user));
        EXPECT_EQ(shown.host, QString::fromUtf8(c.host));
        EXPECT_EQ(shown.port, c.port);
        EXPECT_EQ(shown.databaseName, QString::fromUtf8(c.database));
    }
}

TEST(ServerAddress, RefusesOtherFormsWithoutShowingThePassword)
{
    const char* refused[] = {
        "postgresql://club:secret@h:99999/servos", // port out of range
        "postgresql://club:secret@h1,h2/servos", // several servers
        "postgresql://club:secret@h", // no database
        "postgresql://club:secret@h/servos?options=-c%20default_transaction_read_only%3Doff",
        "postgresql://club:secret@h/servos?sslmode=a'b",
        "postgresql://club:secret/servos", // a password where the port goes
        "mysql://club:secret@h/servos",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        try {
            ServerAddress::parse(QString::fromUtf8(url));
            ADD_FAILURE() << "accepted";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.message().startsWith("Adresse de base de données incorrecte")) << error.what();
            EXPECT_FALSE(error.message().contains("secret")) << error.what();
        }
    }
}
