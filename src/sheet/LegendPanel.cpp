// Legend entries laid out top-down; an entry out of the legend takes no room.
#include "sheet/LegendPanel.h"

#include "sheet/SeriesColours.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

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
    for (int i = 0; i < kSeriesCount; ++i) {
        Entry& entry = m_entries[i];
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
        symbolPalette.setColor(QPalette::Window, seriesColour(i));
        symbol->setPalette(symbolPalette);
        entry.title = new QLabel(QStringLiteral(" "), entry.row);
        entry.title->setTextFormat(Qt::PlainText);
        row->addWidget(entry.box);
        row->addWidget(symbol);
        row->addWidget(entry.title, 1);
        layout->addWidget(entry.row);
        entry.row->hide();
        connect(entry.box, &QCheckBox::clicked, this, [this, i] { Q_EMIT toggled(i); });
    }
    layout->addStretch(1);
}

QString LegendPanel::title(int series) const
{
    return m_entries[series].title->text();
}

void LegendPanel::setTitle(int series, const QString& title)
{
    m_entries[series].title->setText(title);
}

bool LegendPanel::isInLegend(int series) const
{
    return !m_entries[series].row->isHidden();
}

void LegendPanel::setInLegend(int series, bool shown)
{
    m_entries[series].row->setVisible(shown);
}

bool LegendPanel::isOn(int series) const
{
    return m_entries[series].box->isChecked();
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

QCheckBox* LegendPanel::checkBox(int series) const
{
    return m_entries[series].box;
}

} // namespace kestrova
