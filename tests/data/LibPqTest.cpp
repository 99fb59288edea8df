#include "data/LibPq.h"

#include <gtest/gtest.h>

using namespace kestrova;

TEST(LibPq, LibraryThatCannotBeLoadedGivesTheReason)
{
    // Absent, or present without libpq's functions.
    for (const auto& [name, version] : {std::pair{"kestrova-no-such-library", 5}, std::pair{"sqlite3", 0}}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_EQ(loadLibPq(QString::fromLatin1(name), version, error), nullptr);
        EXPECT_TRUE(error.startsWith(QStringLiteral("La bibliothèque PostgreSQL (libpq) est introuvable : ")))
            << error.toStdString();
        EXPECT_GT(error.size(), 55);
    }
}

TEST(LibPq, SystemLibraryIsLoadedOnce)
{
    QString error;
    const LibPq* functions = loadLibPq(error);
    ASSERT_NE(functions, nullptr) << error.toStdString();
    EXPECT_EQ(&libpq(), functions);
    EXPECT_EQ(functions->status(nullptr), CONNECTION_BAD);
}
