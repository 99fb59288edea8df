// The quality of the current servo's curves on the update page: one read-only line above each
// measurement group, `QualiteV1` to `QualiteV3`, with R² of each curve of the set and a mark on
// a curve with warnings; every figure in the line's tooltip. Refreshed when points or
// coefficients change.
#pragma once

#include <QObject>

#include <array>

class QLineEdit;
class QWidget;

namespace kestrova {

class DataModule;

class FitQualityBar : public QObject {
    Q_OBJECT
public:
    // lefts: the x of each measurement group in parent; width their width.
    FitQualityBar(QWidget* parent, DataModule& data, const std::array<int, 3>& lefts, int top, int width);

    // Computes the figures again; while the page is hidden, only once it shows.
    void refresh();

    std::array<QLineEdit*, 3> lines{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write();

    DataModule& m_data;
    bool m_stale = true;
};

} // namespace kestrova
