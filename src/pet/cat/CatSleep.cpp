// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/cat/CatSleep.h"

#include "pet/cat/CatNap.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "platform/Clock.h"

#include <QJsonObject>

// Moves a cat between awake and asleep, keeping its nap state, page and sounds in step. toggle()
// goes through set(), which returns early unless the nap would change, updates the nap before the
// page hears of it, and runs `changed` last.
CatSleep::CatSleep(DeskCat& cat, CatNap& nap, Shape shape) : cat(cat), nap(nap), shape(std::move(shape)) {}

void CatSleep::set(bool sleeping, bool automatic)
{
    if (!nap.changes(sleeping))
        return;
    const double at = shape.clock ? shape.clock->uptime() : 0;
    PetPage& page = cat.page();
    bool fromAutomaticNap = false;
    if (sleeping) {
        nap.begin(automatic, at);
        // Runs before fallAsleep() and the "nap" message, so what it stops has ended by the time
        // the page starts the nap.
        if (shape.settle)
            shape.settle();
        nap.fallAsleep(automatic);
        // A yawning cat's page reports the nap's start by its token; the others fall asleep with a motion.
        page.send(QStringLiteral("nap"), nap.yawns() ? QJsonObject{{QStringLiteral("token"), nap.token()}}
                                                     : QJsonObject{{QStringLiteral("animate"), true}});
        const std::optional<double> yawn = automatic ? shape.voice.automaticYawn : shape.voice.yawn;
        if (yawn && shape.audible && shape.audible())
            shape.play(QStringLiteral("yawn"), *yawn);
    } else {
        // Read before wake(), which ends the stage; afterwards there would be no telling whether a
        // yawn sound needs stopping.
        const bool yawning = nap.stage().kind == CatNap::Stage::Kind::yawning;
        fromAutomaticNap = nap.wake();
        if (yawning && shape.stop)
            shape.stop(QStringLiteral("yawn"));
        if (shape.woke)
            shape.woke(at);
        page.send(QStringLiteral("action"), QStringLiteral("wake"));
        if (shape.stop)
            shape.stop(QStringLiteral("sleep"));
    }
    if (shape.changed)
        shape.changed(fromAutomaticNap);
}

void CatSleep::toggle()
{
    // Read first because set() flips it. The wake sound plays after set(), once the yawn and sleep
    // sounds have been stopped.
    const bool wasAwake = nap.isAwake();
    set(wasAwake, false);
    if (!wasAwake && shape.audible && shape.audible())
        shape.play(QStringLiteral("wake"), shape.voice.wake);
}
