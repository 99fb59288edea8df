// The curve tables the cursor readout evaluates: per chart series, four 32-bit coefficients
// (constant term first) and the torque up to which the curve is defined.
#pragma once

#include <array>

namespace kestrova {

constexpr int kSeriesCount = 10;

using Coefficients = std::array<float, 4>;

struct CurveTables {
    std::array<Coefficients, kSeriesCount> Coef_Vitesse{};
    std::array<Coefficients, kSeriesCount> Coef_Conso{};
    std::array<Coefficients, kSeriesCount> Coef_Fleche{};
    std::array<float, kSeriesCount> Limite_Couple{};

    void clear() { *this = CurveTables{}; }
};

} // namespace kestrova
