// The quick search box `RechercheRapide` of page 0's action row: the servo list narrows as the
// user types; Escape empties a box that holds text (in an empty box it closes the program, as
// everywhere else).
#pragma once

#include <QLineEdit>

namespace kestrova {

class QuickSearchBox : public QLineEdit {
    Q_OBJECT
public:
    explicit QuickSearchBox(QWidget* parent = nullptr);

    // Escape pressed while the box has the focus: empties it and returns true when it held text.
    bool clearOnEscape();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_painted = false;
};

} // namespace kestrova
