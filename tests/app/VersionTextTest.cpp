// Version texts: the system version layout and the database version line.
#include "app/VersionText.h"

#include "TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace kestrova;

// Blanks are compared exactly: three after the name, three before the bracket and five after the
// comma. Major and minor are joined by a point without padding, so 5 and 1 give "5.1".
TEST(SystemVersionText, KeepsTheBlanksOfTheLayout)
{
    EXPECT_EQ(systemVersionText({QStringLiteral("Windows"), 5, 1, 2600, QStringLiteral("Service Pack 3")}),
        QStringLiteral("Windows   5.1   (Build 2600),     Service Pack 3"));
    // Without a service pack the text ends with the comma and the five blanks.
    EXPECT_EQ(systemVersionText({QStringLiteral("Windows"), 10, 0, 19045, QString()}),
        QStringLiteral("Windows   10.0   (Build 19045),     "));
}

TEST(SystemVersionText, KernelReleaseNumbers)
{
    struct Case {
        const char* release;
        int major, minor, build;
    } cases[] = {{"6.1.0-18-amd64", 6, 1, 0}, {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133}, {"6.8", 6, 8, 0},
        {"weird", 0, 0, 0}};
    for (const Case& c : cases) {
        const SystemVersion v
            = kernelVersion({QStringLiteral("Linux"), QLatin1String(c.release), QStringLiteral("Debian")});
        EXPECT_EQ(v.major, c.major) << c.release;
        EXPECT_EQ(v.minor, c.minor) << c.release;
        EXPECT_EQ(v.build, c.build) << c.release;
    }
    // The distribution's name takes the place that the service pack has on Windows.
    EXPECT_EQ(systemVersionText(kernelVersion({QStringLiteral("Linux"), QStringLiteral("6.1.0-18-amd64"),
                  QStringLiteral("Debian GNU/Linux 12 (bookworm)")})),
        QStringLiteral("Linux   6.1   (Build 0),     Debian GNU/Linux 12 (bookworm)"));
}

// The values depend on the machine, so only the fixed part of the layout is looked for. An empty
// system name would make the text begin with the layout's blanks, which the second check catches.
TEST(SystemVersionText, RunningSystemFillsTheLayout)
{
    const QString text = systemVersionText(runningSystemVersion());
    EXPECT_TRUE(text.contains(QStringLiteral("   (Build "))) << text.toStdString();
    EXPECT_FALSE(text.startsWith(u' '));
}

// The date may come as a date with time, a plain date, text in ISO form with "T" or a blank, or
// null. A time of exactly 00:00:00 counts as no time, even in text; null leaves the line ending
// after "du ".
TEST(VersionLine, DateShownWithTimeOnlyWhenNotMidnight)
{
    const QLocale french = test::french();
    const QLocale english = test::english();
    const QDate day(2009, 3, 14);
    struct Case {
        QVariant date;
        QLocale locale;
        const char* expected;
    } cases[] = {
        {QDateTime(day, QTime(0, 0)), french, "Vous avez la version 3.1 du 14/03/2009"},
        {QDateTime(day, QTime(14, 5, 9)), french, "Vous avez la version 3.1 du 14/03/2009 14:05:09"},
        {QDateTime(day, QTime(14, 5, 9)), english, "Vous avez la version 3.1 du 3/14/09 2:05:09 PM"},
        {day, french, "Vous avez la version 3.1 du 14/03/2009"},
        {QStringLiteral("2009-03-14T08:30:00"), french, "Vous avez la version 3.1 du 14/03/2009 08:30:00"},
        {QStringLiteral("2009-03-14 00:00:00"), french, "Vous avez la version 3.1 du 14/03/2009"},
        {QVariant(), french, "Vous avez la version 3.1 du "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionLine(QStringLiteral("3.1"), c.date, c.locale), QString::fromUtf8(c.expected)) << c.expected;
}
