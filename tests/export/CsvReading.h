// Reading back what the program wrote: a small reader of quoted, separated text (a spreadsheet's
// view of a CSV or clipboard text) and of numbers written with a given decimal separator.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrova::test {

// Fields of every record; quotes group a field (separators and line breaks inside kept, "" is a
// quote); records end with CR LF or LF.
inline QList<QStringList> readSeparated(const QString& text, QChar separator)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        any = true;
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            record.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue;
        } else if (c == u'\n') {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any) {
        record.append(field);
        records.append(record);
    }
    return records;
}

// A CSV file's bytes: checks and drops the UTF-8 byte-order mark.
inline QList<QStringList> readCsv(const QByteArray& bytes, QChar separator, bool* hadBom = nullptr)
{
    const QByteArray bom("\xEF\xBB\xBF");
    if (hadBom)
        *hadBom = bytes.startsWith(bom);
    return readSeparated(QString::fromUtf8(bytes.startsWith(bom) ? bytes.mid(3) : bytes), separator);
}

// A number as a spreadsheet of that locale reads it; NaN when it is not one.
inline double readNumber(QString text, QChar decimalPoint)
{
    if (decimalPoint != u'.') {
        if (text.contains(u'.'))
            return qQNaN();
        text.replace(decimalPoint, u'.');
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : qQNaN();
}

} // namespace kestrova::test
