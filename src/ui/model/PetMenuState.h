// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskKeyFollowState.h"
#include "pet/model/records/DeskCatRecords.h"
#include "planner/model/DeskFocus.h"
#include "settings/model/DeskGlobalOptions.h"
#include "ui/model/PetMenuVocabulary.h"

#include <QList>
#include <QString>

#include <optional>

// The snapshot of one cat that the context menu shows. A plain value: the controller builds a fresh one
// whenever something behind the menu may have changed, and the menu redraws only when it differs.
struct PetMenuState {
    bool ready = false;     // this cat's page is ready
    bool orvoReady = false; // the main cat's page is ready
    bool isCompanion = false;
    bool hasHat = false;
    bool hatLoose = false;
    bool hasProfession = false;
    std::optional<QString> motion; // the action of the walk or patrol the cat is on
    bool sleeping = false;         // asleep or falling asleep
    bool yawning = false;
    std::optional<DeskToy> toy;
    std::optional<DeskKeyboardSkin> keyboard;
    DeskKeyFollowState keyboardFollowing = DeskKeyFollowState::off;
    QString typingReadout;
    QString name;
    DeskNest nest = DeskNest::none;
    std::optional<DeskFocus> focus;
    bool hasCompanions = false;
    bool vocabularyAvailable = false;
    bool previewsAvailable = false;
    bool doNotDisturb = false;
    bool petHidden = false;
    DeskGlobalOptions options;
    QList<PetMenuDisplay> displays; // in screen order

    // The status line under the cat's name, or none.
    std::optional<QString> status() const;

    bool operator==(const PetMenuState&) const = default;
};

// The page a new menu opens on: the keyboard while the main cat has one out, else focus while a session
// exists, else the toys.
PetMenuPage initialMenuPage(const PetMenuState& state);
