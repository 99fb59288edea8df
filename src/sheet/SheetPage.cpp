// The servo display of page 0: building its controls and the refresh order (options, photo,
// sheet, charts, fixed scales).
#include "sheet/SheetPage.h"

#include "common/Messages.h"
#include "data/DataModule.h"
#include "sheet/CloseUpDrawing.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetTexts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

namespace kestrova {
namespace {

// Builds the controls of the servo display and redraws them from the current row of
// ADOQueryFiltre. An option change goes through ClickParam to MEFAffichage, which does the photo,
// then the sheet, then the charts; a row change by itself refreshes only the memos here. The
// charts show either the close-up of the current servo or what the Affiche_ChartCompar callback
// draws, with the fixed scale put on last. Photos take part only once openPhotoArchive has opened
// the archive.
constexpr int kPhotoWidth = 250;

} // namespace

SheetPage::SheetPage(QWidget* page, DataModule& data, SheetHost host)
    : QObject(page), m_data(data), m_host(std::move(host)), m_photos(kPhotoWidth), m_sheet(page),
      m_charts(new ChartSet(page))
{
    buildPhotoArea(page);
    buildOptions(page);
    // The memos are bound to the current servo: they follow it even while page 0 is hidden.
    const auto followMemos = [this] { m_sheet.fillMemos(m_data.ADOQueryFiltre()); };
    connect(&m_data.ADOQueryFiltre(), &Dataset::currentChanged, this, followMemos);
    // A field edited without leaving the row has to reach the memos too.
    connect(&m_data.ADOQueryFiltre(), &Dataset::fieldChanged, this, followMemos);
    // The second page is written when it is chosen, from the servo then current.
    connect(m_sheet.PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // ServoSheet::fill writes the second page only while its tab is current, so choosing the
        // tab needs a fill of its own. Going back needs none, since each fill writes the first
        // page.
        if (index == 1)
            Afficher_Servo();
    });
}

// Label19 and Image1 share one rectangle. Image1 is made second and so lies on top: hiding it is
// what reveals the "no image" message.
void SheetPage::buildPhotoArea(QWidget* page)
{
    Label19 = new QLabel(QStringLiteral("Pas d'image disponible!!!"), page);
    Label19->setObjectName(QStringLiteral("Label19"));
    QFont bold = Label19->font();
    bold.setBold(true);
    Label19->setFont(bold);
    Label19->setAlignment(Qt::AlignCenter);
    Label19->setGeometry(1, 172, kPhotoWidth, 205);
    // Drawn at its own size from the top-left corner; what exceeds the area is cut off.
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without a filled background the message would show around a picture smaller than the area.
    Image1->setAutoFillBackground(true);
    Image1->setGeometry(1, 172, kPhotoWidth, 205);
    Image1->hide();
}

// The signals are connected at the end, after the starting values are set, so building the box
// triggers no refresh.
void SheetPage::buildOptions(QWidget* page)
{
    OptionsGraphiques = new QGroupBox(QStringLiteral("Options graphiques"), page);
    OptionsGraphiques->setObjectName(QStringLiteral("OptionsGraphiques"));
    OptionsGraphiques->setGeometry(856, 165, 116, 212);
    QFont small = OptionsGraphiques->font();
    small.setPointSizeF(7.5);
    OptionsGraphiques->setFont(small);

    // Rows from the top, each as high as its text needs: the two check boxes, "Cpl max", then the
    // three radio groups, their buttons packed.
    EchellesFixes = new QCheckBox(QStringLiteral("Ech. fixes"), OptionsGraphiques);
    EchellesFixes->setObjectName(QStringLiteral("EchellesFixes"));
    EchellesFixes->setGeometry(6, 16, 104, 17);
    // Shortened as "Ech. fixes" is, to hold on one row; the full name as its tip and accessible name.
    PuissanceRendement = new QCheckBox(QStringLiteral("Puiss./rendement"), OptionsGraphiques);
    PuissanceRendement->setObjectName(QStringLiteral("PuissanceRendement"));
    PuissanceRendement->setAccessibleName(QStringLiteral("Puissance et rendement"));
    PuissanceRendement->setGeometry(6, 33, 108, 17);
    QFont smaller = small;
    smaller.setPointSizeF(7);
    PuissanceRendement->setFont(smaller);
    CoupleLabel = new QLabel(QStringLiteral("Cpl max"), OptionsGraphiques);
    CoupleLabel->setObjectName(QStringLiteral("CoupleLabel"));
    CoupleLabel->setGeometry(6, 51, 44, 20);
    CoupleMax = new QSpinBox(OptionsGraphiques);
    CoupleMax->setObjectName(QStringLiteral("CoupleMax"));
    // The range comes before the value: a spin box starts with a maximum of 99 and would clamp
    // 4500 to it.
    CoupleMax->setRange(100, 15000);
    CoupleMax->setSingleStep(50);
    CoupleMax->setValue(4500);
    CoupleMax->setGeometry(50, 50, 62, 22);
    // Hidden to match the unchecked "Ech. fixes"; ClickParam shows both again.
    CoupleLabel->hide();
    CoupleMax->hide();

    TypeGraphique = new RadioGroup(QStringLiteral("TypeGraphique"),
        {QStringLiteral("Gros plan servo"), QStringLiteral("Comparatif")}, OptionsGraphiques);
    // The groups are stacked one pixel apart: 73 + 38 = 111, next at 112; 112 + 56 = 168, next at
    // 169; the last ends at 207 of the box's 212. A taller group means moving those below it.
    TypeGraphique->setGeometry(3, 73, 110, 38);
    ChoixVoltage = new RadioGroup(QStringLiteral("ChoixVoltage"),
        {QStringLiteral("Mesures 5.0 v"), QStringLiteral("Mesures 6.0 v"), QStringLiteral("Mesures 8.0 v")},
        OptionsGraphiques);
    ChoixVoltage->setGeometry(3, 112, 110, 56);
    ChoixVoltage->setEnabled(false);
    PhotosGroup = new RadioGroup(QStringLiteral("PhotosGroup"),
        {QStringLiteral("Photo servo"), QStringLiteral("Photo pignons")}, OptionsGraphiques);
    PhotosGroup->setGeometry(3, 169, 110, 38);

    OptionsGraphiques->setToolTip(QStringLiteral("clic droit : panier de comparaison"));
    EchellesFixes->setToolTip(
        QStringLiteral("Échelles fixes : l'axe des couples s'arrête à « Cpl max » pour tous les servos"));
    CoupleMax->setToolTip(QStringLiteral("Fin de l'axe des couples, en gr.cm"));
    PuissanceRendement->setToolTip(QStringLiteral("Puissance et rendement : la puissance mécanique (W) à la place "
                                                  "du courant, le rendement (%) à la place de la flèche"));
    TypeGraphique->setToolTip(QStringLiteral("Gros plan : le servo courant ; Comparatif : les servos du panier"));
    ChoixVoltage->setToolTip(QStringLiteral("Série de mesures comparée (le n° de série, quelle que soit sa tension)"));
    PhotosGroup->setToolTip(QStringLiteral("Photo du servo ou de ses pignons"));

    // The check boxes report clicked, which setChecked does not emit. The spin box reports
    // valueChanged, which setValue does emit, hence the blocker in setChartOptions.
    connect(EchellesFixes, &QCheckBox::clicked, this, &SheetPage::ClickParam);
    connect(PuissanceRendement, &QCheckBox::clicked, this, &SheetPage::ClickParam);
    connect(CoupleMax, &QSpinBox::valueChanged, this, &SheetPage::ClickParam);
    for (RadioGroup* group : {TypeGraphique, ChoixVoltage, PhotosGroup})
        connect(group, &RadioGroup::clicked, this, &SheetPage::ClickParam);
}

void SheetPage::openPhotoArchive(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Photos.zip"));
    const bool opened = m_archive.open(path);
    // The cache receives the archive whether or not it opened.
    m_photos.setArchive(&m_archive, path);
    if (opened) {
        // Still empty at this point, but its background already covers the message until the first
        // refresh picks a picture.
        Image1->show();
        return;
    }
    Image1->hide();
    // A file that is there but is no zip archive deserves a different word than a missing one.
    messages().information(QFileInfo::exists(path) ? QStringLiteral("Librairie Photos.zip illisible")
                                                   : QStringLiteral("Librairie Photos.zip absente"));
}

// The photo comes first because reading it can throw, and the sheet and charts must then be
// untouched. Focus and the state of ChoixVoltage are already updated by that time.
void SheetPage::MEFAffichage()
{
    // Both callbacks are optional, and calling an empty std::function would throw.
    if (m_host.isPageActive && m_host.isPageActive() && m_host.focusServoList)
        m_host.focusServoList();
    // The choice of measurement set matters only to the comparison, item 1.
    ChoixVoltage->setEnabled(TypeGraphique->itemIndex() == 1);
    if (m_archive.isOpen())
        showPhoto();
    Afficher_Servo();
    Charger_graphiques();
}

void SheetPage::showPhoto()
{
    const int choice = PhotosGroup->itemIndex();
    const QString entry = photoEntryName(m_data.ADOQueryFiltre().editText(QStringLiteral("Photos")), choice);
    if (!m_archive.contains(entry)) {
        Image1->hide();
        // A servo without a picture still gets its neighbours prepared, so that browsing past it
        // stays quick.
        decodeNeighbours(choice);
        return;
    }
    // Hidden until the picture is decoded: a damaged one leaves "Pas d'image disponible!!!"
    // rather than the previous servo's picture.
    Image1->hide();
    Image1->setPixmap(QPixmap::fromImage(m_photos.picture(entry)));
    Image1->show();
    decodeNeighbours(choice);
}

// The pictures of the rows next to the current one in the list's order, the next row first.
void SheetPage::decodeNeighbours(int choice)
{
    // The neighbours are read with rowAt, which leaves the current row, and thus the sheet, where
    // it is.
    const Dataset& servos = m_data.ADOQueryFiltre();
    const int rec = servos.recNo();
    const int photos = servos.fieldIndex(QStringLiteral("Photos"));
    QStringList entries;
    // No current row or no Photos column leaves the list empty, and decodeAhead is still called
    // with it.
    if (rec >= 1 && photos >= 0) {
        const FieldDef def = servos.fieldDef(QStringLiteral("Photos"));
        // Row numbers start at 1. On row 5 of 6 the candidates are 6, 4 and 7; 7 is past the end,
        // so 6 and 4 remain.
        for (int other : {rec + 1, rec - 1, rec + 2}) {
            if (other >= 1 && other <= servos.recordCount())
                entries.append(
                    photoEntryName(Dataset::displayText(servos.rowAt(other).value(photos), def, true), choice));
        }
    }
    m_photos.decodeAhead(entries);
}

// Also run alone when the second tab is chosen, so it must not rely on the photo or the charts
// having been refreshed.
void SheetPage::Afficher_Servo()
{
    const Dataset& servos = m_data.ADOQueryFiltre();
    m_sheet.fill(servos);
    if (m_host.StaticText1)
        m_host.StaticText1->setText(
            statusText(m_host.Nom_Filtre ? m_host.Nom_Filtre() : QString(), servos.recordCount()));
}

// The tables are cleared and the power view set before either mode draws, so the comparison
// callback finds both ready. Without that callback the charts are emptied rather than left with
// the previous close-up.
void SheetPage::Charger_graphiques()
{
    ChartSet& charts = *m_charts;
    charts.tables.clear();
    charts.setPowerView(PuissanceRendement->isChecked());
    if (TypeGraphique->itemIndex() == 1) {
        if (Affiche_ChartCompar)
            Affiche_ChartCompar();
        else
            charts.clearAll();
    } else {
        // A QPointer, so it reads null once the panel is deleted.
        if (ComparPanel)
            ComparPanel->hide();
        const ServoFigures servo = ServoFigures::read(m_data.ADOQueryFiltre());
        charts.drawCloseUp(closeUpDrawing(servo));
        // Takes the same figures as the close-up just drawn, and so follows it.
        charts.applyPowerView(servo);
    }
    // After both branches, so that it applies to whichever drawing was made.
    if (EchellesFixes->isChecked())
        charts.applyFixedScale(CoupleMax->value());
}

// Reads the state from the controls and not from the signal, which lets one slot serve every
// option.
void SheetPage::ClickParam()
{
    CoupleLabel->setVisible(EchellesFixes->isChecked());
    CoupleMax->setVisible(EchellesFixes->isChecked());
    MEFAffichage();
}

UserSettings::ChartOptions SheetPage::chartOptions() const
{
    // Filled by position: the order must match the members of UserSettings::ChartOptions. The
    // chart type and the power view are not included.
    return {EchellesFixes->isChecked(), CoupleMax->value(), ChoixVoltage->itemIndex(), PhotosGroup->itemIndex()};
}

// Applies the stored options as one change, followed by a single refresh.
void SheetPage::setChartOptions(const UserSettings::ChartOptions& options)
{
    {
        const QSignalBlocker fixed(EchellesFixes);
        // Otherwise setValue would start a full refresh before the voltage set and the photo
        // choice are in place.
        const QSignalBlocker torque(CoupleMax);
        EchellesFixes->setChecked(options.fixedScales);
        // The spin box clamps to its range: a stored 20000 becomes 15000.
        CoupleMax->setValue(options.torqueMaxGcm);
        ChoixVoltage->setItemIndex(options.voltageSet);
        PhotosGroup->setItemIndex(options.photo);
    }
    // Called once the blockers are gone; it also brings the visibility of "Cpl max" in line with
    // the new check state.
    ClickParam();
}

} // namespace kestrova
