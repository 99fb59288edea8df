// Measurement points added to a set without typing them: "Coller des mesures" (also Ctrl+V in
// a point grid) and "Importer des mesures…" in the measurement groups' menu. Each shows its
// points in a dialog box and adds them, in order and in one transaction, once confirmed.
#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace kestrova {

class DataModule;
class PolynomesMenu;

// Adds the two items to the menu's group of point items; they work on the menu's target set.
void addMeasuresItems(PolynomesMenu& menu, DataModule& data, QWidget* parent);

// Pastes text (rows of a spreadsheet or a text file) into set n (1..3) of the current servo.
void pasteMeasures(QWidget* parent, DataModule& data, int set, const QString& text);
// Asks for a bench log (CSV) and imports it into set n (1..3) of the current servo.
void importMeasures(QWidget* parent, DataModule& data, int set);

// Seams for tests: how a dialog box is run (by default, modally: its exec() result) and how the
// bench log is chosen from the folder offered first (by default, the file dialog; an empty path
// cancels).
using DialogRunner = std::function<int(QDialog& dialog)>;
void setMeasuresDialogRunner(DialogRunner runner);
using BenchLogChooser = std::function<QString(QWidget* parent, const QString& startFolder)>;
void setBenchLogChooser(BenchLogChooser chooser);

} // namespace kestrova
