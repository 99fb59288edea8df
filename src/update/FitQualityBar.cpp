/*
 * Keeps three read-only lines showing the fit quality of the current servo's three measurement
 * lists. Dataset signals go to refresh, which marks the texts stale and calls write only if the
 * lines are visible. Otherwise the event filter calls write when the first line is next shown.
 * write recomputes all three lines together, from one quality result.
 */
#include "update/FitQualityBar.h"

#include "data/DataModule.h"
#include "fit/FitAdapter.h"
#include "fit/FitQuality.h"

#include <QEvent>
#include <QLineEdit>

namespace kestrova {

// The lines belong to the parent widget, as does this object, so neither needs deleting here.
FitQualityBar::FitQualityBar(QWidget* parent, DataModule& data, const std::array<int, 3>& lefts, int top, int width)
    : QObject(parent), m_data(data)
{
    for (int n = 1; n <= 3; ++n) {
        auto* line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("QualiteV%1").arg(n));
        line->setReadOnly(true);
        line->setFocusPolicy(Qt::NoFocus);
        line->setFrame(false);
        line->setGeometry(lefts[std::size_t(n - 1)], top, width, 20);
        lines[std::size_t(n - 1)] = line;
    }
    // The three lines share a parent, and the first stands for all of them in both the visibility
    // test and the show event.
    lines[0]->installEventFilter(this);
    Dataset& servo = data.ADOQueryFiltre();
    connect(&servo, &Dataset::currentChanged, this, &FitQualityBar::refresh);
    connect(&servo, &Dataset::fieldChanged, this, &FitQualityBar::refresh);
    for (int n = 1; n <= 3; ++n) {
        // Changes to any one list refresh all three lines.
        connect(&data.measurementList(n), &Dataset::currentChanged, this, &FitQualityBar::refresh);
        connect(&data.measurementList(n), &Dataset::stateChanged, this, &FitQualityBar::refresh);
    }
    refresh();
}

void FitQualityBar::refresh()
{
    // The servo list of page 0 moves often while this page is hidden.
    m_stale = true;
    // While hidden, any number of signals costs a single write at the next show.
    if (lines[0]->isVisible())
        write();
}

bool FitQualityBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lines[0] && event->type() == QEvent::Show && m_stale)
        write();
    // The event is only observed: the base class returns false, so the line still receives it.
    return QObject::eventFilter(watched, event);
}

void FitQualityBar::write()
{
    // Cleared here so that both callers, refresh and eventFilter, leave the same state.
    m_stale = false;
    Dataset& servo = m_data.ADOQueryFiltre();
    std::array<MeasurementSet, 3> sets;
    for (int n = 1; n <= 3; ++n)
        sets[std::size_t(n - 1)] = storedMeasurementList(m_data.measurementList(n));
    // The fit reads servo fields by name through this callback, alongside the stored measurements.
    const ServoFitQuality quality
        = servoFitQuality(sets, [&servo](const QString& field) { return servo.number(field); });
    for (int n = 1; n <= 3; ++n) {
        QLineEdit* line = lines[std::size_t(n - 1)];
        const QString summary = setQualitySummary(quality, n);
        line->setText(QStringLiteral("Qualité : ") + summary);
        // Keeps the start of a summary wider than the line in view.
        line->setCursorPosition(0);
        line->setToolTip(setQualityDetails(quality, n));
        // A flagged curve shows in orange; disabled, the line greys like the rest of the page.
        QPalette palette = line->parentWidget()->palette();
        if (summary.contains(QStringLiteral("⚠"))) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                palette.setColor(group, QPalette::Text, QColor(190, 90, 0));
        }
        // The palette starts from the parent's on each pass, so an earlier orange disappears once
        // the warning sign is gone.
        line->setPalette(palette);
    }
}

} // namespace kestrova
