// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>

// What may keep the main cat from starting something new. The main cat answers whether any of a set
// holds now (`MainCat::isFree`); each question names its set below, so the differences between the
// questions stay in one place.
enum class CatHold : quint32 {
    pageNotReady = 1u << 0,
    notShown = 1u << 1,    // not on screen, for any reason
    hidden = 1u << 2,      // the user hid it
    asleep = 1u << 3,      // yawning or asleep
    held = 1u << 4,        // pressed or dragged
    returning = 1u << 5,   // sliding back after a drop
    walking = 1u << 6,     // any walk
    walkingAway = 1u << 7, // a walk other than a short local one
    performing = 1u << 8,
    visiting = 1u << 9,
    cornerMotion = 1u << 10,
    looseHats = 1u << 11,
    pibbinCornerVisit = 1u << 12,
    toy = 1u << 13,
    keyboard = 1u << 14,
    keyboardPrivacy = 1u << 15,
    study = 1u << 16,
    menuOpen = 1u << 17, // the status menu or a context menu
    focus = 1u << 18,    // a focus session, running or paused
    breakMotion = 1u << 19,
    reminderMotion = 1u << 20,
    fullScreen = 1u << 21,    // hidden for a full-screen window
    broadcastOnly = 1u << 22, // shown only in a capture stream
    pointerHunt = 1u << 23,   // the cat hunts the pointer
    mouseButton = 1u << 24,   // a mouse button is down anywhere
    clickThrough = 1u << 25,  // clicks pass through the cat
    focusActive = 1u << 26,   // a focus session runs, not paused
};
Q_DECLARE_FLAGS(CatHolds, CatHold)
Q_DECLARE_OPERATORS_FOR_FLAGS(CatHolds)

namespace CatHoldSets {
// The planner's motions on the cat and its focus session.
inline constexpr CatHolds plannerWork = CatHold::focus | CatHold::breakMotion | CatHold::reminderMotion;
// The pibbin corner waits for a focus session or a reminder motion, not for a break motion.
inline constexpr CatHolds plannerForCorner = CatHold::focus | CatHold::reminderMotion;
// The planner's questions: a timed reminder waits while the user is busy with the cat for a moment; the
// desk prop, the petting frame and the countdown's meow need the cat out and at rest; a water invitation
// also waits for an idle user; a reminder motion needs the user to leave the cat alone and no toy out.
inline constexpr CatHolds reminderWait = CatHold::held | CatHold::menuOpen | CatHold::study;
inline constexpr CatHolds plannerShows = CatHold::pageNotReady | CatHold::study;
inline constexpr CatHolds plannerPlays = CatHold::toy | CatHold::keyboard | CatHold::study;
inline constexpr CatHolds waterInvitation = plannerShows | plannerPlays | CatHold::menuOpen | CatHold::held |
                                            CatHold::keyboardPrivacy | CatHold::mouseButton;
inline constexpr CatHolds reminderPlay = plannerShows | CatHold::held | CatHold::keyboardPrivacy;
// The stored keyboard comes back with a new page only to an awake cat outside a running focus session.
inline constexpr CatHolds keyboardReturns = CatHold::asleep | CatHold::focusActive;
// An agent notice may turn the cat to it: a sleeping cat is woken for it and a short local walk stopped.
inline constexpr CatHolds notice =
    CatHold::held | CatHold::returning | CatHold::menuOpen | CatHold::visiting | CatHold::performing |
    CatHold::walkingAway | CatHold::reminderMotion | CatHold::focus | CatHold::toy | CatHold::keyboard;
// Welcomes wait while the user is busy with the cat or the desk.
inline constexpr CatHolds greetings =
    CatHold::focus | CatHold::menuOpen | CatHold::held | CatHold::reminderMotion | CatHold::study;
// The main cat itself may be welcomed.
inline constexpr CatHolds greeted =
    CatHold::pageNotReady | CatHold::asleep | CatHold::keyboard | CatHold::toy | CatHold::walking;
// The main cat may be fed: feeding wakes it, stops its walk and takes it out of the corner and study.
inline constexpr CatHolds feeding = CatHold::pageNotReady | CatHold::hidden | CatHold::held |
                                    CatHold::returning | CatHold::keyboardPrivacy | CatHold::reminderMotion;
// The user is busy with the cats: a cat held, the pointer hunted, a mouse button down.
inline constexpr CatHolds userBusy = CatHold::held | CatHold::pointerHunt | CatHold::mouseButton;
// The pibbin corner's visits wait for a busy user, an open menu and the keyboard's privacy pause.
inline constexpr CatHolds pibbinCornerWait = userBusy | CatHold::menuOpen | CatHold::keyboardPrivacy;
// A cat steps aside for another only while the user leaves the desk alone.
inline constexpr CatHolds stepAside =
    CatHold::clickThrough | CatHold::menuOpen | CatHold::keyboardPrivacy | CatHold::mouseButton;
// The agents' reminder card shows beside the cat: on screen, outside a study, no corner motion.
inline constexpr CatHolds reminderCard = CatHold::notShown | CatHold::study | CatHold::cornerMotion;
// Nothing is fed at all: the cat is away for a full-screen window or a stream, or a focus session runs.
inline constexpr CatHolds feedingBlocked = CatHold::fullScreen | CatHold::broadcastOnly | CatHold::focus;
// The cat plays with the pointer: on screen, ready, awake, no menu open and not walking, no toy out, no
// keyboard privacy pause and no focus session running.
inline constexpr CatHolds pointerPlay = CatHold::notShown | CatHold::pageNotReady | CatHold::asleep |
                                        CatHold::menuOpen | CatHold::walking | CatHold::toy |
                                        CatHold::keyboardPrivacy | CatHold::focusActive;
// It hunts the pointer: no loose hats, not held or sliding back, no click-through, no visit.
inline constexpr CatHolds cursorHunt =
    CatHold::looseHats | CatHold::held | CatHold::returning | CatHold::clickThrough | CatHold::visiting;
// The walk home after pointer play waits for a visit, an open menu and click-through.
inline constexpr CatHolds cursorHuntHome = CatHold::visiting | CatHold::menuOpen | CatHold::clickThrough;
// An idle gesture or a nap of the idle routine, where the cat stands.
inline constexpr CatHolds idleInPlace =
    CatHold::pibbinCornerVisit | CatHold::study | CatHold::notShown | CatHold::cornerMotion |
    CatHold::pageNotReady | CatHold::walking | CatHold::performing | CatHold::asleep | CatHold::held |
    CatHold::returning | CatHold::toy | CatHold::keyboard | CatHold::focus | CatHold::reminderMotion;
// A walk, visit or follow of the idle routine: loose hats keep the cat in place too.
inline constexpr CatHolds idleAway = idleInPlace | CatHold::looseHats;
} // namespace CatHoldSets
