// Messages shown in modal message boxes with French buttons: the program's default sink.
#pragma once

#include "common/Messages.h"

namespace kestrova {

class MessageBoxes : public MessageSink {
public:
    void information(const QString& text) override;
    void plain(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    Answer question(const QString& text) override;
    bool ask(const QString& text) override;
};

} // namespace kestrova
