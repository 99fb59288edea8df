// The servo characteristics sheet PageControl1: "page 1" with the figures of the three
// measurement sets over dotted row captions, "page 2" with the description and the two memos.
#pragma once

#include <QHash>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace kestrova {

class Dataset;

class ServoSheet {
public:
    // Builds the sheet on page 0 at its place.
    explicit ServoSheet(QWidget* page);

    QTabWidget* PageControl1;
    // On the second page: made with its texts when it is first written (fillDescription).
    QPlainTextEdit* DBMemo1 = nullptr; // Donnees_constructeur
    QPlainTextEdit* DBMemo2 = nullptr; // Commentaires_testeur

    // A label of the sheet by its name (NomServo, Couple5, Label5v, Geometrie, Prix ...).
    QLabel* label(const QString& name) const;

    // Writes the texts of the first page from the current servo, and those of the second page
    // while it is the one shown (the peaks and the claims take a search of their own).
    void fill(const Dataset& servos);
    // The second page's texts, memos included: when it is chosen, and for a print of the sheet.
    // Its labels and memos are made the first time.
    void fillDescription(const Dataset& servos);
    // The memos alone, once made: they follow the current row even when the sheet is not refreshed.
    void fillMemos(const Dataset& servos);

private:
    QWidget* buildFigures();
    void buildDescription();
    QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width);

    QWidget* m_description; // the second page
    QHash<QString, QLabel*> m_labels;
};

} // namespace kestrova
