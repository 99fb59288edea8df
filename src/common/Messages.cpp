/*
 * Routes messages through two file-wide pointers: the installed sink wins over the default one,
 * and a local standard-error sink answers when both are null. A recorder puts itself in front for
 * its lifetime and then restores the pointer it found, so nested recorders must be destroyed in
 * the reverse order of their construction.
 */
#include "common/Messages.h"

#include <cstdio>

namespace kestrova {
namespace {

// Neither pointer is owned, so a sink must be unregistered before it is destroyed, or messages()
// returns a dangling reference.
MessageSink* current = nullptr;
MessageSink* fallback = nullptr;

void writeLine(const char* kind, const QString& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

MessageSink& messages()
{
    static StderrMessages quiet;
    if (current)
        return *current;
    return fallback ? *fallback : quiet;
}

void setDefaultMessageSink(MessageSink* sink)
{
    fallback = sink;
}

void setMessageSink(MessageSink* sink)
{
    current = sink;
}

void StderrMessages::information(const QString& text)
{
    writeLine("information", text);
}
void StderrMessages::plain(const QString& text)
{
    writeLine("message", text);
}
void StderrMessages::error(const QString& text)
{
    writeLine("erreur", text);
}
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

// The initialiser reads current before the body overwrites it; null means that no sink was
// installed, and restoring null brings the default back.
RecordingMessages::RecordingMessages() : m_previous(current)
{
    setMessageSink(this);
}
RecordingMessages::~RecordingMessages()
{
    setMessageSink(m_previous);
}

void RecordingMessages::information(const QString& text)
{
    entries.append({Kind::Information, text});
}
void RecordingMessages::plain(const QString& text)
{
    entries.append({Kind::Plain, text});
}
void RecordingMessages::error(const QString& text)
{
    entries.append({Kind::Error, text});
}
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
    // No and Cancel both give false.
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
