// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/DesktopServices.h"
#include "pet/cat/MainCatRoles.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CatRecords;
class KeyboardPlay;
class PetPage;
class QJsonObject;

// The cursor hunt: the pointer stalked beside the main cat, caught and held for a moment, the panel
// enlarged for a leap after it, and the walk home when the play is over.
class CursorHunt : public QObject {
    Q_OBJECT
public:
    struct Desk {
        // The main cat: its panel, input view, page and areas, whether it is free to play with and hunt the
        // pointer, and its panel kept on a screen and stored.
        MainCatRoles main;
        // The clock, the pointer's location (`screens`), pressed buttons (`globalInput`, none pressed
        // without it) and the arrow the page draws (`cursorArtwork`, none is sent without it).
        DesktopServices services;
        CatRecords* records = nullptr;
        KeyboardPlay* keyboard = nullptr;
        // The control window covers the pointer there.
    };

    // The pointer held by the cat.
    struct Grip {
        int token = 0;
        Point point; // global
        double expiresAt = 0;
    };
    // The last hunt sample sent to the page.
    struct Sample {
        Point point; // panel-local
        bool replaceable = false;
        QString zone;
    };

    explicit CursorHunt(Desk desk, QObject* parent = nullptr);
    void installPageHandlers(PetPage& page);

    bool canHuntSystemCursor() const;
    // Lets go of a held cursor and forgets the hunt sample, telling the page.
    void resetCursorHunt();
    void releaseCursorCatch(bool notify);
    // A mouse button went down: a held cursor is let go with notice, then the hunt resets.
    void buttonPressed();
    // The arrow the page draws as the catchable cursor.
    void sendCursorArtwork();
    // Holds or lets go of the grip and sends the pointer to the page when it moved or changed zone.
    void huntCursor(Point local, bool replaceable, const QString& zone);
    // The room a leap may take: the panel grown sideways and upwards inside `work`.
    Rect cursorJumpBounds(const Rect& base, const Rect& work) const;
    static Rect cursorJumpBounds(const Rect& base, const Rect& work, double scale);
    bool cursorJumpOpen() const { return jumpFrame.has_value(); }
    // Closes the cursor-jump viewport when it is open, the cat back where it was.
    void closeCursorJump();

    const std::optional<Grip>& cursorGrip() const { return grip; }
    const std::optional<Sample>& cursorHuntSample() const { return sample; }

private:
    void claimCursorCatch(const QJsonObject& body);
    void openCursorJumpViewport(const QJsonObject& body);
    void closeCursorJumpViewport(const QJsonObject& body);
    void returnAfterCursorPlay();
    struct JumpFrame {
        int token = 0;
        Rect base;
    };

    double scale() const;
    bool usesSystemCursor() const;
    void dropGrip(bool notify);

    Desk desk;
    std::optional<Grip> grip;
    std::optional<Sample> sample;
    std::optional<JumpFrame> jumpFrame;
};
