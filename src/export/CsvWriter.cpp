/*
 * Turns a DataTable into text for a spreadsheet, either as the bytes of a CSV file or as
 * tab-separated clipboard text. Both forms build their lines with joinedLine, which converts a
 * value to text, then quotes it for the separator in use. The header takes the same path as the
 * rows, so titles are guarded and quoted too. Nothing is kept between calls; the locale decides
 * the punctuation.
 */
#include "export/CsvWriter.h"

#include "common/NumberFormat.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace kestrova {
namespace {

// A template so that a float reaches formatShortest as a float: widened to double, 0.1f would show
// as 0.10000000149011612. Infinities and NaN become an empty field.
template <typename Number> QString numberText(Number value, QChar decimalPoint)
{
    return std::isfinite(value) ? formatShortest(value, decimalPoint) : QString();
}

QString dateText(const QDateTime& moment)
{
    if (!moment.isValid())
        return QString();
    // Midnight stands for "no time given", so a moment stored at exactly 00:00:00 is written as
    // its date alone.
    if (moment.time() == QTime(0, 0))
        return moment.date().toString(Qt::ISODate);
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A spreadsheet takes a text for a formula by its first character, and some skip blanks
// (spaces, tabs, line breaks) before it; a leading tab or carriage return starts formulas in
// others.
QString guardedText(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@");
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    // A text made of blanks only yields cend(), which must be ruled out before firstVisible is
    // dereferenced. A text such as "  =1+1" is caught by this search, not by the test of its first
    // character.
    const auto firstVisible = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
    const bool formula = formulaStarts.contains(first) || first == u'\t' || first == u'\r'
        || (firstVisible != text.cend() && formulaStarts.contains(*firstVisible));
    return formula ? QLatin1Char('\'') + text : text;
}

QString joinedLine(const QVariantList& values, QChar separator, QChar decimalPoint)
{
    QStringList fields;
    fields.reserve(values.size());
    // Guarding comes before quoting, so the apostrophe ends up inside the quotes: with ";" as
    // separator, =A;B becomes "'=A;B".
    for (const QVariant& value : values)
        fields.append(quotedField(exportValueText(value, decimalPoint), separator));
    return fields.join(separator);
}

QVariantList headerValues(const DataTable& table)
{
    QVariantList values;
    for (const QString& title : table.header)
        values.append(title);
    return values;
}

} // namespace

CsvDialect csvDialect(const QLocale& locale)
{
    // The two characters must differ: with a comma for both, 7,4 would need quotes to remain one
    // field.
    const bool comma = locale.decimalPoint() == QStringLiteral(",");
    return comma ? CsvDialect{QLatin1Char(';'), QLatin1Char(',')} : CsvDialect{QLatin1Char(','), QLatin1Char('.')};
}

QString exportValueText(const QVariant& value, QChar decimalPoint)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    case QMetaType::Float:
        return numberText(value.toFloat(), decimalPoint);
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return numberText(value.toDouble(), decimalPoint);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return dateText(value.toDateTime());
    // Only values that arrive as text or as an unlisted type are guarded: a numeric -5 stays -5,
    // while the text "-5" gets the apostrophe.
    default:
        return guardedText(value.toString());
    }
}

QString quotedField(const QString& text, QChar separator)
{
    const bool needsQuotes = text.contains(separator) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
    // doubled too: 5" arm becomes "5"" arm".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray csvDocument(const DataTable& table, const QLocale& locale)
{
    const CsvDialect dialect = csvDialect(locale);
    QString text = joinedLine(headerValues(table), dialect.separator, dialect.decimalPoint) + QStringLiteral("\r\n");
    for (const QVariantList& row : table.rows)
        text += joinedLine(row, dialect.separator, dialect.decimalPoint) + QStringLiteral("\r\n");
    // The byte-order mark is already UTF-8, so it is put before the converted bytes and not into
    // the text.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString tabSeparatedText(const DataTable& table, const QLocale& locale)
{
    // Only the decimal character comes from the dialect; the separator is the tab, so a field is
    // quoted for a tab but not for a semicolon.
    const QChar decimalPoint = csvDialect(locale).decimalPoint;
    const QChar tab(QLatin1Char('\t'));
    QString text = joinedLine(headerValues(table), tab, decimalPoint) + QLatin1Char('\n');
    for (const QVariantList& row : table.rows)
        text += joinedLine(row, tab, decimalPoint) + QLatin1Char('\n');
    return text;
}

} // namespace kestrova
