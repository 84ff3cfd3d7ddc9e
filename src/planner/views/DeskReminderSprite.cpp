// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/views/DeskReminderSprite.h"

#include "platform/Files.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Far above any sheet of 48 cells.
constexpr qint64 sheetLimit = 32 * 1024 * 1024;

} // namespace

// The still frame is a zero-based index and must stay below the frame count. Drinking reaches its
// last frame after 47 steps of 0.09 s, about 4.23 s; the other motions take 35 steps of 0.06 s,
// 2.1 s.
DeskReminderSprite::Timing DeskReminderSprite::timing(DeskReminderMotion motion)
{
    if (motion == DeskReminderMotion::drink)
        return {48, 0.09, 13};
    return {36, 0.06, 15};
}

std::optional<QList<QImage>> DeskReminderSprite::cut(const QImage& sheet, DeskReminderMotion motion)
{
    const int wanted = timing(motion).frames;
    QList<QImage> frames;
    for (int i = 0; i < wanted; ++i) {
        // Frame 13 lies in column 13 % 6 = 1 and row 13 / 6 = 2, so its cell starts at x 224, y
        // 336.
        const QRect cell((i % cellsPerRow) * cellWidth, (i / cellsPerRow) * cellHeight, cellWidth,
                         cellHeight);
        // A cell wholly outside the sheet adds no frame, which leaves the count short and fails
        // the check below. Cells beyond the wanted number are never looked at, so a larger sheet
        // passes.
        const QRect inside = cell.intersected(sheet.rect());
        if (!inside.isEmpty())
            frames.append(sheet.copy(inside));
    }
    if (frames.size() != wanted)
        return std::nullopt;
    return frames;
}

std::optional<QList<QImage>> DeskReminderSprite::load(DeskReminderMotion motion, const QString& folder)
{
    const std::optional<QByteArray> bytes =
        Files::readBounded(folder + QLatin1Char('/') + rawValue(motion) + QStringLiteral(".png"), sheetLimit);
    if (!bytes)
        return std::nullopt;
    // Naming the format makes the decoder accept PNG data only.
    const QImage sheet = QImage::fromData(*bytes, "PNG");
    if (sheet.isNull())
        return std::nullopt;
    return cut(sheet, motion);
}

QString DeskReminderSprite::sheetFolder()
{
    return Files::applicationResources() + QStringLiteral("/ReminderFrames");
}

int DeskReminderSprite::frameAt(DeskReminderMotion motion, double elapsed, bool reduceMotion)
{
    const Timing t = timing(motion);
    if (reduceMotion)
        return t.stillFrame;
    // Written as a negation so that NaN gives frame 0 too, as do zero and negative times.
    if (!(elapsed > 0))
        return 0;
    // A small allowance, so that a frame's own moment shows that frame despite rounding.
    const double steps = std::floor(elapsed / t.interval + 1e-9);
    // Limited while still a double, so a very long time cannot overflow the int. For drinking, 1 s
    // gives frame 11, and 10 s gives 111 steps, held at 47.
    return int(std::min<double>(steps, t.frames - 1));
}

DeskReminderSprite::DeskReminderSprite(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DeskReminderSprite::tick);
}

void DeskReminderSprite::setClock(const Clock* clock)
{
    clock_ = clock;
    // The old start means nothing on another clock's uptime, so it is taken again. The parameter
    // hides the method of the same name, hence this->.
    start_ = this->clock().uptime();
    tick();
}

QString DeskReminderSprite::motion() const
{
    return motion_ ? rawValue(*motion_) : QString();
}

void DeskReminderSprite::setMotion(const QString& raw)
{
    const std::optional<DeskReminderMotion> next = fromRaw<DeskReminderMotion>(raw);
    motion_ = next;
    frames_ = next ? load(*next, sheetFolder()).value_or(QList<QImage>()) : QList<QImage>();
    // Taken after loading, so the time spent reading and decoding the sheet does not use up the
    // first frames.
    start_ = clock().uptime();
    // Also announces `valid`, so the frames must be in place before this signal.
    emit motionChanged();
    tick();
}

void DeskReminderSprite::setReduceMotion(bool on)
{
    if (on == reduceMotion_)
        return;
    // The start is kept: when Reduce Motion goes off, the play goes on at the frame the elapsed
    // time has reached, not from the first.
    reduceMotion_ = on;
    emit reduceMotionChanged();
    tick();
}

int DeskReminderSprite::frameIndex() const
{
    if (!motion_ || frames_.isEmpty())
        return -1;
    // The frame follows from the uptime, not from a count of ticks, so late ticks skip frames and
    // do not slow the play.
    return frameAt(*motion_, clock().uptime() - start_, reduceMotion_);
}

void DeskReminderSprite::tick()
{
    const int index = frameIndex();
    if (index != shown_) {
        shown_ = index;
        emit frameIndexChanged();
        update();
    }
    // Runs even when the index stayed the same, since a new motion or setting may need another
    // interval or none.
    updateTimer();
}

void DeskReminderSprite::updateTimer()
{
    // Paused under Reduce Motion and once the last frame is up.
    const bool plays = motion_ && !frames_.isEmpty() && !reduceMotion_ && shown_ < frames_.size() - 1;
    if (!plays) {
        timer_.stop();
        return;
    }
    const int interval = int(std::lround(timing(*motion_).interval * 1000));
    // Starting an active timer again would begin its wait anew, so it is left alone unless the
    // interval changed.
    if (!timer_.isActive() || timer_.interval() != interval)
        timer_.start(interval);
}

void DeskReminderSprite::paint(QPainter* painter)
{
    // setMotion replaces the frames before tick corrects shown_, so the old index may not fit the
    // new list.
    if (shown_ < 0 || shown_ >= frames_.size())
        return;
    const QImage& frame = frames_.at(shown_);
    // Stretched to fit the item at the cells' 4:3.
    const QSizeF fitted = QSizeF(cellWidth, cellHeight).scaled(size(), Qt::KeepAspectRatio);
    // Centres the frame in the space left over: a 400 by 400 item gets a 400 by 300 picture, 50
    // from the top.
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame);
}
