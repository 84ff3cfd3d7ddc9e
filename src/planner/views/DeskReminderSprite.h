// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/model/DeskReminderMotion.h"
#include "platform/Clock.h"

#include <QImage>
#include <QList>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A reminder motion played once as a flip-book of frames cut from its sheet
// ("ReminderFrames/<motion>.png" in the application's resources), then held on the last frame; under
// Reduce Motion one fixed frame. A motion whose sheet is missing or has too few cells is not `valid` and
// draws nothing. Setting `motion` starts the play from the first frame.
class DeskReminderSprite : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString motion READ motion WRITE setMotion NOTIFY motionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY motionChanged)
    Q_PROPERTY(int frameIndex READ frameIndex NOTIFY frameIndexChanged)
public:
    // The cells of a sheet, in pixels, and how many a row holds.
    static constexpr int cellWidth = 224;
    static constexpr int cellHeight = 168;
    static constexpr int cellsPerRow = 6;

    struct Timing {
        int frames;
        double interval; // seconds
        int stillFrame;  // under Reduce Motion
    };
    static Timing timing(DeskReminderMotion motion);

    // The frames of `motion` cut from `sheet`, row by row from the top left (cells partly outside the
    // sheet clipped); none unless the sheet yields exactly the motion's number of frames.
    static std::optional<QList<QImage>> cut(const QImage& sheet, DeskReminderMotion motion);
    // The sheet "<motion>.png" of `folder`, cut; none when it is missing, unreadable or of the wrong size.
    static std::optional<QList<QImage>> load(DeskReminderMotion motion, const QString& folder);
    // The sheets' folder in the application's resources.
    static QString sheetFolder();
    // The frame shown `elapsed` seconds after the start.
    static int frameAt(DeskReminderMotion motion, double elapsed, bool reduceMotion);

    explicit DeskReminderSprite(QQuickItem* parent = nullptr);

    // `clock` stays the caller's and must outlive the sprite; null means the system clock. The play starts
    // again on the new clock.
    void setClock(const Clock* clock);

    QString motion() const;
    void setMotion(const QString& rawValue);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    bool valid() const { return !frames_.isEmpty(); }
    // The frame drawn now; -1 when not valid.
    int frameIndex() const;

    void paint(QPainter* painter) override;

signals:
    void motionChanged();
    void reduceMotionChanged();
    void frameIndexChanged();

private:
    const Clock& clock() const { return clock_ ? *clock_ : system_; }
    void tick();
    void updateTimer();

    SystemClock system_;
    const Clock* clock_ = nullptr;
    std::optional<DeskReminderMotion> motion_;
    QList<QImage> frames_;
    double start_ = 0; // uptime
    bool reduceMotion_ = false;
    int shown_ = -1;
    QTimer timer_;
};
