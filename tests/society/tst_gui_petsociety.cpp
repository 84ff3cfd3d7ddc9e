// SPDX-License-Identifier: GPL-3.0-or-later
// The cats' pages in the real web engine, as the society speaks to them: petting strokes, toys, naps,
// company rounds, bumps, greetings and corner visits, in both page modes. Each row makes the page post a
// message with exactly the contract's fields, or, for bad or stale calls, post nothing of the kind.
#include "pet/model/page/PetResources.h"
#include "pet/page/PetWebView.h"
#include "platform/WebView.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

#include "support/RealPage.h"

#include <memory>

// Drives the cat's page in the real web engine and checks what it posts back and what it draws.
// The contract test is table-driven: a row holds a list of calls, the message type to look for and
// the fields expected in it. A fresh page is opened for the row, its first frame gives the places
// to stroke, the calls are sent in order, and the recorded messages are then searched. The other
// two tests ask the page's own script functions for motion bounds and look signatures, through a
// blocking helper. The page scheme has to be registered before the application object is made.
class TestPetSociety : public QObject {
    Q_OBJECT
private slots:
    void pagePostsTheContract_data();
    void pagePostsTheContract();
    void motionsStayInThePanel_data();
    void motionsStayInThePanel();
    void everyLookIsDrawnApart();

private:
    static QVariant evaluate(const RealPage& page, const QString& script);
};

// Turns the asynchronous script call into a blocking one: the callback stores its value and sets
// the flag that the wait below polls while it keeps the event loop running.
QVariant TestPetSociety::evaluate(const RealPage& page, const QString& script)
{
    QVariant result;
    bool done = false;
    page.web->evaluate(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    // After 10 s without an answer the caller gets an invalid QVariant, whose toString() is an
    // empty string.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return result;
}

namespace {

// A value of `expected`: "#int", "#number", "#positive" or "#side" for a kind of number, else the value.
bool fits(const QJsonValue& value, const QJsonValue& expected)
{
    // For a bool, a number or null toString() is empty, so such values skip the markers and reach
    // the plain comparison at the end.
    const QString kind = expected.toString();
    // JSON has a single number type, so whole numbers are told by their value: 9 fits, 9.5 does
    // not.
    if (kind == u"#int")
        return value.isDouble() && value.toDouble() == std::floor(value.toDouble());
    if (kind == u"#number")
        return value.isDouble();
    // Zero does not fit, so a purr message with level 0 cannot pass for a purr.
    if (kind == u"#positive")
        return value.isDouble() && value.toDouble() > 0;
    if (kind == u"#side")
        return value == QJsonValue(1) || value == QJsonValue(-1);
    // Type and value must both agree: an id of 7 does not fit the text "7".
    return value == expected;
}

// Checks only the listed fields and ignores extra ones, so an empty `fields` matches every message
// of the type. pagePostsTheContract compares the full key set separately.
bool matches(const QJsonObject& message, const QString& type, const QJsonObject& fields)
{
    if (message.value("type").toString() != type)
        return false;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!message.contains(it.key()) || !fits(message.value(it.key()), it.value()))
            return false;
    }
    return true;
}

} // namespace

// Rows with `posted` false end in "@wait", because there is no message to wait for: the pause is
// the time in which the unwanted one would have to show up.
void TestPetSociety::pagePostsTheContract_data()
{
    QTest::addColumn<bool>("companion");
    QTest::addColumn<QStringList>("calls"); // "name json"; "@stroke place count"; "@wait ms"
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("fields"); // the message's fields besides "type" (all of them unless a frame)
    QTest::addColumn<bool>("posted");

    // "@now" and "@later" stay as text here and become times only when the call is sent, since all
    // rows are built before the first one runs. Rows that need a variant replace one part of a
    // copy.
    const QString chase = R"(playWithCat {"style": "chase", "yaw": 1.4, "side": 1, "responding": false,
        "duration": 1500, "startAt": @now, "distance": 60, "token": 9, "holdFacing": true})";
    const QString plant = R"(pibbinCornerVisit {"id": 7, "kind": "plant", "side": -1, "x": 300, "y": 20,
        "lamp": {"on": true, "brightness": 85, "temperature": 2700}})";

    // Petting.
    QTest::newRow("a stroke over the head is a head touch")
        << false << QStringList{"@stroke head 6"} << "bond"
        << R"({"event": "touch", "value": "head"})" << true;
    QTest::newRow("over the chin") << false << QStringList{"@stroke chin 6"} << "bond"
                                   << R"({"event": "touch", "value": "chin"})" << true;
    QTest::newRow("over the back") << false << QStringList{"@stroke back 6"} << "bond"
                                   << R"({"event": "touch", "value": "back"})" << true;
    // The same strokes as in the first row, but the cursor set by the look changes the reported
    // value from "head" to "brush".
    QTest::newRow("with the brush")
        << false
        << QStringList{R"(appearance {"fur": "black", "eyes": "amber", "cursor": "brush"})", "@stroke head 6"}
        << "bond"
        << R"({"event": "touch", "value": "brush"})" << true;
    // Twelve samples instead of six, so at 40 ms each the stroking lasts about 480 ms rather than
    // 240.
    QTest::newRow("the favourite place purrs")
        << false << QStringList{R"(bond {"favorite": "head", "familiarity": 2})", "@stroke head 12"} << "purr"
        << R"({"level": "#positive"})" << true;
    QTest::newRow("the purr falls back to 0")
        << false
        << QStringList{R"(bond {"favorite": "head", "familiarity": 2})", "@stroke head 12", "stroke null"}
        << "purr"
        << R"({"level": 0})" << true;
    // The empty fields forbid any purr message here, even one with level 0.
    QTest::newRow("stroked elsewhere, no purr")
        << false
        << QStringList{R"(bond {"favorite": "chin", "familiarity": 3})", "@stroke back 12", "@wait 800"}
        << "purr"
        << "{}" << false;
    QTest::newRow("a sample with a text for x")
        << false << QStringList{R"(stroke {"x": "120", "y": 80, "moved": true})", "@wait 600"} << "bond"
        << "{}" << false;
    QTest::newRow("a companion's stroke is a touch") << true << QStringList{"@stroke head 6"} << "bond"
                                                     << R"({"event": "touch", "value": "head"})" << true;
    QTest::newRow("a companion purrs")
        << true << QStringList{R"(bond {"favorite": "head", "familiarity": 0})", "@stroke head 12"} << "purr"
        << R"({"level": "#positive"})" << true;
    QTest::newRow("a favourite the contract does not know")
        << true
        << QStringList{R"(bond {"favorite": "tail", "familiarity": 1})", "@stroke head 12", "@wait 600"}
        << "purr"
        << "{}" << false;

    // Toys and the nest.
    QTest::newRow("a toy brought out is play") << false << QStringList{R"(toy "yarn")"} << "bond"
                                               << R"({"event": "play", "value": "yarn"})" << true;
    // Bringing the toy out posts a bond message of its own, with the event "play". The search goes
    // on past it until the event is "catch".
    QTest::newRow("a toy within reach is caught")
        << false << QStringList{R"(toy "mouse")", "@toyAtHead"} << "bond"
        << R"({"event": "catch", "value": "mouse"})" << true;
    QTest::newRow("a nap in the nest")
        << false << QStringList{R"(nest "oat")", R"(nap {"token": 4})"} << "bond"
        << R"({"event": "rest", "value": "oat"})" << true;
    // Only the event "rest" is ruled out; other bond messages may still come.
    QTest::newRow("a nap without a nest")
        << false << QStringList{R"(nap {"token": 4})", "@wait 2500"} << "bond"
        << R"({"event": "rest"})" << false;

    // Company.
    QTest::newRow("a chase reports its travel") << false << QStringList{chase} << "frame"
                                                << R"({"companyToken": 9, "companyDistance": 60})" << true;
    QTest::newRow("a companion leaves")
        << true
        << QStringList{R"(playWithCat {"style": "leave", "yaw": -0.92, "side": -1, "responding": false,
            "duration": 1200, "startAt": @now, "distance": 40, "token": 3, "holdFacing": false})"}
        << "frame"
        << R"({"companyToken": 3, "companyDistance": 40})" << true;
    QTest::newRow("a companion spars")
        << true << QStringList{R"(playWithCat {"style": "spar", "yaw": 1.4, "side": 1, "responding": true,
            "duration": 1200, "startAt": @now, "distance": -30, "token": 5, "holdFacing": true})"}
        << "frame"
        << R"({"companyToken": 5, "companyDistance": "#number"})" << true;
    // The start lies 1000 ms ahead and the stop follows at once, so the 1500 ms pause reaches
    // about half a second beyond the moment the round would have begun.
    QTest::newRow("a round stopped before it starts")
        << false << QStringList{QString(chase).replace("@now", "@later"), "stop false", "@wait 1500"}
        << "frame"
        << R"({"companyToken": "#int"})" << false;
    // "#number" rather than "#int", so that a frame carrying 9.5 itself would also fail the row.
    QTest::newRow("a fractional token")
        << false << QStringList{QString(chase).replace("\"token\": 9", "\"token\": 9.5"), "@wait 1200"}
        << "frame"
        << R"({"companyToken": "#number"})" << false;
    QTest::newRow("an unknown style")
        << false << QStringList{QString(chase).replace("chase", "dance"), "@wait 1200"} << "frame"
        << R"({"companyToken": "#number"})" << false;
    QTest::newRow("the guest's greeting")
        << false
        << QStringList{R"(greet {"yaw": 0.378, "style": "cuddle", "responding": false, "duration": 800,
            "delay": 0, "holdFacing": true})"}
        << "sound"
        << R"({"name": "greet", "volume": "#number"})" << true;
    QTest::newRow("a greeting in another style")
        << true
        << QStringList{R"(greet {"yaw": 0.378, "style": "spar", "responding": false, "duration": 800,
            "delay": 0, "holdFacing": true})",
                       "@wait 800"}
        << "sound"
        << "{}" << false;
    QTest::newRow("a bump steps aside") << false << QStringList{"collision null"} << "stepAside"
                                        << R"({"side": "#side"})" << true;
    QTest::newRow("a companion bumped steps aside") << true << QStringList{"collision null"} << "stepAside"
                                                    << R"({"side": "#side"})" << true;
    // The nap comes first so that the bump meets a sleeping cat; compare the awake rows above,
    // where the same call does post stepAside.
    QTest::newRow("asleep, a bump moves nothing")
        << false << QStringList{R"(nap {"token": 2, "animate": false})", "collision null", "@wait 1200"}
        << "stepAside"
        << "{}" << false;
    QTest::newRow("welcome back") << true << QStringList{"welcome 2"} << "sound"
                                  << R"({"name": "meow", "volume": "#number"})" << true;
    QTest::newRow("a welcome out of range") << false << QStringList{"welcome 5", "@wait 500"} << "sound"
                                            << "{}" << false;

    QTest::newRow("the main cat's look tells its profession")
        << false << QStringList{R"(appearance {"fur": "black", "eyes": "amber", "accessory": "profession"})"}
        << "profileOptions"
        << R"({"profession": true})" << true;

    // Corner visits.
    QTest::newRow("the plant is brushed") << false << QStringList{plant} << "pibbinCornerContact"
                                          << R"({"id": 7, "side": -1})" << true;
    QTest::newRow("the lamp's switch is pressed")
        << false << QStringList{QString(plant).replace("plant", "lamp")} << "pibbinCornerLampPress"
        << R"({"id": 7})" << true;
    QTest::newRow("the aquarium visit ends")
        << false << QStringList{QString(plant).replace("plant", "aquarium")} << "pibbinCornerDone"
        << R"({"id": 7})" << true;
    // The null follows the visit with no pause between them, so the visit is called off before the
    // contact is due.
    QTest::newRow("a visit called off says nothing")
        << false << QStringList{plant, "pibbinCornerVisit null", "@wait 1500"} << "pibbinCornerContact"
        << "{}" << false;
    QTest::newRow("a visit with a text id")
        << false << QStringList{QString(plant).replace("\"id\": 7", "\"id\": \"7\""), "@wait 1500"}
        << "pibbinCornerContact"
        << "{}" << false;
}

void TestPetSociety::pagePostsTheContract()
{
    QFETCH(bool, companion);
    QFETCH(QStringList, calls);
    QFETCH(QString, type);
    QFETCH(QString, fields);
    QFETCH(bool, posted);

    // A new page for each row keeps the bond, nest, look or nap set by one row from reaching the
    // next.
    auto page = RealPage::open(companion ? QStringLiteral("pet.html?companion=1&pace=4")
                                         : QStringLiteral("pet.html?pace=4"));
    QVERIFY(page->waitFor(QStringLiteral("ready")));
    const auto first = page->waitFor(QStringLiteral("frame"));
    QVERIFY(first);
    // The head's and the body's middles, y from the top of the 272 points high panel.
    const QJsonArray hit = first->value("hit").toArray();
    // The frame gives y from the bottom, while strokes and toys take it from the top: a reported
    // 100 becomes 272 - 100 = 172.
    const double headX = hit[0][0].toDouble(), headY = 272 - hit[0][1].toDouble();
    const double headH = hit[0][3].toDouble();
    // The offsets grow with the head's size. With the middle at y 100 and headH 40, the head is
    // stroked at y 84 and the chin at y 130.
    const QHash<QString, QPointF> places{{"head", {headX, headY - headH * 0.4}},
                                         {"chin", {headX, headY + headH * 0.75}},
                                         {"back", {hit[1][0].toDouble() - 12, 272 - hit[1][1].toDouble()}}};

    // Marks where the row's own messages begin, so that whatever the page posted while loading is
    // not counted.
    const qsizetype before = page->messages.size();
    for (QString call : calls) {
        // The time is taken anew for each call, so waits earlier in the list do not make a start
        // time stale.
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        const QString later = QString::number(QDateTime::currentMSecsSinceEpoch() + 1000);
        call.replace("@now", now).replace("@later", later);
        if (call.startsWith("@stroke")) {
            const QPointF at = places.value(call.section(' ', 1, 1));
            const int count = call.section(' ', 2, 2).toInt();
            for (int i = 0; i < count; ++i) {
                // The samples swing around the place to make real movement: for x 100 they run 97,
                // 103, 97, a step of 6 each time.
                QJsonObject sample{{"x", at.x() + (i % 2 ? 3 : -3)}, {"y", at.y()}, {"moved", true}};
                // Only the main cat's samples carry this flag; it is true for head and chin and
                // false for the back.
                if (!companion)
                    sample.insert("head", call.section(' ', 1, 1) != u"back");
                page->call("stroke", QString::fromUtf8(QJsonDocument(sample).toJson(QJsonDocument::Compact)));
                // qWait keeps the event loop running, so the samples are spread over time and the
                // page's messages can arrive in between.
                QTest::qWait(40);
            }
        } else if (call.startsWith("@toyAtHead")) {
            page->call(
                "toyInput",
                QStringLiteral(R"({"type": "pointermove", "x": %1, "y": %2})").arg(headX + 30).arg(headY));
        } else if (call.startsWith("@wait")) {
            QTest::qWait(call.section(' ', 1, 1).toInt());
        } else {
            // Splits at the first space only: the name comes before it, and the rest, with any
            // spaces inside the JSON, is the argument.
            page->call(call.section(' ', 0, 0), call.section(' ', 1));
        }
    }

    const QJsonObject expected = QJsonDocument::fromJson(fields.toUtf8()).object();
    QList<QJsonObject> found;
    if (posted) {
        // indexOf finds the earliest equal message, so one identical to a message recorded before
        // the calls does not count.
        const auto message = page->waitFor(type, [&](const QJsonObject& m) {
            return page->messages.indexOf(m) >= before && matches(m, type, expected);
        });
        QVERIFY2(message, qPrintable(type));
        // A frame carries many more fields than a row lists, so only other types must have exactly
        // the expected keys plus "type". Both lists are sorted because "type" is appended last.
        if (type != u"frame") {
            QStringList keys = message->keys(), allowed = expected.keys();
            allowed.append("type");
            keys.sort();
            allowed.sort();
            QCOMPARE(keys, allowed);
        }
    } else {
        // No events are handled in this loop, so it judges just what had arrived when the last
        // call or wait ended.
        for (qsizetype i = before; i < page->messages.size(); ++i)
            QVERIFY2(!matches(page->messages.at(i), type, expected),
                     QJsonDocument(page->messages.at(i)).toJson(QJsonDocument::Compact).constData());
    }
}

void TestPetSociety::motionsStayInThePanel_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("standard") << 1.0;
    QTest::newRow("kitten") << 0.57;
    QTest::newRow("large") << 1.6;
}

void TestPetSociety::motionsStayInThePanel()
{
    QFETCH(double, scale);
    auto page = RealPage::open(QStringLiteral("pet.html"));
    QVERIFY(page->waitFor(QStringLiteral("ready")));
    // The panel's size in whole pixels: 0.57 gives 203 by 155, 1.6 gives 570 by 435.
    const int width = qRound(356 * scale), height = qRound(272 * scale);
    // The widget and the page's scale must change together, as the bounds are compared with this
    // size; the pause afterwards lets the page take both in.
    page->web->widget()->resize(width, height);
    page->call("scale", QString::number(scale));
    QTest::qWait(200);
    // The script returns the box as JSON text, which is parsed here and also printed when a check
    // fails.
    const QJsonObject box =
        QJsonDocument::fromJson(
            evaluate(*page, "JSON.stringify(window.orvoMotionBounds())").toString().toUtf8())
            .object();
    const QString text = QJsonDocument(box).toJson(QJsonDocument::Compact);
    QVERIFY2(box.value("left").toDouble() >= 0 && box.value("top").toDouble() >= 0, qPrintable(text));
    QVERIFY2(box.value("right").toDouble() <= width && box.value("bottom").toDouble() <= height,
             qPrintable(text));
}

void TestPetSociety::everyLookIsDrawnApart()
{
    auto page = RealPage::open(QStringLiteral("pet.html"));
    QVERIFY(page->waitFor(QStringLiteral("ready")));
    // Sends the look first and then reads the signature from the same page, so the result belongs
    // to the look just set.
    auto signature = [&](const QJsonObject& look) {
        page->call("appearance", QString::fromUtf8(QJsonDocument(look).toJson(QJsonDocument::Compact)));
        return evaluate(*page, "window.orvoLookSignature()").toString();
    };
    const QJsonObject plain{
        {"fur", "black"}, {"eyes", "amber"}, {"accessory", "none"}, {"pattern", "preset"}};
    // Changes one field of the plain look, so a difference between two signatures comes from that
    // field alone.
    auto with = [&](const QString& key, const QString& value) {
        QJsonObject look = plain;
        if (key == u"pattern")
            look.insert("fur", "ginger"); // a fur whose preset has a pattern
        look.insert(key, value);
        return look;
    };
    // Each option of the look record and the options file against every other of its field.
    const QHash<QString, QStringList> options{
        {"fur",
         {"blue", "vanilla", "ginger", "tuxedo", "calico", "black", "white", "orange", "cow", "point"}},
        {"eyes",
         {"honey-gold", "deep-copper", "hazel-green", "aqua-green", "slate-blue", "amber", "ice", "moss",
          "plum", "odd", "white", "cartoon"}},
        {"accessory",
         {"none", "astronaut", "bunny", "strawberry", "orange-cap", "frog", "shark", "sleep-cap",
          "mushroom-cap", "moon-hat", "daisy-crown", "bow", "glasses", "star", "crown"}},
        {"pattern", {"preset", "solid", "tabby"}},
        {"collar", {"none", "red", "blue", "#2e8b57"}},
        {"tailTip", {"none", "white", "#ff8800"}}};
    for (auto field = options.begin(); field != options.end(); ++field) {
        // Starts empty for each field, because the plain look turns up in several of them: fur
        // "black", eyes "amber" and accessory "none" all give the same cat.
        QHash<QString, QString> seen;
        for (const QString& value : field.value()) {
            const QString drawn = signature(with(field.key(), value));
            // The failure names both options that share a drawing, which is why the signature is
            // mapped to its value.
            QVERIFY2(!seen.contains(drawn),
                     qPrintable(field.key() + ": " + value + " drawn as " + seen.value(drawn)));
            seen.insert(drawn, value);
        }
    }
    // The four default companions and the main cat all differ.
    QSet<QString> cats{signature(plain)};
    // Pairs share eye colours, vanilla with tuxedo and ginger with calico, so there the fur alone
    // has to set the cats apart.
    for (const auto& [fur, eyes] :
         {std::pair{"vanilla", "ice"}, {"ginger", "amber"}, {"tuxedo", "ice"}, {"calico", "amber"}}) {
        QJsonObject look = plain;
        look.insert("fur", fur);
        look.insert("eyes", eyes);
        cats.insert(signature(look));
    }
    // Equal signatures collapse in the set, so two cats drawn alike would leave 4 or fewer.
    QCOMPARE(cats.size(), 5);
}

int main(int argc, char** argv)
{
    // Qt WebEngine takes custom URL schemes only before the application object exists, so main is
    // written out instead of using QTEST_MAIN, which would create the application first.
    registerPetScheme();
    QApplication app(argc, argv);
    TestPetSociety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_petsociety.moc"
