// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder sprite: sheets cut into frames (the shipped stand-ins, sizes that fit and do not), the
// frame shown over time, and the fixed frame under Reduce Motion.
#include "planner/views/DeskReminderSprite.h"
#include "support/Fakes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Tests the sprite in two layers. The static functions cut, load and frameAt are run over tables
// of rows, in which -1 stands for a refused sheet; the declaration here lets the motion travel
// through those tables. The last two tests play a live sprite on a FakeClock, set before the
// motion, so play time moves just when a test advances it. The event loop still has to run for the
// sprite to announce a new frame.
Q_DECLARE_METATYPE(DeskReminderMotion)

class TestReminderSprite : public QObject {
    Q_OBJECT
private slots:
    void cutsSheets_data();
    void cutsSheets();
    void loadsSheets_data();
    void loadsSheets();
    void frameOverTime_data();
    void frameOverTime();
    void spritePlaysOnceAndHolds();
    void reduceMotionHoldsAFixedFrame();
};

void TestReminderSprite::cutsSheets_data()
{
    QTest::addColumn<DeskReminderMotion>("motion");
    QTest::addColumn<QSize>("sheet");
    QTest::addColumn<int>("frames"); // -1: refused
    // Width of the last frame, which a narrow sheet may clip; 0 in refused rows, where it is not
    // compared.
    QTest::addColumn<int>("lastWidth");

    // A cell is 224 by 168, so the sheet has 1344 / 224 = 6 columns and 1344 / 168 = 8 rows, the
    // 48 frames a drink needs. With 1008 / 168 = 6 rows there are 36, enough for a note but not
    // for a drink.
    QTest::newRow("drink: 8 rows") << DeskReminderMotion::drink << QSize(1344, 1344) << 48 << 224;
    QTest::newRow("drink on 6 rows: refused") << DeskReminderMotion::drink << QSize(1344, 1008) << -1 << 0;
    QTest::newRow("a note on 6 rows") << DeskReminderMotion::takeNote << QSize(1344, 1008) << 36 << 224;
    QTest::newRow("a note takes the first 36 of more")
        << DeskReminderMotion::deliverNote << QSize(1344, 1344) << 36 << 224;
    // Five full columns take 5 × 224 = 1120 points of the width, which leaves 1300 - 1120 = 180
    // for the sixth. At a width of 1120 nothing is left for it and the sheet is refused.
    QTest::newRow("the last column clipped") << DeskReminderMotion::drink << QSize(1300, 1344) << 48 << 180;
    QTest::newRow("too narrow for the last column")
        << DeskReminderMotion::takeNote << QSize(1120, 1008) << -1 << 0;
}

void TestReminderSprite::cutsSheets()
{
    QFETCH(DeskReminderMotion, motion);
    QFETCH(QSize, sheet);
    QFETCH(int, frames);
    QFETCH(int, lastWidth);

    QImage image(sheet, QImage::Format_RGB32);
    image.fill(Qt::white);
    const auto cut = DeskReminderSprite::cut(image, motion);
    // An empty result is mapped to -1, so one comparison covers both a refusal and the number of
    // frames.
    QCOMPARE(cut ? int(cut->size()) : -1, frames);
    if (cut) {
        QCOMPARE(cut->first().size(), QSize(224, 168));
        QCOMPARE(cut->last().size(), QSize(lastWidth, 168));
    }
}

void TestReminderSprite::loadsSheets_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<DeskReminderMotion>("motion");
    QTest::addColumn<int>("frames");

    // The rows on this folder need MEWLIN_SOURCE to name the root of the source tree.
    const QString fixture = qEnvironmentVariable("MEWLIN_SOURCE") + "/tests/planner/fixtures/ReminderFrames";
    QTest::newRow("drink") << DeskReminderSprite::sheetFolder() << DeskReminderMotion::drink << 48;
    QTest::newRow("take note") << DeskReminderSprite::sheetFolder() << DeskReminderMotion::takeNote << 36;
    QTest::newRow("deliver note") << DeskReminderSprite::sheetFolder() << DeskReminderMotion::deliverNote
                                  << 36;
    // The sheet is a readable image, but load holds it to the same count as cut: 36 cells are too
    // few for a drink.
    QTest::newRow("a drink sheet of 36 cells") << fixture << DeskReminderMotion::drink << -1;
    QTest::newRow("missing") << fixture << DeskReminderMotion::takeNote << -1;
    // A marker, not a path: loadsSheets() puts a temporary folder with a broken file in its place.
    QTest::newRow("not an image") << "garbage" << DeskReminderMotion::drink << -1;
}

void TestReminderSprite::loadsSheets()
{
    QFETCH(QString, folder);
    QFETCH(DeskReminderMotion, motion);
    QFETCH(int, frames);

    // Removes its folder when the test function ends, so it is declared outside the block and
    // outlives the call to load.
    QTemporaryDir dir;
    if (folder == "garbage") {
        folder = dir.path();
        // The file object ends with this block, which closes the file and writes its data out
        // before load reads it.
        QFile file(dir.filePath("drink.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    const auto loaded = DeskReminderSprite::load(motion, folder);
    QCOMPARE(loaded ? int(loaded->size()) : -1, frames);
    if (loaded) {
        // Every cell of the stand-ins is a picture of its own.
        QSet<QByteArray> distinct;
        // A cell cut twice, or cut from the wrong place onto a neighbour, would make the set
        // smaller than the number of frames. The bytes are copied into the set.
        for (const QImage& frame : *loaded)
            distinct.insert(
                QByteArray(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes()));
        QCOMPARE(int(distinct.size()), frames);
    }
}

void TestReminderSprite::frameOverTime_data()
{
    QTest::addColumn<DeskReminderMotion>("motion");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<int>("frame");

    const auto drink = DeskReminderMotion::drink;
    const auto note = DeskReminderMotion::takeNote;
    QTest::newRow("drink at the start") << drink << 0.0 << false << 0;
    // A time before the start is held at the first frame instead of giving a negative index.
    QTest::newRow("drink before its start") << drink << -3.0 << false << 0;
    QTest::newRow("drink after one interval") << drink << 0.09 << false << 1;
    QTest::newRow("drink just before its second frame") << drink << 0.089 << false << 0;
    // A drink frame lasts 0.09 s: 2.0 / 0.09 = 22.2, so frame 22.
    QTest::newRow("drink at 2 s") << drink << 2.0 << false << 22;
    // 47 × 0.09 = 4.23, the very start of the last frame; the row also shows that rounding in the
    // division does not lose it.
    QTest::newRow("drink at its end") << drink << 4.23 << false << 47;
    QTest::newRow("drink after 10 s") << drink << 10.0 << false << 47;
    // Notes run faster than a drink, which would be at frame 11 after one second.
    QTest::newRow("note at 1 s") << note << 1.0 << false << 16;
    QTest::newRow("delivered note after 10 s") << DeskReminderMotion::deliverNote << 10.0 << false << 35;
    // The elapsed time has no effect here: 2.0 s would give frame 22 in motion, and the note below
    // is at 15 even at 0.0 s.
    QTest::newRow("drink under Reduce Motion") << drink << 2.0 << true << 13;
    QTest::newRow("note under Reduce Motion") << note << 0.0 << true << 15;
}

void TestReminderSprite::frameOverTime()
{
    QFETCH(DeskReminderMotion, motion);
    QFETCH(double, elapsed);
    QFETCH(bool, reduceMotion);
    QFETCH(int, frame);

    QCOMPARE(DeskReminderSprite::frameAt(motion, elapsed, reduceMotion), frame);
}

void TestReminderSprite::spritePlaysOnceAndHolds()
{
    // Declared before the sprite, which is given its address, so it is destroyed after the sprite.
    FakeClock clock;
    DeskReminderSprite sprite;
    sprite.setClock(&clock);
    sprite.setMotion("drink");
    QVERIFY(sprite.valid());
    QCOMPARE(sprite.frameIndex(), 0);

    // The sprite's own ticks follow the clock.
    QSignalSpy changed(&sprite, &DeskReminderSprite::frameIndexChanged);
    clock.advance(0.5);
    // Runs the event loop until the sprite announces a new frame. The spy was set up before the
    // clock moved, so the change cannot be missed.
    QVERIFY(changed.wait(2000));
    QCOMPARE(sprite.frameIndex(), 5);
    clock.advance(10);
    QTRY_COMPARE(sprite.frameIndex(), 47);

    // Set again, it plays again.
    sprite.setMotion("takeNote");
    QCOMPARE(sprite.frameIndex(), 0);
    clock.advance(10);
    // Read straight after the clock moved, with no wait for a tick: the index has to follow the
    // clock itself.
    QCOMPARE(sprite.frameIndex(), 35);

    // An unknown name leaves no frame to show, which the index -1 expresses.
    sprite.setMotion("dance");
    QVERIFY(!sprite.valid());
    QCOMPARE(sprite.frameIndex(), -1);
}

void TestReminderSprite::reduceMotionHoldsAFixedFrame()
{
    FakeClock clock;
    DeskReminderSprite sprite;
    sprite.setClock(&clock);
    sprite.setReduceMotion(true);
    sprite.setMotion("drink");
    QCOMPARE(sprite.frameIndex(), 13);
    QSignalSpy changed(&sprite, &DeskReminderSprite::frameIndexChanged);
    clock.advance(1);
    // wait() gives false when its time runs out, so this line takes the full 300 ms and fails if
    // any change is announced.
    QVERIFY(!changed.wait(300));
    QCOMPARE(sprite.frameIndex(), 13);

    // Motion allowed again: the play goes on from where the clock is.
    sprite.setReduceMotion(false);
    // One second has passed since the motion was set: 1 / 0.09 = 11.1. The start time was thus
    // kept while the fixed frame was shown.
    QCOMPARE(sprite.frameIndex(), 11);
}

QTEST_MAIN(TestReminderSprite)
#include "tst_remindersprite.moc"
