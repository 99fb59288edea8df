// Spreadsheet-friendly text of a table in the user's locale: ";" between fields and a decimal
// comma where the locale writes a comma, "," and a decimal point otherwise; numbers with their
// full stored value, dates as ISO dates, yes/no as "Oui"/"Non", texts quoted when needed.
#pragma once

#include "export/DataTable.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace kestrova {

struct CsvDialect {
    QChar separator;
    QChar decimalPoint;
};

// ";" and "," when the locale's decimal separator is a comma; "," and "." otherwise.
CsvDialect csvDialect(const QLocale& locale = QLocale());

// One value as a spreadsheet reads it, before quoting: an empty text for null, a number without
// grouping and in full (shortest exact form; a float with the digits of a float), yes/no as "Oui"/"Non", a date as yyyy-MM-dd (with
// its time only when it is not midnight). A text that a spreadsheet would take for a formula
// (starting with =, +, -, @, a tab or a carriage return, or with =, +, -, @ after blanks) gets a
// leading apostrophe, so that opening the file runs nothing.
QString exportValueText(const QVariant& value, QChar decimalPoint);

// The field between double quotes, inner quotes doubled, when it holds the separator, a quote
// or a line break; as it is otherwise.
QString quotedField(const QString& text, QChar separator);

// The CSV file: UTF-8 with a byte-order mark, a header line, CR LF line ends (line breaks inside
// a quoted text are kept as stored).
QByteArray csvDocument(const DataTable& table, const QLocale& locale = QLocale());

// The clipboard text: tab-separated, numbers with the locale's decimal separator, "\n" line ends.
QString tabSeparatedText(const DataTable& table, const QLocale& locale = QLocale());

} // namespace kestrova
