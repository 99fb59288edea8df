// Our reading of the criteria syntax of an ADO recordset filter, compiled once against the
// servo list's fields into a predicate over its snapshot rows. A filter text never becomes SQL.
//
// Grammar: clauses "Field op value" joined by AND / OR (AND binds tighter; both case-insensitive)
// and grouped by parentheses (at most 64 levels). A field is a name of the list (case-insensitive)
// or any text in [brackets]. Operators: = < > <= >= <> and LIKE. Values: numbers (decimal point or
// comma, optional sign and exponent), 'quoted texts' ('' stands for one quote), #dates#
// (yyyy-mm-dd or dd/mm/yyyy, optionally followed by hh:mm or hh:mm:ss) and, for yes/no fields, the
// bare words below.
//
// Comparison rules:
// - Text fields take quoted values only; texts compare without regard to case, = and <> by
//   equality, < > <= >= by case-folded code-point order. LIKE takes * and % as "any characters",
//   anywhere in the pattern; LIKE is accepted on text fields only.
// - Number fields (integer, float, currency, key) take numbers, and quoted texts that are numbers
//   (so (Prix = '20') compares with 20); any other quoted text is rejected.
// - Yes/no fields take only = and <>, with true/false, vrai/faux, oui/non, yes/no, 1/0/-1,
//   quoted or bare, in any case; anything else, such as (Plat = 'x'), is rejected.
// - Date-time fields take #dates# and quoted texts that are dates.
// - Nulls: a null yes/no value reads as false, as the list shows it. Any other null value is
//   unknown: it satisfies <> and nothing else (no =, ordering or LIKE). A stored value that cannot
//   be read as its field's kind counts as null.
#pragma once

#include "data/Dataset.h"
#include "data/Field.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

struct CriteriaField {
    QString name;
    FieldKind kind = FieldKind::Text;
    int column = 0; // index into a snapshot row
};
using CriteriaFields = QList<CriteriaField>;

// The fields of a dataset with their kinds and row indices.
CriteriaFields criteriaFields(const Dataset& dataset);

// The predicate of a filter text, or nothing when the text does not parse, names an unknown field
// or compares a field with a value of the wrong kind. An empty or blank text gives an empty
// predicate: no filter.
std::optional<Dataset::Predicate> compileCriteria(const QString& text, const CriteriaFields& fields);

} // namespace kestrova
