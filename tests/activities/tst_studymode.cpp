// SPDX-License-Identifier: GPL-3.0-or-later
// Study mode around the study model: the study window's frame, the page's commands with the real model on
// the stand-in catalog, the exit handshake and the panel given back, on the controller's fakes.
#include "support/ControllerRig.h"

#include <QJsonArray>
#include <QtTest>

// Drives the study window through a rig of fakes: a web page that records what it is sent, a
// clock, screens and preferences. A test starts the rig, reports the page ready, opens the study
// and then posts page messages or calls the study directly, reading the result from the recorded
// payloads and from the panel. Ready has to come before study, since opening is refused until
// then. The saved panel frame, vocabularyFrame, doubles as the sign that a study is open: it is
// set from opening until the close, and empty otherwise.
class TestStudyMode : public QObject {
    Q_OBJECT
private slots:
    void studyFrame_data();
    void studyFrame();
    void opening();
    void broadcastOnlyEndsIt();
    void commands_data();
    void commands();
    void exitHandshake();
    void desksClockAndRandom();
    void closingSize_data();
    void closingSize();
};

// The expected width and height are the old ones plus 154 and 72 at both scales: 356 by 272 gives
// 510 by 344, and 712 by 544 gives 866 by 616. Horizontally, the old panel's centre lands 33
// percent into the new frame, after which the frame is pushed back inside the visible area.
void TestStudyMode::studyFrame_data()
{
    QTest::addColumn<Rect>("before");
    QTest::addColumn<Rect>("visible");
    QTest::addColumn<double>("scale");
    QTest::addColumn<Rect>("frame");
    const Rect screen(0, 0, 1440, 875);
    // The old centre is 600 + 178 = 778, and 33 percent of the new width 510 is 168.3, so the left
    // edge falls at 609.7.
    QTest::newRow("scale 1") << Rect(600, 100, 356, 272) << screen << 1.0 << Rect(778 - 168.3, 70, 510, 344);
    // The centre is 400 + 356 = 756, and the share is now taken from the wider 866, so the offset
    // grows with the window and not with the scale alone.
    QTest::newRow("scale 2") << Rect(400, 100, 712, 544) << screen << 2.0
                             << Rect(756 - 0.33 * 866, 100, 866, 616);
    // The centre is -100 + 178 = 78, and 78 - 168.3 lies left of the screen, so the left edge is
    // held at 0.
    QTest::newRow("at the left edge") << Rect(-100, 0, 356, 272) << screen << 1.0 << Rect(0, 0, 510, 344);
    // Unclamped, the left edge would be 1478 - 168.3 = 1309.7. The frame is held at 1440 - 510 =
    // 930 and, vertically, at 875 - 344 = 531.
    QTest::newRow("at the right edge")
        << Rect(1300, 700, 356, 272) << screen << 1.0 << Rect(930, 531, 510, 344);
    // With less room than 510 by 344 the frame shrinks to the visible area itself, so the size is
    // clamped as well as the origin.
    QTest::newRow("a screen smaller than the window")
        << Rect(50, 20, 356, 272) << Rect(0, 0, 400, 300) << 1.0 << Rect(0, 0, 400, 300);
}

void TestStudyMode::studyFrame()
{
    QFETCH(Rect, before);
    QFETCH(Rect, visible);
    QFETCH(double, scale);
    QFETCH(Rect, frame);
    const Rect got = StudyMode::studyFrame(before, visible, scale);
    // The origin gets a tolerance because 33 percent of a width is not exact in binary, while the
    // size must match exactly. The message prints the frame that was computed, which a bare
    // comparison would not show.
    QVERIFY2(std::abs(got.minX() - frame.minX()) < 1e-6 && std::abs(got.minY() - frame.minY()) < 1e-6 &&
                 got.size == frame.size,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(got.minX())
                            .arg(got.minY())
                            .arg(got.width())
                            .arg(got.height())));
}

// Checks what opening changes on the panel: its frame, its level, mouse and key handling, and the
// hidden input. The exit handshake test checks most of the same properties in reverse, so a
// property added to one side belongs in the other too.
void TestStudyMode::opening()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    QVERIFY(!rig.study()); // the page is not ready
    rig.ready();
    DeskPetPanel* panel = c.primaryCat().panel();
    // Taken before the study opens, because the panel's own frame is replaced by the study frame
    // and only vocabularyFrame still holds the old one.
    const Rect before = panel->frame();
    QVERIFY(rig.study());
    QCOMPARE(*c.study().vocabularyFrame(), before);
    QCOMPARE(panel->frame(), StudyMode::studyFrame(before, rig.screens.list.first().visibleFrame, 1));
    QCOMPARE(panel->level(), StudyMode::studyLevel);
    QVERIFY(!panel->ignoresMouseEvents());
    QVERIFY(panel->canBecomeKey());
    QVERIFY(c.primaryCat().input()->isHidden());
    // The page has to be told it is visible before it receives the first vocabulary presentation,
    // so the order of the two calls matters and not just their presence.
    const QStringList calls = rig.web()->calls();
    QVERIFY(calls.contains("visible") && calls.indexOf("visible") < calls.indexOf("vocabulary"));
    QVERIFY(!c.study().studyBounds()); // the whole panel takes clicks until the page reports its areas

    // Open already: brought forward, no new presentation unless the next round is asked between rounds.
    rig.web()->calls().clear();
    // Counting from here leaves out the presentation sent by the opening itself; a second open
    // with false must leave the number as it is.
    const qsizetype sent = rig.web()->payloads("vocabulary").size();
    c.study().openVocabulary(false);
    QCOMPARE(rig.web()->payloads("vocabulary").size(), sent);
}

// Turning broadcast-only on while a study is open must end the study at once. No page answer is
// posted here, so this way out does not wait for the exit handshake.
void TestStudyMode::broadcastOnlyEndsIt()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    QVERIFY(rig.study());
    c.streaming().toggleBroadcastOnly();
    QVERIFY(!c.study().vocabularyFrame());
}

// A row with sent false expects silence, and its motion and mode are never read. In the other rows
// motion is compared even when empty, meaning no animation, while an empty mode means the mode is
// not checked.
void TestStudyMode::commands_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("motion");
    QTest::addColumn<QString>("mode");
    QTest::newRow("library") << QJsonObject{{"command", "library"}} << true << ""
                             << "library";
    QTest::newRow("progress") << QJsonObject{{"command", "progress"}} << true << ""
                              << "library";
    // A page given as text must not make the command fail: a presentation still goes out.
    QTest::newRow("search with a page of text")
        << QJsonObject{{"command", "search"}, {"query", "a"}, {"page", "x"}} << true << ""
        << "";
    // An unrecognised filter name is answered with a presentation that stays in review, not with
    // silence.
    QTest::newRow("filter naming no filter")
        << QJsonObject{{"command", "filter"}, {"filter", "none"}} << true << ""
        << "review";
    QTest::newRow("reveal") << QJsonObject{{"command", "reveal"}, {"wordID", -1}} << true << "reveal"
                            << "review";
    // The id has to be a JSON number. As text it grades or reveals nothing, so the motion stays
    // empty, yet the page still gets a presentation.
    QTest::newRow("reveal with a string id")
        << QJsonObject{{"command", "reveal"}, {"wordID", "12"}} << true << ""
        << "review";
    QTest::newRow("known") << QJsonObject{{"command", "known"}, {"wordID", -1}} << true << "known"
                           << "review";
    QTest::newRow("again") << QJsonObject{{"command", "again"}, {"wordID", -1}} << true << "again"
                           << "review";
    // Speaking changes nothing on show, so no presentation follows even with a valid card id.
    QTest::newRow("speak") << QJsonObject{{"command", "speak"}, {"wordID", -1}} << false << ""
                           << "";
    QTest::newRow("unknown command") << QJsonObject{{"command", "dance"}} << false << ""
                                     << "";
    QTest::newRow("command not a string") << QJsonObject{{"command", 5}} << false << ""
                                          << "";
    QTest::newRow("empty body") << QJsonObject{} << false << ""
                                << "";
}

// Posts one command as the page would and looks at the single presentation it may cause. The study
// is opened first, so the baseline is a review round with at least one card.
void TestStudyMode::commands()
{
    QFETCH(QJsonObject, body);
    QFETCH(bool, sent);
    QFETCH(QString, motion);
    QFETCH(QString, mode);
    ControllerRig rig;
    rig.start();
    rig.ready();
    QVERIFY(rig.study());
    const QJsonObject first = rig.web()->payloads("vocabulary").last().toObject();
    QCOMPARE(first.value("mode").toString(), QStringLiteral("review")); // the stand-in catalog has cards
    // -1 stands for the first card's id.
    if (body.value("wordID") == QJsonValue(-1))
        body.insert("wordID", first.value("cards").toArray().first().toObject().value("id"));
    // Opening has already sent a presentation, so the result is judged by growth from this count:
    // one more for an accepted command, none for the rest.
    const qsizetype before = rig.web()->payloads("vocabulary").size();
    QJsonObject message = body;
    message.insert("type", "vocabulary");
    if (body.isEmpty())
        rig.web()->post({{"type", "vocabulary"}});
    else
        rig.web()->post(message);
    const QList<QJsonValue> all = rig.web()->payloads("vocabulary");
    QCOMPARE(all.size(), before + (sent ? 1 : 0));
    if (!sent)
        return;
    const QJsonObject presentation = all.last().toObject();
    QCOMPARE(presentation.value("motion").toString(), motion);
    if (!mode.isEmpty())
        QCOMPARE(presentation.value("mode").toString(), mode);
}

// Follows a close from request to finish. The study sends the page a token, goes quiet while the
// page animates, and gives the panel back only when the same token returns; the last part covers
// an answer that never comes.
void TestStudyMode::exitHandshake()
{
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    DeskPetPanel* panel = c.primaryCat().panel();
    panel->setFrameOrigin({800, 14}); // wholly on the screen: the place comes back unchanged
    const Rect before = panel->frame();
    QVERIFY(rig.study());
    // The page reports the areas that take clicks. One area here makes the later change to an
    // empty list visible.
    rig.web()->post({{"type", "studyBounds"}, {"areas", QJsonArray{QJsonArray{10, 10, 100, 50}}}});
    QCOMPARE(c.study().studyBounds()->size(), 1);

    // The window-close key asks the page to play its exit; commands and a second close wait for it.
    panel->performClose();
    QCOMPARE(rig.web()->payloads("vocabularyExit").size(), 1);
    const QString token = rig.web()->payloads("vocabularyExit").last().toString();
    // An empty list and no list mean opposite things: with no list the whole panel takes clicks,
    // as after opening, and with an empty one no click is taken.
    QVERIFY(c.study().studyBounds()->isEmpty()); // every click falls through
    const qsizetype presentations = rig.web()->payloads("vocabulary").size();
    rig.web()->post({{"type", "vocabulary"}, {"command", "library"}});
    rig.web()->post({{"type", "vocabulary"}, {"command", "close"}});
    QCOMPARE(rig.web()->payloads("vocabulary").size(), presentations);
    QCOMPARE(rig.web()->payloads("vocabularyExit").size(), 1);
    // A finish carrying some other token is ignored, so a late answer to an earlier exit cannot
    // close the study that is open now.
    rig.web()->post({{"type", "studyExitFinished"}, {"token", "another"}});
    QVERIFY(c.study().vocabularyFrame());

    rig.web()->post({{"type", "studyExitFinished"}, {"token", token}});
    QVERIFY(!c.study().vocabularyFrame());
    // A null presentation tells the page that the study is over, and it must be the last thing
    // sent on that channel.
    QCOMPARE(rig.web()->payloads("vocabulary").last(), QJsonValue(QJsonValue::Null));
    QCOMPARE(panel->frame(), before);
    QVERIFY(panel->ignoresMouseEvents());
    QVERIFY(!panel->canBecomeKey());
    QVERIFY(!c.primaryCat().input()->isHidden());

    // Without the page's answer the fallback closes; reopening during an exit closes and opens at once.
    QVERIFY(rig.study());
    c.study().requestVocabularyExit();
    QVERIFY(c.study().exiting());
    // Reopening must leave no exit pending: the saved frame is there again and exiting is false,
    // although the page never answered.
    c.study().openVocabulary(false);
    QVERIFY(c.study().vocabularyFrame());
    QVERIFY(!c.study().exiting());
    c.study().requestVocabularyExit();
    // The limit is 5 seconds of real time. The macro keeps the event loop running and returns as
    // soon as the fallback has closed the study.
    QTRY_VERIFY_WITH_TIMEOUT(!c.study().vocabularyFrame(), 5000);
}

void TestStudyMode::closingSize_data()
{
    QTest::addColumn<QString>("out");
    QTest::addColumn<Size>("size");
    QTest::newRow("neither") << "" << Size{356, 272};
    QTest::newRow("keyboard") << "keyboard" << Size{444, 301};
    QTest::newRow("toy") << "toy" << Size{356, 367};
}

// The toy or keyboard is brought out before the study opens, and the panel must come back at the
// size that item needs: 356 by 367 with a toy, for example, against 356 by 272 with nothing out.
void TestStudyMode::closingSize()
{
    QFETCH(QString, out);
    QFETCH(Size, size);
    ControllerRig rig;
    MewlinController& c = rig.start();
    rig.ready();
    if (out == u"keyboard")
        c.keyboard().pickKeyboard(DeskKeyboardSkin::ice);
    if (out == u"toy")
        c.toys().pickToy(DeskToy::yarn);
    QVERIFY(rig.study());
    // What is out when the study closes decides the size, whatever the panel was before.
    QVERIFY(!(c.primaryCat().panel()->frame().size == size));
    c.study().closeVocabulary(true);
    QCOMPARE(c.primaryCat().panel()->frame().size, size);
}

QTEST_MAIN(TestStudyMode)
#include "tst_studymode.moc"

// The grading's moment is the desk's clock; the order of new words is the desk's random source.
void TestStudyMode::desksClockAndRandom()
{
    QList<QJsonArray> rounds;
    for (int run = 0; run < 2; ++run) {
        // Each run builds a fresh rig from the same number, so no reviews or random state carry
        // over and any difference in order must come from elsewhere.
        ControllerRig rig(11);
        rig.start();
        rig.ready();
        QVERIFY(rig.study());
        // The round's cards in order, each graded as it comes.
        QJsonArray ids;
        for (int card = 0; card < 5; ++card) {
            const QJsonObject shown = rig.web()->payloads("vocabulary").last().toObject();
            const QJsonArray cards = shown.value("cards").toArray();
            // A round that runs out early ends the loop instead of reading a card that is not
            // there; the size check at the end then fails the test.
            if (cards.isEmpty())
                break;
            ids.append(cards.first().toObject().value("id"));
            // Grading the first card as known brings a new presentation, from which the next pass
            // reads its card.
            rig.web()->post({{"type", "vocabulary"}, {"command", "known"}, {"wordID", ids.last()}});
            rig.clock.advance(60);
        }
        rounds.append(ids);
        const QJsonObject reviews =
            QJsonDocument::fromJson(rig.prefs().data("deskVocabularyReviews").value_or(QByteArray()))
                .object();
        // The stored due time counts seconds from the start of 2001 in UTC, so the rig's clock is
        // converted to the same base before the two are compared.
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        const QJsonObject first = reviews.value(reviews.keys().first()).toObject();
        QVERIFY(!reviews.isEmpty());
        // Five grades with 60 seconds after each put the clock 300 seconds past the start, so a
        // due time taken from the desk's clock falls between now - 300 and now. One taken from the
        // real clock would miss that window unless the two happened to agree.
        QVERIFY(first.value("due").toDouble() >= double(reference.secsTo(rig.clock.now())) - 60 * 5);
        QVERIFY(first.value("due").toDouble() <= double(reference.secsTo(rig.clock.now())));
    }
    QCOMPARE(rounds.first().size(), 5);
    QCOMPARE(rounds.first(), rounds.last()); // one seed, one order
}
