// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "activities/model/DeskVocabulary.h"
#include "pet/cat/MainCatRoles.h"
#include "platform/Clock.h"
#include "platform/Geometry.h"
#include "platform/Random.h"
#include "platform/Screens.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class CatRecords;
class DeskSounds;
class CaptureStreaming;
class KeyboardPlay;
class PetPage;
struct DesktopServices;
class QTimer;

// Study mode: the main cat's panel becomes a larger floating window that takes the keyboard, and its page
// shows the vocabulary rounds of the study model; the exit is a handshake with the page.
class StudyMode : public QObject {
    Q_OBJECT
public:
    // What study mode uses of the desktop.
    struct Desk {
        // The main cat: its panel, page and input view; waited for on its way out of the corner and brought
        // out for study; the screen near its panel and the panel's frame after study; whether it is kept
        // off screen (study does not open then) and showing it again after study.
        MainCatRoles main;
        const CatRecords* records = nullptr; // the name on the cards, the scale, the volume
        // Keyboard following pauses while studying and resumes after.
        KeyboardPlay* keyboard = nullptr;
        const DeskSounds* sounds = nullptr;          // muted: the words are pronounced silently
        const CaptureStreaming* streaming = nullptr; // stream-only closes a study
    };

    // The study's options and reviews are kept in the platform's `defaults`; the word catalog in `folder`
    // (none: the application's resources).
    StudyMode(const DesktopServices& services, Desk desk, const std::optional<QString>& folder = std::nullopt,
              QObject* parent = nullptr);
    ~StudyMode() override;
    void installPageHandlers(PetPage& page);

    DeskVocabularyOptions options() const { return vocabulary.options(); }
    void setOptions(const DeskVocabularyOptions& options) { vocabulary.setOptions(options); }
    // The panel's frame before study opened; present exactly while study mode is open.
    const std::optional<Rect>& vocabularyFrame() const { return frame; }
    // The rectangles that take the mouse while studying, in panel points.
    const std::optional<QList<Rect>>& studyBounds() const { return bounds; }
    bool exiting() const { return studyExitToken.has_value(); }

    void openVocabulary(bool startNextRound);
    void requestVocabularyExit();
    void closeVocabulary(bool restoreVisibility);
    void handleVocabulary(const QJsonValue& body);

    // The study window's frame for a panel at `before` on a screen whose visible frame is `visible`.
    static Rect studyFrame(const Rect& before, const Rect& visible, double scale);
    static constexpr double exitFallbackSeconds = 1.5;
    // Above every cat's window (the ground's levels start at 3, one a cat); the ground leaves it there.
    static constexpr int studyLevel = 100;

signals:
    // Study opens on screen: an open context menu closes.
    void opening();

private:
    void sendPresentation(const std::optional<QString>& motion = std::nullopt);
    void activate();

    // The desktop's clock and random source; the system's where it hands none.
    SystemClock systemClock;
    SystemRandom systemRandom;
    Clock& clock;
    Random& random;
    DeskVocabulary vocabulary;
    Desk desk;
    std::optional<Rect> frame;
    std::optional<QList<Rect>> bounds;
    std::optional<QString> studyExitToken;
    QPointer<QTimer> studyExitFallback;
};
