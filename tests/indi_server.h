#pragma once
// A real indiserver with the telescope simulator on a free port of 127.0.0.1, its HOME in a
// temporary folder (the driver keeps its configuration there), for the telescope tests and the
// benchmark. Every wait is bounded; the destructor ends the server and its driver.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace kestrune::testfix {

// A port of 127.0.0.1 that nothing listens on just now.
inline int FreeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

inline bool PortAccepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A socket that accepts connections (the kernel completes them) and never says a word.
class SilentServer {
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class IndiServerProcess {
public:
    static bool Available()
    {
        return !QStandardPaths::findExecutable("indiserver").isEmpty() &&
               !QStandardPaths::findExecutable("indi_simulator_telescope").isEmpty();
    }

    // Starts the server and waits (at most 5 s) until it takes connections.
    bool Start()
    {
        if (!Available() || !home_.isValid())
            return false;
        for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
            port_ = FreeLocalPort();
            if (port_ <= 0)
                continue;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", home_.path());
            process_.setProcessEnvironment(env);
            process_.setProcessChannelMode(QProcess::MergedChannels);
            // KESTRUNE_INDI_LOG=file keeps the server's account of every message.
            const QString log = qEnvironmentVariable("KESTRUNE_INDI_LOG");
            process_.setStandardOutputFile(log.isEmpty() ? QProcess::nullDevice() : log);
            // Each server its own local socket too (abstract, so nothing is left behind): with the
            // default one a second server on the machine would not start.
            const QString local = QString("/tmp/kestrune-indi-%1-%2").arg(::getpid()).arg(port_);
            QStringList args{"-p", QString::number(port_), "-u", local, "-r", "0"};
            if (!log.isEmpty())
                args << "-vv";
            process_.start("indiserver", args << "indi_simulator_telescope");
            if (!process_.waitForStarted(3000))
                continue;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < deadline && process_.state() == QProcess::Running) {
                if (PortAccepts(port_)) {
                    running_ = true;
                    break;
                }
                QThread::msleep(20);
            }
            if (!running_)
                Stop();
        }
        return running_;
    }
    int Port() const { return port_; }

    // The server dies at once, as a crash or a pulled cable would end it.
    void Kill()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
        running_ = false;
    }
    void Stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
        running_ = false;
    }
    ~IndiServerProcess() { Stop(); }

private:
    QTemporaryDir home_;
    QProcess process_;
    int port_ = 0;
    bool running_ = false;
};

} // namespace kestrune::testfix
