// A table on its way out of the program: a header line and rows of typed values (numbers, texts,
// yes/no, dates), written as CSV for a file or as tab-separated text for the clipboard.
#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

namespace kestrova {

struct DataTable {
    QStringList header;
    QList<QVariantList> rows;
};

} // namespace kestrova
