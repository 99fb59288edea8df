#include "common/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace kestrova {
namespace {

class BoxMessages : public MessageSink {
public:
    void information(const QString& text) override
    {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
    }
    void plain(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
    void error(const QString& text) override
    {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
    }
    bool confirm(const QString& text) override
    {
        return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), text,
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
            == QMessageBox::Ok;
    }
    Answer question(const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        auto yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
        auto no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
        auto cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == yes)
            return Answer::Yes;
        if (box.clickedButton() == no)
            return Answer::No;
        return Answer::Cancel;
    }
    bool ask(const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        auto yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
        auto no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
};

BoxMessages boxMessages;
MessageSink* current = nullptr;

void writeLine(const char* kind, const QString& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

MessageSink& messages()
{
    return current ? *current : boxMessages;
}

void setMessageSink(MessageSink* sink)
{
    current = sink;
}

void StderrMessages::information(const QString& text) { writeLine("information", text); }
void StderrMessages::plain(const QString& text) { writeLine("message", text); }
void StderrMessages::error(const QString& text) { writeLine("erreur", text); }
bool StderrMessages::confirm(const QString& text)
{
    writeLine("confirmation refusée", text);
    return false;
}
MessageSink::Answer StderrMessages::question(const QString& text)
{
    writeLine("question annulée", text);
    return Answer::Cancel;
}
bool StderrMessages::ask(const QString& text)
{
    writeLine("question refusée", text);
    return false;
}

RecordingMessages::RecordingMessages() : m_previous(current) { setMessageSink(this); }
RecordingMessages::~RecordingMessages() { setMessageSink(m_previous); }

void RecordingMessages::information(const QString& text) { entries.append({Kind::Information, text}); }
void RecordingMessages::plain(const QString& text) { entries.append({Kind::Plain, text}); }
void RecordingMessages::error(const QString& text) { entries.append({Kind::Error, text}); }
bool RecordingMessages::confirm(const QString& text)
{
    entries.append({Kind::Confirmation, text});
    return confirmAnswer;
}
MessageSink::Answer RecordingMessages::question(const QString& text)
{
    entries.append({Kind::Question, text});
    return questionAnswer;
}
bool RecordingMessages::ask(const QString& text)
{
    return question(text) == Answer::Yes;
}

QStringList RecordingMessages::texts() const
{
    QStringList list;
    for (const auto& entry : entries)
        list.append(entry.text);
    return list;
}

} // namespace kestrova
