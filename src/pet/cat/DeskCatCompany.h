#pragma once

#include "platform/Geometry.h"

#include <QString>

// What the cats' shared areas (visits, walks, bonds) ask of one cat. The main cat and every companion
// answer it, so these areas reach a cat through the roster's lookup (`DeskCat::company()`) without asking
// which cat it is.
class DeskCatCompany {
public:
    virtual ~DeskCatCompany() = default;

    // The cat is on screen.
    virtual bool onScreen() const = 0;
    // Walks to the panel origin `destination` inside `area` for `action` ("visit", "retreat"): the main
    // cat's page plays the walk, a companion is moved.
    virtual void walkTo(const QString& action, Point destination, const Rect& area) = 0;
    // Stops where it is: the main cat's walk is dropped and its page stops, a companion stops moving.
    virtual void stopWalking() = 0;
    // Stores where the cat stands now.
    virtual void savePlace() = 0;
};
