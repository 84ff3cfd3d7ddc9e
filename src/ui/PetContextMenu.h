// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Geometry.h"
#include "ui/model/PetContextMenuPlacement.h"
#include "ui/model/PetMenuState.h"

#include <QPointer>
#include <QQuickView>
#include <QUuid>

#include <functional>
#include <memory>

class AccessibilitySettings;
class Clock;
class GlobalInput;
class PetMenuSelection;
class QKeyEvent;

// What the context menu uses of the desktop; any may be null (no outside clicks, default display
// settings, the system clock).
struct PetContextMenuServices {
    GlobalInput* input = nullptr;
    AccessibilitySettings* accessibility = nullptr;
    const Clock* clock = nullptr;
};

// The context menu of one cat: a frameless panel on every desktop, in front of the cat panels, that
// hosts the menu view. It takes key focus while open (Escape closes it, Left and Right switch pages) and
// closes on a click anywhere but in itself or its child windows.
class PetContextMenu : public QQuickView {
    Q_OBJECT
public:
    using Services = PetContextMenuServices;

    // The largest menu.
    static constexpr Size largestSize = PetMenuPlacement::size;

    static Rect headBounds(const Rect& frame, const QList<QList<double>>& shapes, bool includesEars)
    {
        return PetMenuPlacement::headBounds(frame, shapes, includesEars);
    }
    static std::optional<Rect> menuFrame(const Rect& head, const Rect& area)
    {
        return PetMenuPlacement::menuFrame(head, area);
    }

    // A menu at `frame` (screen points, from menuFrame) for `catID`. Every command of the view reaches
    // `perform` after the menu closed itself for the commands that open another window or quit.
    PetContextMenu(const QUuid& catID, const PetMenuState& state, const Rect& frame,
                   std::function<void(const PetMenuCommand&)> perform, Services services = {});
    ~PetContextMenu() override;

    const QUuid& catID() const { return catID_; }
    PetMenuSelection& selection() const { return *selection_; }
    Rect frame() const;
    void setFrame(const Rect& frame);

    // Shows the menu in front with key focus; installs the click watchers once.
    void present();
    // Closes the menu: watchers removed, hidden, focus given back, then `didDismiss` (at most once). The
    // menu is not deleted; its owner may delete it later, but not from inside `didDismiss`.
    void dismiss();
    bool watchingClicks() const { return watching_; }
    // Called once, when the menu closes.
    std::function<void()> didDismiss;

    // Shows a new snapshot; an equal one changes nothing.
    void updateState(const PetMenuState& state);
    // A closed menu made ready to open again as a new one would: the snapshot's first page at `frame`.
    void reset(const PetMenuState& state, const Rect& frame);
    // Makes the window and draws the scene once without showing it, so that the first present() is quick.
    void prepare();
    // Moves the menu away from a head that came near, or closes it when there is no room; back to where
    // it opened once the head left that place.
    void keepClear(const Rect& head, const Rect& area);

    // The wrapper the view's commands go through.
    void perform(const PetMenuCommand& command);
    // Escape and the arrow keys; true when the key was the menu's.
    bool handleKey(const QKeyEvent& event);
    // Whether a press in `clicked` leaves the menu open: it is this menu or one of its child windows.
    bool keepsOpenFor(const QWindow* clicked) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadContent();
    void outsidePress(quint64 window);

    QUuid catID_;
    PetMenuSelection* selection_;
    std::function<void(const PetMenuCommand&)> perform_;
    Services services_;
    QPointer<QQuickItem> backdrop_;
    QPointer<QQuickItem> content_;
    bool watching_ = false;
    std::shared_ptr<void> outsideMonitor_;
    unsigned long focusBefore_ = 0; // the active window when the menu took focus
    Rect home_;                     // where it opened
};
