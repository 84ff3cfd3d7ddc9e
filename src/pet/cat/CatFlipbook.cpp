// SPDX-License-Identifier: GPL-3.0-or-later
// A cat's idle gestures played from the flipbook cache, and kept there as the page draws them.
#include "pet/cat/CatFlipbook.h"

#include "pet/model/page/BridgeFields.h"
#include "pet/model/records/DeskAppearance.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/model/records/DeskRecordSupport.h"
#include "pet/page/FlipbookCache.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/JsonBytes.h"
#include "platform/Log.h"
#include "platform/WebView.h"

#include <QBuffer>
#include <QGridLayout>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cmath>

using namespace BridgeFields;

namespace {

// How long the page's own drawing and the flipbook's last picture overlap when the page wakes: the
// view shows its first frame after it is shown again.
constexpr int kOverlapMs = 300;
// After a gesture the page sleeps on behind the still picture this long, so the routine's next gesture
// plays without waking it; the page's own life at rest (a blink every 16 s or more) waits for it.
constexpr int kRestMs = 12000;
// A grab that still shows the picture before waits this long for the new one, this many times.
constexpr int kGrabWaitMs = 15;
constexpr int kGrabTries = 20;

// One picture of the flipbook, drawn over the page's place.
class PictureView final : public QWidget {
public:
    explicit PictureView(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setImage(QImage picture, QPoint offset)
    {
        image = std::move(picture);
        at = QPointF(offset) / devicePixelRatioF();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(at, image);
    }

private:
    QImage image;
    QPointF at;
};

// The part of a picture that is not transparent; empty when all of it is.
QRect drawnPart(const QImage& image)
{
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    return bytes;
}

} // namespace

struct CatFlipbook::Recording {
    QString look;
    QString gesture;
    double seconds = 0;
    int count = 0;
    QImage last; // the whole view as last grabbed
    QList<Flipbook::Picture> pictures;
};

CatFlipbook::CatFlipbook(PetPage& page, std::function<QWidget*()> content, std::function<QWidget*()> input)
    : page(page), content(std::move(content)), input(std::move(input))
{
    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &CatFlipbook::tick);
    overlap = new QTimer(this);
    overlap->setSingleShot(true);
    connect(overlap, &QTimer::timeout, this, [this] {
        still = false;
        if (picture && !playing && !resting)
            picture->hide();
    });
    restTimer = new QTimer(this);
    restTimer->setSingleShot(true);
    connect(restTimer, &QTimer::timeout, this, [this] { wake(kOverlapMs); });
    page.handle(QStringLiteral("flipbookPicture"), [this](const QJsonObject& message) { received(message); });
    page.setBeforeSend([this] { stop(); });
    // The page draws what the still showed once it is ready.
    connect(&page, &PetPage::started, this, [this] {
        if (still)
            overlap->start(2 * kOverlapMs);
    });
    connect(&page, &PetPage::loading, this, [this] { stop(); });
    connect(&page, &PetPage::failed, this, [this] {
        stop();
        if (still)
            overlap->start(0);
    });
}

CatFlipbook::~CatFlipbook()
{
    page.setBeforeSend({});
    page.handle(QStringLiteral("flipbookPicture"), {});
}

FlipbookCache& CatFlipbook::cache()
{
    return cache_ ? *cache_ : FlipbookCache::shared();
}

void CatFlipbook::setStart(const DeskAppearance& look, const QString& name, double scale, DeskNest nest)
{
    const QJsonObject key{{QStringLiteral("appearance"), stringMapJson(look.payload(name))},
                          {QStringLiteral("scale"), scale},
                          {QStringLiteral("nest"), rawValue(nest)},
                          {QStringLiteral("page"), page.pageFile()}};
    start = QString::fromUtf8(JsonBytes::write(QJsonDocument(key), QJsonDocument::Compact));
    stillKept = false;
    if (page.isReady() || playing || resting)
        return;
    const auto kept = cache().findStill(start, holderSize());
    QWidget* view = kept ? pictureView() : nullptr;
    if (!view)
        return;
    QImage image = QImage::fromData(kept->png, "PNG");
    image.setDevicePixelRatio(view->devicePixelRatioF());
    static_cast<PictureView*>(view)->setImage(std::move(image), kept->offset);
    overlap->stop();
    still = true;
    view->show();
    view->raise();
    if (QWidget* over = input ? input() : nullptr)
        over->raise();
    lastFrame = QJsonObject();
    report(kept->frame);
}

// The first picture of a gesture is the page's still picture for what it shows from its start.
void CatFlipbook::keepStill(const Flipbook& book)
{
    if (stillKept || start.isEmpty() || book.pictures.isEmpty())
        return;
    stillKept = true;
    cache().storeStill(start, holderSize(), book.pictures.first());
}

QWidget* CatFlipbook::pictureView()
{
    QWidget* holder = content ? content() : nullptr;
    auto* grid = holder ? qobject_cast<QGridLayout*>(holder->layout()) : nullptr;
    if (!grid)
        return nullptr;
    if (!picture || picture->parentWidget() != holder) {
        delete picture;
        picture = new PictureView(holder);
        grid->addWidget(picture, 0, 0);
    }
    return picture;
}

void CatFlipbook::playGesture(const QString& gesture, std::function<void(double)> done)
{
    // The page asleep since its last answer still shows what that answer named.
    if (resting && !restLook.isEmpty() && holderSize() == restSize) {
        if (auto book = cache().find(restLook, gesture)) {
            if (done)
                done(book->seconds);
            play(std::move(book), restLook);
            return;
        }
    }
    stop();
    WebView* web = page.view();
    if (!web || !page.isReady() || !web->widget()) {
        startIdleGesture(web, gesture, std::move(done));
        return;
    }
    const QPointer<CatFlipbook> self(this);
    const QPointer<WebView> view(web);
    const quint64 asked = wakes;
    web->evaluate(
        QStringLiteral("window.orvoDesktop?.flipbookKey?.(%1)").arg(PetPage::scriptValue(gesture)),
        [self, view, gesture, done, asked](const QVariant& answer) {
            if (!self || !view) {
                if (done)
                    done(0);
                return;
            }
            // A call into the page since the question may have changed what it shows or started what
            // it must draw itself: the page alone decides then.
            const QString look =
                answer.typeId() == QMetaType::QString && self->wakes == asked ? answer.toString() : QString();
            if (look.isEmpty()) {
                startIdleGesture(view, gesture, done);
                return;
            }
            if (auto book = self->cache().find(look, gesture)) {
                if (done)
                    done(book->seconds);
                self->play(std::move(book), look);
                return;
            }
            // Its pictures may come before the answer.
            self->recording = std::make_unique<Recording>();
            self->recording->look = look;
            self->recording->gesture = gesture;
            Recording* mine = self->recording.get();
            view->evaluate(
                QStringLiteral("window.orvoDesktop.flipbookRecord(%1)").arg(PetPage::scriptValue(gesture)),
                [self, mine, done](const QVariant& result) {
                    bool ok = false;
                    const double seconds = result.toDouble(&ok);
                    const double length = ok && std::isfinite(seconds) && seconds > 0 ? seconds : 0;
                    if (self && self->recording.get() == mine && length <= 0)
                        self->recording.reset();
                    if (done)
                        done(length);
                });
        });
}

QSize CatFlipbook::holderSize() const
{
    QWidget* holder = content ? content() : nullptr;
    return holder ? holder->size() : QSize();
}

void CatFlipbook::play(std::shared_ptr<const Flipbook> book, const QString& look)
{
    WebView* web = page.view();
    QWidget* view = web ? web->widget() : nullptr;
    if (!book || book->pictures.isEmpty() || !view || !pictureView())
        return;
    keepStill(*book);
    overlap->stop();
    still = false;
    restTimer->stop();
    resting = false;
    restLook = look;
    restSize = holderSize();
    playing = std::move(book);
    shown = -1;
    lastFrame = QJsonObject();
    clock.start();
    picture->show();
    picture->raise();
    if (QWidget* over = input ? input() : nullptr)
        over->raise();
    view->hide();
    web->setFrozen(true);
    qCDebug(lcDesktop, "Flipbook plays %d pictures", int(playing->pictures.size()));
    // A frame report may call into the page, which ends the flipbook.
    show(*playing, 0);
    tick();
}

void CatFlipbook::show(const Flipbook& book, int index)
{
    if (index < 0 || index >= book.pictures.size() || !picture)
        return;
    shown = index;
    const Flipbook::Picture& p = book.pictures.at(index);
    QImage image = QImage::fromData(p.png, "PNG");
    image.setDevicePixelRatio(picture->devicePixelRatioF());
    static_cast<PictureView*>(picture.data())->setImage(std::move(image), p.offset);
    report(p.frame);
}

// The picture's frame report, as the page would give it: only one that differs from the last.
void CatFlipbook::report(const QJsonObject& frame)
{
    if (frame == lastFrame)
        return;
    lastFrame = frame;
    page.receive(QStringLiteral("orvoDesktop"), frame, true);
}

void CatFlipbook::tick()
{
    if (!playing)
        return;
    const double t = clock.elapsed() / 1000.0;
    if (t >= playing->seconds) {
        rest();
        return;
    }
    int index = 0;
    while (index + 1 < playing->pictures.size() && playing->pictures.at(index + 1).at <= t)
        ++index;
    if (index != shown)
        show(*playing, index);
    if (!playing)
        return;
    const double next =
        index + 1 < playing->pictures.size() ? playing->pictures.at(index + 1).at : playing->seconds;
    timer->start(std::max(1, int(std::ceil((next - t) * 1000))));
}

void CatFlipbook::hold(int index)
{
    timer->stop();
    if (playing)
        show(*playing, index);
}

// The gesture ended: the page, which never left its still pose, sleeps on behind the first picture.
void CatFlipbook::rest()
{
    timer->stop();
    if (!playing)
        return;
    const std::shared_ptr<const Flipbook> book = std::move(playing);
    playing.reset();
    resting = true;
    restTimer->start(kRestMs);
    show(*book, 0);
}

// The page wakes where it stood before the gesture: the first picture shows until its view draws again.
void CatFlipbook::wake(int overlapMs)
{
    ++wakes;
    if (recording) {
        recording.reset();
        if (WebView* web = page.view())
            web->evaluate(QStringLiteral("window.orvoDesktop?.flipbookRelease?.()"));
    }
    if (!playing && !resting)
        return;
    timer->stop();
    restTimer->stop();
    const std::shared_ptr<const Flipbook> book = std::move(playing);
    playing.reset();
    resting = false;
    restLook.clear();
    if (WebView* web = page.view()) {
        web->setFrozen(false);
        if (QWidget* view = web->widget())
            view->show();
    }
    if (QWidget* over = input ? input() : nullptr)
        over->raise();
    overlap->start(overlapMs);
    if (book)
        show(*book, 0);
}

void CatFlipbook::stop()
{
    wake(kOverlapMs / 2);
}

void CatFlipbook::received(const QJsonObject& message)
{
    const auto name = string(message, QStringLiteral("name"));
    const auto index = integer(message, QStringLiteral("index"));
    const auto count = integer(message, QStringLiteral("count"));
    const auto at = finite(message, QStringLiteral("at"));
    const QJsonObject frame = message.value(QStringLiteral("frame")).toObject();
    if (!recording || !name || *name != recording->gesture || !index || !count || !at || *count <= 0 ||
        *index != recording->pictures.size() || *index >= *count || *count > 2000)
        return;
    const auto seconds = finite(message, QStringLiteral("seconds"));
    if (!seconds || *seconds <= 0 || *at > *seconds)
        return;
    recording->count = int(*count);
    recording->seconds = *seconds;
    capture(int(*index), *at, frame, 0);
}

// The view shows the page's newest picture a moment after the page drew it: a grab that still equals
// the one before is taken again.
void CatFlipbook::capture(int index, double at, const QJsonObject& frame, int tries)
{
    WebView* web = page.view();
    QWidget* view = web ? web->widget() : nullptr;
    if (!recording || !view || index != recording->pictures.size())
        return;
    QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (index > 0 && image == recording->last && tries < kGrabTries) {
        const QPointer<CatFlipbook> self(this);
        QTimer::singleShot(kGrabWaitMs, this, [self, index, at, frame, tries] {
            if (self)
                self->capture(index, at, frame, tries + 1);
        });
        return;
    }
    const QRect part = drawnPart(image);
    QImage drawn = part.isEmpty() ? QImage(1, 1, QImage::Format_ARGB32_Premultiplied) : image.copy(part);
    if (part.isEmpty())
        drawn.fill(Qt::transparent);
    recording->pictures.append({at, part.topLeft(), png(drawn), frame});
    recording->last = std::move(image);
    if (recording->pictures.size() == recording->count) {
        auto book = std::make_shared<Flipbook>();
        book->seconds = recording->seconds;
        book->pictures = std::move(recording->pictures);
        keepStill(*book);
        cache().store(recording->look, recording->gesture, std::move(book));
        recording.reset();
    }
    web->evaluate(QStringLiteral("window.orvoDesktop?.flipbookNext?.()"));
}
