// A record navigator over one dataset: a row of buttons (first ... refresh) that carry out their
// action on the dataset and then report the click, enabled by the dataset's position and state.
#pragma once

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

namespace kestrova {

class Dataset;

class Navigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kButtonCount = 10;

    explicit Navigator(Dataset& dataset, QWidget* parent = nullptr);

    // Shows these buttons only, in the navigator's own order; the widget fits them.
    void setVisibleButtons(const QList<Button>& buttons);
    bool isButtonVisible(Button button) const;
    void setHints(const QList<std::pair<Button, QString>>& hints);
    QToolButton* button(Button button) const { return m_buttons[button]; }
    // Delete asks this question (OK / Cancel) first when it is not empty.
    void setDeleteConfirmation(const QString& question) { m_deleteQuestion = question; }
    // Runs before every action (e.g. to write or drop text still being typed); may throw.
    void setBeforeAction(std::function<void(Button)> before) { m_beforeAction = std::move(before); }

    // Carries out the button's action, then emits clicked(). A failing action throws and
    // nothing is emitted.
    void click(Button button);

Q_SIGNALS:
    void clicked(Navigator::Button button);

private:
    void updateButtons();
    bool perform(Button button);

    Dataset& m_dataset;
    std::array<QToolButton*, kButtonCount> m_buttons{};
    QString m_deleteQuestion;
    std::function<void(Button)> m_beforeAction;
};

} // namespace kestrova
