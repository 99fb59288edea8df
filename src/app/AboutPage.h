// The "A propos de..." page: credits, contributors, terms of use of the measurements, the life of
// the project, the documentation link, the program's and the system's versions.
#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;

namespace kestrova {

class LinkLabel;

// The one-line credit shown on page 0 above the version line (StaticText3).
QString creditLine();

// The texts of the working folder shown by the page: "Kestrova.txt" (Memo1) and
// "Contributeurs.txt" (Memo2); none for a file that cannot be read.
struct SideTexts {
    std::optional<QString> project;
    std::optional<QString> contributors;
};
// Reads them from the folder, "Kestrova.txt" first; a file that cannot be read is reported by its
// absence message.
SideTexts readSideTexts(const QString& folder);

class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    // Shows the side texts in Memo1 and Memo2; one that could not be read leaves its box empty.
    void showSideTexts(const SideTexts& texts);
    // Writes the running system's version into Wind.
    void writeSystemVersion();
    // Writes the database's line under the version line (LabelBase), hidden when empty.
    void showDatabaseLine(const QString& line);

private:
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    LinkLabel* Label16;
    QLabel* Label74;
    QLabel* Wind;
    QLabel* LabelBase;
};

} // namespace kestrova
