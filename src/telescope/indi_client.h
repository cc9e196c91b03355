#pragma once
// The INDI client: libindi's BaseClient on a thread of its own. The main thread hands it
// commands, which return at once; a worker thread runs them one after another (connecting waits
// there, never on the main thread, and every wait ends at the time-out), and libindi's listener
// thread reads what the server sends. Everything it reports reaches the main thread as a queued
// call of the sink, with every text and number bounded first. It talks only to the host given.

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "telescope/mount_model.h"

namespace kestrune {

struct TelescopeEvent {
    enum class Kind {
        Connected,     // the device is connected and reported its place: device, frame, status
        Failed,        // connecting failed: text says why; the connection is gone
        Closed,        // the server closed the connection: text
        Coordinates,   // the mount's place changed: coords (in frame)
        Status,        // the mount's state changed: status
        Message,       // a warning or error from the device: text
    };
    Kind kind = Kind::Failed;
    int session = 0;           // the Connect call it belongs to
    std::string device;
    std::string text;
    MountFrame frame = MountFrame::OfDate;
    MountCoords coords;
    MountStatus status;
};

// What Connect needs; the location and time are sent to the device once it is connected.
struct ConnectRequest {
    std::string host = "localhost";
    int port = 7624;
    std::string device;        // empty: the first telescope the server offers
    int timeoutMs = 5000;
    double latitudeDeg = 0.0;
    double longitudeDeg = 0.0; // east, [0, 360)
    double elevation = 0.0;    // metres
    std::string utc;           // "YYYY-MM-DDTHH:MM:SS"
    double utcOffset = 0.0;    // hours
};

// The telescope devices a server offers, or why there are none.
struct DeviceList {
    std::vector<std::string> devices;
    std::string error;         // empty when the server answered
};

class IndiLink;

class TelescopeClient {
public:
    using Sink = std::function<void(const TelescopeEvent&)>;

    // Create on the main thread: sink runs there.
    explicit TelescopeClient(Sink sink);
    // Ends the connection; waits at most for the command running (bounded by its time-out).
    ~TelescopeClient();
    TelescopeClient(const TelescopeClient&) = delete;
    TelescopeClient& operator=(const TelescopeClient&) = delete;

    // Replaces any connection by one to the request's server and device; returns the session
    // number its events carry.
    int Connect(const ConnectRequest& request);
    // Ends the connection (and a connect still waiting).
    void Disconnect();
    // Asks a server for its telescope devices on a connection of its own; done runs on the main
    // thread.
    void ListDevices(const std::string& host, int port, int timeoutMs,
                     std::function<void(const DeviceList&)> done);

    // Commands to the connected device; without one they do nothing.
    enum class Motion { Slew, Sync };
    void Goto(Motion motion, const MountCoords& coords);
    void Abort();
    void Park(bool park);

    int Session() const { return session_.load(); }
    // How many commands have left the program, and when the last one did (steady clock).
    int CommandsSent() const { return sent_.load(); }
    std::chrono::steady_clock::time_point LastSentAt() const
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(sentAt_.load()));
    }

private:
    using Job = std::function<void()>;
    void Post(Job job);
    void Run();
    void Emit(TelescopeEvent e);
    void DropLink();
    void ConnectJob(const ConnectRequest& request, int session);
    void ListJob(const std::string& host, int port, int timeoutMs,
                 std::function<void(const DeviceList&)> done);
    void WakeWaiting();
    void NoteSent();
    std::shared_ptr<IndiLink> CurrentLink(int session);
    void SetWaiting(std::shared_ptr<IndiLink> link);

    Sink sink_;
    QObject receiver_;                 // lives on the main thread; queued calls go to it
    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> session_{0};
    std::atomic<int> cancelled_{0};    // sessions up to this one are to stop waiting
    std::atomic<int> sent_{0};
    std::atomic<std::chrono::steady_clock::rep> sentAt_{0};
    std::shared_ptr<IndiLink> link_;     // the worker's connection
    std::shared_ptr<IndiLink> waiting_;  // a connection still being set up; under linkMutex_
    std::mutex linkMutex_;
    std::thread worker_;
};

} // namespace kestrune
