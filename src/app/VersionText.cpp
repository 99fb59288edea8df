/*
 * Builds the texts that show the system's version and the database's. For the system,
 * runningSystemVersion collects the numbers, from Qt on Windows and from the kernel's release text
 * elsewhere, and systemVersionText lays them out. For the database, versionLine relies on
 * dateFieldText, which brings a date, a string or another value to one moment before formatting it
 * for the locale.
 */
#include "app/VersionText.h"

#include "common/DateText.h"

#include <QDateTime>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>

namespace kestrova {

QString systemVersionText(const SystemVersion& version)
{
    return QStringLiteral("%1   %2.%3   (Build %4),     %5")
        .arg(version.name)
        .arg(version.major)
        .arg(version.minor)
        .arg(version.build)
        .arg(version.servicePack);
}

SystemVersion kernelVersion(const KernelRelease& kernel)
{
    SystemVersion version{kernel.name, 0, 0, 0, kernel.servicePack};
    // Anchored at the start, so what follows the numbers is ignored: 6.1.0-18-amd64 gives 6, 1 and
    // 0. A part that is absent is captured as empty text, which toInt turns into 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(kernel.release);
    if (match.hasMatch()) {
        version.major = match.captured(1).toInt();
        version.minor = match.captured(2).toInt();
        version.build = match.captured(3).toInt();
    }
    return version;
}

SystemVersion runningSystemVersion()
{
    const QOperatingSystemVersion system = QOperatingSystemVersion::current();
    // Qt gives -1 for a minor or micro number it does not know; 0 is shown instead.
    if (system.type() == QOperatingSystemVersion::Windows)
        return {QStringLiteral("Windows"), system.majorVersion(), qMax(0, system.minorVersion()),
            qMax(0, system.microVersion()), QString()};
    QString name = QSysInfo::kernelType();
    // Turns linux into Linux; an empty name has no first letter to change.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return kernelVersion({name, QSysInfo::kernelVersion(), QSysInfo::prettyProductName()});
}

namespace {

QDateTime toDateTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Each form is tried only when the one before has failed.
        QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
        if (!parsed.isValid())
            parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!parsed.isValid())
            parsed = QDate::fromString(text, Qt::ISODate).startOfDay();
        return parsed;
    }
    return value.toDateTime();
}

} // namespace

QString dateFieldText(const QVariant& value, const QLocale& locale)
{
    if (value.isNull())
        return QString();
    const QDateTime moment = toDateTime(value);
    // A text in none of the known forms is shown as it was stored rather than lost.
    if (!moment.isValid())
        return value.toString();
    return dateTimeText(moment, locale);
}

QString versionLine(const QString& numVersion, const QVariant& dateVersion, const QLocale& locale)
{
    return QStringLiteral("Vous avez la version ") + numVersion + QStringLiteral(" du ")
        + dateFieldText(dateVersion, locale);
}

} // namespace kestrova
