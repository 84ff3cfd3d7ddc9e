#pragma once

#include "app/model/geometry/DeskFullScreen.h"

#include <QObject>

class MewlinController;

// Whether the main cat is on screen: hidden by the user, over full-screen windows, in the corner, during
// do-not-disturb or while the session sleeps.
class Visibility : public QObject {
    Q_OBJECT
public:
    explicit Visibility(MewlinController& hub);

    bool showingPet() const;
    // The user hid the cats; setting it mirrors into the control window and refreshes an open menu.
    bool hidden() const { return hiddenByUser; }
    void setHidden(bool hidden);
    bool hiddenForFullScreen() const { return fullScreenHidden; }

    void updateVisibility();
    // The status-menu command that hides or shows the cats.
    void toggleVisibility();
    void updateFullScreenVisibility();
    void fullScreenEnvironmentChanged();
    // The desktop loop's check, at most once per poll interval.
    void pollFullScreen(double at);
    const DeskFullScreen& fullScreenState() const { return fullScreen; }

private:
    MewlinController& hub;
    bool hiddenByUser = false;
    bool fullScreenHidden = false;
    DeskFullScreen fullScreen;
    double lastFullScreenCheck = -INFINITY;
};
