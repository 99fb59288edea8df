// Layout and filling of the servo sheet. Value cells paint their own background so that they
// hide the dotted leader of the row caption they stand on.
#include "sheet/ServoSheet.h"

#include "data/Dataset.h"
#include "sheet/SheetTexts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>

namespace kestrova {
namespace {

constexpr int kSheetWidth = 594;
constexpr int kCaptionWidth = kSheetWidth - 18;
constexpr int kFirstRow = 24;
constexpr int kRowHeight = 17;
constexpr int kCellWidth = 62;
constexpr int kColumns[3] = {232, 302, 372}; // sets 1, 2, 3
// Page 2: the claims in small rows beside the price, the peaks in a narrow column beside the memos.
constexpr int kClaimsTop = 57;
constexpr int kClaimsWidth = 420;
constexpr int kSmallRow = 12;
constexpr int kMemosTop = kClaimsTop + 2 * kSmallRow + 1;
constexpr int kMemosBottom = 196;
constexpr int kPeakWidth = 140;
constexpr int kPeakLeft = 8 + kCaptionWidth - kPeakWidth;

const QColor kRed(0xFF, 0, 0), kMaroon(0x80, 0, 0), kBlue(0, 0, 0xFF), kOlive(0x80, 0x80, 0);

struct Row {
    const char* caption;
    const char* unit;
    QColor colour;
    const char* cells[3]; // labels of sets 1 to 3; one middle label for single-value rows
};

const Row kRows[] = {
    {"Alimentation", "{ volts }", Qt::black, {"Label5v", "Label6v", "Label8v"}},
    {"Couple max", "{ gr.cm }", kRed, {"Couple5", "Couple6", "Label91"}},
    {"Vitesse au couple max", "{ sec / 60 degrés }", kMaroon, {"vitesse5", "vitesse6", "Label80"}},
    {"Tps de positionement (moy)", "{ % de la vitesse }", kMaroon, {"Position5", "Position6", "Label93"}},
    {"Courant au couple max", "{ mA }", kBlue, {"conso5", "conso6", "Label90"}},
    {"Courant maximal", "{ mA }", kBlue, {"consoM5", "consoM6", "Label92"}},
    {"Flèche au couple max", "{ degrés }", kOlive, {nullptr, "fleche56", nullptr}},
    {"Précision du  neutre (moy)", "{ degrés }", Qt::black, {nullptr, "neutre56", nullptr}},
    {"Précision du test 1°", "{ % du total }", Qt::black, {nullptr, "MoyTest1", nullptr}},
    {"Précision du test 2°", "{ % du total }", Qt::black, {nullptr, "MoyTest2", nullptr}},
};

// Caption, a dotted leader as long as the width allows, and the unit at the right end.
QString leaderCaption(const QString& caption, const QString& unit, const QFontMetrics& metrics, int width)
{
    const QString start = caption + u' ';
    const QString end = u' ' + unit;
    const int room = width - metrics.horizontalAdvance(start) - metrics.horizontalAdvance(end);
    const int most = std::max(3, room / std::max(1, metrics.horizontalAdvance(u'.')));
    // Advances are rounded per character: the most dots (up to `most`) whose whole line fits.
    // Each try shapes the whole line, so the search starts at the count the unrounded advance
    // of a dot gives, a try or two from the answer.
    const auto fits = [&](int dots) { return metrics.horizontalAdvance(start + QString(dots, u'.') + end) <= width; };
    const qreal dot = QFontMetricsF(metrics).horizontalAdvance(u'.');
    int dots = std::clamp(dot > 0 ? int(room / dot) : most, 3, most);
    while (dots > 3 && !fits(dots))
        --dots;
    while (dots < most && fits(dots + 1))
        ++dots;
    return start + QString(dots, u'.') + end;
}

void setColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The tabs are white sheets; value cells share that background to hide the leaders.
QWidget* whiteTab(const char* name)
{
    auto* tab = new QWidget;
    tab->setObjectName(QString::fromLatin1(name));
    tab->setAutoFillBackground(true);
    QPalette palette = tab->palette();
    palette.setColor(QPalette::Window, Qt::white);
    tab->setPalette(palette);
    return tab;
}

void setBold(QLabel* label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

} // namespace

ServoSheet::ServoSheet(QWidget* page) : PageControl1(new QTabWidget(page))
{
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    PageControl1->setGeometry(255, 154, kSheetWidth, 223);
    PageControl1->addTab(buildFigures(), QStringLiteral("page 1"));
    m_description = whiteTab("TabSheet2");
    PageControl1->addTab(m_description, QStringLiteral("page 2"));
}

QLabel* ServoSheet::addLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(x, y, width, kRowHeight - 1);
    if (!name.isEmpty())
        m_labels.insert(name, label);
    return label;
}

QWidget* ServoSheet::buildFigures()
{
    QWidget* tab = whiteTab("TabSheet1");
    setBold(addLabel(tab, QStringLiteral("NomServo"), QStringLiteral("NomServo"), 8, 4, kCaptionWidth));
    const QFontMetrics metrics(tab->font());
    for (int r = 0; r < int(std::size(kRows)); ++r) {
        const Row& row = kRows[r];
        const int y = kFirstRow + r * kRowHeight;
        QLabel* caption = addLabel(tab, {},
            leaderCaption(QString::fromUtf8(row.caption), QString::fromUtf8(row.unit), metrics, kCaptionWidth), 8, y,
            kCaptionWidth);
        setColour(caption, row.colour);
        static const char* const designCaptions[3] = {"5.0 v", "6.0 v", "8.0 v"};
        for (int n = 0; n < 3; ++n) {
            if (!row.cells[n])
                continue;
            QLabel* cell = addLabel(tab, QString::fromLatin1(row.cells[n]),
                r == 0 ? QString::fromLatin1(designCaptions[n]) : QString(), kColumns[n], y, kCellWidth);
            cell->setAlignment(Qt::AlignCenter);
            cell->setAutoFillBackground(true);
            setColour(cell, row.colour);
            setBold(cell);
        }
    }
    QLabel* unit = addLabel(tab, {}, QStringLiteral("( % du total )"), kColumns[2], kFirstRow + 9 * kRowHeight, 80);
    unit->setAutoFillBackground(true);
    return tab;
}

void ServoSheet::buildDescription()
{
    if (DBMemo1)
        return;
    QWidget* tab = m_description;
    setBold(addLabel(tab, QStringLiteral("NomServo1"), QStringLiteral("NomServo1"), 8, 4, kCaptionWidth));
    addLabel(tab, QStringLiteral("Geometrie"), QStringLiteral("Geometrie"), 8, 24, kCaptionWidth);
    addLabel(tab, QStringLiteral("Geometrie1"), QStringLiteral("Geometrie1"), 8, 41, kCaptionWidth);
    addLabel(tab, QStringLiteral("Prix"), QStringLiteral("Prix"), 8, 58, kCaptionWidth)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The measures against the maker's claims and the peaks of power and efficiency, in small
    // type: the claims at the left of the (right-aligned) price, the peaks beside the memos, which
    // keep the height of the page.
    const auto small = [](QLabel* label) {
        QFont font = label->font();
        font.setPointSize(7);
        label->setFont(font);
        return label;
    };
    small(addLabel(tab, QStringLiteral("CoupleAnnonce"), {}, 8, kClaimsTop, kClaimsWidth));
    small(addLabel(tab, QStringLiteral("VitesseAnnoncee"), {}, 8, kClaimsTop + kSmallRow, kClaimsWidth));
    int peakY = kMemosTop;
    for (const auto& [caption, name] : {std::pair{"Puissance max { W à gr.cm }", "PuissanceMax%1"},
             std::pair{"Rendement max { % à gr.cm }", "RendementMax%1"}}) {
        small(addLabel(tab, {}, QString::fromUtf8(caption), kPeakLeft, peakY, kPeakWidth));
        peakY += kSmallRow + 2;
        for (int n = 1; n <= 3; ++n, peakY += kSmallRow)
            small(addLabel(tab, QString::fromLatin1(name).arg(n), {}, kPeakLeft + 4, peakY, kPeakWidth - 4));
        peakY += 4;
    }
    const int half = (kPeakLeft - 8 - 2 * 8) / 2;
    setBold(addLabel(tab, {}, QStringLiteral("Données constructeur"), 8, kMemosTop, half));
    setBold(addLabel(tab, {}, QStringLiteral("Nos commentaires"), 16 + half, kMemosTop, half));
    const auto memo = [&](const QString& name, int x) {
        auto* edit = new QPlainTextEdit(tab);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
        edit->setGeometry(x, kMemosTop + kRowHeight, half, kMemosBottom - kMemosTop - kRowHeight);
        return edit;
    };
    DBMemo1 = memo(QStringLiteral("DBMemo1"), 8);
    DBMemo2 = memo(QStringLiteral("DBMemo2"), 16 + half);
    // Made on a page that may be on screen already.
    for (QWidget* child : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
}

QLabel* ServoSheet::label(const QString& name) const
{
    return m_labels.value(name);
}

void ServoSheet::fill(const Dataset& servos)
{
    label(QStringLiteral("NomServo"))->setText(nomServoText(servos));
    for (const SheetValue& value : sheetValues())
        label(QString::fromLatin1(value.label))->setText(servos.editText(QString::fromUtf8(value.field)));
    label(QStringLiteral("Label5v"))->setText(voltageCellText(servos.number(QStringLiteral("V1"))));
    label(QStringLiteral("Label6v"))->setText(voltageCellText(servos.number(QStringLiteral("V2"))));
    label(QStringLiteral("Label8v"))->setText(voltageCellText(servos.number(QStringLiteral("V3"))));
    if (PageControl1->currentIndex() == 1)
        fillDescription(servos);
    else
        fillMemos(servos);
}

void ServoSheet::fillDescription(const Dataset& servos)
{
    buildDescription();
    label(QStringLiteral("NomServo1"))->setText(nomServoText(servos));
    label(QStringLiteral("Geometrie"))->setText(geometrieText(servos));
    label(QStringLiteral("Geometrie1"))->setText(geometrie1Text(servos));
    label(QStringLiteral("Prix"))->setText(prixText(servos));
    label(QStringLiteral("CoupleAnnonce"))->setText(claimTorqueText(servos));
    label(QStringLiteral("VitesseAnnoncee"))->setText(claimSpeedText(servos));
    const ServoFigures figures = ServoFigures::read(servos);
    for (int n = 1; n <= 3; ++n) {
        label(QStringLiteral("PuissanceMax%1").arg(n))->setText(peakPowerText(figures.sets[n - 1]));
        label(QStringLiteral("RendementMax%1").arg(n))->setText(peakEfficiencyText(figures.sets[n - 1]));
    }
    fillMemos(servos);
}

void ServoSheet::fillMemos(const Dataset& servos)
{
    if (!DBMemo1)
        return;
    // Laid out again only when the text changes (the sheet is filled more than once per move).
    for (const auto& [memo, field] : {std::pair{DBMemo1, QStringLiteral("Donnees_constructeur")},
             std::pair{DBMemo2, QStringLiteral("Commentaires_testeur")}}) {
        const QString text = memoPreview(servos.editText(field));
        if (text != memo->toPlainText())
            memo->setPlainText(text);
    }
}

} // namespace kestrova
