/*
 * Reads typed words and dates by trying fixed lists in order: the text is trimmed, the first entry
 * that matches decides, and an empty optional tells the caller that none did.
 */
#include "common/TypedText.h"

#include <QStringList>

namespace kestrova {

std::optional<bool> parseYesNo(const QString& text)
{
    static const QStringList yes{"true", "vrai", "oui", "yes", "1", "-1"};
    static const QStringList no{"false", "faux", "non", "no", "0"};
    const QString word = text.trimmed();
    if (yes.contains(word, Qt::CaseInsensitive))
        return true;
    if (no.contains(word, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

std::optional<QDateTime> parseDateText(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const char* format : {"yyyy-M-d", "d/M/yyyy"}) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    // A format has to match the whole text, so "2024-03-15 14:30:05" fails the one without seconds
    // and is taken by the next.
    for (const char* format : {"yyyy-M-d h:m", "yyyy-M-d h:m:s", "yyyy-M-dTh:m:s", "d/M/yyyy h:m", "d/M/yyyy h:m:s"}) {
        const QDateTime date = QDateTime::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

} // namespace kestrova
