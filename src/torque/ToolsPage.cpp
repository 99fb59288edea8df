/*
 * Builds the torque calculator page and keeps its results in step with its inputs. The constructor
 * creates the controls and then connects the inputs' text changes to Calcul, which reads the
 * displayed texts through inputs(), computes the torques, fills the labels and boxes and emits
 * calculated(). No input values are stored apart from the controls, so copying a page means
 * copying their contents. The constructor does not calculate: the results stay blank until Calcul
 * first runs.
 */
#include "torque/ToolsPage.h"

#include "torque/CalculatorSpinBox.h"
#include "torque/ControlValues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrova {
namespace {

// A box that shows a result but takes no typing and no focus, so Tab goes from input to input
// without stopping on it.
QLineEdit* resultBox(const QString& name, bool bold, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(110);
    if (bold) {
        QFont font = box->font();
        font.setBold(true);
        box->setFont(font);
    }
    return box;
}

// A result box made to look secondary: its background takes the window colour and its text the
// disabled colour, while the box itself stays enabled.
QLineEdit* coefficientBox(const QString& name, QWidget* parent)
{
    QLineEdit* box = resultBox(name, false, parent);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    box->setPalette(palette);
    return box;
}

// A list that also accepts free text. With NoInsert, pressing Enter on a typed text does not add
// it to the entries.
QComboBox* entryList(const QString& name, const QStringList& entries, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(entries);
    list->setMinimumWidth(240);
    return list;
}

} // namespace

ToolsPage::ToolsPage(QWidget* parent) : QWidget(parent)
{
    auto* group = new QGroupBox(QStringLiteral("Calculateur de Couple"), this);
    group->setFixedWidth(996);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(5, 5, 5, 5);
    pageLayout->addWidget(group);
    // The stretch takes the spare height and keeps the group at the top; addBelowCalculator
    // inserts between the two.
    pageLayout->addStretch();

    // Inputs and coefficients at the left, the comment at the top right, results below.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    auto* results = new QGridLayout;
    results->setHorizontalSpacing(12);
    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(top);
    groupLayout->addSpacing(12);
    groupLayout->addLayout(results);

    // One row counter serves the spin boxes, the two lists and the coefficients, so the order of
    // the calls below is the order on the page. Inserting an input needs no renumbering.
    int row = 0;
    // The member is taken by reference to its pointer, so the call itself sets the page's field.
    auto addInput = [&](CalculatorSpinBox*& member, const char* name, const QString& caption,
                        const CalculatorSpinBox::Range& range) {
        member = new CalculatorSpinBox(range, group);
        member->setObjectName(QLatin1String(name));
        auto* label = new QLabel(caption, group);
        label->setBuddy(member);
        grid->addWidget(label, row, 0);
        grid->addWidget(member, row, 1);
        ++row;
    };
    addInput(Charge, "Charge", QStringLiteral("Charge alaire (gr/dm²)"), {10, 200, 5, 45});
    addInput(CordeAile, "CordeAile", QStringLiteral("Corde de l'aile à la gouverne - moy (mm)"), {10, 1000, 10, 150});
    addInput(LongueurGouverne, "LongueurGouverne", QStringLiteral("Longueur de la gouverne (mm)"), {10, 6000, 10, 800});
    addInput(ProfondeurGouverne, "ProfondeurGouverne", QStringLiteral("Profondeur de la gouverne (%corde)"),
        {10, 55, 1, 20});
    addInput(GuignolServo, "GuignolServo", QStringLiteral("Longueur du guignol au servo"), {5, 50, 1, 20});
    addInput(GuignolGouverne, "GuignolGouverne", QStringLiteral("Longueur du guignol à la gouverne"), {5, 150, 1, 20});
    addInput(BraquageGouverne, "BraquageGouverne", QStringLiteral("Braquage de la gouverne (degrés)"), {5, 60, 1, 20});

    TypeModele = entryList(QStringLiteral("TypeModele"), modelTypeEntries(), group);
    TypeModele->setCurrentIndex(2);
    grid->addWidget(new QLabel(QStringLiteral("Type de modèle"), group), row, 0);
    // Spans columns 1 and 2, so the wide list does not impose its width on the spin box column
    // alone.
    grid->addWidget(TypeModele, row++, 1, 1, 2);
    Utilisation = entryList(QStringLiteral("Utilisation"), surfaceUseEntries(), group);
    // Clearing the selection also empties the edit text, so it has to come before setEditText. The
    // text is then placed as if typed, and inputs() looks it up by its exact spelling, run of
    // spaces included.
    Utilisation->setCurrentIndex(-1);
    Utilisation->setEditText(QStringLiteral("Aileron     (moyen braquage)"));
    grid->addWidget(new QLabel(QStringLiteral("Utilisation de la gouverne"), group), row, 0);
    grid->addWidget(Utilisation, row++, 1, 1, 2);

    CmGouverneTZ = coefficientBox(QStringLiteral("CmGouverneTZ"), group);
    grid->addWidget(new QLabel(QStringLiteral("Cm gouverne adimensionné (TZ)"), group), row, 0);
    grid->addWidget(CmGouverneTZ, row++, 1);
    CmGouverneRKV = coefficientBox(QStringLiteral("CmGouverneRKV"), group);
    grid->addWidget(new QLabel(QStringLiteral("Cm gouverne adimensionné (RKV)"), group), row, 0);
    grid->addWidget(CmGouverneRKV, row++, 1);

    Comments = new QLabel(group);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setWordWrap(true);
    Comments->setFixedWidth(450);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Added after the stretch of the top row, which pushes it to the right edge. Its width is
    // fixed, so a long comment wraps and grows downwards.
    top->addWidget(Comments, 0, Qt::AlignTop);

    // Row 0 is left for the speed labels and column 0 holds the captions, so the values start at
    // row 1, column 1.
    results->addWidget(new QLabel(QStringLiteral("Couple au servo TZ (gr.cm)"), group), 1, 0);
    results->addWidget(new QLabel(QStringLiteral("Couple au servo RKV (gr.cm)"), group), 2, 0);
    results->addWidget(new QLabel(QStringLiteral("Couple au servo braquage (gr.cm)"), group), 3, 0);
    // Addresses of the page's pointer fields, so that the loop can set them by index. For i = 0 it
    // creates Vit1, Couple1TZ, Couple1RKV and Couple1Braquage in grid column 1; for i = 3 the
    // fields numbered 4 in column 4. Each object name matches its field.
    QLabel** speeds[] = {&Vit1, &Vit2, &Vit3, &Vit4};
    QLineEdit** tz[] = {&Couple1TZ, &Couple2TZ, &Couple3TZ, &Couple4TZ};
    QLineEdit** rkv[] = {&Couple1RKV, &Couple2RKV, &Couple3RKV, &Couple4RKV};
    QLineEdit** deflection[] = {&Couple1Braquage, &Couple2Braquage, &Couple3Braquage, &Couple4Braquage};
    for (int i = 0; i < 4; ++i) {
        auto* speed = new QLabel(group);
        speed->setObjectName(QStringLiteral("Vit%1").arg(i + 1));
        speed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont font = speed->font();
        font.setBold(true);
        speed->setFont(font);
        *speeds[i] = speed;
        *tz[i] = resultBox(QStringLiteral("Couple%1TZ").arg(i + 1), true, group);
        *rkv[i] = resultBox(QStringLiteral("Couple%1RKV").arg(i + 1), true, group);
        *deflection[i] = resultBox(QStringLiteral("Couple%1Braquage").arg(i + 1), true, group);
        results->addWidget(speed, 0, i + 1);
        results->addWidget(*tz[i], 1, i + 1);
        results->addWidget(*rkv[i], 2, i + 1);
        results->addWidget(*deflection[i], 3, i + 1);
    }
    // The empty column 5 takes the spare width and keeps the results together at the left.
    results->setColumnStretch(5, 1);

    // Connected last: the default selections and texts set above would otherwise run Calcul before
    // the result boxes exist. Text signals are used, so typing recalculates at each change,
    // without waiting for Enter.
    for (CalculatorSpinBox* input : spinBoxes())
        connect(input, &CalculatorSpinBox::editTextChanged, this, &ToolsPage::Calcul);
    connect(TypeModele, &QComboBox::currentTextChanged, this, &ToolsPage::Calcul);
    connect(Utilisation, &QComboBox::currentTextChanged, this, &ToolsPage::Calcul);
}

// The search is recursive, which it must be: the inputs are children of the group, not of the
// page. Only connections to this page are cut; those to other receivers remain.
ToolsPage::~ToolsPage()
{
    // The inputs are destroyed after this part of the page, and an input emptied then still
    // signals its change: it must no longer reach Calcul.
    for (QObject* input : findChildren<QObject*>())
        input->disconnect(this);
}

void ToolsPage::setCommentText(const QString& text)
{
    Comments->setText(text);
}

// Index 1 lies between the group and the stretch. A second control added this way lands above the
// first. The cast holds because the constructor gives the page a QVBoxLayout.
void ToolsPage::addBelowCalculator(QWidget* control)
{
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, control, 0, Qt::AlignLeft);
}

// Reads what the controls show at this moment. The list indexes are looked up from the text and
// not taken from currentIndex, which can still name the last chosen entry after its text has been
// edited; a text without a match gives -1.
TorqueInputs ToolsPage::inputs() const
{
    TorqueInputs inputs;
    inputs.wingLoadingGPerDm2 = spinBoxValue(Charge->text(), Charge->minimum());
    inputs.wingChordMm = spinBoxValue(CordeAile->text(), CordeAile->minimum());
    inputs.surfaceLengthMm = spinBoxValue(LongueurGouverne->text(), LongueurGouverne->minimum());
    inputs.surfaceDepthPercent = spinBoxValue(ProfondeurGouverne->text(), ProfondeurGouverne->minimum());
    inputs.servoHornMm = spinBoxValue(GuignolServo->text(), GuignolServo->minimum());
    inputs.surfaceHornMm = spinBoxValue(GuignolGouverne->text(), GuignolGouverne->minimum());
    inputs.surfaceDeflectionDeg = spinBoxValue(BraquageGouverne->text(), BraquageGouverne->minimum());
    // An edited text that matches no entry exactly selects none.
    inputs.modelIndex = int(modelTypeEntries().indexOf(TypeModele->currentText()));
    inputs.useIndex = int(surfaceUseEntries().indexOf(Utilisation->currentText()));
    return inputs;
}

// Both sides come from inputControls, so they list the same controls in the same order. Calcul is
// called explicitly because values equal to those already shown signal no change, and the results
// must be filled in that case too.
void ToolsPage::copyInputsFrom(const ToolsPage& other)
{
    applyControlValues(inputControls(), controlValuesOf(other.inputControls()));
    Calcul();
}

QList<QWidget*> ToolsPage::inputControls() const
{
    const auto boxes = spinBoxes();
    QList<QWidget*> controls(boxes.begin(), boxes.end());
    controls << TypeModele << Utilisation;
    return controls;
}

// Recomputes everything from the inputs. The boxes written here are not connected to Calcul, so
// filling them does not start it again.
void ToolsPage::Calcul()
{
    const TorqueTexts texts = torqueTexts(computeTorques(inputs()), QLocale());
    for (int i = 0; i < 4; ++i)
        speedLabels()[i]->setText(texts.speeds[i]);
    CmGouverneRKV->setText(texts.coefficientRkv);
    CmGouverneTZ->setText(texts.coefficientTz);
    for (int i = 0; i < 4; ++i)
        rkvBoxes()[i]->setText(texts.torquesRkv[i]);
    for (int i = 0; i < 4; ++i)
        tzBoxes()[i]->setText(texts.torquesTz[i]);
    for (int i = 0; i < 4; ++i)
        deflectionBoxes()[i]->setText(texts.torquesDeflection[i]);
    // Emitted last, so a receiver that reads the page finds the new results already in place.
    emit calculated();
}

} // namespace kestrova
