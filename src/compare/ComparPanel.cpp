// Comparison panel layout: rows at fixed heights, one colour per row, figures in bold.
#include "compare/ComparPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

namespace kestrova {
namespace {

// Column k starts at 105 + 69 * (k - 1): column 1 at 105, column 10 at 726, ending where the
// units' column begins, at 795.
constexpr int kColumnLeft = 105;
constexpr int kColumnWidth = 69;
constexpr int kRowHeight = 17;

// How one row looks, shared by its titles and its value labels. The base is converted as Latin-1
// and must stay plain ASCII, while caption and unit are read as UTF-8 and may hold accents. As 0
// stands for the default colour, pure black cannot be asked for.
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
// The name takes y 1 to 11 and the voltage 11 to 21, which just fits above the Couple row at 22.
constexpr int kVoltageY = 11;
constexpr int kVoltageHeight = 11;
constexpr QRgb kVoltageColour = 0x606060;

// The y values count from the top of a column's frame. Both "Test" rows share a base, and
// valueLabelName() tells them apart with a final 1 or 2.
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
// Checks the number of rows only: a row inserted or moved here must be moved in the Row
// enumeration and in the texts of fill() too.
static_assert(std::size(kRows) == ComparPanel::RowCount);

// Indexed by ComparPanel::ClaimRow: below the columns, each column's two figures in a frame of
// their own, reached by scrolling the panel.
constexpr int kClaimsTop = 225;
constexpr int kClaimsHeight = 40;
// Unlike the rows above, these y values count from the top of the content, so the constructor
// subtracts kClaimsTop to place the labels inside their frame, at 3 and 21.
constexpr RowLook kClaimRows[] = {
    {"CoupleAnnonce", kClaimsTop + 3, "Couple / annoncé", "( % )", 0xFF0000},
    {"VitesseAnnoncee", kClaimsTop + 21, "Vitesse / annoncée", "( % )", 0x800000},
};
static_assert(std::size(kClaimRows) == ComparPanel::ClaimRowCount);
// 225 + 40 + 2 = 267, against a panel height of 225: the 42 pixels left over are what the scroll
// bar covers.
constexpr int kContentHeight = kClaimsTop + kClaimsHeight + 2;
constexpr int kScrollBarWidth = 8; // over the end of the units' column

QLabel* rowLabel(QWidget* parent, const QString& text, const RowLook& look, bool bold)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(7);
    font.setBold(bold);
    label->setFont(font);
    // The colours in the tables carry no alpha; QColor::fromRgb() ignores that byte and gives an
    // opaque colour.
    if (look.colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgb(look.colour));
        label->setPalette(palette);
    }
    return label;
}

} // namespace

// Builds the object name from the row's base and the column number counted from 0: column 1 gives
// Servo0, column 6 gives Couple55 but Poids5, and its first precision row Test51. The range test
// on row relies on Couple to Conso being consecutive in the enumeration.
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

// Creates every label once, empty, with Qt parents that delete them; afterwards fill() and clear()
// change only texts and tips. The panel ends hidden, so its user has to show it.
ComparPanel::ComparPanel(QWidget* page) : QFrame(page)
{
    setObjectName(QStringLiteral("ComparPanel"));
    setGeometry(0, 154, 857, 225);
    setAutoFillBackground(true);
    // The content carries the panel's frame: scrolled to the top, it is the panel as designed.
    m_content = new QFrame(this);
    // width() is already the designed 857 here because setGeometry() was called first; the layout
    // below relies on it as well.
    m_content->setGeometry(0, 0, width(), kContentHeight);
    m_content->setFrameShape(QFrame::Panel);
    m_content->setFrameShadow(QFrame::Raised);
    m_content->setAutoFillBackground(true);

    // 105 + 10 * 69 + 2 = 797, which leaves the units 857 - 797 - 2 = 58 pixels.
    const int unitLeft = kColumnLeft + kSeriesCount * kColumnWidth + 2;
    // Titles lie directly on the content, while values lie in column frames placed 2 pixels down;
    // adding 2 to y brings both to the same height.
    const auto addRowTitles = [&](const RowLook& look, int height) {
        rowLabel(m_content, QString::fromUtf8(look.caption), look, false)
            ->setGeometry(4, look.y + 2, kColumnLeft - 6, height);
        rowLabel(m_content, QString::fromUtf8(look.unit), look, false)
            ->setGeometry(unitLeft, look.y + 2, width() - unitLeft - 2, height);
    };
    for (const RowLook& look : kRows) {
        // The Servo row has neither caption nor unit, so it gets no title labels.
        if (*look.caption)
            addRowTitles(look, kRowHeight);
    }
    // The claim rows already count from the top of the content, so 2 is taken off to cancel what
    // addRowTitles() adds: 228 becomes 226 and is drawn at 228, level with the value at 3 in the
    // frame at 225.
    for (const RowLook& look : kClaimRows)
        addRowTitles({look.base, look.y - 2, look.caption, look.unit, look.colour}, kRowHeight);
    addRowTitles({"Alimentation", kVoltageY, "Alimentation", "( volts )", kVoltageColour}, kVoltageHeight);
    for (int k = 1; k <= kSeriesCount; ++k) {
        const int left = kColumnLeft + kColumnWidth * (k - 1);
        auto* column = new QFrame(m_content);
        column->setObjectName(QStringLiteral("Compar%1").arg(k - 1));
        column->setGeometry(left, 2, kColumnWidth, 221);
        column->setFrameShape(QFrame::Panel);
        column->setFrameShadow(QFrame::Sunken);
        Compar[k - 1] = column;
        for (int row = 0; row < RowCount; ++row) {
            QLabel* label = rowLabel(column, QString(), kRows[row], row != Servo);
            label->setObjectName(valueLabelName(k, Row(row)));
            // The name's height comes from the voltage's position instead of its table entry, so
            // the y of 5 in kRows is not used for it.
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

        auto* claims = new QFrame(m_content);
        claims->setObjectName(QStringLiteral("ComparAnnonce%1").arg(k - 1));
        claims->setGeometry(left, kClaimsTop, kColumnWidth, kClaimsHeight);
        claims->setFrameShape(QFrame::Panel);
        claims->setFrameShadow(QFrame::Sunken);
        for (int row = 0; row < ClaimRowCount; ++row) {
            QLabel* label = rowLabel(claims, QString(), kClaimRows[row], true);
            label->setObjectName(QString::fromLatin1(kClaimRows[row].base) + QString::number(k - 1));
            label->setGeometry(2, kClaimRows[row].y - kClaimsTop, kColumnWidth - 4, kRowHeight);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_claims[k - 1][row] = label;
        }
    }

    // Created after the content, and so stacked above it: the bar stays visible over the end of
    // the units, from x 848 to 855.
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setGeometry(width() - kScrollBarWidth - 1, 2, kScrollBarWidth, height() - 4);
    m_scroll->setRange(0, kContentHeight - height());
    m_scroll->setPageStep(height());
    m_scroll->setSingleStep(kRowHeight);
    m_scroll->setToolTip(QStringLiteral("Plus bas : le couple et la vitesse mesurés / annoncés"));
    // Scrolling shifts the whole content upwards under the fixed panel: at the highest value, 42,
    // its lower edge meets the panel's and the claims are in full view.
    connect(m_scroll, &QScrollBar::valueChanged, m_content, [this](int value) { m_content->move(0, -value); });
    hide();
}

void ComparPanel::wheelEvent(QWheelEvent* event)
{
    // Handing the event to the bar lets the wheel scroll from anywhere on the panel, with the
    // bar's own steps and limits.
    QCoreApplication::sendEvent(m_scroll, event);
}

void ComparPanel::clear()
{
    for (const auto& column : m_values)
        for (QLabel* label : column)
            label->clear();
    for (const auto& column : m_claims)
        for (QLabel* label : column)
            label->clear();
    // Tips have to be emptied along with the texts, because fill() sets those of the torque, speed
    // and claim labels only for a servo with a torque claim. Refilling a column without clear()
    // would leave the previous servo's claims on them.
    for (int k = 0; k < kSeriesCount; ++k) {
        m_voltages[k]->clear();
        Compar[k]->setToolTip(QString());
        m_values[k][Couple]->setToolTip(QString());
        m_values[k][Vitesse]->setToolTip(QString());
        for (QLabel* label : m_claims[k])
            label->setToolTip(QString());
    }
}

// Writes column k, from 1 to kSeriesCount; k is not checked and indexes the label arrays directly.
// Other columns are left untouched, so slots no longer in use are emptied by clear() alone.
void ComparPanel::fill(int k, const PanelColumn& column)
{
    // Listed in the order of the Row enumeration, since the loop pairs texts and labels by index.
    const QString texts[RowCount] = {column.Servo, column.Couple, column.Vitesse, column.Position, column.Conso,
        column.ConsoMax, column.Fleche, column.Neutre, column.Poids, column.Prix, column.Test1, column.Test2};
    for (int row = 0; row < RowCount; ++row)
        m_values[k - 1][row]->setText(texts[row]);
    m_voltages[k - 1]->setText(column.Alimentation);
    // Gives for example "Alpha : mesures sous 4,8 v", or the bare name without a voltage. Passing
    // both texts in one arg() call keeps a "%2" inside a name from being replaced.
    QString tip = column.Alimentation.isEmpty()
        ? column.name
        : QStringLiteral("%1 : mesures sous %2").arg(column.name, column.Alimentation);
    m_claims[k - 1][CoupleAnnonce]->setText(column.CouplePourcent);
    m_claims[k - 1][VitesseAnnoncee]->setText(column.VitessePourcent);
    // The whole claims (figure, voltage, measure) go with the column's tip and the rows they concern.
    if (!column.CoupleAnnonce.isEmpty()) {
        const QString torque = QStringLiteral("Couple / annoncé : ") + column.CoupleAnnonce;
        const QString speed = QStringLiteral("Vitesse / annoncée : ") + column.VitesseAnnoncee;
        tip += u'\n' + torque + u'\n' + speed;
        m_values[k - 1][Couple]->setToolTip(torque);
        m_values[k - 1][Vitesse]->setToolTip(speed);
        m_claims[k - 1][CoupleAnnonce]->setToolTip(torque);
        m_claims[k - 1][VitesseAnnoncee]->setToolTip(speed);
    }
    // Set last, once the claim lines, if there are any, have been added to the tip.
    Compar[k - 1]->setToolTip(tip);
}

} // namespace kestrova
