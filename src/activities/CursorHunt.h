#pragma once

#include "platform/Geometry.h"

#include <QObject>

#include <functional>
#include <optional>

class PetPage;
class QJsonObject;

// The cursor hunt: the cat catching the system pointer and jumping after it through an enlarged viewport.
// Not built yet: the pointer is never hunted and no viewport opens.
class CursorHunt : public QObject {
    Q_OBJECT
public:
    // `gripToken` is the token of the pointer the desktop loop holds, if any.
    explicit CursorHunt(std::function<std::optional<int>()> gripToken, QObject* parent = nullptr);
    void installPageHandlers(PetPage& page);

    bool canHuntSystemCursor() const { return false; }
    void resetCursorHunt() {}
    void releaseCursorCatch(bool /*notify*/) {}
    void sendCursorArtwork() {}
    // The panel's frame while jumping; no enlarged viewport: the panel's own frame.
    Rect cursorJumpBounds(const Rect& base, const Rect& /*work*/) const { return base; }
    // The cursor-jump viewport is open.
    bool cursorJumpOpen() const { return jumpFrame.has_value(); }
    // Closes the cursor-jump viewport when it is open.
    void closeCursorJump();

private:
    void claimCursorCatch(const QJsonObject&) {}
    void openCursorJumpViewport(const QJsonObject&) {}
    void closeCursorJumpViewport(const QJsonObject&) {}
    void returnAfterCursorPlay() {}

    struct JumpFrame {
        int token = 0;
        Rect base;
    };

    std::function<std::optional<int>()> gripToken;
    std::optional<JumpFrame> jumpFrame;
};
