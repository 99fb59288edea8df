/*
 * Lays out the servo update page by hand in pixel coordinates, ties its edits, lists and check
 * boxes to fields of the servo dataset, and switches the whole between browsing and editing. The
 * constructor builds top down, because the three measurement groups sit inside the tests group,
 * and only then connects signals and sets the first state, which touches every control. From
 * there, navigator clicks and dataset signals lead to setEditingState, updatePointAccess and the
 * label writers; m_editing is the state they share. Text still being typed is written or dropped
 * before a navigator acts, so that the datasets and the screen agree. The point grids are opened
 * or closed per set by updatePointAccess, after the page-wide switch.
 */
#include "update/UpdatePage.h"

#include "data/DataModule.h"
#include "data/RecordEditing.h"
#include "export/PointsExportCommand.h"
#include "fit/PolynomesMenu.h"
#include "update/BoundControls.h"
#include "update/FitQualityBar.h"
#include "update/MeasuresImport.h"
#include "update/PointGrid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTabWidget>

namespace kestrova {
namespace {

// Shared by the two large group boxes and the servo navigator, whose right edge is kept at 4 +
// 1186 = 1190.
constexpr int kPageWidth = 1186;
constexpr int kRowHeight = 22;

const QList<Navigator::Button> kBrowsingButtons
    = {Navigator::First, Navigator::Prior, Navigator::Next, Navigator::Last, Navigator::Insert, Navigator::Edit};
const QList<Navigator::Button> kEditingButtons = {Navigator::Post, Navigator::Cancel};

// A control's name from its field: accents and blanks left out ("Flèche" gives "Fleche").
QString plainName(const QString& field)
{
    QString name = field;
    // The è is given by its code; it and the blank are the only characters treated, so any other
    // accented letter of a field stays in the object name.
    name.replace(QChar(0xE8), u'e');
    name.remove(u' ');
    return name;
}

// The label takes the size of its text before its height is used to centre it on a control row: a
// label 16 high on row 22 goes to 22 + (22 - 16) / 2 = 25. Callers read its width to place the
// control that follows.
QLabel* caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(x, y + (kRowHeight - label->height()) / 2);
    return label;
}

// Serves for both object names and field names of a set: "V" and 2 give "V2". The name must be
// plain Latin-1, as the accents of the captions would not survive this conversion.
QString numbered(const char* name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

// The edits of a measurement group, line by line: a caption, then edits of one width for the
// fields named (each name followed by the set's number). An item on the line of the one before
// starts where that one ended, moved by shift; the first of a line starts at the group's margin.
struct GroupEdits {
    const char* caption;
    int y;
    // Unused places are null and end the list early; four names fill it completely.
    const char* fields[4];
    int width; // of each edit
    bool generated; // written by the fits: shown, never typed
    int shift = 0;
    int captionWidth = 0; // the least room for the caption, so that edits of several lines align
    // A skipped item leaves the running position untouched, so the items after it are placed as if
    // it were not in the table.
    bool firstSetOnly = false;
};

constexpr int kGroupMargin = 10;
// With captions no wider than this, the parameter lines all start their edits at 10 + 80 + 5 = 95.
// The four edits of "param vitesse" then stand at 95, 167, 239 and 311 and end at 380, just inside
// the group's width of 386.
constexpr int kParameterCaption = 80;

// Items of one line must stay together and in order from left to right, since each is compared
// only with the item before it. Every item leaves a gap of 12 behind it; the shift of -12 on
// "Cple" takes it back, so that this caption follows "à la limite:", which has no edits, as
// closely as an edit would.
const GroupEdits kGroupEdits[] = {
    {"v", 20, {"V"}, 40, false},
    {"tps posi", 20, {"Position"}, 40, true},
    {"Conso Max", 20, {"ConsoMax"}, 50, false},
    {"à la limite:", 46, {}, 0, false},
    {"Cple", 46, {"Couple"}, 50, false, -12},
    {"Vit", 46, {"Vitesse"}, 44, false, -6},
    {"Conso", 46, {"Conso"}, 50, false, -6},
    {"param conso", 72, {"aCouple", "bCouple"}, 90, true, 0, kParameterCaption},
    {"param vitesse", 96, {"aVitesse", "bVitesse", "cVitesse", "dVitesse"}, 69, true, 0, kParameterCaption},
    {"param flèche", 120, {"aFleche", "bFleche", "cFleche"}, 90, true, 0, kParameterCaption, true},
};

} // namespace

// The page widget is the parent, so this object lives no longer than the controls it points to.
// The datasets are held by reference and must outlive it.
UpdatePage::UpdatePage(QWidget* page, DataModule& data)
    : QObject(page), m_page(page), m_data(data), m_servo(data.ADOQueryFiltre())
{
    DBNavigator1 = new Navigator(m_servo, page);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setHints({{Navigator::First, QStringLiteral("Premier servo")},
        {Navigator::Prior, QStringLiteral("Servo précédent")}, {Navigator::Next, QStringLiteral("Servo suivant")},
        {Navigator::Last, QStringLiteral("Dernier servo")}, {Navigator::Insert, QStringLiteral("Insère servo")},
        {Navigator::Edit, QStringLiteral("Modifie servo")}, {Navigator::Post, QStringLiteral("Valide modification")},
        {Navigator::Cancel, QStringLiteral("Annule modification")}});
    DBNavigator1->setBeforeAction([this](Navigator::Button button) { beforeNavigatorAction(button); });
    connect(DBNavigator1, &Navigator::clicked, this, &UpdatePage::DBNavigator1Click);

    PolynomesMenu1 = new PolynomesMenu(data, page);
    // The commands of the menu then find in the fields what the user has just typed.
    PolynomesMenu1->setBeforeCommand([this] { commitPendingInput(); });

    buildDescription();
    buildTests();
    // The groups are 386 wide and 392 apart, which leaves 6 between them: the first ends at 394,
    // the second starts at 400. GroupTests, their parent, must exist by now.
    GroupV1 = buildMeasurementGroup(1, 8);
    GroupV2 = buildMeasurementGroup(2, 400);
    GroupV3 = buildMeasurementGroup(3, 792);
    // Each group holds one grid and one navigator, so the type is enough to find them. The
    // counters need their names, because the group also holds captions and a hint that are labels
    // too.
    DBCtrlGridV1 = GroupV1->findChild<PointGrid*>();
    DBCtrlGridV2 = GroupV2->findChild<PointGrid*>();
    DBCtrlGridV3 = GroupV3->findChild<PointGrid*>();
    DBNavigatorV1 = GroupV1->findChild<Navigator*>();
    DBNavigatorV2 = GroupV2->findChild<Navigator*>();
    DBNavigatorV3 = GroupV3->findChild<Navigator*>();
    EnregV1 = GroupV1->findChild<QLabel*>(QStringLiteral("EnregV1"));
    EnregV2 = GroupV2->findChild<QLabel*>(QStringLiteral("EnregV2"));
    EnregV3 = GroupV3->findChild<QLabel*>(QStringLiteral("EnregV3"));
    connect(DBNavigatorV1, &Navigator::clicked, this, &UpdatePage::DBNavigatorV1Click);
    connect(DBNavigatorV2, &Navigator::clicked, this, &UpdatePage::DBNavigatorV2Click);
    connect(DBNavigatorV3, &Navigator::clicked, this, &UpdatePage::DBNavigatorV3Click);

    addMeasuresItems(*PolynomesMenu1, data, page);
    addPointsExportItem(*PolynomesMenu1, data, page);
    const std::array<PointGrid*, 3> grids = {DBCtrlGridV1, DBCtrlGridV2, DBCtrlGridV3};
    for (int n = 1; n <= 3; ++n) {
        PointGrid* grid = grids[std::size_t(n - 1)];
        // The cell being typed is committed first, so that its text reaches its own point before
        // the clipboard's points arrive. Afterwards the focus goes to the first cell of the
        // current point, if it is shown.
        grid->setPasteHandler([this, n, grid] {
            commitPendingInput();
            pasteMeasures(m_page, m_data, n, QGuiApplication::clipboard()->text());
            grid->focusCurrent(0);
        });
    }
    // A point clicked in the verification window becomes the current point of its grid.
    PolynomesMenu1->setPointClicked([this](int set, int row) { m_data.measurementList(set).moveTo(row); });
    // Built after the groups, whose positions and width it takes. The 81 falls in the free strip
    // between the tester's comments, which end at 52 + 27 = 79, and the groups, which start at
    // 106.
    m_quality = new FitQualityBar(GroupTests, data, {GroupV1->x(), GroupV2->x(), GroupV3->x()}, 81, GroupV1->width());

    // The page also catches up when the servo row moves, or is saved, from elsewhere (the list
    // of page 0, closing the window).
    connect(&m_servo, &Dataset::currentChanged, this, &UpdatePage::writePosition);
    connect(&m_servo, &Dataset::currentChanged, this, &UpdatePage::updatePointAccess);
    // Access to the points is worked out from the servo, so a change of one of its fields can open
    // or close a set while the user is typing.
    connect(&m_servo, &Dataset::fieldChanged, this, &UpdatePage::updatePointAccess);
    connect(&m_servo, &Dataset::stateChanged, this, [this] {
        // Only the way out of editing is followed here: when the servo is posted or cancelled
        // elsewhere, the page closes as well. An edit begun elsewhere does not open it; that takes
        // the Edit or Insert button of DBNavigator1.
        if (m_editing && !m_servo.isEditing())
            setEditingState(false);
        writePosition();
        updatePointAccess();
    });
    for (int n = 1; n <= 3; ++n) {
        // A signal from one set rewrites all three counters, which keeps a single slot for the
        // three lists.
        connect(&data.measurementList(n), &Dataset::currentChanged, this, &UpdatePage::writeCounts);
        connect(&data.measurementList(n), &Dataset::stateChanged, this, &UpdatePage::writeCounts);
    }
    // Needs every group, grid, navigator and hint in place, as it enables or disables them all.
    setEditingState(false);
    writePosition();
    writeCounts();
}

// --- building ------------------------------------------------------------------------------------

void UpdatePage::buildDescription()
{
    GroupDescriptif = new QGroupBox(QStringLiteral("Descriptif du servo"), m_page);
    GroupDescriptif->setObjectName(QStringLiteral("GroupDescriptif"));
    GroupDescriptif->setGeometry(4, 26, kPageWidth, 146);
    // The inner group covers the outer one entirely: it is what the user sees.
    GroupBox1 = new QGroupBox(QStringLiteral("Descriptif du servo"), GroupDescriptif);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, kPageWidth, 146);
    QWidget* g = GroupBox1;
    Dataset& s = m_servo;

    auto edit = [&](const QString& field, int x, int y, int width) {
        auto* box = new BoundEdit(s, field, g);
        box->setObjectName(QStringLiteral("DBEdit") + plainName(field));
        box->setGeometry(x, y, width, kRowHeight);
        // The field's definition decides the alignment: numbers to the right, text left as it is.
        if (s.fieldDef(field).isNumeric())
            box->setAlignment(Qt::AlignRight);
        return box;
    };
    // The field of the servo and the field that supplies the choices may have different names:
    // "Rlts" is chosen from "Roulements".
    auto list = [&](const QString& field, Dataset& lookup, const QString& lookupField, int x, int y, int width) {
        auto* box = new BoundComboBox(s, field, lookup, lookupField, g);
        box->setObjectName(QStringLiteral("DBLookup") + plainName(field));
        box->setGeometry(x, y, width, kRowHeight);
        return box;
    };
    auto check = [&](const QString& field, const QString& text, int x, int y) {
        auto* box = new BoundCheckBox(s, field, text, g);
        box->setObjectName(QStringLiteral("DBCheck") + plainName(field));
        // The size must be settled before the box is centred on its row, and the row of check
        // boxes further down advances by this width.
        box->adjustSize();
        box->move(x, y + (kRowHeight - box->height()) / 2);
        return box;
    };

    const int row1 = 22, row2 = 50, row3 = 78, row4 = 110;
    caption(g, QStringLiteral("Servo"), 12, row1);
    edit(QStringLiteral("Servo"), 60, row1, 220);
    list(QStringLiteral("Pignons"), m_data.ADOQueryPignons(), QStringLiteral("Pignons"), 60, row2, 220);

    caption(g, QStringLiteral("Fabriquant"), 300, row1);
    list(QStringLiteral("Fabriquant"), m_data.ADOQueryFabriquant(), QStringLiteral("Fabriquant"), 372, row1, 150);
    caption(g, QStringLiteral("Commande"), 540, row1);
    list(QStringLiteral("Commande"), m_data.ADOQueryCommande(), QStringLiteral("Commande"), 612, row1, 120);
    caption(g, QStringLiteral("Rlts"), 750, row1);
    list(QStringLiteral("Rlts"), m_data.ADOQueryRlts(), QStringLiteral("Roulements"), 780, row1, 52);
    check(QStringLiteral("BoitierMetal"), QStringLiteral("Boitier métallique"), 850, row1);

    // Each pair moves x by its caption, 6, the edit's 60 and a gap of 22. A caption 40 wide at 300
    // puts its edit at 346 and the next caption at 428.
    int x = 300;
    for (const auto& [text, field] : {std::pair{"Haut. ", "Hauteur"}, {"Larg.", "Largeur"}, {"Epais.", "Epaisseur"},
             {"Poids", "Poids"}, {"Prix", "Prix"}}) {
        QLabel* label = caption(g, QString::fromUtf8(text), x, row2);
        edit(QString::fromLatin1(field), x + label->width() + 6, row2, 60);
        x += label->width() + 6 + 60 + 22;
    }

    x = 60;
    // The pairs are the other way round from the loop above: field first, then the text shown.
    for (const auto& [field, text] :
        {std::pair{"Voir", "Visible"}, {"Commercialise", "Commercialisé"}, {"HV", "High Voltage"}, {"Plat", "Plat"}}) {
        QCheckBox* box = check(QString::fromLatin1(field), QString::fromUtf8(text), x, row3);
        x += box->width() + 24;
    }
    QLabel* photo = caption(g, QStringLiteral("Nom Photo"), 540, row3);
    edit(QStringLiteral("Photos"), 540 + photo->width() + 6, row3, 110);

    QLabel* maker = caption(g, QStringLiteral("Données constructeur"), 12, row4);
    // A single visible line: no wrapping and no scroll bars, which would cover the text at this
    // height. Its right edge is at 1186 - 12 = 1174 whatever the caption's width.
    auto* makerData = new BoundMemo(s, QStringLiteral("Donnees_constructeur"), g);
    makerData->setObjectName(QStringLiteral("DBMemoDonnees_constructeur"));
    makerData->setGeometry(maker->width() + 20, row4 - 2, kPageWidth - maker->width() - 32, 26);
    makerData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    makerData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    makerData->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Label118 follows the current servo through writePosition; Label1 below it changes only when
    // writeLabel1 is called.
    Label118 = new QLabel(g);
    Label118->setObjectName(QStringLiteral("Label118"));
    Label118->setGeometry(kPageWidth - 232, 18, 220, 18);
    Label118->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = new QLabel(g);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(kPageWidth - 232, 40, 220, 18);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
}

// Must run before buildMeasurementGroup, which takes GroupTests as its parent.
void UpdatePage::buildTests()
{
    GroupTests = new QGroupBox(QStringLiteral("Les tests"), m_page);
    GroupTests->setObjectName(QStringLiteral("GroupTests"));
    GroupTests->setGeometry(4, 176, kPageWidth, 590);
    QWidget* g = GroupTests;
    Dataset& s = m_servo;

    const int row = 22;
    QLabel* by = caption(g, QStringLiteral("par"), 12, row);
    auto* tester
        = new BoundComboBox(s, QStringLiteral("Testeur"), m_data.ADOQueryTesteur(), QStringLiteral("Testeur"), g);
    tester->setObjectName(QStringLiteral("DBLookupTesteur"));
    tester->setGeometry(by->width() + 18, row, 130, kRowHeight);

    int x = by->width() + 18 + 130 + 12;
    struct Item {
        const char* caption;
        const char* field;
        int width;
        bool generated;
    };
    const Item items[]
        = {{"le", "Date", 80, false}, {"firmware", "Version", 40, false}, {"neutre (moy)", "Neutre", 46, true},
            {"Flèche max", "Flèche", 46, false}, {"Maintient position: (couple max)", "Maintient", 50, false},
            {"Moy Test 1°", "Test1", 46, true}, {"Moy Test 2°", "Test2", 46, true}};
    for (const Item& item : items) {
        QLabel* label = caption(g, QString::fromUtf8(item.caption), x, row);
        const QString field = QString::fromUtf8(item.field);
        auto* box = new BoundEdit(s, field, g);
        box->setObjectName(QStringLiteral("DBEdit") + plainName(field));
        box->setGeometry(x + label->width() + 6, row, item.width, kRowHeight);
        if (s.fieldDef(field).isNumeric())
            box->setAlignment(Qt::AlignRight);
        // Disabled one by one, not just through the group: Qt leaves a widget disabled explicitly
        // as it is when its parent is enabled again, so these boxes stay closed while the servo is
        // edited.
        if (item.generated) {
            box->setReadOnly(true);
            box->setEnabled(false);
        }
        x += label->width() + 6 + item.width + 12;
    }

    auto* comments = new BoundMemo(s, QStringLiteral("Commentaires_testeur"), g);
    comments->setObjectName(QStringLiteral("DBMemoCommentaires_testeur"));
    // One line lower down is left for the quality of the curves.
    comments->setGeometry(12, 52, kPageWidth - 24, 27);
    comments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Here n is the set, 1 to 3, and left the group's position within GroupTests. The object names
// given here are a contract with the constructor, which looks up the counter by name.
QGroupBox* UpdatePage::buildMeasurementGroup(int n, int left)
{
    auto* group
        = new QGroupBox(n == 1 ? QStringLiteral("Mesures n° 1") : QStringLiteral("Mesures n°%1").arg(n), GroupTests);
    group->setObjectName(numbered("GroupV", n));
    group->setGeometry(left, 106, 386, 478);
    group->setContextMenuPolicy(Qt::CustomContextMenu);
    // One menu serves the three groups, so the set must be chosen before it opens; otherwise its
    // commands would apply to the set chosen last.
    connect(group, &QWidget::customContextMenuRequested, this, [this, group, n](const QPoint& at) {
        PolynomesMenu1->setTargetSet(n);
        PolynomesMenu1->popup(group->mapToGlobal(at));
    });
    int x = 0;
    // Matches no line of the table, so the first item starts at the margin.
    int lineY = -1;
    for (const GroupEdits& item : kGroupEdits) {
        if (item.firstSetOnly && n != 1)
            continue;
        // On the same line x already includes the gap left by the item before, and shift corrects
        // it; a new line goes back to the margin.
        x = item.y == lineY ? x + item.shift : kGroupMargin;
        lineY = item.y;
        QLabel* label = caption(group, QString::fromUtf8(item.caption), x, item.y);
        // The wider of the two counts, so a caption longer than its reserved room pushes its edits
        // along instead of being covered.
        x += std::max(label->width(), item.captionWidth) + 5;
        for (const char* field : item.fields) {
            if (!field)
                break;
            auto* box = new BoundEdit(m_servo, numbered(field, n), group);
            box->setObjectName(QStringLiteral("DBEdit") + numbered(field, n));
            box->setGeometry(x, item.y, item.width, kRowHeight);
            box->setAlignment(Qt::AlignRight);
            // As for the generated test results, the explicit disabling outlasts the enabling of
            // the group.
            if (item.generated) {
                box->setReadOnly(true);
                box->setEnabled(false);
            }
            x += item.width + 3;
        }
        x += 12;
    }

    Dataset& list = m_data.measurementList(n);
    // Only sets 2 and 3 accept the keys that insert and delete points; in the first set this is
    // done with the navigator.
    auto* grid = new PointGrid(list, n != 1, group);
    grid->setObjectName(numbered("DBCtrlGridV", n));
    grid->move((group->width() - grid->width()) / 2, 146);

    const int bottom = 146 + grid->height() + 6;
    auto* count = new QLabel(group);
    count->setObjectName(numbered("EnregV", n));
    count->setGeometry(grid->x(), bottom, 120, 25);

    auto* navigator = new Navigator(list, group);
    navigator->setObjectName(numbered("DBNavigatorV", n));
    navigator->setVisibleButtons(
        {Navigator::Insert, Navigator::Delete, Navigator::Edit, Navigator::Post, Navigator::Cancel});
    navigator->setHints({{Navigator::Insert, QStringLiteral("Insert record")},
        {Navigator::Delete, QStringLiteral("Delete record")}, {Navigator::Edit, QStringLiteral("Edit record")},
        {Navigator::Post, QStringLiteral("Post edit")}, {Navigator::Cancel, QStringLiteral("Cancel edit")}});
    // Asked for the button only: Ctrl+Delete in a grid that takes the row keys deletes at once.
    navigator->setDeleteConfirmation(QStringLiteral("Delete record?"));
    navigator->setBeforeAction([this](Navigator::Button button) { beforeNavigatorAction(button); });
    // Placed once its buttons are chosen, so that the width read here is the final one and its
    // right edge meets the grid's.
    navigator->move(grid->x() + grid->width() - navigator->width(), bottom);

    // Over the closed grid, where the eye looks for the points (below the navigator it would
    // fall outside the window).
    auto* hint = new QLabel(group);
    // A sibling of the grid, not its child, hence the filled background that hides the cells
    // beneath. It stays hidden until updatePointAccess has a text for it.
    hint->setObjectName(numbered("HintV", n));
    hint->setGeometry(grid->x() + 12, grid->y() + 40, grid->width() - 24, 44);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setFrameShape(QFrame::StyledPanel);
    hint->setAutoFillBackground(true);
    hint->hide();
    QFont italic = hint->font();
    italic.setItalic(true);
    italic.setBold(true);
    hint->setFont(italic);
    m_pointHints[std::size_t(n - 1)] = hint;

    // The context-menu key pressed anywhere in the group opens the group's menu, even from an
    // edit, whose own menu stays on the right mouse button.
    for (QWidget* child : group->findChildren<QWidget*>())
        child->installEventFilter(this);
    return group;
}

// --- states ----------------------------------------------------------------------------------------

void UpdatePage::showBrowsingButtons()
{
    // The buttons come before the move, since the position is worked out from the resulting width:
    // a navigator 150 wide goes to 1190 - 150 = 1040.
    DBNavigator1->setVisibleButtons(kBrowsingButtons);
    DBNavigator1->move(4 + kPageWidth - DBNavigator1->width(), 1);
}

void UpdatePage::setEditingState(bool editing)
{
    // Set first, because updatePointAccess reads it at the end of this method.
    m_editing = editing;
    for (QWidget* widget : std::initializer_list<QWidget*>{GroupDescriptif, GroupBox1, GroupTests, GroupV1, GroupV2,
             GroupV3, DBCtrlGridV1, DBCtrlGridV2, DBCtrlGridV3})
        widget->setEnabled(editing);
    if (editing) {
        DBNavigator1->setVisibleButtons(kEditingButtons);
        DBNavigator1->move(4 + kPageWidth - DBNavigator1->width(), 1);
    } else {
        showBrowsingButtons();
    }
    // Has to come last: the loop above has enabled the three grids alike, and this closes again
    // those whose set is not open.
    updatePointAccess();
}

// Asks pointAccess for each set and applies the answer to grid, navigator and hint together. It
// can be called at any time, since it rebuilds the whole result from the servo and m_editing and
// keeps nothing from the call before.
void UpdatePage::updatePointAccess()
{
    const std::array<PointGrid*, 3> grids = {DBCtrlGridV1, DBCtrlGridV2, DBCtrlGridV3};
    const std::array<Navigator*, 3> navigators = {DBNavigatorV1, DBNavigatorV2, DBNavigatorV3};
    for (int n = 1; n <= 3; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const PointAccess access = pointAccess(m_servo, m_editing, n);
        grids[i]->setEnabled(access.open);
        navigators[i]->setEnabled(access.open);
        grids[i]->setToolTip(access.hint);
        m_pointHints[i]->setText(access.hint);
        // An empty hint means there is nothing to explain, and the label disappears from over the
        // grid.
        m_pointHints[i]->setVisible(!access.hint.isEmpty());
        // The grid shares the label's parent and could otherwise be drawn on top of it.
        m_pointHints[i]->raise();
    }
}

void UpdatePage::writePosition()
{
    Label118->setText(servoPositionText(m_servo));
}

void UpdatePage::writeCounts()
{
    const std::array<QLabel*, 3> labels = {EnregV1, EnregV2, EnregV3};
    for (int n = 1; n <= 3; ++n)
        labels[std::size_t(n - 1)]->setText(
            QStringLiteral("%1 mesure(s)").arg(m_data.measurementList(n).recordCount()));
}

void UpdatePage::writeLabel1()
{
    Label1->setText(servoPositionText(m_servo));
}

// --- handlers --------------------------------------------------------------------------------------

void UpdatePage::beforeNavigatorAction(Navigator::Button button)
{
    // Cancel must not commit: the text would be written to a field about to be abandoned, and a
    // text of the wrong kind would throw and keep the user from cancelling. Any other button
    // commits first, so that Post saves the last cell typed and a move does not lose it.
    if (button == Navigator::Cancel)
        discardPendingInput(m_page);
    else
        commitPendingInput();
}

void UpdatePage::commitPendingInput()
{
    // The namespace is needed: without it the name would find this method, which takes no
    // argument, and hide the free function.
    kestrova::commitPendingInput(m_page);
}

void UpdatePage::DBNavigator1Click(Navigator::Button button)
{
    writePosition();
    writeCounts();
    switch (button) {
    case Navigator::Edit:
        setEditingState(true);
        // Each set starts editing on its last point; an empty set has none to go to.
        for (int n = 1; n <= 3; ++n) {
            Dataset& list = m_data.measurementList(n);
            if (!list.isEmpty())
                list.last();
        }
        break;
    case Navigator::Insert:
        // The navigator's own insert has opened the new servo at the end of the list.
        setEditingState(true);
        break;
    case Navigator::Post:
    // Both end the editing. The servo's stateChanged may already have closed the page, in which
    // case this only applies the same state again.
    case Navigator::Cancel:
        setEditingState(false);
        break;
    // The moves between servos need no more than the labels written above.
    default:
        break;
    }
}

// Runs after the navigator's own action, so for Insert the new point is already there and only
// needs the focus. Delete, Post and Cancel need nothing further here.
void UpdatePage::pointNavigatorClick(int n, Navigator::Button button)
{
    // The edit button adds a point at the end: appending settles the row just opened.
    if (button == Navigator::Edit)
        m_data.measurementList(n).append();
    // The new point is typed at once, also when the button was reached with the keyboard.
    if (button == Navigator::Edit || button == Navigator::Insert)
        std::array<PointGrid*, 3>{DBCtrlGridV1, DBCtrlGridV2, DBCtrlGridV3}[std::size_t(n - 1)]->focusCurrent(0);
}

bool UpdatePage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the keyboard is caught; a right click goes on to the widget, so an edit keeps its own
    // menu. The casts hold because the filter is installed on widgets alone.
    if (event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        auto* widget = static_cast<QWidget*>(watched);
        const std::array<QGroupBox*, 3> groups = {GroupV1, GroupV2, GroupV3};
        for (int n = 1; n <= 3; ++n) {
            // The groups lie side by side and none contains another, so at most one matches.
            if (groups[std::size_t(n - 1)]->isAncestorOf(widget))
                PolynomesMenu1->setTargetSet(n);
        }
        // The key has no mouse position to go by, so the menu opens at the lower left corner of
        // the widget that has the focus.
        PolynomesMenu1->popup(widget->mapToGlobal(QPoint(0, widget->height())));
        // Ends the event here, or the widget's own menu would open as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void UpdatePage::DBgrdDataDblClick(bool updateMode, QTabWidget* pageControl, QWidget* filterCaption)
{
    // The page must be one of the tabs of pageControl for the switch to work.
    if (updateMode)
        pageControl->setCurrentWidget(m_page);
    filterCaption->hide();
}

} // namespace kestrova
