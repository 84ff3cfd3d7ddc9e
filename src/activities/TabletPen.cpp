// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/TabletPen.h"

#include "activities/CaptureStreaming.h"
#include "pet/DeskMoments.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/CatVisibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "platform/Preferences.h"
#include "platform/SecureInput.h"

#include <QJsonValue>

// The monitor is built from the member because the parameter has been moved from, and desk must
// stay declared before tablet. Samples are not pushed: pollTablet fetches the current one at each
// step.
TabletPen::TabletPen(Desk desk, QObject* parent)
    : QObject(parent), desk(std::move(desk)),
      tablet(this->desk.services.globalInput, this->desk.services.clock)
{
    // A (re)started page has no pen sample.
    connect(&this->desk.main.cat->page(), &PetPage::started, this, [this] { lastTablet.reset(); });
    if (const DeskMoments* moments = this->desk.services.moments) {
        connect(moments, &DeskMoments::starting, this, [this] { readSwitch(this->desk.services.defaults); });
        connect(moments, &DeskMoments::workspaceAsleep, this, &TabletPen::sessionInactive);
        connect(moments, &DeskMoments::quitting, this, &TabletPen::stop);
    }
}

void TabletPen::readSwitch(Preferences* defaults)
{
    followTablet = defaults->boolValue(QStringLiteral("followTablet")).value_or(true);
    if (followTablet)
        tablet.start();
    emit followingChanged(followTablet);
}

void TabletPen::toggleTabletFollowing()
{
    followTablet = !followTablet;
    emit followingChanged(followTablet);
    // Without defaults the switch still flips, but only for this run.
    if (desk.services.defaults)
        desk.services.defaults->set(QStringLiteral("followTablet"), followTablet);
    if (followTablet)
        tablet.start();
    else
        tablet.stop();
}

bool TabletPen::pollTablet(double at, Point mouse)
{
    const std::optional<DeskTabletSample> current = tablet.current(at);
    // With no pen near and none to withdraw there is nothing to do, unless a capture is running,
    // which needs the mouse even without a pen.
    if (!current && !lastTablet && !desk.capture->isCapturing())
        return false;
    std::optional<DeskTabletSample> sample = current;
    const bool secure = secureInputEnabled(desk.services.secureInput);
    // Dropping the sample here also makes the code below withdraw the pen from the page.
    if (secure) {
        tablet.reset();
        sample.reset();
    }
    const Rect frame = desk.main.panel().displayFrameNear(sample ? sample->position : mouse);
    desk.capture->updatePen(mouse, sample, frame, secure);
    PetPage& page = desk.main.cat->page();
    if (page.isReady() && desk.main.visibility().showingOutsideStudy() && sample) {
        // The payload depends on the display's frame too, so an unchanged sample is sent again
        // when that frame differs.
        if (!(lastTablet == sample && lastTabletDisplay == frame)) {
            page.send(QStringLiteral("tablet"), sample->payload(frame));
            lastTablet = sample;
            lastTabletDisplay = frame;
        }
        // Only a pressing pen wakes the cat, not a hovering one. This sits outside the test above,
        // so a pen held still keeps counting as interaction.
        if (sample->pressure > 0) {
            CatPlaymate& cat = desk.main.playmate();
            cat.noteInteraction(at);
            cat.wake();
        }
    } else if (lastTablet) {
        // Sent once when the pen leaves, input turns secure or the page may no longer show it; the
        // reset stops repeats.
        page.send(QStringLiteral("tablet"));
        lastTablet.reset();
        lastTabletDisplay = frame;
    }
    return sample.has_value();
}

void TabletPen::sessionInactive()
{
    tablet.reset();
    lastTablet.reset();
    // Sent whether or not a pen was remembered.
    desk.main.cat->page().send(QStringLiteral("tablet"), QJsonValue::Null);
}
