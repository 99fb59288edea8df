// Column descriptions: kind, size and display format of every field a dataset shows.
#pragma once

#include <QList>
#include <QString>

namespace kestrova {

// A dataset field's kind; convert's ValueKind adds the kinds of foreign columns no dataset holds (Blob, Untyped).
enum class FieldKind { Text, Memo, Integer, AutoInc, Bool, Float, Currency, DateTime };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Float;
    int size = 0; // characters, for texts
    QString displayFormat; // number pattern, empty for the general form
    QString sqlDefault; // column default in the schema, empty when none

    bool isNumeric() const
    {
        return kind == FieldKind::Integer || kind == FieldKind::AutoInc || kind == FieldKind::Float
            || kind == FieldKind::Currency;
    }
};

using FieldList = QList<FieldDef>;

} // namespace kestrova
