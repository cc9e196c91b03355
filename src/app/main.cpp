// The program entry: the application object, the windows in their fixed order, the message loop.
#include <QApplication>
#include <QScreen>

#include <exception>

#include "state/app_state.h"
#include "app/app_windows.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "platform/convert.h"
#include "platform/messages.h"

namespace {

// Anything a handler lets escape is shown in the standard error box; the program goes on.
class KestruneApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            kestrune::ShowMessage(e.what());
        } catch (...) {
            kestrune::ShowMessage("Unknown error");
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    KestruneApplication app(argc, argv);
    QApplication::setApplicationName("Kestrune Planetarium");
    kestrune::InstallGuiMessageHandler();
    kestrune::UseLocaleDecimalSeparator();
    try {
        kestrune::AppWindows& windows = kestrune::Windows();
        windows = kestrune::CreateAppWindows(kestrune::TheAppState());
        // Without a window manager maximising does nothing: start at the screen's size.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            windows.MainF->setGeometry(screen->availableGeometry());
        windows.MainF->showMaximized();
        const int rc = app.exec();
        delete windows.MainF;
        windows = kestrune::AppWindows{};
        return rc;
    } catch (const std::exception& e) {
        kestrune::ShowMessage(e.what());
        return 1;
    }
}
