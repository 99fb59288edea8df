/*
 * Builds the confirmation boxes for new measurement points. Both derived boxes turn their input
 * into a NewPoints and hand it to setPoints, which keeps a copy, fills the table and the refusal
 * list, and ends in showReadiness. The paste box does this once, in its constructor. The import
 * box does it again through convert whenever a column, a unit, the averaging or the title line
 * changes, so m_points matches the choices on screen. Nothing is stored here: the caller reads
 * points() after the box closes and asks readyToAdd() again.
 */
#include "update/MeasuresDialog.h"

#include "data/Dataset.h"
#include "data/Schema.h"
#include "measures/PastedPoints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrova {
namespace {

// Display format of a point field, as the grid shows it.
FieldDef fieldDefOf(PointField field)
{
    for (const FieldDef& def : measurementFields()) {
        if (def.name == pointColumn(field))
            return def;
    }
    // A field missing from the schema gets a default FieldDef rather than an error.
    return {};
}

QString cellText(PointField field, const std::optional<double>& value)
{
    // An absent value leaves the cell blank, so it can be told from a measured 0.
    if (!value)
        return {};
    // Test fields are stored as numbers, and any value other than 0 counts as yes: 1.0 shows
    // "oui", 0.0 shows "non".
    if (isTestField(field))
        return *value != 0.0 ? QStringLiteral("oui") : QStringLiteral("non");
    return Dataset::displayText(*value, fieldDefOf(field));
}

QString plainName(PointField field)
{
    // The result goes into widget object names, where a column such as "Test 1" must become
    // "Test1", giving "ColonneTest1".
    QString name = pointColumn(field);
    return name.remove(u' ');
}

} // namespace

MeasuresDialog::MeasuresDialog(
    const QString& title, const QString& name, int set, const std::array<int, 3>& counts, QWidget* parent)
    : QDialog(parent), m_set(set), m_counts(counts)
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);
    resize(620, 520);
    m_layout = new QVBoxLayout(this);

    PointsCompris = new QTableWidget(0, kPointFieldCount, this);
    PointsCompris->setObjectName(QStringLiteral("PointsCompris"));
    QStringList headers;
    for (int f = 0; f < kPointFieldCount; ++f)
        headers.append(pointHeader(PointField(f)));
    PointsCompris->setHorizontalHeaderLabels(headers);
    PointsCompris->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PointsCompris->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    PointsCompris->verticalHeader()->setDefaultSectionSize(20);

    LignesRefusees = new QListWidget(this);
    LignesRefusees->setObjectName(QStringLiteral("LignesRefusees"));
    LignesRefusees->setWordWrap(true);
    LignesRefusees->setMaximumHeight(110);

    LaisserRefusees = new QCheckBox(this);
    LaisserRefusees->setObjectName(QStringLiteral("LaisserRefusees"));
    LaisserRefusees->setVisible(false);
    // Ticking the box changes only whether the points are acceptable, not the points themselves,
    // so the readiness is worked out again without refilling the lists.
    connect(LaisserRefusees, &QCheckBox::toggled, this, &MeasuresDialog::showReadiness);

    ResumeApercu = new QLabel(this);
    ResumeApercu->setObjectName(QStringLiteral("ResumeApercu"));
    ResumeApercu->setWordWrap(true);

    Boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Boutons->setObjectName(QStringLiteral("Boutons"));
    Boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ajouter les points"));
    Boutons->button(QDialogButtonBox::Ok)->setDefault(true);
    Boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    // Accepting just closes the box with its result. What keeps unready points out is the disabled
    // button, plus the caller's own readyToAdd() test.
    connect(Boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_layout->addWidget(new QLabel(QStringLiteral("Points compris :"), this));
    m_layout->addWidget(PointsCompris, 1);
    m_layout->addWidget(new QLabel(QStringLiteral("Lignes refusées :"), this));
    m_layout->addWidget(LignesRefusees);
    m_layout->addWidget(LaisserRefusees);
    m_layout->addWidget(ResumeApercu);
    m_layout->addWidget(Boutons);
}

void MeasuresDialog::setPoints(const NewPoints& points)
{
    // The limit message is added to the copy, so it counts in acceptable() like the other problems
    // and disappears with the next call, when the copy is replaced.
    m_points = points;
    const QString limit = pointLimitProblem(m_counts, m_set, int(points.points.size()));
    if (!limit.isEmpty())
        m_points.problems.append(limit);

    // The rows must exist before setItem. When an import choice gives fewer points than before,
    // this also drops the surplus rows, and setItem below replaces the items of those that stay.
    PointsCompris->setRowCount(int(points.points.size()));
    QStringList lines;
    for (int r = 0; r < points.points.size(); ++r) {
        const NewPoint& point = points.points[r];
        // Rows are labelled with the line of the source text, not their rank, so that a point can
        // be found again in the file when other lines were refused.
        lines.append(QStringLiteral("Ligne %1").arg(point.line));
        for (int f = 0; f < kPointFieldCount; ++f) {
            auto* item = new QTableWidgetItem(cellText(PointField(f), point.values[std::size_t(f)]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            PointsCompris->setItem(r, f, item);
        }
    }
    PointsCompris->setVerticalHeaderLabels(lines);

    // Without this, the messages of the previous conversion would pile up under the new ones.
    // Problems of the whole input come first, then the refusals line by line.
    LignesRefusees->clear();
    for (const QString& problem : std::as_const(m_points.problems))
        LignesRefusees->addItem(problem);
    for (const RefusedLine& line : m_points.refused)
        LignesRefusees->addItem(line.reason);
    LaisserRefusees->setText(QStringLiteral("Laisser de côté les lignes refusées (%1)").arg(m_points.refused.size()));
    // Hiding the box does not untick it: a choice made earlier still applies if a later conversion
    // refuses lines again.
    LaisserRefusees->setVisible(!m_points.refused.isEmpty());
    showReadiness();
}

bool MeasuresDialog::readyToAdd() const
{
    // The button, the summary and the callers all rely on this one test, so they cannot disagree.
    return m_points.acceptable(LaisserRefusees->isChecked());
}

void MeasuresDialog::showReadiness()
{
    // Three outcomes are told apart: points can be added, there was nothing at all in the input,
    // or something blocks the addition.
    const bool ready = readyToAdd();
    Boutons->button(QDialogButtonBox::Ok)->setEnabled(ready);
    if (ready) {
        QString summary = QStringLiteral("%1 point(s) seront ajoutés à la fin du jeu de mesures n° %2.")
                              .arg(m_points.points.size())
                              .arg(m_set);
        // None refused adds no sentence, 1 takes the singular, and 3 gives "Les 3 lignes refusées
        // sont laissées de côté."
        const qsizetype left = m_points.refused.size();
        if (left == 1)
            summary += QStringLiteral(" La ligne refusée est laissée de côté.");
        else if (left > 1)
            summary += QStringLiteral(" Les %1 lignes refusées sont laissées de côté.").arg(left);
        ResumeApercu->setText(summary);
    } else if (m_points.points.isEmpty() && m_points.refused.isEmpty() && m_points.problems.isEmpty()) {
        ResumeApercu->setText(QStringLiteral("Aucune mesure à ajouter."));
    } else {
        ResumeApercu->setText(
            QStringLiteral("Rien ne sera enregistré tant que toutes les lignes ne sont pas correctes."));
    }
}

PasteDialog::PasteDialog(const QString& text, int set, const std::array<int, 3>& counts, QWidget* parent)
    : MeasuresDialog(QStringLiteral("Coller des mesures"), QStringLiteral("CollerMesures"), set, counts, parent)
{
    // The text cannot change while this box is open, so one parse is enough.
    setPoints(parsePastedPoints(text));
}

ImportDialog::ImportDialog(const QString& fileName, const QString& text,
    const std::optional<RememberedMapping>& remembered, int set, const std::array<int, 3>& counts, QWidget* parent)
    : MeasuresDialog(QStringLiteral("Importer des mesures"), QStringLiteral("ImporterMesures"), set, counts, parent),
      m_text(text), m_remembered(remembered)
{
    // The base constructor has already built the common widgets and m_layout. The larger size
    // makes room for the choices inserted above them.
    resize(620, 700);
    auto* choice = new QWidget(this);
    auto* grid = new QGridLayout(choice);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Fichier : %1").arg(QFileInfo(fileName).fileName()), choice), 0, 0, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Ligne des titres"), choice), 1, 0);
    LigneTitres = new QComboBox(choice);
    LigneTitres->setObjectName(QStringLiteral("LigneTitres"));
    LigneTitres->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    LigneTitres->setMinimumContentsLength(40);
    LigneTitres->setToolTip(QStringLiteral("La ligne du fichier qui donne les titres des colonnes ; les lignes "
                                           "au-dessus sont laissées de côté"));
    // The line number travels as item data, because the position in the list need not equal it.
    // Long lines are cut to 70 characters for display only.
    for (const auto& [number, line] : benchLogLines(text)) {
        const QString shown = line.size() > 70 ? line.left(70) + QStringLiteral("…") : line;
        LigneTitres->addItem(QStringLiteral("%1 : %2").arg(number).arg(shown), number);
    }
    grid->addWidget(LigneTitres, 1, 1, 1, 5);
    for (int f = 0; f < kPointFieldCount; ++f) {
        const auto field = PointField(f);
        // Fields fill four rows, then move three grid columns to the right (label, column, unit):
        // field 5 lands in row 3, starting at grid column 3. The averaging box below takes row 6,
        // after rows 2 to 5.
        const int row = 2 + f % 4;
        const int column = (f / 4) * 3;
        grid->addWidget(new QLabel(pointHeader(field), choice), row, column);

        auto* columnBox = new QComboBox(choice);
        columnBox->setObjectName(QStringLiteral("Colonne") + plainName(field));
        grid->addWidget(columnBox, row, column + 1);
        columns[std::size_t(f)] = columnBox;

        auto* unitBox = new QComboBox(choice);
        unitBox->setObjectName(QStringLiteral("Unite") + plainName(field));
        unitBox->setEditable(true);
        unitBox->addItems(unitChoices(field));
        unitBox->setEnabled(!isTestField(field));
        grid->addWidget(unitBox, row, column + 2);
        units[std::size_t(f)] = unitBox;

        connect(columnBox, &QComboBox::currentIndexChanged, this, [this, columnBox, unitBox] {
            // A column whose title gives its unit brings that unit along.
            const int chosen = columnBox->currentData().toInt();
            // "(aucune)" carries -1 and has no title to read a unit from.
            if (chosen >= 0) {
                const QString titleUnit = readColumnTitle(m_table.header.value(chosen)).unit;
                if (!titleUnit.isEmpty())
                    unitBox->setCurrentText(titleUnit);
            }
            // Needed even after the unit was set: if its text did not change, no signal from the
            // unit box starts the conversion.
            convert();
        });
        connect(unitBox, &QComboBox::currentTextChanged, this, &ImportDialog::convert);
    }
    MoyennePaliers
        = new QCheckBox(QStringLiteral("Moyenne des lignes d'un même palier de couple (au g·cm près)"), choice);
    MoyennePaliers->setObjectName(QStringLiteral("MoyennePaliers"));
    // Set before the connection below, so that it does not start a conversion while no table has
    // been read yet.
    MoyennePaliers->setChecked(remembered && remembered->average);
    connect(MoyennePaliers, &QCheckBox::toggled, this, &ImportDialog::convert);
    grid->addWidget(MoyennePaliers, 6, 0, 1, 6);
    m_layout->insertWidget(0, choice);

    // Comes after the loop because readHeader and mapping() use the boxes of all fields. It also
    // chooses the initial title line before that box is connected.
    readHeader(0);
    connect(
        LigneTitres, &QComboBox::currentIndexChanged, this, [this] { readHeader(LigneTitres->currentData().toInt()); });
}

// Reads the file again with its titles on that line (0: the line proposed) and proposes the
// columns and units of its titles.
void ImportDialog::readHeader(int line)
{
    // The table is replaced first: the column numbers of the mapping and of the boxes are
    // positions in its header.
    m_table = readBenchLog(m_text, line);
    const BenchLogMapping mapping
        = m_remembered ? recallMapping(m_table.header, *m_remembered) : proposeMapping(m_table.header);
    // Selecting the title line would otherwise call readHeader again from within itself.
    const QSignalBlocker headerQuiet(LigneTitres);
    LigneTitres->setCurrentIndex(LigneTitres->findData(m_table.headerLine));
    for (int f = 0; f < kPointFieldCount; ++f) {
        QComboBox* columnBox = columns[std::size_t(f)];
        QComboBox* unitBox = units[std::size_t(f)];
        // Clearing and refilling emit changes too. Unblocked, they would convert with some fields
        // already on the new header and others still on the old one.
        const QSignalBlocker columnQuiet(columnBox);
        const QSignalBlocker unitQuiet(unitBox);
        columnBox->clear();
        columnBox->addItem(QStringLiteral("(aucune)"), -1);
        for (int c = 0; c < m_table.header.size(); ++c)
            columnBox->addItem(
                m_table.header[c].isEmpty() ? QStringLiteral("colonne %1").arg(c + 1) : m_table.header[c], c);
        // Looked up by data because "(aucune)" shifts the positions: column 2 is item 3, and -1
        // finds "(aucune)".
        columnBox->setCurrentIndex(columnBox->findData(mapping.fields[std::size_t(f)].column));
        const QString unit = mapping.fields[std::size_t(f)].unit;
        // An empty unit stands for the stored one, which is shown by name; mapping() turns it back
        // into an empty string.
        unitBox->setCurrentText(unit.isEmpty() ? storedUnit(PointField(f)) : unit);
    }
    // One conversion for the whole new set of choices, in place of the blocked signals.
    convert();
}

BenchLogMapping ImportDialog::mapping() const
{
    BenchLogMapping mapping;
    for (std::size_t f = 0; f < mapping.fields.size(); ++f) {
        mapping.fields[f].column = columns[f]->currentData().toInt();
        // The stored unit is no conversion: it is not remembered as a unit of the file.
        const QString unit = units[f]->currentText().trimmed();
        mapping.fields[f].unit = unit == storedUnit(PointField(f)) ? QString() : unit;
    }
    mapping.average = MoyennePaliers->isChecked();
    return mapping;
}

void ImportDialog::convert()
{
    // Starts again from the table read and not from the points shown, so changes of unit or
    // averaging do not accumulate.
    setPoints(convertBenchLog(m_table, mapping()));
}

} // namespace kestrova
