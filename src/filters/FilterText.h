// The filter text built from the manufacturer box and the cells of the filter grid: one
// condition per filled cell, joined by " AND ", in the criteria syntax of CriteriaFilter.h.
#pragma once

#include "data/Field.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrova {

class Dataset;

inline constexpr int kFilterCells = 19;

// Field names of the servo list columns 1..19, the columns the filter cells stand under.
const QStringList& filterCellFields();

// A filter cell's field: its name and whether its values are written in single quotes.
struct FilterCell {
    QString field;
    bool quoted = false;
};

// Numbers (currency ones included) and dates alone are written bare; texts, yes/no,
// date-times and keys are quoted.
bool isQuotedKind(FieldKind kind);

// The cells of filterCellFields() with the kinds of the list's own fields.
QList<FilterCell> filterCells(const Dataset& list);

// The part of a condition after "(Field ": the operator taken from the cell (or "= "), then the
// value as typed, with the opening quote added for quoted fields and a closing quote added when
// the quotes are odd.
QString conditionBody(const QString& cellText, bool quoted);

// The whole filter text. manufacturer is the selected entry of the box, empty for none;
// cellTexts[c] belongs to cells[c]; an empty text or field gives no condition.
QString Texte_Filtre(const QString& manufacturer, const QStringList& cellTexts, const QList<FilterCell>& cells);

} // namespace kestrova
