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
    return {};
}

QString cellText(PointField field, const std::optional<double>& value)
{
    if (!value)
        return {};
    if (isTestField(field))
        return *value != 0.0 ? QStringLiteral("oui") : QStringLiteral("non");
    return Dataset::displayText(*value, fieldDefOf(field));
}

QString plainName(PointField field)
{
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

    ResumeApercu = new QLabel(this);
    ResumeApercu->setObjectName(QStringLiteral("ResumeApercu"));
    ResumeApercu->setWordWrap(true);

    Boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Boutons->setObjectName(QStringLiteral("Boutons"));
    Boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ajouter les points"));
    Boutons->button(QDialogButtonBox::Ok)->setDefault(true);
    Boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(Boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_layout->addWidget(new QLabel(QStringLiteral("Points compris :"), this));
    m_layout->addWidget(PointsCompris, 1);
    m_layout->addWidget(new QLabel(QStringLiteral("Lignes refusées :"), this));
    m_layout->addWidget(LignesRefusees);
    m_layout->addWidget(ResumeApercu);
    m_layout->addWidget(Boutons);
}

void MeasuresDialog::setPoints(const NewPoints& points)
{
    m_points = points;
    const QString limit = pointLimitProblem(m_counts, m_set, int(points.points.size()));
    if (!limit.isEmpty())
        m_points.problems.append(limit);

    PointsCompris->setRowCount(int(points.points.size()));
    QStringList lines;
    for (int r = 0; r < points.points.size(); ++r) {
        const NewPoint& point = points.points[r];
        lines.append(QStringLiteral("Ligne %1").arg(point.line));
        for (int f = 0; f < kPointFieldCount; ++f) {
            auto* item = new QTableWidgetItem(cellText(PointField(f), point.values[std::size_t(f)]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            PointsCompris->setItem(r, f, item);
        }
    }
    PointsCompris->setVerticalHeaderLabels(lines);

    LignesRefusees->clear();
    for (const QString& problem : std::as_const(m_points.problems))
        LignesRefusees->addItem(problem);
    for (const RefusedLine& line : m_points.refused)
        LignesRefusees->addItem(line.reason);

    const bool acceptable = m_points.acceptable();
    Boutons->button(QDialogButtonBox::Ok)->setEnabled(acceptable);
    if (acceptable)
        ResumeApercu->setText(QStringLiteral("%1 point(s) seront ajoutés à la fin du jeu de mesures n° %2.")
                                  .arg(m_points.points.size())
                                  .arg(m_set));
    else if (m_points.points.isEmpty() && m_points.refused.isEmpty() && m_points.problems.isEmpty())
        ResumeApercu->setText(QStringLiteral("Aucune mesure à ajouter."));
    else
        ResumeApercu->setText(
            QStringLiteral("Rien ne sera enregistré tant que toutes les lignes ne sont pas correctes."));
}

PasteDialog::PasteDialog(const QString& text, int set, const std::array<int, 3>& counts, QWidget* parent)
    : MeasuresDialog(QStringLiteral("Coller des mesures"), QStringLiteral("CollerMesures"), set, counts, parent)
{
    setPoints(parsePastedPoints(text));
}

ImportDialog::ImportDialog(const QString& fileName, const BenchLogTable& table, const BenchLogMapping& mapping, int set,
    const std::array<int, 3>& counts, QWidget* parent)
    : MeasuresDialog(QStringLiteral("Importer des mesures"), QStringLiteral("ImporterMesures"), set, counts, parent),
      m_table(table)
{
    resize(620, 680);
    auto* choice = new QWidget(this);
    auto* grid = new QGridLayout(choice);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Fichier : %1").arg(QFileInfo(fileName).fileName()), choice), 0, 0, 1, 6);
    for (int f = 0; f < kPointFieldCount; ++f) {
        const auto field = PointField(f);
        const int row = 1 + f % 4;
        const int column = (f / 4) * 3;
        grid->addWidget(new QLabel(pointHeader(field), choice), row, column);

        auto* columnBox = new QComboBox(choice);
        columnBox->setObjectName(QStringLiteral("Colonne") + plainName(field));
        columnBox->addItem(QStringLiteral("(aucune)"), -1);
        for (int c = 0; c < table.header.size(); ++c)
            columnBox->addItem(
                table.header[c].isEmpty() ? QStringLiteral("colonne %1").arg(c + 1) : table.header[c], c);
        columnBox->setCurrentIndex(columnBox->findData(mapping.fields[std::size_t(f)].column));
        grid->addWidget(columnBox, row, column + 1);
        columns[std::size_t(f)] = columnBox;

        auto* unitBox = new QComboBox(choice);
        unitBox->setObjectName(QStringLiteral("Unite") + plainName(field));
        unitBox->setEditable(true);
        unitBox->addItems(unitChoices(field));
        const QString unit = mapping.fields[std::size_t(f)].unit;
        unitBox->setCurrentText(unit.isEmpty() ? storedUnit(field) : unit);
        unitBox->setEnabled(!isTestField(field));
        grid->addWidget(unitBox, row, column + 2);
        units[std::size_t(f)] = unitBox;

        connect(columnBox, &QComboBox::currentIndexChanged, this, [this, columnBox, unitBox] {
            // A column whose title gives its unit brings that unit along.
            const int chosen = columnBox->currentData().toInt();
            if (chosen >= 0) {
                const QString titleUnit = readColumnTitle(m_table.header.value(chosen)).unit;
                if (!titleUnit.isEmpty())
                    unitBox->setCurrentText(titleUnit);
            }
            convert();
        });
        connect(unitBox, &QComboBox::currentTextChanged, this, &ImportDialog::convert);
    }
    MoyennePaliers
        = new QCheckBox(QStringLiteral("Moyenne des lignes d'un même palier de couple (au g·cm près)"), choice);
    MoyennePaliers->setObjectName(QStringLiteral("MoyennePaliers"));
    MoyennePaliers->setChecked(mapping.average);
    connect(MoyennePaliers, &QCheckBox::toggled, this, &ImportDialog::convert);
    grid->addWidget(MoyennePaliers, 5, 0, 1, 6);
    m_layout->insertWidget(0, choice);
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
    setPoints(convertBenchLog(m_table, mapping()));
}

} // namespace kestrova
