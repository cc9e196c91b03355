#include "skyview/key_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kestrune {

KeyThread::KeyThread(KeyThreadFlags& flags, QObject* receiver, std::function<void()> redraw,
                     const std::atomic<bool>& cancel, int quietMs)
    : flags_(flags), receiver_(receiver), redraw_(std::move(redraw)), cancel_(cancel),
      quietMs_(quietMs)
{
}

void KeyThread::run()
{
    using Clock = std::chrono::steady_clock;  // never wraps at midnight
    flags_.KeyThreadRunning = true;
    while (flags_.RedrawPending.exchange(false)) {
        const auto until = Clock::now() + std::chrono::milliseconds(quietMs_);
        // Sleep in short slices so that a closing window need not wait out the quiet period.
        for (auto now = Clock::now(); now < until && !cancel_; now = Clock::now())
            std::this_thread::sleep_for(std::min<Clock::duration>(until - now,
                                                                  std::chrono::milliseconds(10)));
        if (cancel_)
            break;
    }
    if (!cancel_) {
        QMetaObject::invokeMethod(
            receiver_,
            [this] {
                if (!cancel_ && redraw_)
                    redraw_();
            },
            Qt::BlockingQueuedConnection);
    }
    flags_.KeyThreadRunning = false;
}

KeyThreadLauncher::KeyThreadLauncher(KeyThreadFlags& flags, std::function<void()> fullRedraw,
                                     int quietMs)
    : flags_(flags), fullRedraw_(std::move(fullRedraw)), quietMs_(quietMs)
{
}

KeyThreadLauncher::~KeyThreadLauncher()
{
    cancel_ = true;
    if (!thread_)
        return;
    // A thread already blocked in its queued call needs the main thread to run that call (which
    // now does nothing); deliver just those calls until it has finished.
    while (!thread_->wait(5))
        QCoreApplication::sendPostedEvents(&receiver_, QEvent::MetaCall);
    flags_.KeyThreadRunning = false;
}

void KeyThreadLauncher::KeyOrZoomEvent()
{
    flags_.RedrawPending = true;
    if (flags_.KeyThreadRunning)
        return;
    // Set before the start, so two events in quick succession cannot start two threads.
    flags_.KeyThreadRunning = true;
    if (thread_)
        thread_->wait();  // the last one has cleared its flag; let it finish returning
    thread_ = std::make_unique<KeyThread>(flags_, &receiver_, fullRedraw_, cancel_, quietMs_);
    ++started_;
    thread_->start(QThread::HighPriority);
}

} // namespace kestrune
