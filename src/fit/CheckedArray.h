// A fixed-size array whose every index is tested: the fit routines refuse a read or write past
// an end with a RangeError instead of touching memory they do not own.
#pragma once

#include "common/Errors.h"

#include <initializer_list>
#include <vector>

namespace kestrova {

template <typename T> class CheckedArray {
public:
    CheckedArray() = default;
    explicit CheckedArray(int size, const T& value = T()) : m_items(size < 0 ? 0 : size, value) { }
    CheckedArray(std::initializer_list<T> items) : m_items(items) { }

    int size() const { return int(m_items.size()); }

    T& operator[](int index)
    {
        check(index);
        return m_items[std::size_t(index)];
    }
    const T& operator[](int index) const
    {
        check(index);
        return m_items[std::size_t(index)];
    }

private:
    void check(int index) const
    {
        if (index < 0 || index >= size())
            throw RangeError(
                QStringLiteral("Erreur de limite : indice %1 hors du tableau de %2 éléments.").arg(index).arg(size()));
    }

    std::vector<T> m_items;
};

} // namespace kestrova
