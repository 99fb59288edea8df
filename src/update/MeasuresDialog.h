// The dialog boxes that show new measurement points before they are added to a set: the rows
// understood, the lines refused with their reasons, and the button that adds them, enabled when
// every line is right or the refused lines are left out. The import box adds the choice of the
// file's header line and columns above.
#pragma once

#include "measures/BenchLog.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QTableWidget;
class QVBoxLayout;

namespace kestrova {

class MeasuresDialog : public QDialog {
    Q_OBJECT
public:
    // counts: the rows of the three lists now; set: the set the points go to (1..3).
    MeasuresDialog(const QString& title, const QString& name, int set, const std::array<int, 3>& counts,
        QWidget* parent = nullptr);

    // Shows the points, the refusals and the limits they would exceed.
    void setPoints(const NewPoints& points);
    const NewPoints& points() const { return m_points; }
    // Whether "Ajouter les points" adds points().points now.
    bool readyToAdd() const;

    QTableWidget* PointsCompris; // one row per point, the grid's columns
    QListWidget* LignesRefusees; // one line per refusal or fault
    QCheckBox* LaisserRefusees; // "Laisser de côté les lignes refusées (n)", shown when n > 0
    QLabel* ResumeApercu; // what pressing the button does, or why it cannot
    QDialogButtonBox* Boutons;

protected:
    QVBoxLayout* m_layout;

private:
    void showReadiness();

    int m_set;
    std::array<int, 3> m_counts;
    NewPoints m_points;
};

// Points pasted from a spreadsheet or a text.
class PasteDialog : public MeasuresDialog {
    Q_OBJECT
public:
    PasteDialog(const QString& text, int set, const std::array<int, 3>& counts, QWidget* parent = nullptr);
};

// A bench log: a column and a unit for each point field, the averaging of load steps, and the
// points they give, read again at every change.
class ImportDialog : public MeasuresDialog {
    Q_OBJECT
public:
    // text: the file's; remembered: the mapping of an earlier import, proposed again by titles.
    ImportDialog(const QString& fileName, const QString& text, const std::optional<RememberedMapping>& remembered,
        int set, const std::array<int, 3>& counts, QWidget* parent = nullptr);

    BenchLogMapping mapping() const;
    const BenchLogTable& table() const { return m_table; }

    QComboBox* LigneTitres; // the line of column titles, among the file's first lines
    // Colonne<field> and Unite<field>, fields named as their columns (Couple ... Test2).
    std::array<QComboBox*, kPointFieldCount> columns{};
    std::array<QComboBox*, kPointFieldCount> units{};
    QCheckBox* MoyennePaliers;

private:
    void readHeader(int line);
    void convert();

    QString m_text;
    std::optional<RememberedMapping> m_remembered;
    BenchLogTable m_table;
};

} // namespace kestrova
