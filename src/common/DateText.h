// The text of a date field, shared by every grid, label and the version line: the locale's short
// date, then its time only when the time of day is not midnight.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace kestrova {

QString dateTimeText(const QDateTime& moment, const QLocale& locale = QLocale());

} // namespace kestrova
