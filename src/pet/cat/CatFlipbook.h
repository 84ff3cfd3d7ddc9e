// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class FlipbookCache;
enum class DeskNest;
struct DeskAppearance;
class PetPage;
class QTimer;
class QWidget;
struct Flipbook;

// A cat's idle gestures without its page: a gesture the flipbook cache holds for what the page shows now
// is played in the panel from its pictures, with the page hidden and frozen, and the page's frame report
// of each picture given as the page would give it. A gesture it does not hold plays on the page, whose
// pictures are kept as they are drawn. After a gesture the page sleeps on behind the still picture a
// while, so the next gesture needs no wake-up. Any call into the page ends the flipbook first and wakes the
// page.
class CatFlipbook : public QObject {
public:
    // `content` is the widget holding the page's view, `input` the view over it; either may be none.
    CatFlipbook(PetPage& page, std::function<QWidget*()> content, std::function<QWidget*()> input);
    ~CatFlipbook() override;

    // The cache shared by every cat unless set (tests).
    void setCache(FlipbookCache* cache) { cache_ = cache; }

    // What the cat's page shows at rest before anything moves it, as its owner tells the page: from its
    // start, or from now on. The still picture kept for it shows until the page draws, if the page is not
    // ready yet; the next gesture's first picture is kept as it.
    void setStart(const DeskAppearance& look, const QString& name, double scale, DeskNest nest);
    // A still picture shows in place of the page.
    bool showsStill() const { return still; }

    // Plays an idle gesture; `done` gets its length in seconds, 0 when none plays.
    void playGesture(const QString& gesture, std::function<void(double)> done);
    // Ends what plays or records and wakes the page.
    void stop();

    bool isPlaying() const { return bool(playing); }
    // A gesture ended and the page sleeps on behind its still picture until a call or a while wakes it.
    bool isResting() const { return resting; }
    bool isRecording() const { return bool(recording); }
    // Shows picture `index` of the gesture playing and stops its clock there (tests compare it).
    void hold(int index);

private:
    FlipbookCache& cache();
    QSize holderSize() const;
    // The view the pictures are drawn in, over the page's view; none without a holder.
    QWidget* pictureView();
    void keepStill(const Flipbook& book);
    void play(std::shared_ptr<const Flipbook> book, const QString& look);
    void show(const Flipbook& book, int index);
    void report(const QJsonObject& frame);
    void tick();
    void rest();
    void wake(int overlapMs);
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
    QTimer* restTimer = nullptr;

    std::shared_ptr<const Flipbook> playing;
    QElapsedTimer clock;
    int shown = -1;
    QJsonObject lastFrame;
    QString start;
    bool stillKept = false;
    bool still = false;
    // The page's look key when it fell asleep, and the size it was drawn in.
    bool resting = false;
    QString restLook;
    QSize restSize;
    // Counts the wake-ups, calls into the page among them: an answer asked for before one is out of date.
    quint64 wakes = 0;

    struct Recording;
    std::unique_ptr<Recording> recording;
};
