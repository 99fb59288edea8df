/*
 * Shows messages in modal boxes over the active window, each call blocking until the box closes.
 * Some calls only inform, while others turn the clicked button into a return value. The yes/no
 * questions share one helper that builds the French-labelled buttons and reads the answer.
 */
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kestrova {

void MessageBoxes::information(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

void MessageBoxes::plain(const QString& text)
{
    // Built by hand because QMessageBox's static information and critical calls set an icon.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
        QApplication::activeWindow());
    box.exec();
}

void MessageBoxes::error(const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

bool MessageBoxes::confirm(const QString& text)
{
    // Cancel is the default button, so Enter on a freshly opened box returns false, as Escape
    // does.
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), text,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

namespace {

// Asks with "Oui" and "Non" (and "Annuler" when withCancel); Escape answers the last button.
MessageSink::Answer askInBox(const QString& text, bool withCancel)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
        QApplication::activeWindow());
    auto yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
    auto no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    auto cancel = withCancel ? box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(yes);
    box.setEscapeButton(withCancel ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes)
        return MessageSink::Answer::Yes;
    // With two buttons, anything but Oui counts as No, even a null clickedButton; with three, that
    // null falls through to Cancel.
    if (box.clickedButton() == no || !withCancel)
        return MessageSink::Answer::No;
    return MessageSink::Answer::Cancel;
}

} // namespace

MessageSink::Answer MessageBoxes::question(const QString& text)
{
    return askInBox(text, true);
}

bool MessageBoxes::ask(const QString& text)
{
    return askInBox(text, false) == Answer::Yes;
}

} // namespace kestrova
