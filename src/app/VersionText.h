// Texts of the About page and of page 0 that carry versions: the operating system's version
// and the database's version line.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace kestrova {

struct SystemVersion {
    QString name; // "Windows", "Linux", ...
    int major = 0;
    int minor = 0;
    int build = 0;
    QString servicePack; // empty when there is none
};

// "Windows   5.1   (Build 2600),     Service Pack 3": name, three blanks, major.minor, three
// blanks, "(Build n)," then five blanks and the service-pack text.
QString systemVersionText(const SystemVersion& version);

struct KernelRelease {
    QString name;
    QString release; // such as "6.1.0-18-amd64"
    QString servicePack;
};

// The name and service pack of a kernel release, with the numbers of its release text (major,
// minor, then the third number as the build); missing numbers count as 0.
SystemVersion kernelVersion(const KernelRelease& kernel);

// The running system: on Windows its version and build; elsewhere the kernel's name and
// release numbers, with the distribution's name in the service-pack place.
SystemVersion runningSystemVersion();

// The text of a date column: the locale's short date, then the time only when it is not midnight.
// A null value gives an empty text.
QString dateFieldText(const QVariant& value, const QLocale& locale);

// "Vous avez la version " + number + " du " + date text.
QString versionLine(const QString& numVersion, const QVariant& dateVersion, const QLocale& locale = QLocale());

} // namespace kestrova
