// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class FlipbookCache;
class PetPage;
class QTimer;
class QWidget;
struct Flipbook;

// A cat's idle gestures without its page: a gesture the flipbook cache holds for what the page shows now
// is played in the panel from its pictures, with the page hidden and frozen, and the page's frame report
// of each picture given as the page would give it. A gesture it does not hold plays on the page, whose
// pictures are kept as they are drawn. Any call into the page ends the flipbook first and wakes the page.
class CatFlipbook : public QObject {
public:
    // `content` is the widget holding the page's view, `input` the view over it; either may be none.
    CatFlipbook(PetPage& page, std::function<QWidget*()> content, std::function<QWidget*()> input);
    ~CatFlipbook() override;

    // The cache shared by every cat unless set (tests).
    void setCache(FlipbookCache* cache) { cache_ = cache; }

    // Plays an idle gesture; `done` gets its length in seconds, 0 when none plays.
    void playGesture(const QString& gesture, std::function<void(double)> done);
    // Ends what plays or records and wakes the page.
    void stop();

    bool isPlaying() const { return bool(playing); }
    bool isRecording() const { return bool(recording); }
    // Shows picture `index` of the gesture playing and stops its clock there (tests compare it).
    void hold(int index);

private:
    FlipbookCache& cache();
    void play(std::shared_ptr<const Flipbook> book);
    void show(const Flipbook& book, int index);
    void report(const QJsonObject& frame);
    void tick();
    void finish(int overlapMs);
    void received(const QJsonObject& message);
    void capture(int index, double at, const QJsonObject& frame, int tries);
    void next();

    PetPage& page;
    std::function<QWidget*()> content;
    std::function<QWidget*()> input;
    FlipbookCache* cache_ = nullptr;
    QPointer<QWidget> picture;
    QTimer* timer = nullptr;
    QTimer* overlap = nullptr;

    std::shared_ptr<const Flipbook> playing;
    QElapsedTimer clock;
    int shown = -1;
    QJsonObject lastFrame;

    struct Recording;
    std::unique_ptr<Recording> recording;
};
