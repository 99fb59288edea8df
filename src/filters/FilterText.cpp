/*
 * Writes the typed cells as criteria text without judging them; a malformed condition is left for
 * the criteria compiler to reject. filterCells takes the quoting from the kinds of the list's
 * fields, conditionBody writes one condition and Texte_Filtre joins them. Cells and fields are
 * matched by position alone, so their order must be that of the grid columns.
 */
#include "filters/FilterText.h"

#include "data/Dataset.h"

namespace kestrova {
namespace {

bool isOperatorChar(QChar c)
{
    return c == u'<' || c == u'=' || c == u'>';
}

} // namespace

const QStringList& filterCellFields()
{
    // The number of names must stay equal to kFilterCells, where FilterBar starts the computed
    // columns.
    static const QStringList fields{"Servo", "Prix", "Poids", "Largeur", "Hauteur", "Epaisseur", "Couple1", "Couple2",
        "Couple3", "Test1", "Test2", "Plat", "BoitierMetal", "Pignons", "Rlts", "Commande", "HV", "Commercialise",
        "Voir"};
    return fields;
}

bool isQuotedKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Float:
    case FieldKind::Currency: // a float shown as money, still a plain number in the list
        return false;
    case FieldKind::Text:
    case FieldKind::Memo:
    case FieldKind::Bool:
    case FieldKind::DateTime:
    case FieldKind::AutoInc:
        return true;
    }
    // Reached only by a value outside the cases above, which is then quoted.
    return true;
}

QList<FilterCell> filterCells(const Dataset& list)
{
    QList<FilterCell> cells;
    for (const QString& field : filterCellFields())
        cells.append({field, isQuotedKind(list.fieldDef(field).kind)});
    return cells;
}

QString conditionBody(const QString& cellText, bool quoted)
{
    const qsizetype size = cellText.size();
    qsizetype first = 0;
    while (first < size && cellText[first] == u' ')
        ++first;

    QString body;
    qsizetype value = size;
    // Only < = > count as operators here; a word such as LIKE is taken as part of the value. "< >
    // 5" gives "<>5".
    if (first < size && isOperatorChar(cellText[first])) {
        // Blanks in front of the operator stay; blanks between operator characters go.
        body = cellText.left(first + 1);
        value = first + 1;
        while (value < size && (cellText[value] == u' ' || isOperatorChar(cellText[value]))) {
            if (cellText[value] != u' ')
                body += cellText[value];
            ++value;
        }
    } else if (first < size) {
        body = QStringLiteral("= ");
        value = first;
    }

    if (value < size) {
        // A value that already opens with a quote gets no second one. In a quoted field, abc
        // becomes "= 'abc'": the opening quote is added here, the closing one by the odd count
        // below.
        if (quoted && cellText[value] != u'\'')
            body += u'\'';
        body += cellText.mid(value);
    } else {
        // Nothing to compare with: the cell goes in whole and the list rejects the condition.
        body += cellText;
    }

    if (body.count(u'\'') % 2 != 0)
        body += u'\'';
    return body;
}

QString Texte_Filtre(const QString& manufacturer, const QStringList& cellTexts, const QList<FilterCell>& cells)
{
    QString text;
    if (!manufacturer.isEmpty())
        text = QStringLiteral("(Fabriquant='") + manufacturer + QStringLiteral("')");
    const qsizetype count = std::min(cellTexts.size(), cells.size());
    for (qsizetype c = 0; c < count; ++c) {
        const QString& cell = cellTexts[c];
        const FilterCell& field = cells[c];
        if (cell.isEmpty() || field.field.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(" AND ");
        // With manufacturer ABC and "<= 30" under Prix the text is "(Fabriquant='ABC') AND (Prix
        // <=30)".
        text += u'(' + field.field + u' ' + conditionBody(cell, field.quoted) + u')';
    }
    return text;
}

} // namespace kestrova
