#pragma once

#include "activities/model/DeskVocabulary.h"
#include "platform/Clock.h"
#include "platform/Geometry.h"
#include "platform/Random.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class PetPage;
class Preferences;
class QTimer;

// Study mode: vocabulary rounds in the main cat's page. Not built yet: it never opens, so there is no
// study frame and nothing to close.
class StudyMode : public QObject {
    Q_OBJECT
public:
    // The study's options are kept in `defaults`.
    explicit StudyMode(Preferences* defaults, QObject* parent = nullptr);
    void installPageHandlers(PetPage& page);

    DeskVocabularyOptions options() const { return vocabulary.options(); }
    void setOptions(const DeskVocabularyOptions& options) { vocabulary.setOptions(options); }
    // The panel's frame while studying.
    const std::optional<Rect>& vocabularyFrame() const { return frame; }
    // The rectangles that take the mouse while studying, in panel points.
    const std::optional<QList<Rect>>& studyBounds() const { return bounds; }

    void openVocabulary(bool startNextRound);
    void closeVocabulary(bool restoreVisibility);
    void handleVocabulary(const QJsonValue& body);

    // Sets what an open study sets; for test rigs.
    void restore(std::optional<Rect> studyFrame, std::optional<QList<Rect>> studyBounds = std::nullopt,
                 std::optional<QString> exitToken = std::nullopt)
    {
        frame = studyFrame;
        bounds = std::move(studyBounds);
        studyExitToken = std::move(exitToken);
    }

private:
    // The system's clock and random source until the desk hands its own.
    SystemClock clock;
    SystemRandom random;
    DeskVocabulary vocabulary;
    std::optional<Rect> frame;
    std::optional<QList<Rect>> bounds;
    std::optional<QString> studyExitToken;
    QPointer<QTimer> studyExitFallback;
};
