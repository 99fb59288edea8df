/*
 * Checks the run-time loading of libpq: a failed load returns null with a French reason, a
 * successful one yields a function table that the whole program shares.
 */
#include "data/LibPq.h"

#include <gtest/gtest.h>

using namespace kestrova;

TEST(LibPq, LibraryThatCannotBeLoadedGivesTheReason)
{
    const QString prefix = QStringLiteral("La bibliothèque PostgreSQL (libpq) est introuvable : ");
    struct Case {
        const char* name;
        int version;
        QString reason; // empty: the system's own words
    };
    const Case cases[] = {
        {"kestrova-no-such-library", 5, {}},
        {"sqlite3", 0, QStringLiteral("la fonction PQclear est absente de « ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // The first name fails at loading; the second loads but lacks PQclear, so the symbol check
        // is what refuses it.
        EXPECT_EQ(loadLibPq(QString::fromLatin1(c.name), c.version, error), nullptr);
        EXPECT_TRUE(error.startsWith(prefix + c.reason)) << error.toStdString();
        EXPECT_GT(error.size(), prefix.size() + c.reason.size() + 5) << error.toStdString();
    }
}

TEST(LibPq, SystemLibraryIsLoadedOnce)
{
    QString error;
    const LibPq* functions = loadLibPq(error);
    ASSERT_NE(functions, nullptr) << error.toStdString();
    EXPECT_EQ(&libpq(), functions);
    // PQstatus accepts a null connection, so this proves the pointer callable without a server.
    EXPECT_EQ(functions->status(nullptr), CONNECTION_BAD);
}
