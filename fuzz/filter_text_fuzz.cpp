// Any text, as a whole filter text or as a line of "Filtres.txt" whose fields fill the filter
// controls, is either rejected or gives a predicate that evaluates over awkward rows.
#include "FilterFixture.h"
#include "FuzzSupport.h"
#include "common/SideText.h"
#include "filters/FilterTable.h"

#include <cstdint>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FilterFixture fixture;
    if (size == 0)
        return 0;
    // Odd first byte: raw UTF-16 (lone surrogates, control characters); even: a side file's bytes.
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString text = data[0] % 2 ? QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2)
                                     : decodeSideText(bytes);

    fixture.evaluate(text);

    const FilterFields fields = Decoupe_Ligne(text);
    QStringList joined(fields.begin(), fields.end());
    fuzz::require(text.count(u';') != 19 || joined.join(u';') == text, "a line of 20 fields joins back to itself");
    for (int f = 0; f < kFilterFields - 1; ++f)
        fuzz::require(!fields[f].contains(u';'), "only the last field holds a ';'");

    const QStringList cellTexts(fields.begin() + 2, fields.end());
    const QString filterText = Texte_Filtre(fields[1], cellTexts, fixture.cells);
    fixture.evaluate(filterText);
    return 0;
}
