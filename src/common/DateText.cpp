#include "common/DateText.h"

#include <QRegularExpression>

namespace kestrova {
namespace {

// The locale's long time format without the time-zone name.
QString timeFormat(const QLocale& locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    return locale.timeFormat(QLocale::LongFormat).replace(zone, QString()).trimmed();
}

} // namespace

QString dateTimeText(const QDateTime& moment, const QLocale& locale)
{
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() != QTime(0, 0))
        text += u' ' + locale.toString(moment.time(), timeFormat(locale));
    return text;
}

} // namespace kestrova
