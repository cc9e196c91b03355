/*
 * Collects the host, port and device name of an INDI telescope and checks them before the dialog
 * may close with Connect. Choice is the one check, used both for connecting and for asking the
 * server for its devices. That question goes out through OnListDevices and is answered by a
 * callback, possibly much later, so each one carries a number from asked_, and an answer reaches
 * ShowDevices only while its number is the latest.
 */
#include "dialogs/telescope_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_support.h"
#include "platform/text_codec.h"

namespace kestrune {

namespace {

constexpr const char* kFirstTelescope = "the first telescope the server offers";

} // namespace

TTelescopeConnect::TTelescopeConnect(QWidget* parent) : QDialog(parent)
{
    setObjectName("TelescopeConnect");
    setWindowTitle("Connect Telescope");
    setModal(true);

    host_ = new QLineEdit(this);
    host_->setObjectName("HostEdit");
    // The longest host name DNS allows in text form.
    host_->setMaxLength(253);
    port_ = new QLineEdit(this);
    port_->setObjectName("PortEdit");
    port_->setMaxLength(5);
    port_->setMaximumWidth(80);
    device_ = new QComboBox(this);
    device_->setObjectName("DeviceBox");
    device_->setEditable(true);
    device_->setMinimumWidth(260);
    device_->lineEdit()->setMaxLength(64);
    device_->lineEdit()->setPlaceholderText(kFirstTelescope);
    list_ = DialogButton("ListDevicesBtn", "List Devices", this);
    note_ = new QLabel(this);
    note_->setObjectName("DeviceNote");
    note_->setWordWrap(true);
    note_->setMinimumWidth(360);

    auto* form = new QFormLayout;
    form->addRow("INDI server host:", host_);
    form->addRow("Port:", port_);
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(device_, 1);
    deviceRow->addWidget(list_);
    form->addRow("Telescope:", deviceRow);

    auto* buttons = new QHBoxLayout;
    auto* ok = DialogButton("OkBtn", "Connect", this);
    ok->setDefault(true);
    auto* cancel = DialogButton("CancelBtn", "Cancel", this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(note_);
    column->addLayout(buttons);

    connect(list_, &QPushButton::clicked, this, [this] { GuardedHandler([this] { ListDevicesBtnClick(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { GuardedHandler([this] { OkBtnClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because SetChoice writes to the widgets created above.
    SetChoice(TelescopeChoice{"localhost", 7624, ""});
}

void TTelescopeConnect::SetChoice(const TelescopeChoice& choice)
{
    host_->setText(QString::fromStdString(choice.host));
    port_->setText(QString::number(choice.port));
    device_->clear();
    if (!choice.device.empty())
        device_->addItem(QString::fromStdString(choice.device));
    // An empty device leaves the edit line blank, so the placeholder about the first telescope
    // shows.
    device_->setCurrentText(QString::fromStdString(choice.device));
    note_->setText("\"List Devices\" asks the server for its telescopes.");
    // Makes an answer still on its way stale. That answer would have enabled the button again, so
    // it is done here instead.
    ++asked_;
    list_->setEnabled(true);
}

// Checks host, port and device in that order and stops at the first bad one, with the focus on it.
// Nothing is stored, so it can be called repeatedly.
std::optional<TelescopeChoice> TTelescopeConnect::Choice()
{
    TelescopeChoice c;
    c.host = host_->text().trimmed().toStdString();
    if (!ValidHostName(c.host)) {
        ShowMessage(c.host.empty() ? std::string("Give the host of the INDI server (localhost for this computer).")
                                   : "\"" + BoundedText(c.host, 64) + "\" is not a host name or address.");
        host_->setFocus();
        return std::nullopt;
    }
    c.port = FieldInt("Port:", port_->text());
    if (c.port < 1 || c.port > 65535) {
        ShowMessage("The port must be a number from 1 to 65535 (INDI servers use 7624).");
        port_->setFocus();
        return std::nullopt;
    }
    c.device = device_->currentText().trimmed().toStdString();
    // A name that BoundedText would alter is refused, not silently changed.
    if (c.device != BoundedText(c.device, 64)) {
        ShowMessage("A device name is at most 64 characters, without control characters.");
        device_->setFocus();
        return std::nullopt;
    }
    return c;
}

void TTelescopeConnect::ListDevicesBtnClick()
{
    const std::optional<TelescopeChoice> c = Choice();
    if (!c || !OnListDevices)
        return;
    // Numbered before the call, so the callback can compare its own number with the latest.
    const int question = ++asked_;
    note_->setText(QString::fromStdString("Asking " + c->host + ":" + std::to_string(c->port) + "..."));
    // Disabled before asking: if the answer came within the call, disabling afterwards would leave
    // the button dead.
    list_->setEnabled(false);
    // The answer may arrive after the dialog is destroyed; the QPointer is null by then and the
    // answer is dropped.
    QPointer<TTelescopeConnect> self(this);
    OnListDevices(c->host, c->port, [self, question](const std::vector<std::string>& devices, const std::string& error) {
        if (self && question == self->asked_)
            self->ShowDevices(devices, error);
    });
}

void TTelescopeConnect::ShowDevices(const std::vector<std::string>& devices, const std::string& error)
{
    list_->setEnabled(true);
    // Read before clear, which also empties the edit line.
    const QString typed = device_->currentText();
    device_->clear();
    for (const auto& d : devices)
        device_->addItem(QString::fromStdString(d));
    if (!error.empty()) {
        note_->setText(QString::fromStdString(error));
        // After an error the list stays empty, but the typed name survives.
        device_->setCurrentText(typed);
        return;
    }
    const int keep = device_->findText(typed);
    // With A and B offered, a typed B stays selected (index 1), while an unknown or blank name
    // gives -1 and so selects A.
    device_->setCurrentIndex(keep >= 0 ? keep : 0);
    note_->setText(devices.size() == 1 ? QString("The server offers one telescope.")
                                       : QString("The server offers %1 telescopes.").arg(devices.size()));
}

void TTelescopeConnect::OkBtnClick()
{
    // Only the check matters here; the fields keep their text, so the choice can be read again
    // after closing.
    if (Choice())
        accept();
}

} // namespace kestrune
