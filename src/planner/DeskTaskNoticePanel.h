// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/DeskNoticePanel.h"

#include <QPointer>
#include <QQuickView>

#include <memory>

class AccessibilitySettings;
class DeskPlanController;
class DeskTaskNotice;
class UrlOpener;

// The frameless panel that carries a task notice card: on every desktop, in front of the cats, shown
// without taking focus. A click makes it the focused window, so that Escape closes it (`cancelled`).
class DeskTaskNoticePanel : public QQuickView {
    Q_OBJECT
public:
    // What the card uses of the desktop; either may be null (display settings off, links not opened).
    struct Services {
        AccessibilitySettings* accessibility = nullptr;
        UrlOpener* urls = nullptr;
    };

    DeskTaskNoticePanel(const DeskNoticeCard& card, Services services);

    // The card's content and actions.
    DeskTaskNotice& notice() const { return *notice_; }
    // The card's height at `width`.
    double fittingHeight(double width);
    // Shows the panel at `frame` (screen points) in front, without taking focus.
    void orderFront(const Rect& frame);

    // A panel for `controller`'s card, whose buttons, hover and key changes reach the controller while the
    // panel is the one on screen.
    static std::unique_ptr<DeskNoticePanel> make(const DeskNoticeCard& card, Services services,
                                                 DeskPlanController* controller);

signals:
    // Escape.
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DeskTaskNotice* notice_;
    QPointer<QQuickItem> backdrop_;
    QPointer<QQuickItem> content_;
};
