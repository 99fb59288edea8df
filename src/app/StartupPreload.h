#pragma once

#include <thread>

namespace kestrova {

// Work the first window needs late in the start-up, done meanwhile on a second processor: Qt's
// image-format plug-ins, which the first image read or written asks in turn (the style's frame of
// the group boxes, a servo's photo, a picture saved) and which otherwise load on the window's
// thread during its first paint; the SQLite driver's plug-in, which the database's opening
// loads; the patterns that read the makers' figures, compiled at their first use by the list's
// claim columns. Made after the application object, gone before it: its end waits for the thread.
class StartupPreload {
public:
    StartupPreload();
    ~StartupPreload();
    StartupPreload(const StartupPreload&) = delete;
    StartupPreload& operator=(const StartupPreload&) = delete;

private:
    std::thread m_worker;
};

} // namespace kestrova
