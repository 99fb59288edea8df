// kestrova-convert's work: every user table of a source copied into a destination, rows in the
// source's order, then the program's schema check on the result and the commit.
#pragma once

#include "common/Errors.h"
#include "convert/Destination.h"
#include "convert/Source.h"

#include <functional>

namespace kestrova::convert {

// A conversion that cannot be made; the text says why, in French.
class ConversionError : public AppError {
    using AppError::AppError;
};

// Called when a table starts (done = 0), as its rows are copied, and when it ends.
using ProgressFunction = std::function<void(const QString& table, qint64 done, qint64 total)>;

struct ConversionReport {
    QString sourceFormat;
    QString destinationFormat = QStringLiteral("SQLite");
    int tables = 0;
    qint64 rows = 0;
    qint64 milliseconds = 0;
    // Empty when the result holds every table and column kestrova needs; otherwise the schema
    // check's text, which names the first missing table or column.
    QString schemaProblem;
};

// Throws ConversionError (a value of the source that its column cannot hold, a write that
// fails) or the source's and destination's own errors; the destination is committed only
// when everything was copied.
ConversionReport convertDatabase(Source& source, Destination& destination, const ProgressFunction& progress = {});

} // namespace kestrova::convert
