#include "app/hub/MewlinController.h"

#include "app/panel/PetInputView.h"
#include "platform/Clock.h"
#include "platform/qt/Panel.h"
#include "platform/Preferences.h"

#include <QTimer>

// Members are created in declaration order; that is the order in which the
// long-lived objects come to life. Nothing here reads a preference key,
// shows a window or starts a timer.
MewlinController::MewlinController(const DesktopServices& services, QObject* parent)
    : QObject(parent),
      services(services),
      defaults(services.defaults),
      distribution(services.defaults),
      codexActivity(services.defaults),
      vocabulary(services.defaults)
{
}

MewlinController::~MewlinController()
{
    delete panel;
}

double MewlinController::uptime() const { return services.clock->uptime(); }

void MewlinController::applicationDidFinishLaunching()
{
    // The launch task runs once the event loop has started.
    QTimer::singleShot(0, this, [this] {
        startDesktop();
        distribution.updateChanged = [self = QPointer<MewlinController>(this)] {
            if (self)
                self->refreshStatusTitle();
        };
        refreshStatusTitle();
        distribution.checkUpdates(false);
    });
}

void MewlinController::setHidden(bool hidden)
{
    hidden_ = hidden;
    controlWindow.petHidden = hidden;
    refreshContextMenu();
}
