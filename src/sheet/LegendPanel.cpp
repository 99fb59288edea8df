// Legend entries laid out top-down; an entry out of the legend takes no room.
#include "sheet/LegendPanel.h"

#include "sheet/SeriesColours.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

// Builds a white panel with a hidden torque label on top and a stretch at the bottom; entry()
// later inserts the series rows between the two. Rows are made on first use and then only shown or
// hidden, so the queries have to answer for entries that do not exist yet: blank title, not in the
// legend, switched on. A click on a check box leaves the panel as toggled().
LegendPanel::LegendPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartLegend"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 4, 4);
    layout->setSpacing(1);
    m_cursorTorque = new QLabel(this);
    m_cursorTorque->setObjectName(QStringLiteral("CurseurCouple"));
    QFont italic = m_cursorTorque->font();
    italic.setItalic(true);
    italic.setBold(true);
    m_cursorTorque->setFont(italic);
    m_cursorTorque->setToolTip(QStringLiteral("Couple sous le curseur de lecture"));
    m_cursorTorque->hide();
    layout->addWidget(m_cursorTorque);
    layout->addStretch(1);
}

LegendPanel::Entry& LegendPanel::entry(int series)
{
    Entry& entry = m_entries[series];
    if (entry.row)
        return entry;
    entry.row = new QWidget(this);
    auto* row = new QHBoxLayout(entry.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    entry.box = new QCheckBox(entry.row);
    entry.box->setChecked(true);
    entry.box->setToolTip(QStringLiteral("Afficher ou masquer cette courbe dans les trois graphiques"));
    auto* symbol = new QLabel(entry.row);
    symbol->setFixedSize(14, 5);
    symbol->setAutoFillBackground(true);
    QPalette symbolPalette = symbol->palette();
    symbolPalette.setColor(QPalette::Window, seriesColour(series));
    symbol->setPalette(symbolPalette);
    entry.title = new QLabel(QStringLiteral(" "), entry.row);
    entry.title->setTextFormat(Qt::PlainText);
    row->addWidget(entry.box);
    row->addWidget(symbol);
    row->addWidget(entry.title, 1);
    // In the order of the series, under the cursor's torque.
    int at = 1;
    // Index 0 is the torque label. If rows 0 and 2 exist, series 5 goes in at 1 + 2 = 3, still
    // above the stretch.
    for (int other = 0; other < series; ++other)
        at += m_entries[other].row ? 1 : 0;
    static_cast<QVBoxLayout*>(layout())->insertWidget(at, entry.row);
    // Making an entry does not put it in the legend; setInLegend() does that.
    entry.row->hide();
    // In the focus order where the entry stands on screen: after the entry above it, else after
    // the last widget taking the focus before this panel.
    QWidget* before = nullptr;
    for (int other = series - 1; other >= 0 && !before; --other)
        before = m_entries[other].box;
    // The focus chain is a ring, so coming back to this panel ends the search.
    for (QWidget* widget = previousInFocusChain(); !before && widget && widget != this;
         widget = widget->previousInFocusChain()) {
        if (widget->focusPolicy() != Qt::NoFocus && !isAncestorOf(widget))
            before = widget;
    }
    if (before)
        setTabOrder(before, entry.box);
    // clicked() comes from the user's action and not from setChecked(), so changing a box in code
    // does not emit toggled().
    connect(entry.box, &QCheckBox::clicked, this, [this, series] { Q_EMIT toggled(series); });
    return entry;
}

QString LegendPanel::title(int series) const
{
    const Entry& entry = m_entries[series];
    // Answers without calling entry(), so that asking creates no widgets.
    return entry.title ? entry.title->text() : QStringLiteral(" ");
}

void LegendPanel::setTitle(int series, const QString& title)
{
    entry(series).title->setText(title);
}

bool LegendPanel::isInLegend(int series) const
{
    const Entry& entry = m_entries[series];
    // isHidden() looks at the row's own state; isVisible() would also be false while the panel or
    // its page is not on screen.
    return entry.row && !entry.row->isHidden();
}

void LegendPanel::setInLegend(int series, bool shown)
{
    // Hiding an entry that was never made needs no widgets.
    if (shown || m_entries[series].row)
        entry(series).row->setVisible(shown);
}

bool LegendPanel::isOn(int series) const
{
    const Entry& entry = m_entries[series];
    return !entry.box || entry.box->isChecked();
}

void LegendPanel::setCursorTorque(const QString& text)
{
    m_cursorTorque->setText(text);
    m_cursorTorque->setVisible(!text.isEmpty());
}

QString LegendPanel::cursorTorque() const
{
    return m_cursorTorque->text();
}

QCheckBox* LegendPanel::checkBox(int series)
{
    return entry(series).box;
}

} // namespace kestrova
