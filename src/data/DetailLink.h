// Makes a detail dataset follow the current row of a master: the detail's query is re-run with
// the master's key values, its open rows are settled before the master moves, saves or drops its
// row, and a new detail row takes the master's key values.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace kestrova {

class Dataset;

class DetailLink : public QObject {
    Q_OBJECT
public:
    // masterFields name the master columns whose values the detail's query parameters take, in
    // order; detailFields the detail columns a new row copies them into.
    DetailLink(Dataset& master, Dataset& detail, const QStringList& masterFields, const QStringList& detailFields);

    // Re-reads the detail for the master's current row and moves it to its first row. A save or
    // cancel that leaves the master on the same row with the same keys changed nothing the
    // detail shows: it only moves to its first row then, without reading again.
    void follow();

private:
    Dataset& m_master;
    Dataset& m_detail;
    QStringList m_masterFields;
    QStringList m_detailFields;
    // What the detail was last read for: the keys, and the master's row and generation.
    QVariantList m_followedKeys;
    int m_followedRow = -1;
    int m_followedGeneration = -1;
};

} // namespace kestrova
