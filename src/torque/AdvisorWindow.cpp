/*
 * Shows the torque calculator above a table of the servos that can deliver the torque it gives.
 * Inputs, choices and limits lead to recompute(), which takes the chosen torque, filters the
 * cached servo list through suitableServos() and hands the result to the table's model. Changing
 * the ranking alone only sorts the table again. The cache follows the generation number of the
 * servo list, so a changed input does not read the list anew. The controls of the servos group are
 * built from a table of descriptions, and the connections are made once they all exist.
 */
#include "torque/AdvisorWindow.h"

#include "common/WindowFrame.h"
#include "data/Dataset.h"
#include "torque/ServoAdvisor.h"
#include "torque/SuitableServosModel.h"
#include "torque/ToolsPage.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace kestrova {
namespace {

// Returns the widget so that creation, naming and assignment fit in one expression. Object names
// are also the keys under which controlValuesOf() stores the kept controls, so renaming one of
// those loses its stored value.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QDoubleSpinBox* decimalBox(const char* name, double minimum, double maximum, double start, QWidget* parent)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setDecimals(1);
    box->setRange(minimum, maximum);
    box->setSingleStep(0.1);
    box->setValue(start);
    return box;
}

// A limit box: 0 (shown "—") is no limit.
QDoubleSpinBox* limitBox(const char* name, double maximum, int decimals, QWidget* parent)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setDecimals(decimals);
    box->setRange(0, maximum);
    // The special text replaces the smallest value, so the range must begin at 0 for the dash to
    // mean no limit.
    box->setSpecialValueText(QStringLiteral("—"));
    box->setValue(0);
    box->setToolTip(QStringLiteral("« — » : pas de limite"));
    return box;
}

// limits() reads these by position, so the order must stay in step with it; position 0 is no
// filter.
QStringList controlEntries()
{
    return {QStringLiteral("Toutes"), QStringLiteral("Analogique"), QStringLiteral("Numérique")};
}

QStringList hvEntries()
{
    return {QStringLiteral("Tous"), QStringLiteral("HV seulement"), QStringLiteral("Sans HV")};
}

// A captioned control of the servos group: a list of entries (choice), a decimal box (minimum,
// maximum, start) or a limit box (maximum, decimals; 0 is no limit).
struct ControlLook {
    int row;
    bool right; // after the row's stretch
    const char* caption;
    const char* name;
    // Either choice with entries or box is set; the constructor tests choice first and takes box
    // when it is null.
    QComboBox* AdvisorWindow::*choice = nullptr;
    QStringList (*entries)() = nullptr;
    int current = 0;
    QDoubleSpinBox* AdvisorWindow::*box = nullptr;
    // With limit set, minimum and start are not read, since limitBox() starts at 0; without it,
    // decimals is not read, since decimalBox() shows one.
    bool limit = false;
    double minimum = 0;
    double maximum = 0;
    double start = 0;
    int decimals = 1;
};

// The order here is the order of creation, hence of the tab key and of the captions in a row.
// Within a row, entries marked right must come last, because the stretch is inserted before the
// first of them. The flight speed starts at position 3, Vmax.
const ControlLook kControls[] = {
    {.row = 0,
        .right = false,
        .caption = "Couple",
        .name = "MethodeCouple",
        .choice = &AdvisorWindow::MethodeCouple,
        .entries = torqueMethodEntries,
        .current = int(TorqueMethod::Deflection)},
    {.row = 0,
        .right = false,
        .caption = "à",
        .name = "VitesseCouple",
        .choice = &AdvisorWindow::VitesseCouple,
        .entries = flightSpeedEntries,
        .current = 3},
    {.row = 0,
        .right = false,
        .caption = "Marge de sécurité",
        .name = "MargeSecurite",
        .box = &AdvisorWindow::MargeSecurite,
        .minimum = 1.0,
        .maximum = 3.0,
        .start = 1.5},
    {.row = 0,
        .right = false,
        .caption = "Tension (v)",
        .name = "TensionChoisie",
        .box = &AdvisorWindow::TensionChoisie,
        .minimum = 3.0,
        .maximum = 12.0,
        .start = 6.0},
    {.row = 1,
        .right = false,
        .caption = "Poids max (gr)",
        .name = "PoidsMax",
        .box = &AdvisorWindow::PoidsMax,
        .limit = true,
        .maximum = 2000},
    {.row = 1,
        .right = false,
        .caption = "Larg. (mm)",
        .name = "LargeurMax",
        .box = &AdvisorWindow::LargeurMax,
        .limit = true,
        .maximum = 200},
    {.row = 1,
        .right = false,
        .caption = "Haut. (mm)",
        .name = "HauteurMax",
        .box = &AdvisorWindow::HauteurMax,
        .limit = true,
        .maximum = 200},
    {.row = 1,
        .right = false,
        .caption = "Epais. (mm)",
        .name = "EpaisseurMax",
        .box = &AdvisorWindow::EpaisseurMax,
        .limit = true,
        .maximum = 200},
    {.row = 1,
        .right = false,
        .caption = "Prix max (€)",
        .name = "PrixMax",
        .box = &AdvisorWindow::PrixMax,
        .limit = true,
        .maximum = 10000,
        .decimals = 2},
    {.row = 2,
        .right = false,
        .caption = "Commande",
        .name = "ChoixCommande",
        .choice = &AdvisorWindow::ChoixCommande,
        .entries = controlEntries},
    {.row = 2,
        .right = false,
        .caption = "HV",
        .name = "ChoixHV",
        .choice = &AdvisorWindow::ChoixHV,
        .entries = hvEntries},
    {.row = 2,
        .right = true,
        .caption = "Classement",
        .name = "Classement",
        .choice = &AdvisorWindow::Classement,
        .entries = advisorRankingEntries},
};

// The list of suitable servos, sorted by its column titles.
QTableView* servoList(SuitableServosModel* model, QWidget* parent)
{
    auto* list = named(new QTableView(parent), "ListeServosAdaptes");
    list->setModel(model);
    // The advisor's ranking, fastest under the load first, is the speed column's ascending order.
    list->horizontalHeader()->setSortIndicator(SuitableServosModel::Speed, Qt::AscendingOrder);
    list->horizontalHeader()->setSortIndicatorShown(true);
    // Enabling sorting at once sorts by the column and order of the indicator, which is why the
    // indicator is set beforehand.
    list->setSortingEnabled(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(18);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setToolTip(QStringLiteral("Double-clic : servo courant de la liste ; Entrée : ajouter au panier"));
    // Each column as wide as its title and the sort mark, and at least as its figures need.
    const int widths[] = {90, 100, 0, 0, 0, 0, 0, 0, 0, 0};
    // A minimum of 0 leaves the width to the title plus 12 pixels. With a minimum of 90, a title
    // 60 pixels wide gives 90 and one 85 pixels wide gives 97.
    const QFontMetrics titleMetrics(list->horizontalHeader()->font());
    for (int column = 0; column < int(std::size(widths)); ++column)
        list->setColumnWidth(column,
            std::max(widths[column],
                titleMetrics.horizontalAdvance(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString())
                    + 12));
    return list;
}

std::optional<double> limitOf(const QDoubleSpinBox* box)
{
    return box->value() > 0 ? std::optional<double>(box->value()) : std::nullopt;
}

} // namespace

AdvisorWindow::AdvisorWindow(Dataset& servos, std::function<void(qint64, const QString&)> addToBasket, QWidget* parent)
    : QWidget(parent, Qt::Window), m_servos(servos), m_addToBasket(std::move(addToBasket)),
      m_model(new SuitableServosModel(this))
{
    setObjectName(QStringLiteral("ServosAdaptes"));
    setWindowTitle(QStringLiteral("Servos adaptés"));

    calculator = named(new ToolsPage(this), "calculateur");
    calculator->setCommentText(calculatorComment());

    auto* group = new QGroupBox(QStringLiteral("Servos adaptés"), this);
    group->setFixedWidth(996);
    CoupleRequis = named(new QLabel(group), "CoupleRequis");
    QFont bold = CoupleRequis->font();
    bold.setBold(true);
    CoupleRequis->setFont(bold);

    // The captioned controls, row by row in their tab order; a row's controls after its stretch
    // sit at its right end. Three rows, so that every caption and every choice is shown whole.
    const std::array<QHBoxLayout*, 3> rows = {new QHBoxLayout, new QHBoxLayout, new QHBoxLayout};
    std::array<bool, 3> stretched = {};
    for (const ControlLook& look : kControls) {
        QWidget* control = nullptr;
        if (look.choice) {
            auto* box = named(new QComboBox(group), look.name);
            box->addItems(look.entries());
            box->setCurrentIndex(look.current);
            control = this->*look.choice = box;
        } else {
            control = this->*look.box = look.limit
                ? limitBox(look.name, look.maximum, look.decimals, group)
                : decimalBox(look.name, look.minimum, look.maximum, look.start, group);
        }
        QHBoxLayout* row = rows[look.row];
        // exchange() gives the old mark and sets the new one, so the stretch goes in once, before
        // the row's first control on the right.
        if (look.right && !std::exchange(stretched[look.row], true))
            row->addStretch();
        auto* label = new QLabel(QString::fromUtf8(look.caption), group);
        label->setBuddy(control);
        row->addWidget(label);
        row->addWidget(control);
        row->addSpacing(10);
    }
    // Rows without a control on the right get their stretch after the last control; it keeps the
    // controls together at the left.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!stretched[r])
            rows[r]->addStretch();
    }
    // Added after the final stretch of row 0, so the required torque stands at the right end.
    rows[0]->addWidget(CoupleRequis);

    ListeServosAdaptes = servoList(m_model, group);
    // The table itself receives Enter when it has the focus, so the window watches its keys from
    // here.
    ListeServosAdaptes->installEventFilter(this);
    connect(ListeServosAdaptes, &QTableView::doubleClicked, this,
        [this](const QModelIndex& index) { makeCurrent(index.row()); });

    BilanServos = named(new QLabel(group), "BilanServos");
    auto* hint = new QLabel(
        QStringLiteral("Double-clic : servo courant de la liste.   Entrée : ajouter au panier de comparaison."), group);

    auto* groupLayout = new QVBoxLayout(group);
    for (QHBoxLayout* row : rows)
        groupLayout->addLayout(row);
    groupLayout->addWidget(ListeServosAdaptes, 1);
    auto* footer = new QHBoxLayout;
    footer->addWidget(BilanServos);
    footer->addStretch();
    footer->addWidget(hint);
    groupLayout->addLayout(footer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 5);
    layout->setSpacing(0);
    layout->addWidget(calculator, 0);
    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(5, 0, 5, 0);
    lower->addWidget(group);
    lower->addStretch();
    layout->addLayout(lower, 1);
    // On a smaller screen, its available area less the window's frame: the list of servos
    // shrinks and nothing is cut.
    resize(QSize(1010, 780).boundedTo(screen()->availableGeometry().size() - kFrameAllowance.toSize()));

    // The connections come before the first calculation, so that a calculated signal from it
    // already reaches recompute().
    connectInputs();
    calculator->Calcul();
}

void AdvisorWindow::connectInputs()
{
    connect(calculator, &ToolsPage::calculated, this, &AdvisorWindow::recompute);
    connect(MethodeCouple, &QComboBox::currentIndexChanged, this, &AdvisorWindow::recompute);
    connect(VitesseCouple, &QComboBox::currentIndexChanged, this, &AdvisorWindow::recompute);
    connect(MargeSecurite, &QDoubleSpinBox::valueChanged, this, &AdvisorWindow::recompute);
    connect(TensionChoisie, &QDoubleSpinBox::valueChanged, this, &AdvisorWindow::recompute);
    for (QDoubleSpinBox* box : {PoidsMax, LargeurMax, HauteurMax, EpaisseurMax, PrixMax})
        connect(box, &QDoubleSpinBox::valueChanged, this, &AdvisorWindow::recompute);
    for (QComboBox* box : {ChoixCommande, ChoixHV})
        connect(box, &QComboBox::currentIndexChanged, this, &AdvisorWindow::recompute);
    // The ranking changes only the order of the table, not which servos are in it, so nothing is
    // computed again.
    connect(Classement, &QComboBox::currentIndexChanged, this, &AdvisorWindow::showRanking);
    // A new filter, a re-read or a saved edit changes what the list holds; a hidden window
    // catches up when it is opened again.
    connect(&m_servos, &Dataset::currentChanged, this, [this] {
        if (isVisible() && m_servos.generation() != m_cacheGeneration)
            recompute();
    });
    connect(&m_servos, &Dataset::stateChanged, this, [this] {
        // Forgets the cached generation even while the window is hidden, so that the next
        // listServos() reads the servos again.
        m_cacheGeneration = -1;
        if (isVisible())
            recompute();
    });
}

AdvisorWindow::~AdvisorWindow()
{
    // Hiding moves the focus out of a calculator input, which signals a change: it is handled
    // while the window is whole, and nothing reaches it afterwards.
    hide();
    // The child widgets are destroyed by the base class, after this class's members; a late signal
    // from one would otherwise call into a window that is already half gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    m_servos.disconnect(this);
}

// Reads the servo list on first use and after a change of generation, and otherwise returns the
// cached copy. The reference holds until the next reading replaces that copy, so callers must not
// keep it.
const AdvisorList& AdvisorWindow::listServos()
{
    if (!m_cache || m_cacheGeneration != m_servos.generation()) {
        m_cache = std::make_unique<AdvisorList>(readAdvisorServos(m_servos));
        m_cacheGeneration = m_servos.generation();
    }
    return *m_cache;
}

// The combo positions are cast straight to TorqueMethod and AdvisorRanking, so their entries must
// be in the order of those enumerators. Without a torque, the table and the summary are emptied
// rather than left showing an earlier result.
void AdvisorWindow::recompute()
{
    const std::optional<long double> torque = chosenTorque(computeTorques(calculator->inputs()),
        TorqueMethod(MethodeCouple->currentIndex()), VitesseCouple->currentIndex());
    if (!torque) {
        CoupleRequis->setText(requiredTorqueText(std::nullopt));
        m_model->setServos({}, {});
        BilanServos->clear();
        return;
    }
    const AdvisorList& servos = listServos();
    const AdvisorResult result = suitableServos(servos, double(*torque), MargeSecurite->value(),
        TensionChoisie->value(), limits(), AdvisorRanking(Classement->currentIndex()));
    CoupleRequis->setText(requiredTorqueText(result.requiredGcm));
    m_model->setServos(result.servos, result.texts);
    BilanServos->setText(advisorSummary(result, int(servos.size())));
}

// Fields left empty filter nothing. Position 1 of ChoixCommande gives digital = false and position
// 2 gives true; for ChoixHV it is the reverse, position 1 giving hv = true.
AdvisorLimits AdvisorWindow::limits() const
{
    AdvisorLimits limits;
    limits.maxWeightG = limitOf(PoidsMax);
    limits.maxWidthMm = limitOf(LargeurMax);
    limits.maxHeightMm = limitOf(HauteurMax);
    limits.maxThicknessMm = limitOf(EpaisseurMax);
    limits.maxPrice = limitOf(PrixMax);
    if (ChoixCommande->currentIndex() > 0)
        limits.digital = ChoixCommande->currentIndex() == 2;
    if (ChoixHV->currentIndex() > 0)
        limits.hv = ChoixHV->currentIndex() == 1;
    return limits;
}

// The model knows which column and direction stand for a ranking; sorting through the view also
// moves the header's sort mark.
void AdvisorWindow::showRanking()
{
    const auto [column, order] = SuitableServosModel::rankingSort(AdvisorRanking(Classement->currentIndex()));
    ListeServosAdaptes->sortByColumn(column, order);
}

// Finds the servo by Id, because its record number was taken when the list was read and may belong
// to another servo since. That number is tried first, then the whole list is searched from record
// 1. A servo no longer in the list leaves the current row where it is.
void AdvisorWindow::makeCurrent(int row)
{
    // The servo list does not move away from a record being edited; neither does this.
    if (row < 0 || row >= m_model->rowCount() || m_servos.isEditing())
        return;
    const SuitableServo& servo = m_model->servo(row);
    const qint64 id = servo.id;
    const int idField = m_servos.fieldIndex(QStringLiteral("Id"));
    // Most often still its record when the list was read.
    if (servo.record <= m_servos.recordCount() && m_servos.rowAt(servo.record).value(idField).toLongLong() == id) {
        m_servos.moveTo(servo.record);
        return;
    }
    for (int rec = 1; rec <= m_servos.recordCount(); ++rec) {
        if (m_servos.rowAt(rec).value(idField).toLongLong() == id) {
            m_servos.moveTo(rec);
            return;
        }
    }
}

void AdvisorWindow::addToBasket(int row)
{
    // A table without a current index gives row -1, which is refused here.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const SuitableServo& servo = m_model->servo(row);
    m_addToBasket(servo.id, m_model->name(row));
}

void AdvisorWindow::keyPressEvent(QKeyEvent* event)
{
    // Reached only when no open list or menu took the key (a shortcut would be taken first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Hides the window without destroying it, so its inputs are still there the next time the
        // launcher shows it.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AdvisorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter is taken from the table. Its press is swallowed too, so that the table does not
    // act on it; other keys go on to the table unchanged.
    if (watched == ListeServosAdaptes && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // As in the servo list: the key's release adds, whatever the modifiers.
            if (event->type() == QEvent::KeyRelease)
                addToBasket(ListeServosAdaptes->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrova
