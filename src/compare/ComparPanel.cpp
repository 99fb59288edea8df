// Comparison panel layout: rows at fixed heights, one colour per row, figures in bold.
#include "compare/ComparPanel.h"

#include <QLabel>

namespace kestrova {
namespace {

constexpr int kColumnLeft = 105;
constexpr int kColumnWidth = 69;
constexpr int kRowHeight = 17;

struct RowLook {
    const char* base; // value label name before the column number
    int y;
    const char* caption; // left of the row
    const char* unit; // right of the row
    QRgb colour; // 0: the window text colour
};

// Indexed by ComparPanel::Row.
// The name stands a little higher than the other rows to leave room for the voltage under it.
constexpr int kNameY = 1;
constexpr int kVoltageY = 11;
constexpr int kVoltageHeight = 11;
constexpr QRgb kVoltageColour = 0x606060;

constexpr RowLook kRows[] = {
    {"Servo", 5, "", "", 0},
    {"Couple", 22, "Couple max", "( gr .cm )", 0xFF0000},
    {"Vitesse", 40, "Vitesse au cpl max", "(sec/60 °)", 0x800000},
    {"Position", 58, "Tps de positionement", "(% vitesse)", 0x800000},
    {"Conso", 77, "Courant au cpl max", "( mA )", 0x0000FF},
    {"ConsoMax", 95, "Courant maximal", "( mA )", 0x0000FF},
    {"Fleche", 113, "Flèche au cpl max", "( degrés )", 0x808000},
    {"Neutre", 131, "Précision du  neutre", "( degrés )", 0},
    {"Poids", 147, "Poids", "( gr )", 0},
    {"Prix", 165, "Prix ", "( Euros )", 0},
    {"Test", 183, "Précision 1°", "( moy. )", 0},
    {"Test", 201, "Précision 2°", "( moy. )", 0},
};
static_assert(std::size(kRows) == ComparPanel::RowCount);

QLabel* rowLabel(QWidget* parent, const QString& text, const RowLook& look, bool bold)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(7);
    font.setBold(bold);
    label->setFont(font);
    if (look.colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgb(look.colour));
        label->setPalette(palette);
    }
    return label;
}

} // namespace

QString ComparPanel::valueLabelName(int k, Row row)
{
    const int index = k - 1;
    // Columns 6 and 7 keep their long-standing names in the four first figure rows
    // (Couple55, Vitesse66...), where the digit is doubled.
    const bool doubled = (index == 5 || index == 6) && row >= Couple && row <= Conso;
    QString name = QString::fromLatin1(kRows[row].base) + QString::number(index);
    if (doubled)
        name += QString::number(index);
    if (row == Test1)
        name += QLatin1Char('1');
    else if (row == Test2)
        name += QLatin1Char('2');
    return name;
}

ComparPanel::ComparPanel(QWidget* page) : QFrame(page)
{
    setObjectName(QStringLiteral("ComparPanel"));
    setGeometry(0, 154, 857, 225);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    const int unitLeft = kColumnLeft + kSeriesCount * kColumnWidth + 2;
    for (const RowLook& look : kRows) {
        if (!*look.caption)
            continue;
        rowLabel(this, QString::fromUtf8(look.caption), look, false)
            ->setGeometry(4, look.y + 2, kColumnLeft - 6, kRowHeight);
        rowLabel(this, QString::fromUtf8(look.unit), look, false)
            ->setGeometry(unitLeft, look.y + 2, width() - unitLeft - 2, kRowHeight);
    }
    const RowLook voltageLook{"Alimentation", kVoltageY, "Alimentation", "( volts )", kVoltageColour};
    rowLabel(this, QStringLiteral("Alimentation"), voltageLook, false)
        ->setGeometry(4, kVoltageY + 2, kColumnLeft - 6, kVoltageHeight);
    rowLabel(this, QStringLiteral("( volts )"), voltageLook, false)
        ->setGeometry(unitLeft, kVoltageY + 2, width() - unitLeft - 2, kVoltageHeight);
    for (int k = 1; k <= kSeriesCount; ++k) {
        auto* column = new QFrame(this);
        column->setObjectName(QStringLiteral("Compar%1").arg(k - 1));
        column->setGeometry(kColumnLeft + kColumnWidth * (k - 1), 2, kColumnWidth, 221);
        column->setFrameShape(QFrame::Panel);
        column->setFrameShadow(QFrame::Sunken);
        Compar[k - 1] = column;
        for (int row = 0; row < RowCount; ++row) {
            QLabel* label = rowLabel(column, QString(), kRows[row], row != Servo);
            label->setObjectName(valueLabelName(k, Row(row)));
            if (row == Servo)
                label->setGeometry(2, kNameY, kColumnWidth - 4, kVoltageY - kNameY + 1);
            else
                label->setGeometry(2, kRows[row].y, kColumnWidth - 4, kRowHeight);
            label->setAlignment(row == Servo ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            m_values[k - 1][row] = label;
        }
        QLabel* voltage = rowLabel(column, QString(), {"Alimentation", kVoltageY, "", "", kVoltageColour}, false);
        voltage->setObjectName(QStringLiteral("Alimentation%1").arg(k - 1));
        voltage->setGeometry(2, kVoltageY, kColumnWidth - 4, kVoltageHeight);
        voltage->setAlignment(Qt::AlignCenter);
        m_voltages[k - 1] = voltage;
    }
    hide();
}

void ComparPanel::clear()
{
    for (const auto& column : m_values)
        for (QLabel* label : column)
            label->clear();
    for (int k = 0; k < kSeriesCount; ++k) {
        m_voltages[k]->clear();
        Compar[k]->setToolTip(QString());
        m_values[k][Couple]->setToolTip(QString());
        m_values[k][Vitesse]->setToolTip(QString());
    }
}

void ComparPanel::fill(int k, const PanelColumn& column)
{
    const QString texts[RowCount] = {column.Servo, column.Couple, column.Vitesse, column.Position, column.Conso,
        column.ConsoMax, column.Fleche, column.Neutre, column.Poids, column.Prix, column.Test1, column.Test2};
    for (int row = 0; row < RowCount; ++row)
        m_values[k - 1][row]->setText(texts[row]);
    m_voltages[k - 1]->setText(column.Alimentation);
    QString tip = column.Alimentation.isEmpty()
        ? column.name
        : QStringLiteral("%1 : mesures sous %2").arg(column.name, column.Alimentation);
    // The panel's rows are all taken: the claims go with the column's tip and the rows they concern.
    if (!column.CoupleAnnonce.isEmpty()) {
        const QString torque = QStringLiteral("Couple / annoncé : ") + column.CoupleAnnonce;
        const QString speed = QStringLiteral("Vitesse / annoncée : ") + column.VitesseAnnoncee;
        tip += u'\n' + torque + u'\n' + speed;
        m_values[k - 1][Couple]->setToolTip(torque);
        m_values[k - 1][Vitesse]->setToolTip(speed);
    }
    Compar[k - 1]->setToolTip(tip);
}

} // namespace kestrova
