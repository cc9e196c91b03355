#pragma once
// The key thread: half a second after the last key or zoom event it asks the main thread for the
// full redraw that ends the gesture. It shares only the two KeyThreadFlags with the main thread;
// the redraw itself runs on the main thread through a blocking queued call.

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

#include "state/app_state.h"

namespace kestrune {

class KeyThread : public QThread {
public:
    // receiver lives on the main thread; redraw runs there. cancel ends the wait early and
    // drops the redraw (the window is going away).
    KeyThread(KeyThreadFlags& flags, QObject* receiver, std::function<void()> redraw,
              const std::atomic<bool>& cancel, int quietMs);

protected:
    void run() override;

private:
    KeyThreadFlags& flags_;
    QObject* receiver_;
    std::function<void()> redraw_;
    const std::atomic<bool>& cancel_;
    int quietMs_;
};

// Owns at most one key thread at a time. Create it on the main thread.
class KeyThreadLauncher {
public:
    KeyThreadLauncher(KeyThreadFlags& flags, std::function<void()> fullRedraw, int quietMs = 500);
    // Stops a waiting thread without its redraw and joins it.
    ~KeyThreadLauncher();

    KeyThreadLauncher(const KeyThreadLauncher&) = delete;
    KeyThreadLauncher& operator=(const KeyThreadLauncher&) = delete;

    // A key release or a zoom click: RedrawPending := true, and a thread starts unless one runs.
    void KeyOrZoomEvent();
    bool Running() const { return flags_.KeyThreadRunning.load(); }
    // How many threads were started, for tests.
    int Started() const { return started_; }

private:
    KeyThreadFlags& flags_;
    std::function<void()> fullRedraw_;
    int quietMs_;
    QObject receiver_;
    std::atomic<bool> cancel_{false};
    std::unique_ptr<KeyThread> thread_;
    int started_ = 0;
};

} // namespace kestrune
