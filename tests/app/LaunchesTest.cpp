// Outside launches: the URLs handed to the system, the configured host, silent failures.
#include "app/Launches.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Records the URLs instead of starting anything; the launch reports failure like a bare system.
class RecordedLaunches : public ::testing::Test {
protected:
    // Runs before each test. The variable is cleared so a host set in the developer's shell can't
    // change the expected URLs, and the false returned by the opener makes each recorded launch
    // take the failure path.
    void SetUp() override
    {
        qunsetenv("KESTROVA_UPDATE_HOST");
        setUrlOpener([this](const QUrl& url) {
            urls << url;
            return false;
        });
    }
    void TearDown() override
    {
        // The opener set in SetUp captures this fixture, so it must be replaced before the fixture
        // is destroyed.
        setUrlOpener({});
        qunsetenv("KESTROVA_UPDATE_HOST");
    }
    QList<QUrl> urls;
};

} // namespace

TEST_F(RecordedLaunches, DocumentationOpensTheFileOfTheFolder)
{
    QTemporaryDir folder;
    openDocumentation(folder.path());
    EXPECT_TRUE(urls.isEmpty()); // no document, nothing to start

    QFile doc(QDir(folder.path()).filePath(QStringLiteral("kestrova.doc")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    // The document stays empty: its existence is enough to trigger the launch.
    doc.close();
    openDocumentation(folder.path());
    ASSERT_EQ(urls.size(), 1);
    EXPECT_TRUE(urls[0].isLocalFile());
    // Comparing QFileInfo objects matches the files themselves, not the spelling of the two paths.
    EXPECT_EQ(QFileInfo(urls[0].toLocalFile()), QFileInfo(doc.fileName()));
}

TEST_F(RecordedLaunches, DocumentationFallsBackToTheInstalledGuide)
{
    QTemporaryDir folder;
    QTemporaryDir installed;
    const QString guide = QDir(installed.path()).filePath(QStringLiteral("kestrova.doc"));
    openDocumentation(folder.path(), guide);
    EXPECT_TRUE(urls.isEmpty()); // neither copy

    QFile installedDoc(guide);
    ASSERT_TRUE(installedDoc.open(QIODevice::WriteOnly));
    installedDoc.close();
    // Same arguments as the first call, which recorded nothing; only the existence of the
    // installed file has changed.
    openDocumentation(folder.path(), guide);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(QFileInfo(urls[0].toLocalFile()), QFileInfo(guide));

    // The working folder's own guide comes first.
    QFile ownDoc(QDir(folder.path()).filePath(QStringLiteral("kestrova.doc")));
    ASSERT_TRUE(ownDoc.open(QIODevice::WriteOnly));
    ownDoc.close();
    openDocumentation(folder.path(), guide);
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(QFileInfo(urls[1].toLocalFile()), QFileInfo(ownDoc.fileName()));
}

TEST_F(RecordedLaunches, UpdatePageOnTheConfiguredHost)
{
    // With the variable unset the default host is used; setting it afterwards changes the next
    // call, so the host is read again at each launch.
    openUpdatePage();
    qputenv("KESTROVA_UPDATE_HOST", "servos.example.org");
    openUpdatePage();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toString(), QStringLiteral("https://www.kestrova.example/derniere-version-de-kestrova/"));
    EXPECT_EQ(urls[1].toString(), QStringLiteral("https://servos.example.org/derniere-version-de-kestrova/"));
}

TEST_F(RecordedLaunches, HostThatIsNotAPlainNameFallsBackToTheDefault)
{
    // An empty value counts as unusable, just like a path, a user part, a port, a leading hyphen,
    // an empty label, a blank or another scheme.
    for (const char* host : {"", "evil.example/path", "user@host", "host:8080", "-bad.example", "a..b", "space host",
             "javascript:alert(1)"}) {
        qputenv("KESTROVA_UPDATE_HOST", host);
        EXPECT_EQ(updateHost(), QStringLiteral("www.kestrova.example")) << host;
    }
    // Accepted names may have a single label, inner hyphens, digits and capitals.
    for (const char* host : {"localhost", "kestrova-site.example", "A1.b2.C3"})
        EXPECT_TRUE(isPlainHostName(QLatin1String(host))) << host;
}
