#pragma once
// "Connect Telescope": the INDI server (host and port) and the mount among the server's
// telescope devices. It only reads its fields and hands back the choice; the caller keeps it in
// the settings and connects. Asking the server for its devices goes through OnListDevices, which
// the caller sets; the answer comes back later, so the dialog never waits on the network.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrune {

struct TelescopeChoice {
    std::string host;
    int port = 7624;
    std::string device;   // empty: the first telescope the server offers
};

class TTelescopeConnect : public QDialog {
    Q_OBJECT
public:
    explicit TTelescopeConnect(QWidget* parent = nullptr);

    // Fills the fields; the device list holds the given device until the server is asked.
    void SetChoice(const TelescopeChoice& choice);
    // The fields as a choice; nothing (after a message naming the field) when they are not one.
    std::optional<TelescopeChoice> Choice();

    // Asks the server in the fields for its telescopes.
    void ListDevicesBtnClick();
    // The server's answer: its telescopes, or why there are none.
    void ShowDevices(const std::vector<std::string>& devices, const std::string& error);
    // OK: closes with the choice when the fields make one.
    void OkBtnClick();

    // Set by the caller: ask host:port for its telescopes and call back with the answer.
    std::function<void(const std::string& host, int port,
                       std::function<void(const std::vector<std::string>&, const std::string&)> answer)>
        OnListDevices;

    QLineEdit* HostEdit() const { return host_; }
    QLineEdit* PortEdit() const { return port_; }
    QComboBox* DeviceBox() const { return device_; }
    QLabel* DeviceNote() const { return note_; }

private:
    QLineEdit* host_ = nullptr;
    QLineEdit* port_ = nullptr;
    QComboBox* device_ = nullptr;
    QPushButton* list_ = nullptr;
    QLabel* note_ = nullptr;
    int asked_ = 0;   // the last question, so a late answer to an earlier one is dropped
};

} // namespace kestrune
