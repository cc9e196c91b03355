/*
 * Drives a telescope mount through an INDI server. One worker thread takes queued jobs in order
 * and does the slow work of connecting, waiting and sending, while libindi's listener thread turns
 * incoming properties into a snapshot for each device. The two meet in a link object, under its
 * mutex: the worker waits for the snapshot to reach a state, and the listener wakes it. A link
 * reports changes only once a connect job has chosen a device and begun to follow it. Session
 * numbers tie jobs and events to one connect call, so that work left over from an earlier call is
 * dropped.
 */
#include "telescope/indi_client.h"

#include <QMetaObject>

#include <baseclient.h>
#include <basedevice.h>
#include <indiproperty.h>
#include <indipropertynumber.h>
#include <indipropertyswitch.h>
#include <indipropertytext.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace kestrune {

namespace {

using Clock = std::chrono::steady_clock;

// A server is done describing its devices when it has been quiet this long.
constexpr auto kQuiet = std::chrono::milliseconds(400);
// At most this many devices are kept of what a server offers.
constexpr std::size_t kMaxDevices = 64;
constexpr std::size_t kMaxName = 64;      // the protocol's own limit for device names
constexpr std::size_t kMaxMessage = 200;

bool Named(const INDI::Property& p, const char* name) { return p.isNameMatch(name); }

// Idle also stands for a state value that the switch does not list.
MountLight LightOf(IPState s)
{
    switch (s) {
    case IPS_OK: return MountLight::Ok;
    case IPS_BUSY: return MountLight::Busy;
    case IPS_ALERT: return MountLight::Alert;
    default: return MountLight::Idle;
    }
}

// False for an element that is off, an element that is absent and a property that is not a switch;
// HasSwitch tells whether the element exists.
bool SwitchOn(const INDI::Property& p, const char* element)
{
    INDI::PropertyView<ISwitch>* sw = p.getSwitch();
    if (!sw)
        return false;
    const auto* w = sw->findWidgetByName(element);
    return w && w->getState() == ISS_ON;
}

bool HasSwitch(const INDI::Property& p, const char* element)
{
    INDI::PropertyView<ISwitch>* sw = p.getSwitch();
    return sw && sw->findWidgetByName(element);
}

// A device name we can show and send back: whole, printable and within the protocol's length.
bool UsableName(const char* name)
{
    if (!name || !*name || std::strlen(name) > kMaxName)
        return false;
    // A name that BoundedText would change is refused, not shortened: commands must carry the
    // device's exact name back to the server.
    return BoundedText(name, kMaxName) == name;
}

// "2026-01-15T21:00:00: [ERROR] Parking failed." -> "Parking failed."; empty for what is not a
// warning or an error.
std::string DeviceComplaint(const std::string& raw)
{
    // The text is cut to 800 characters before the search, so a huge message costs little, and the
    // complaint itself to 200 afterwards.
    const std::string text = BoundedText(raw.substr(0, 4 * kMaxMessage), 4 * kMaxMessage);
    // The error tag is looked for first: in a text that holds both tags, the complaint starts
    // after [ERROR], wherever [WARNING] stands.
    for (const char* tag : {"[ERROR]", "[WARNING]"}) {
        const auto at = text.find(tag);
        if (at != std::string::npos) {
            std::string rest = text.substr(at + std::strlen(tag));
            const auto b = rest.find_first_not_of(' ');
            return BoundedText(b == std::string::npos ? std::string() : rest.substr(b), kMaxMessage);
        }
    }
    return {};
}

} // namespace

// One connection to one server. The listener thread (libindi's) writes the snapshot below under
// mutex_; the worker thread waits on it and sends.
class IndiLink : public INDI::BaseClient {
public:
    using Post = std::function<void(TelescopeEvent)>;

    // What the listener has learnt of one device. Take fills it property by property in whatever
    // order the driver sends them, so each field holds its default until its property has come.
    struct Device {
        bool telescope = false;      // DRIVER_INFO says so, or it has a mount's properties
        bool hasConnection = false;
        bool connected = false;
        MountLight connection = MountLight::Idle;
        // Set once the property of that kind has been seen; the jobs send a property only when its
        // flag says the device has it.
        bool eod = false, j2000 = false, geographic = false, time = false;
        bool slew = false, track = false, sync = false;   // ON_COORD_SET's elements
        bool abort = false;
        MountStatus status;
        // The two frames are kept apart, each with its own flag below that turns true at the first
        // finite pair of RA and DEC.
        MountCoords eodCoords, j2000Coords;
        bool haveEod = false, haveJ2000 = false;
        std::string complaint;       // the device's last warning or error
    };

    IndiLink(std::string host, int port, Post post)
        : host_(std::move(host)), port_(port), post_(std::move(post))
    {
        setServer(host_.c_str(), static_cast<unsigned>(port_));
    }

    // ---- worker thread ----
    // Waits until pred holds (under Mutex()), the server is gone, stop() says so or the deadline
    // passes; true when pred held.
    template <class Stop, class Pred>
    bool WaitUntil(Clock::time_point deadline, Stop stop, Pred pred)
    {
        // Woken by every change, and every 50 ms for predicates on time (a quiet server).
        std::unique_lock lock(mutex_);
        // stop and pred run with mutex_ held, and it is not recursive: they may use Devices(), but
        // calling Gone() or DeviceNamed() there would deadlock.
        while (!(gone_ || stop() || pred())) {
            const auto now = Clock::now();
            if (now >= deadline)
                break;
            changed_.wait_for(lock, std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(50)));
        }
        // Everything is asked once more, so a predicate that comes true just as the deadline
        // passes still counts, and a lost server or a stop outweighs it.
        return !gone_ && !stop() && pred();
    }
    // Notifies without the mutex: a wake that falls between the test and the wait is missed, but
    // costs 50 ms at most, the longest single wait.
    void Wake() { changed_.notify_all(); }
    void Close()
    {
        {
            // closing_ is set before disconnecting, so that serverDisconnected does not report our
            // own closing as the server's. The lock ends with this block because that handler
            // takes the same mutex.
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        if (isServerConnected())
            disconnectServer();
    }
    std::mutex& Mutex() { return mutex_; }
    std::map<std::string, Device>& Devices() { return devices_; }   // under Mutex()
    // Takes the mutex itself, unlike its neighbours, so it must not be called while Mutex() is
    // held.
    bool Gone() { std::lock_guard lock(mutex_); return gone_; }
    Clock::time_point LastDefinition() const { return lastDefinition_; }   // under Mutex()
    bool AnyDefinition() const { return anyDefinition_; }                  // under Mutex()
    // From now on the device's changes are reported, and commands go to it.
    void Follow(const std::string& device)
    {
        std::lock_guard lock(mutex_);
        followed_ = device;
        ready_ = true;
    }
    // The followed device as it stands; false before Follow.
    bool Followed(std::string& name, Device& device)
    {
        std::lock_guard lock(mutex_);
        if (!ready_)
            return false;
        name = followed_;
        // The name was chosen from this map and entries are not erased, so the lookup finds the
        // entry and adds none.
        device = devices_[followed_];
        return true;
    }
    // A copy of one device's snapshot.
    Device DeviceNamed(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        auto it = devices_.find(name);
        // An unknown name gives a default Device: not connected, no coordinates, Idle.
        return it == devices_.end() ? Device{} : it->second;
    }
    const std::string& Host() const { return host_; }
    int Port() const { return port_; }

    // Builds a property of one element instead of altering the one libindi holds. Only the element
    // to turn on is sent; under the one-of-many rule it replaces whichever was on.
    void SendSwitch(const std::string& device, const char* property, const char* element)
    {
        INDI::PropertySwitch p(1);
        p.fill(device.c_str(), property, "", "", IP_RW, ISR_1OFMANY, 0, IPS_IDLE);
        p[0].setName(element);
        p[0].setState(ISS_ON);
        sendNewSwitch(p);
    }
    void SendNumbers(const std::string& device, const char* property,
                     std::initializer_list<std::pair<const char*, double>> values)
    {
        // All the values travel in one property, so a pair such as RA and DEC reaches the driver
        // as one target and not as two changes.
        INDI::PropertyNumber p(values.size());
        p.fill(device.c_str(), property, "", "", IP_RW, 0, IPS_IDLE);
        std::size_t i = 0;
        for (const auto& [name, value] : values) {
            p[i].setName(name);
            p[i].setValue(value);
            ++i;
        }
        sendNewNumber(p);
    }
    void SendTexts(const std::string& device, const char* property,
                   std::initializer_list<std::pair<const char*, std::string>> values)
    {
        INDI::PropertyText p(values.size());
        p.fill(device.c_str(), property, "", "", IP_RW, 0, IPS_IDLE);
        std::size_t i = 0;
        for (const auto& [name, value] : values) {
            p[i].setName(name);
            p[i].setText(value.c_str());
            ++i;
        }
        sendNewText(p);
    }

protected:
    // ---- listener thread ----
    void newProperty(INDI::Property p) override { Take(p); }
    // Updates take the same path as definitions, so they also renew the time that the quiet test
    // looks at.
    void updateProperty(INDI::Property p) override { Take(p); }
    void removeProperty(INDI::Property) override {}
    void newMessage(INDI::BaseDevice d, int) override
    {
        if (!UsableName(d.getDeviceName()))
            return;
        const std::string complaint = DeviceComplaint(d.lastMessage());
        if (complaint.empty())
            return;
        TelescopeEvent e;
        {
            std::lock_guard lock(mutex_);
            auto it = devices_.find(d.getDeviceName());
            // A message does not create an entry; only a property does.
            if (it == devices_.end())
                return;
            // Kept even for a device not yet followed: ConnectJob quotes it when the device fails
            // to connect.
            it->second.complaint = complaint;
            if (!ready_ || followed_ != it->first)
                return;
            e.kind = TelescopeEvent::Kind::Message;
            e.device = it->first;
            e.text = complaint;
        }
        // Sent after the lock has ended, so the callback does not run under mutex_.
        Send(std::move(e));
        changed_.notify_all();
    }
    void serverDisconnected(int) override
    {
        bool report = false;
        {
            std::lock_guard lock(mutex_);
            // Not reset again: a link serves one connection, and a new one needs a new link.
            gone_ = true;
            // Before Follow the connect job sees Gone() and reports the loss itself, so an event
            // here would tell it twice.
            report = !closing_ && ready_;
        }
        changed_.notify_all();
        if (report) {
            TelescopeEvent e;
            e.kind = TelescopeEvent::Kind::Closed;
            e.text = "The INDI server at " + host_ + ":" + std::to_string(port_) + " closed the connection.";
            Send(std::move(e));
        }
    }

private:
    void Send(TelescopeEvent e)
    {
        if (post_)
            post_(std::move(e));
    }

    // Brings one property into the snapshot and, for the followed device, works out what changed.
    // Events are gathered under the lock and sent after it.
    void Take(const INDI::Property& p)
    {
        const char* name = p.getDeviceName();
        if (!UsableName(name))
            return;
        std::vector<TelescopeEvent> out;
        {
            std::lock_guard lock(mutex_);
            auto it = devices_.find(name);
            if (it == devices_.end()) {
                // Once 64 devices are held a new name is ignored, while those already known go on
                // being updated.
                if (devices_.size() >= kMaxDevices)
                    return;
                it = devices_.emplace(name, Device{}).first;
            }
            Device& d = it->second;
            // The status as it was before this property, to be compared with the result at the
            // end.
            const MountStatus before = d.status;
            const bool followed = ready_ && followed_ == it->first;
            bool moved = false;
            if (Named(p, "DRIVER_INFO")) {
                // DRIVER_INTERFACE is a bit mask in decimal text whose lowest bit means telescope:
                // "5" is binary 101 and counts, "4" is 100 and does not. A yes found earlier is
                // kept.
                if (INDI::PropertyView<IText>* t = p.getText())
                    if (const auto* w = t->findWidgetByName("DRIVER_INTERFACE"))
                        if (const char* v = w->getText())
                            d.telescope = d.telescope || (std::strtol(v, nullptr, 10) & 1) != 0;
            } else if (Named(p, "CONNECTION")) {
                d.hasConnection = true;
                d.connected = SwitchOn(p, "CONNECT");
                d.connection = LightOf(p.getState());
            } else if (Named(p, "EQUATORIAL_EOD_COORD") || Named(p, "EQUATORIAL_COORD")) {
                const bool eod = Named(p, "EQUATORIAL_EOD_COORD");
                (eod ? d.eod : d.j2000) = true;
                // A device with equatorial coordinates counts as a telescope even if DRIVER_INFO
                // has not come or does not say so.
                d.telescope = true;
                MountCoords& c = eod ? d.eodCoords : d.j2000Coords;
                bool& have = eod ? d.haveEod : d.haveJ2000;
                // Copies, because c and have are references into the snapshot and are overwritten
                // below.
                const MountCoords was = c;
                const bool had = have;
                if (INDI::PropertyView<INumber>* n = p.getNumber()) {
                    const auto* ra = n->findWidgetByName("RA");
                    const auto* dec = n->findWidgetByName("DEC");
                    // Both values must be there and finite; otherwise the last good pair stays as
                    // a whole, never a new RA beside an old DEC.
                    if (ra && dec && std::isfinite(ra->getValue()) && std::isfinite(dec->getValue())) {
                        c.raHours = ra->getValue();
                        c.decDeg = dec->getValue();
                        have = true;
                    }
                }
                // The mount is driven and followed in its place of date when it has one.
                if (eod || !d.eod) {
                    // The light is taken from the frame in use only. Busy means a new motion has
                    // begun, which ends the aborted state of the one before.
                    d.status.coords = LightOf(p.getState());
                    if (d.status.coords == MountLight::Busy)
                        d.status.aborted = false;
                    // The first valid pair always counts as a move; after that a repeat of the
                    // same values does not, so an idle mount posts no coordinates.
                    moved = have && (!had || was.raHours != c.raHours || was.decDeg != c.decDeg);
                }
            } else if (Named(p, "ON_COORD_SET")) {
                d.slew = HasSwitch(p, "SLEW");
                d.track = HasSwitch(p, "TRACK");
                d.sync = HasSwitch(p, "SYNC");
            } else if (Named(p, "TELESCOPE_ABORT_MOTION")) {
                d.abort = true;
                // An abort is noted only if the coordinates were not Busy when its OK came; a
                // later Busy clears the note again.
                if (p.getState() == IPS_OK && before.coords != MountLight::Busy)
                    d.status.aborted = true;
            } else if (Named(p, "TELESCOPE_PARK")) {
                d.status.hasPark = true;
                d.status.parked = SwitchOn(p, "PARK");
                d.status.park = LightOf(p.getState());
            } else if (Named(p, "TELESCOPE_TRACK_STATE")) {
                d.status.hasTrack = true;
                d.status.tracking = SwitchOn(p, "TRACK_ON");
            } else if (Named(p, "GEOGRAPHIC_COORD")) {
                d.geographic = true;
            } else if (Named(p, "TIME_UTC")) {
                d.time = true;
            }
            lastDefinition_ = Clock::now();
            anyDefinition_ = true;
            if (followed) {
                if (moved) {
                    TelescopeEvent e;
                    e.kind = TelescopeEvent::Kind::Coordinates;
                    e.device = it->first;
                    // moved is set only for the frame that d.eod selects, so the coordinates taken
                    // here are the ones that have just changed.
                    e.frame = d.eod ? MountFrame::OfDate : MountFrame::J2000;
                    e.coords = d.eod ? d.eodCoords : d.j2000Coords;
                    out.push_back(std::move(e));
                }
                // The status is compared as a whole: a property that repeats the known state posts
                // nothing.
                if (!(d.status == before)) {
                    TelescopeEvent e;
                    e.kind = TelescopeEvent::Kind::Status;
                    e.device = it->first;
                    e.status = d.status;
                    // The last complaint goes along only while the coordinates stand at Alert;
                    // otherwise an old warning would be shown with a normal change.
                    e.text = d.status.coords == MountLight::Alert ? d.complaint : std::string();
                    out.push_back(std::move(e));
                }
            }
        }
        for (auto& e : out)
            Send(std::move(e));
        changed_.notify_all();
    }

    const std::string host_;
    const int port_;
    Post post_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Device> devices_;
    // Has a meaning only once ready_ is set; Follow writes both under the mutex.
    std::string followed_;
    bool ready_ = false;
    bool gone_ = false;
    bool closing_ = false;
    bool anyDefinition_ = false;
    Clock::time_point lastDefinition_;
};

namespace {

std::string ServerName(const std::string& host, int port) { return host + ":" + std::to_string(port); }

// Connects a fresh link within the time-out; the error text when it cannot.
std::string OpenLink(IndiLink& link, int timeoutMs)
{
    // The time-out is passed as whole seconds and the remaining microseconds: 2500 ms becomes 2
    // and 500000.
    link.setConnectionTimeout(static_cast<uint32_t>(timeoutMs / 1000),
                              static_cast<uint32_t>((timeoutMs % 1000) * 1000));
    if (!link.connectServer())
        return "No INDI server answers at " + ServerName(link.Host(), link.Port()) +
               ". Is indiserver running there, on that port?";
    return {};
}

// The caller holds the link's mutex. The names come out in the map's alphabetical order, not in
// the order the server sent them.
std::vector<std::string> TelescopesOf(IndiLink& link)
{
    std::vector<std::string> out;
    for (const auto& [name, d] : link.Devices())
        if (d.telescope)
            out.push_back(name);
    return out;
}

} // namespace

TelescopeClient::TelescopeClient(Sink sink) : sink_(std::move(sink))
{
    // Started in the body, when every member has been constructed, because Run uses the queue and
    // its mutex at once.
    worker_ = std::thread([this] { Run(); });
}

TelescopeClient::~TelescopeClient()
{
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.clear();
        stop_ = true;
    }
    // Set before the wake-up, so that a job woken from its wait finds the reason to stop. Jobs not
    // yet begun were cleared above; the running one is waited for by join.
    stopping_ = true;
    jobsReady_.notify_all();
    WakeWaiting();
    worker_.join();
}

void TelescopeClient::Post(Job job)
{
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    jobsReady_.notify_one();
}

void TelescopeClient::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobsMutex_);
            jobsReady_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            // Tested before the queue is touched, so a stop does not begin another job.
            if (stop_)
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run with the lock released: a connect job can wait for seconds, and Post must not be
        // held up meanwhile.
        job();
    }
    DropLink();
}

void TelescopeClient::Emit(TelescopeEvent e)
{
    // Queued to the thread that receiver_ lives in, so sink_ runs there whether the worker or the
    // listener emits.
    QMetaObject::invokeMethod(&receiver_, [this, e = std::move(e)] { sink_(e); }, Qt::QueuedConnection);
}

void TelescopeClient::WakeWaiting()
{
    // Holding the mutex keeps SetWaiting from exchanging the link while it is being woken.
    std::lock_guard lock(linkMutex_);
    if (waiting_)
        waiting_->Wake();
}

void TelescopeClient::NoteSent()
{
    // Ticks of the steady clock: they compare only with other readings of that clock, not with the
    // time of day.
    sentAt_ = Clock::now().time_since_epoch().count();
    ++sent_;
}

void TelescopeClient::DropLink()
{
    std::shared_ptr<IndiLink> link;
    {
        std::lock_guard lock(linkMutex_);
        // Taken out under the lock but closed outside it, since disconnecting may take a while and
        // other threads need linkMutex_ to wake a wait.
        link = std::move(link_);
        link_.reset();
    }
    if (link)
        link->Close();
}

std::shared_ptr<IndiLink> TelescopeClient::CurrentLink(int session)
{
    std::lock_guard lock(linkMutex_);
    // Null for a cancelled session, so a command queued for an earlier connection does not reach
    // the mount of a later one.
    return cancelled_.load() >= session ? nullptr : link_;
}

// The link a job is waiting on is held apart from link_, which is set only when the connection is
// complete; a cancel must reach it before that.
void TelescopeClient::SetWaiting(std::shared_ptr<IndiLink> link)
{
    std::lock_guard lock(linkMutex_);
    waiting_ = std::move(link);
}

int TelescopeClient::Connect(const ConnectRequest& request)
{
    const int session = ++session_;
    // Cancels every earlier session but not this one: if the new number is 3, cancelled_ becomes
    // 2, and jobs of sessions 1 and 2 stop.
    cancelled_ = session - 1;
    WakeWaiting();
    Post([this, request, session] { ConnectJob(request, session); });
    return session;
}

void TelescopeClient::Disconnect()
{
    // Cancels the current session too, so a connect job still waiting gives up before the queued
    // DropLink has its turn.
    cancelled_ = session_.load();
    WakeWaiting();
    Post([this] { DropLink(); });
}

void TelescopeClient::ConnectJob(const ConnectRequest& request, int session)
{
    // Done before any test, so the old link is closed even when this request turns out to be
    // cancelled or its address invalid.
    DropLink();
    auto stopped = [this, session] { return stopping_.load() || cancelled_.load() >= session; };
    if (stopped())
        return;
    auto fail = [&](std::string text) {
        // A cancelled attempt ends silently: its failure would concern a session the caller has
        // already left.
        if (stopped())
            return;
        TelescopeEvent e;
        e.kind = TelescopeEvent::Kind::Failed;
        e.session = session;
        e.text = std::move(text);
        Emit(std::move(e));
    };
    if (!ValidHostName(request.host) || request.port < 1 || request.port > 65535) {
        fail("\"" + BoundedText(request.host, 64) + ":" + std::to_string(request.port) +
             "\" is not a server address.");
        return;
    }
    // At least 100 ms. The time-out holds for the connection and for each wait below separately,
    // so the whole job can take several times as long.
    const int timeoutMs = std::max(100, request.timeoutMs);
    // Rounded up for the messages: 2500 ms reads "3 s", and 100 ms reads "1 s", not "0 s".
    const std::string seconds = std::to_string((timeoutMs + 999) / 1000) + " s";
    // The link knows no sessions, so its events are stamped here on their way out.
    auto link = std::make_shared<IndiLink>(request.host, request.port, [this, session](TelescopeEvent e) {
        e.session = session;
        Emit(std::move(e));
    });
    SetWaiting(link);
    // Clears waiting_ on each way out of the job, the early returns included.
    struct Unwait {
        TelescopeClient* c;
        ~Unwait() { c->SetWaiting(nullptr); }
    } unwait{this};

    const std::string server = ServerName(request.host, request.port);
    if (std::string error = OpenLink(*link, timeoutMs); !error.empty()) {
        fail(error);
        return;
    }
    auto closeWith = [&](std::string text) {
        link->Close();
        fail(std::move(text));
    };
    const std::string closed = "The INDI server at " + server + " closed the connection.";

    // 1. The device: the one asked for, or the first telescope, once the server has said which
    //    devices it has (quiet for a moment after its last definition).
    const std::string& wanted = request.device;
    auto chosen = [&]() -> std::string {   // under the link's mutex
        // A device asked for by name need not look like a telescope; without a name the first
        // telescope in alphabetical order is taken. Either must have a CONNECTION property, which
        // the next step needs.
        for (const auto& [name, d] : link->Devices())
            if (d.hasConnection && (wanted.empty() ? d.telescope : name == wanted))
                return name;
        return {};
    };
    const bool found = link->WaitUntil(Clock::now() + std::chrono::milliseconds(timeoutMs), stopped, [&] {
        // A match ends the wait at once. Without one, 400 ms of quiet means the list is complete,
        // so a wrong name need not cost the whole time-out.
        return !chosen().empty() || (link->AnyDefinition() && Clock::now() - link->LastDefinition() > kQuiet);
    });
    if (stopped()) {
        link->Close();
        return;
    }
    if (link->Gone()) {
        closeWith(closed);
        return;
    }
    std::string device;
    std::vector<std::string> offered;
    bool described = false;
    {
        std::lock_guard lock(link->Mutex());
        // Asked again because the wait tells only that it ended, and the listener may have added
        // devices since it let go of the mutex.
        device = chosen();
        offered = TelescopesOf(*link);
        described = link->AnyDefinition();
    }
    if (device.empty()) {
        // A server that sent nothing usable is told apart from one that described devices, none of
        // which fits.
        if (!found && !described) {
            closeWith("The INDI server at " + server + " described no device within " + seconds + ".");
        } else if (wanted.empty()) {
            closeWith("The INDI server at " + server + " offers no telescope.");
        } else {
            std::string list;
            for (const auto& n : offered)
                list += (list.empty() ? "\"" : ", \"") + n + "\"";
            closeWith("The INDI server at " + server + " has no device \"" + BoundedText(wanted, kMaxName) + "\"" +
                      (list.empty() ? std::string(".") : ". Its telescopes: " + list + "."));
        }
        return;
    }

    // 2. The device connected, with its coordinates.
    if (!link->DeviceNamed(device).connected)
        link->SendSwitch(device, "CONNECTION", "CONNECT");
    link->WaitUntil(Clock::now() + std::chrono::milliseconds(timeoutMs), stopped, [&] {
        const IndiLink::Device& d = link->Devices()[device];
        // The result of this wait is not used: the snapshot read below tells success, refusal and
        // time-out apart. Alert ends it early, since the device has then refused.
        return (d.connected && (d.haveEod || d.haveJ2000)) || d.connection == MountLight::Alert;
    });
    if (stopped()) {
        link->Close();
        return;
    }
    if (link->Gone()) {
        closeWith(closed);
        return;
    }
    // A driver defines its properties one after another on connecting: the place and time
    // may come after the coordinates.
    link->WaitUntil(Clock::now() + std::chrono::milliseconds(timeoutMs), stopped, [&] {
        const IndiLink::Device& d = link->Devices()[device];
        // Not every mount has both properties, so quiet ends this wait as well, and a missing one
        // is no error.
        return (d.geographic && d.time) || Clock::now() - link->LastDefinition() > kQuiet;
    });
    const IndiLink::Device d = link->DeviceNamed(device);
    const std::string says = d.complaint.empty() ? std::string() : " It says: " + d.complaint;
    // Tested before the general case: an Alert ends the wait early, and "did not answer within"
    // would then be untrue.
    if (d.connection == MountLight::Alert) {
        closeWith("The device \"" + device + "\" could not connect." + says);
        return;
    }
    if (!d.connected || !(d.haveEod || d.haveJ2000)) {
        closeWith("The device \"" + device + "\" did not answer within " + seconds + "." + says);
        return;
    }

    // 3. Where and when the observer is.
    if (d.geographic)
        link->SendNumbers(device, "GEOGRAPHIC_COORD",
                          {{"LAT", request.latitudeDeg}, {"LONG", request.longitudeDeg}, {"ELEV", request.elevation}});
    // An empty utc leaves the mount's own clock as it is.
    if (d.time && !request.utc.empty()) {
        char offset[32];
        // TIME_UTC is a text property, so the offset goes as text with two decimals: -3.5 becomes
        // "-3.50".
        std::snprintf(offset, sizeof offset, "%.2f", request.utcOffset);
        link->SendTexts(device, "TIME_UTC", {{"UTC", request.utc}, {"OFFSET", offset}});
    }
    // Comes before link_ is set, so a command that finds the link also finds a followed device.
    link->Follow(device);
    {
        std::lock_guard lock(linkMutex_);
        // A cancel that arrives just after this test is covered too: the job it queues runs after
        // this one and drops the link set here.
        if (stopped())
            return;   // the link goes with its last owner
        link_ = link;
    }
    // Read after Follow, so no change is lost between the two: an earlier one is in this copy, a
    // later one posts its own event.
    const IndiLink::Device now = link->DeviceNamed(device);
    TelescopeEvent ready;
    ready.kind = TelescopeEvent::Kind::Connected;
    ready.session = session;
    ready.device = device;
    // Goes by haveEod, not eod: when the property of date has come without valid numbers, the
    // J2000 pair is the one that let the connection pass.
    ready.frame = now.haveEod ? MountFrame::OfDate : MountFrame::J2000;
    ready.coords = now.haveEod ? now.eodCoords : now.j2000Coords;
    ready.status = now.status;
    Emit(std::move(ready));
}

void TelescopeClient::ListDevices(const std::string& host, int port, int timeoutMs,
                                  std::function<void(const DeviceList&)> done)
{
    // Takes its turn behind the queued jobs and uses a link of its own, so an open connection
    // stays as it is. The answer arrives through receiver_'s thread.
    Post([this, host, port, timeoutMs, done = std::move(done)] { ListJob(host, port, timeoutMs, done); });
}

void TelescopeClient::ListJob(const std::string& host, int port, int timeoutMs,
                              std::function<void(const DeviceList&)> done)
{
    DeviceList out;
    auto finish = [&] {
        // out is copied into the queued call, which may run after this job and its locals have
        // gone.
        QMetaObject::invokeMethod(&receiver_, [done, out] { done(out); }, Qt::QueuedConnection);
    };
    if (!ValidHostName(host) || port < 1 || port > 65535) {
        out.error = "\"" + BoundedText(host, 64) + ":" + std::to_string(port) + "\" is not a server address.";
        finish();
        return;
    }
    timeoutMs = std::max(100, timeoutMs);
    const std::string server = ServerName(host, port);
    // No callback: the link is never followed and has nothing to report.
    auto link = std::make_shared<IndiLink>(host, port, nullptr);
    SetWaiting(link);
    out.error = OpenLink(*link, timeoutMs);
    if (out.error.empty()) {
        // Only the client's end stops a listing; a Connect or Disconnect wakes the wait, which
        // then goes on.
        auto stopped = [this] { return stopping_.load(); };
        // Waits for quiet and not for the first telescope, because the whole list is wanted.
        const bool settled = link->WaitUntil(Clock::now() + std::chrono::milliseconds(timeoutMs), stopped, [&] {
            return link->AnyDefinition() && Clock::now() - link->LastDefinition() > kQuiet;
        });
        {
            std::lock_guard lock(link->Mutex());
            out.devices = TelescopesOf(*link);
        }
        // Telescopes found by the deadline are returned without an error even if the server was
        // still talking.
        if (out.devices.empty())
            out.error = settled || link->Gone()
                            ? "The INDI server at " + server + " offers no telescope."
                            : "The INDI server at " + server + " described no device within " +
                                  std::to_string((timeoutMs + 999) / 1000) + " s.";
        link->Close();
    }
    SetWaiting(nullptr);
    finish();
}

void TelescopeClient::Goto(Motion motion, const MountCoords& coords)
{
    // Read when the command is given, not when the job runs, so a Connect made in between turns it
    // stale instead of sending it to the new mount.
    const int session = session_.load();
    Post([this, motion, coords, session] {
        std::shared_ptr<IndiLink> link = CurrentLink(session);
        std::string device;
        IndiLink::Device d;
        if (!link || !link->Followed(device, d))
            return;
        // TRACK is preferred because the mount then goes on following the target after the slew;
        // SLEW is the fallback. A sync has no substitute, as any other mode would move the mount.
        const char* mode = motion == Motion::Sync ? (d.sync ? "SYNC" : nullptr)
                                                  : (d.track ? "TRACK" : d.slew ? "SLEW" : nullptr);
        if (!mode) {
            TelescopeEvent e;
            e.kind = TelescopeEvent::Kind::Message;
            e.session = session;
            e.device = device;
            e.text = motion == Motion::Sync ? "The mount cannot sync." : "The mount cannot slew.";
            Emit(std::move(e));
            return;
        }
        // Must go before the coordinates: the driver acts on them when they arrive, in the mode
        // then set.
        link->SendSwitch(device, "ON_COORD_SET", mode);
        // The values go out unconverted, so the caller must give them in the frame of the property
        // chosen here.
        link->SendNumbers(device, d.eod ? "EQUATORIAL_EOD_COORD" : "EQUATORIAL_COORD",
                          {{"RA", coords.raHours}, {"DEC", coords.decDeg}});
        NoteSent();
    });
}

void TelescopeClient::Abort()
{
    const int session = session_.load();
    // Goes through the same queue as Goto, so an abort given after a slew is also sent after it. A
    // mount without the abort property is sent nothing.
    Post([this, session] {
        std::shared_ptr<IndiLink> link = CurrentLink(session);
        std::string device;
        IndiLink::Device d;
        if (!link || !link->Followed(device, d) || !d.abort)
            return;
        link->SendSwitch(device, "TELESCOPE_ABORT_MOTION", "ABORT");
        NoteSent();
    });
}

void TelescopeClient::Park(bool park)
{
    const int session = session_.load();
    Post([this, park, session] {
        std::shared_ptr<IndiLink> link = CurrentLink(session);
        std::string device;
        IndiLink::Device d;
        if (!link || !link->Followed(device, d) || !d.status.hasPark)
            return;
        // Only the request is sent here; the parked state changes when the mount's own update
        // comes back through the link.
        link->SendSwitch(device, "TELESCOPE_PARK", park ? "PARK" : "UNPARK");
        NoteSent();
    });
}

} // namespace kestrune
