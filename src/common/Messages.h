// The one seam through which every message reaches the user: message boxes in the program,
// standard error in screenshot mode and without a window, a recorder in tests.
#pragma once

#include <QList>
#include <QString>

namespace kestrova {

class MessageSink {
public:
    enum class Kind { Information, Plain, Error, Confirmation, Question };
    enum class Answer { Yes, No, Cancel };

    virtual ~MessageSink() = default;
    // Information icon, one OK button.
    virtual void information(const QString& text) = 0;
    // No icon, one OK button.
    virtual void plain(const QString& text) = 0;
    // The generic error dialog: the error's text and an OK button.
    virtual void error(const QString& text) = 0;
    // OK / Cancel; true for OK.
    virtual bool confirm(const QString& text) = 0;
    // Oui / Non / Annuler.
    virtual Answer question(const QString& text) = 0;
    // Oui / Non; true for Oui.
    virtual bool ask(const QString& text) = 0;
};

// The sink in force: the one installed, else the default one (the program's message boxes),
// else standard error.
MessageSink& messages();
// Installs a sink (not owned); nullptr goes back to the default one.
void setMessageSink(MessageSink* sink);
// Sets the default sink (not owned): the application object installs its message boxes.
void setDefaultMessageSink(MessageSink* sink);

// Writes every message to standard error and never blocks; confirmations are refused.
class StderrMessages : public MessageSink {
public:
    void information(const QString& text) override;
    void plain(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    Answer question(const QString& text) override;
    bool ask(const QString& text) override;
};

// Records every message; answers confirmations and questions from preset answers.
class RecordingMessages : public MessageSink {
public:
    struct Entry {
        Kind kind;
        QString text;
    };

    RecordingMessages(); // installs itself
    ~RecordingMessages() override; // restores the previous sink

    void information(const QString& text) override;
    void plain(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    Answer question(const QString& text) override;
    // Recorded as a question; Oui when questionAnswer is Yes.
    bool ask(const QString& text) override;

    QList<Entry> entries;
    bool confirmAnswer = true;
    Answer questionAnswer = Answer::Cancel;

    QStringList texts() const;
    void clear() { entries.clear(); }

private:
    MessageSink* m_previous;
};

} // namespace kestrova
