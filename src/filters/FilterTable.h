// The named filters of "Filtres.txt": cutting a line into its 20 fields and the table of up to
// 20 filters read once at start.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kestrova {

inline constexpr int kMaxFilters = 20;
inline constexpr int kFilterFields = 20;

// Field 1 is the name, field 2 the manufacturer, fields 3..20 the texts of filter cells 1..18.
using FilterFields = std::array<QString, kFilterFields>;

// Cuts a line at its first 20 ";". Fields the line does not reach hold a single blank, and the
// text after the last cut (possibly with further ";") always goes to field 20.
FilterFields Decoupe_Ligne(const QString& line);

struct FilterTable {
    // Rows 0..19 hold filters 1..20; filters the file did not supply are all empty texts.
    std::array<FilterFields, kMaxFilters> Table_Filtres{};
    int Nb_Filtres = 0;

    // Filter k, 1-based; k outside 1..20 reads as an all-empty filter.
    const FilterFields& filter(int k) const;
    // Field f (1-based) of filter k (1-based).
    const QString& field(int k, int f) const { return filter(k)[f - 1]; }
};

// Reads the file; nothing when it cannot be opened or read, or when it holds more than 20 lines.
// An existing file always yields at least one line, and a final line end adds none.
std::optional<FilterTable> loadFilterTable(const QString& path);

} // namespace kestrova
