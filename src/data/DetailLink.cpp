/*
 * Keeps a detail dataset in step with its master through the master's signals. aboutToMove settles
 * the detail's open row while the master is still on the old one; currentChanged, or a change to a
 * key field, then runs follow(), which queries again only if the keys, row number or generation
 * differ from the last read.
 */
#include "data/DetailLink.h"

#include "data/Dataset.h"

namespace kestrova {

DetailLink::DetailLink(
    Dataset& master, Dataset& detail, const QStringList& masterFields, const QStringList& detailFields)
    : m_master(master), m_detail(detail), m_masterFields(masterFields), m_detailFields(detailFields)
{
    connect(&master, &Dataset::aboutToMove, this, [this] { m_detail.settle(); });
    connect(&master, &Dataset::currentChanged, this, &DetailLink::follow);
    connect(&master, &Dataset::fieldChanged, this, [this](const QString& name) {
        if (m_masterFields.contains(name, Qt::CaseInsensitive))
            follow();
    });
    // Fields pair by position, so detailFields must not be longer than masterFields.
    detail.setNewRowHook([this](Dataset& row) {
        for (int i = 0; i < m_detailFields.size(); ++i)
            row.setValue(m_detailFields[i], m_master.value(m_masterFields[i]));
    });
}

void DetailLink::follow()
{
    if (!m_master.isOpen() || !m_detail.isOpen())
        return;
    QVariantList keys;
    for (const QString& field : m_masterFields)
        keys.append(m_master.value(field));
    m_detail.settle();
    if (keys == m_followedKeys && m_master.recNo() == m_followedRow && m_master.generation() == m_followedGeneration) {
        m_detail.first();
        return;
    }
    m_followedKeys = keys;
    m_followedRow = m_master.recNo();
    m_followedGeneration = m_master.generation();
    m_detail.setParameters(keys);
    // open() does nothing on an open dataset, so without this the new parameters would not be
    // queried.
    m_detail.close();
    m_detail.open();
}

} // namespace kestrova
