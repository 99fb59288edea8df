// Any bytes as "Filtres.txt", read as the program reads it: either no table, or up to 20 filters
// whose texts are either rejected or give predicates that evaluate over awkward rows.
#include "FilterFixture.h"
#include "FuzzSupport.h"
#include "filters/FilterTable.h"

#include <cstdint>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FilterFixture fixture;
    fuzz::silenceMessages();
    const QString path = fuzz::writtenFile(
        QStringLiteral("Filtres.txt"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const std::optional<FilterTable> table = loadFilterTable(path);
    if (!table)
        return 0;
    fuzz::require(table->Nb_Filtres >= 1 && table->Nb_Filtres <= kMaxFilters, "1 to 20 filters");
    for (int k = 1; k <= table->Nb_Filtres; ++k) {
        QStringList cells;
        for (int f = 3; f <= kFilterFields; ++f)
            cells.append(table->field(k, f));
        fixture.evaluate(Texte_Filtre(table->field(k, 2), cells, fixture.cells));
    }
    return 0;
}
