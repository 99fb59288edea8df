// The servo fields of the filter texts, and rows with awkward values for the predicates the
// filter targets compile to run over.
#pragma once

#include "data/Schema.h"
#include "filters/CriteriaFilter.h"
#include "filters/FilterText.h"

#include <QDateTime>

#include <optional>

namespace kestrova::fuzz {

struct FilterFixture {
    CriteriaFields fields;
    QList<FilterCell> cells;
    QList<Dataset::Row> rows;

    FilterFixture()
    {
        const FieldList& defs = servoFields();
        for (int i = 0; i < defs.size(); ++i)
            fields.append({defs[i].name, defs[i].kind, i});
        for (const QString& name : filterCellFields()) {
            FieldKind kind = FieldKind::Text;
            for (const FieldDef& def : defs)
                if (def.name == name)
                    kind = def.kind;
            cells.append({name, isQuotedKind(kind)});
        }
        // Typical values, nulls, and values of the wrong type in every column.
        const QVariant samples[] = {QVariant(), QVariant(QString()), QVariant(""), QVariant("Métal"), QVariant(20.0),
            QVariant(-1), QVariant(true), QVariant("abc*%'"), QVariant(QDateTime(QDate(2005, 1, 31), QTime(0, 0))),
            QVariant(1e308)};
        for (const QVariant& sample : samples)
            rows.append(Dataset::Row(defs.size(), sample));
        rows.append(Dataset::Row{}); // shorter than the field list
    }

    // Compiles the text and, when it is accepted, evaluates it over every row.
    void evaluate(const QString& criteria) const
    {
        const std::optional<Dataset::Predicate> predicate = compileCriteria(criteria, fields);
        if (!predicate || !*predicate)
            return;
        for (const Dataset::Row& row : rows)
            (*predicate)(row);
    }
};

} // namespace kestrova::fuzz
