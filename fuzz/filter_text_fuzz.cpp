// Any text, as a whole filter text or as a line of "Filtres.txt" whose fields fill the filter
// controls, is either rejected or gives a predicate that evaluates over awkward rows.
#include "common/SideText.h"
#include "data/Schema.h"
#include "filters/CriteriaFilter.h"
#include "filters/FilterTable.h"
#include "filters/FilterText.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>

using namespace kestrova;

namespace {

struct Fixture {
    CriteriaFields fields;
    QList<FilterCell> cells;
    QList<Dataset::Row> rows;

    Fixture()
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
};

void evaluate(const std::optional<Dataset::Predicate>& predicate, const Fixture& fixture)
{
    if (!predicate || !*predicate)
        return;
    for (const Dataset::Row& row : fixture.rows)
        (*predicate)(row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Fixture fixture;
    if (size == 0)
        return 0;
    // Odd first byte: raw UTF-16 (lone surrogates, control characters); even: a side file's bytes.
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString text = data[0] % 2 ? QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2)
                                     : decodeSideText(bytes);

    evaluate(compileCriteria(text, fixture.fields), fixture);

    const FilterFields fields = Decoupe_Ligne(text);
    QStringList joined(fields.begin(), fields.end());
    if (text.count(u';') == 19 && joined.join(u';') != text)
        std::abort();
    for (int f = 0; f < kFilterFields - 1; ++f)
        if (fields[f].contains(u';'))
            std::abort();

    const QStringList cellTexts(fields.begin() + 2, fields.end());
    const QString filterText = Texte_Filtre(fields[1], cellTexts, fixture.cells);
    evaluate(compileCriteria(filterText, fixture.fields), fixture);
    return 0;
}
