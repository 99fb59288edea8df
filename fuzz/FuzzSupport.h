// What the fuzz targets share: the bytes of an input as a side file on disk (read back as the
// program reads its files), silent messages, and a check that stops the run when an invariant
// is broken.
#pragma once

#include "common/Messages.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kestrova::fuzz {

// Writes bytes to a file named name in a folder of the run; returns its path.
inline QString writtenFile(const QString& name, const QByteArray& bytes)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

// Messages (a file cut at its limit) are dropped: a run tells millions of them.
class SilentMessages : public MessageSink {
public:
    void information(const QString&) override { }
    void plain(const QString&) override { }
    void error(const QString&) override { }
    bool confirm(const QString&) override { return false; }
    Answer question(const QString&) override { return Answer::Cancel; }
    bool ask(const QString&) override { return false; }
};

inline void silenceMessages()
{
    static SilentMessages silent;
    setMessageSink(&silent);
}

inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace kestrova::fuzz
