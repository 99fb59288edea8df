// Where a conversion writes: tables created from their planned columns, rows appended in the
// order given, and a commit that makes the whole result appear at once.
#pragma once

#include "convert/TableMapping.h"

#include <QVariantList>

namespace kestrova {
class Database;
}

namespace kestrova::convert {

class Destination {
public:
    virtual ~Destination() = default;
    virtual void createTable(const TargetTable& table) = 0;
    // Appends one row to the table created last; values in the order of its columns.
    virtual void appendRow(const QVariantList& values) = 0;
    // The database written so far, for the schema check before the commit.
    virtual Database& database() = 0;
    // Makes the result visible under its final name; until then nothing of it is.
    virtual void commit() = 0;
};

} // namespace kestrova::convert
