// SPDX-License-Identifier: GPL-3.0-or-later
// The plan and memo stores on real files in temporary folders: the file format, damaged files left as
// they were, a second instance in another process, writers killed at random moments, failing writes.
#include "planner/model/DeskMemos.h"
#include "planner/model/DeskPlan.h"
#include "planner/model/DeskPlanMessages.h"
#include "planner/model/DeskPlanState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes all 128 bits from the seeded generator, so a given seed yields the same id in every
// process. QUuid::createUuid would make numberedState differ between the helper that writes it and
// the test that compares it.
QUuid randomUuid(QRandomGenerator& random)
{
    quint32 words[4];
    random.fillRange(words);
    // The size is passed explicitly because the words may contain zero bytes. fromRfc4122 gives a
    // null UUID for anything but 16 bytes, which is what four quint32 make.
    QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    return QUuid::fromRfc4122(bytes);
}

QString randomText(QRandomGenerator& random, int longest)
{
    // Characters that JSON must escape, a line separator and multi-byte UTF-8. The index counts
    // UTF-16 units, so the emoji is two of them and a text can hold half a surrogate pair, which
    // has to come back as well.
    static const QString letters = QStringLiteral("ab cD9\"\\/\n\t喝水猫咪😺\u2028");
    QString text;
    // bounded() excludes its upper end. The + 1 lets a text reach the full length, and 0 gives an
    // empty text.
    const int length = random.bounded(longest + 1);
    for (int i = 0; i < length; ++i)
        text += letters[random.bounded(letters.size())];
    return text;
}

// Any double of the planner's range, often with every bit of the fraction used.
DeskDate randomDate(QRandomGenerator& random)
{
    // Whole seconds, fractions on both sides of zero, values below a thousandth, and fractions
    // scaled by a power of two. Each must print and parse back to exactly the same double.
    switch (random.bounded(4)) {
    case 0:
        return {double(random.bounded(-1000000000, 1000000000))};
    case 1:
        return {random.generateDouble() * 2e9 - 1e9};
    case 2:
        return {random.generateDouble() * 1e-3};
    default:
        // ldexp changes the exponent and keeps the random fraction bits: 0.75 with exponent 3
        // gives 6.0. The exponents run from -30 to 39.
        return {std::ldexp(random.generateDouble(), random.bounded(-30, 40))};
    }
}

// Tosses a coin first and calls make only for a present value, so an absent field uses up one draw
// and about half the optional fields stay empty.
template <typename T, typename Make> std::optional<T> maybe(QRandomGenerator& random, Make make)
{
    return random.bounded(2) ? std::optional<T>(make()) : std::nullopt;
}

// The state depends only on the generator's position and on the limit. A limit of 30 allows up to
// 30 items and 7 countdowns, one of 200 up to 200 and 50. Both lists can be empty.
DeskPlanState randomState(QRandomGenerator& random, int longest)
{
    DeskPlanState state;
    const int items = random.bounded(longest + 1);
    for (int i = 0; i < items; ++i) {
        // C++ leaves the order of these three draws open. Reader and writer still agree, because
        // the helper process is this same executable.
        DeskPlanItem item(randomUuid(random), randomText(random, 24), randomText(random, 8));
        item.due = maybe<DeskDate>(random, [&] { return randomDate(random); });
        // Runs from -5 to 399, so zero and negative intervals occur too: the store has to give
        // back what it was given, not judge it.
        item.repeatDays = maybe<qint64>(random, [&] { return random.bounded(-5, 400); });
        item.repeatHour = maybe<qint64>(random, [&] { return random.bounded(24); });
        item.repeatMinute = maybe<qint64>(random, [&] { return random.bounded(60); });
        item.snoozedUntil = maybe<DeskDate>(random, [&] { return randomDate(random); });
        item.completedAt = maybe<DeskDate>(random, [&] { return randomDate(random); });
        item.acknowledged = random.bounded(2);
        item.parkedDuringFocus = maybe<bool>(random, [&] { return bool(random.bounded(2)); });
        state.items.append(item);
    }
    const int countdowns = random.bounded(longest / 4 + 1);
    for (int i = 0; i < countdowns; ++i) {
        DeskCountdown countdown(randomUuid(random), randomText(random, 12), randomDate(random));
        countdown.acknowledged = random.bounded(2);
        state.countdowns.append(countdown);
    }
    state.quiet = random.bounded(2);
    state.water = maybe<DeskWaterSchedule>(random, [&] {
        return DeskWaterSchedule{random.bounded(1, 10081), randomDate(random),
                                 maybe<DeskDate>(random, [&] { return randomDate(random); })};
    });
    state.lastWaterConfirmation = maybe<DeskDate>(random, [&] { return randomDate(random); });
    state.checkpoint = maybe<SavedCheckpoint>(random, [&] {
        return SavedCheckpoint{randomText(random, 10), randomText(random, 10), randomText(random, 10)};
    });
    state.interruptFocus = maybe<bool>(random, [&] { return bool(random.bounded(2)); });
    return state;
}

// The helper's n-th state: its first countdown carries n as its title.
DeskPlanState numberedState(int n)
{
    // The number alone fixes the seed (1 gives 7920, 2 gives 15839), so a test can rebuild the
    // state another process wrote and compare all of it. Unsigned arithmetic wraps without
    // undefined behaviour.
    QRandomGenerator random(quint32(n) * 7919u + 1);
    DeskPlanState state = randomState(random, 200);
    // Prepended after the random part, so the number is at the front even when randomState made no
    // countdowns. numberOf looks there.
    state.countdowns.prepend(DeskCountdown(randomUuid(random), QString::number(n), DeskDate{double(n)}));
    return state;
}

int numberOf(const DeskPlanState& state)
{
    // -1 stands for a plan without countdowns, such as a first start. churn increments before it
    // writes, so its first state is then 0.
    return state.countdowns.isEmpty() ? -1 : state.countdowns.first().title.toInt();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // The marker keeps an absent file apart from an empty one. It is not JSON, so decoding it
    // fails as for a damaged file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Overwrites the file in place without going through a store or its lock. The folder must exist. A
// failed check returns from this helper only: the test is marked as failed, but the caller runs
// on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

int modeOf(const QString& path)
{
    struct stat st {};
    // Keeps the nine permission bits and drops the file type, so results compare with values like
    // 0600. -1 means the file could not be examined.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QStringList temporaries(const QString& folder)
{
    // The names begin with a dot, so without QDir::Hidden the list would always be empty and the
    // checks for leftovers would prove nothing.
    return QDir(folder).entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden);
}

// Runs this executable as a helper process in the given mode.
void startHelper(QProcess& process, const QStringList& arguments)
{
    // The child enters main() below, where the first argument selects hold or churn.
    // applicationFilePath needs the QCoreApplication that main creates before the tests run.
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(arguments);
    process.start();
}

// Waits until a whole line has arrived, since one read may deliver part of it. If the helper ends
// or stays silent for 30 seconds the result is empty, so the caller's comparison fails instead of
// hanging.
QByteArray readLine(QProcess& process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return {};
    }
    return process.readLine().trimmed();
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the slot of the same name, and init runs before each row.
class TestPlanStore : public QObject {
    Q_OBJECT
private slots:
    void init();

    void roundTrip();
    void readable_data();
    void readable();
    void records();
    void nextTimer_data();
    void nextTimer();

    void firstStart();
    void damagedFiles_data();
    void damagedFiles();
    void noDataFolder();
    void leftoverTemporaries();

    void secondInstance();
    void lostLockFile_data();
    void lostLockFile();
    void killedWriters();
    void failingWrites_data();
    void failingWrites();

    void memoSaves();
    void textsBeginningWithBom();
    void memoSummary_data();
    void memoSummary();

private:
    std::unique_ptr<QTemporaryDir> dir;
    // init does not create this folder: the store must do so on a first start, and tests that
    // place files beforehand call mkpath. The last part must match what DeskPlan::defaultFile
    // appends to the data folder, which noDataFolder checks.
    QString folder() const { return dir->path() + QStringLiteral("/data/OrvoDesktop"); }
    QString planFile() const { return folder() + QStringLiteral("/Plan.json"); }
    QString memoFile() const { return folder() + QStringLiteral("/Memos.json"); }
};

void TestPlanStore::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which deletes its files. No plan,
    // lock file or leftover passes from one test or row to the next.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestPlanStore::roundTrip()
{
    // A fixed seed, so a failing round fails again on the next run.
    QRandomGenerator random(38);
    // Matches an id containing at least one lower-case hex digit. Ids have to be written in upper
    // case.
    const QRegularExpression lowerCaseId(QStringLiteral("\"id\":\"[^\"]*[a-f][^\"]*\""));
    for (int round = 0; round < 40; ++round) {
        const DeskPlanState state = randomState(random, 30);
        const std::optional<QByteArray> bytes = state.encoded();
        QVERIFY(bytes);
        // Line breaks inside texts must be escaped, and absent fields left out rather than written
        // as null. The random letters include no l, so a text cannot produce "null" by chance.
        QVERIFY(!bytes->contains('\n') && !bytes->contains("null"));
        QVERIFY(!lowerCaseId.match(QString::fromUtf8(*bytes)).hasMatch());
        const std::optional<DeskPlanState> decoded = DeskPlanState::decode(*bytes);
        QVERIFY(decoded);
        QCOMPARE(*decoded == state, true);
        // Encoding the decoded state must give identical bytes, so loading and saving an unchanged
        // plan does not alter the file.
        QCOMPARE(decoded->encoded(), bytes);
    }

    // Through the store: written, read by a new store, written again with the checkpoint kept.
    DeskPlanState state = randomState(random, 30);
    // Set explicitly, because the random state has no checkpoint about half the time.
    state.checkpoint = SavedCheckpoint{"读书", "第二章", "https://example.com/书"};
    {
        // The inner scope ends the store and so releases its lock. Otherwise the next DeskPlan on
        // this path would be refused.
        DeskPlan plan(planFile());
        QVERIFY(plan.persist(state));
    }
    // Each pass first checks what the one before wrote, then changes the state and saves it for
    // the next. The store of a pass is gone before the following one opens the file.
    for (int write = 0; write < 3; ++write) {
        DeskPlan plan(planFile());
        QVERIFY(!plan.error());
        QCOMPARE(plan.state() == state, true);
        state.quiet = !state.quiet;
        state.items.append(DeskPlanItem(QUuid::createUuid(), "再写一次", ""));
        QVERIFY(plan.persist(state));
    }
    QCOMPARE(DeskPlan(planFile()).state().checkpoint, state.checkpoint);
}

void TestPlanStore::readable_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("rewritten"); // empty: the same as `json`

    // This input is already in the form the encoder writes, with sorted keys and no spaces, so it
    // must come back byte for byte.
    QTest::newRow("empty plan") << QByteArray(R"({"countdowns":[],"items":[],"quiet":false})")
                                << QByteArray();
    // Three changes at once: the null fields disappear, the id turns to upper case and the keys
    // are sorted.
    QTest::newRow("null optionals read as absent")
        << QByteArray(
               R"({"items":[{"id":"6f1c1a4e-9b5e-4c3a-8f00-0123456789ab","title":"t","link":"",)"
               R"("acknowledged":false,"due":null,"parkedDuringFocus":null}],"countdowns":[],"quiet":true,)"
               R"("water":null,"checkpoint":null,"interruptFocus":null})")
        << QByteArray(R"({"countdowns":[],"items":[{"acknowledged":false,"id":"6F1C1A4E-9B5E-4C3A-8F00-)"
                      R"(0123456789AB","link":"","title":"t"}],"quiet":true})");
    // "colour" and "version" do not stop the file from being read, but the next save loses them.
    QTest::newRow("unknown keys are dropped")
        << QByteArray(R"({"items":[{"id":"6F1C1A4E-9B5E-4C3A-8F00-0123456789AB","title":"t","link":"",)"
                      R"("acknowledged":true,"colour":"red"}],"countdowns":[],"quiet":false,"version":3})")
        << QByteArray(R"({"countdowns":[],"items":[{"acknowledged":true,"id":"6F1C1A4E-9B5E-4C3A-8F00-)"
                      R"(0123456789AB","link":"","title":"t"}],"quiet":false})");
    // The numbers have to return digit for digit, including 0.1, a negative date and
    // 757382399.9999999, which rounding would turn into 757382400.
    QTest::newRow("every field")
        << QByteArray(
               R"({"checkpoint":{"nextStep":"n","resource":"r","title":"c"},"countdowns":[{"acknowledged":)"
               R"(false,"deadline":757382400.5,"id":"00000000-0000-0000-0000-000000000001","title":"考试"}],)"
               R"("interruptFocus":false,"items":[{"acknowledged":false,"completedAt":-1.25,"due":)"
               R"(757382400.125,"id":"6F1C1A4E-9B5E-4C3A-8F00-0123456789AB","link":"https://a.b",)"
               R"("parkedDuringFocus":true,"repeatDays":7,"repeatHour":18,"repeatMinute":45,"snoozedUntil":)"
               R"(0.5,"title":"t"}],"lastWaterConfirmation":0.1,"quiet":false,"water":{"minutes":45,)"
               R"("nextDue":757382400,"pendingSince":757382399.9999999}})")
        << QByteArray();
}

void TestPlanStore::readable()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, rewritten);
    const std::optional<DeskPlanState> state = DeskPlanState::decode(json);
    QVERIFY(state);
    // A failed encoding becomes an empty array. No row expects that, so it shows up as a mismatch.
    QCOMPARE(state->encoded().value_or(QByteArray()), rewritten.isEmpty() ? json : rewritten);
}

void TestPlanStore::records()
{
    // Dates count from 2001-01-01 UTC; 2025-01-01 is 757,382,400 s later.
    const DeskDate newYear = DeskDate::fromDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
    // 24 years of 365 days plus the leap days of 2004, 2008, 2012, 2016, 2020 and 2024 make 8766
    // days, and 8766 times 86400 is 757382400.
    QCOMPARE(newYear.seconds, 757382400.0);
    QCOMPARE(newYear.toDateTime(), QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));

    // Repeats take the due time's local hour and minute, only with both a due date and an interval.
    const DeskDate morning =
        DeskDate::fromDateTime(QDateTime(QDate(2025, 3, 4), QTime(7, 45), Qt::LocalTime));
    // The due time was built as local time, so 7 and 45 are expected in whatever time zone the
    // test runs.
    const DeskPlanItem repeating(QUuid::createUuid(), "t", "", morning, 2);
    QCOMPARE(repeating.repeatHour, 7);
    QCOMPARE(repeating.repeatMinute, 45);
    const DeskPlanItem once(QUuid::createUuid(), "t", "", morning);
    QVERIFY(!once.repeatHour && !once.repeatMinute);

    // The reminder: snoozedUntil before due, nothing once acknowledged or completed.
    DeskPlanItem item(QUuid::createUuid(), "t", "", DeskDate{10});
    QCOMPARE(item.reminder(), DeskDate{10});
    item.snoozedUntil = DeskDate{20};
    QCOMPARE(item.reminder(), DeskDate{20});
    item.completedAt = DeskDate{30};
    QVERIFY(!item.reminder());
    // Cleared so that the next check sees the effect of acknowledged alone.
    item.completedAt.reset();
    item.acknowledged = true;
    QVERIFY(!item.reminder());

    const DeskWaterSchedule water{30, DeskDate{100.25}, std::nullopt};
    DeskWaterSchedule pending = water;
    pending.pendingSince = DeskDate{100.25};
    QVERIFY(water != pending);
    // nextafter gives the closest double above 100.25. The two must count as different, so dates
    // are compared exactly and not with a tolerance. The round brackets keep the commas in the
    // braces from splitting the macro's arguments.
    QVERIFY(water != DeskWaterSchedule({30, DeskDate{std::nextafter(100.25, 200.0)}, std::nullopt}));
    QCOMPARE(water, DeskWaterSchedule({30, DeskDate{100.25}, std::nullopt}));

    // A date that is not a number cannot be written.
    DeskPlanState state;
    // JSON has no NaN, and Qt would write null, which reads back as an absent date. The encoder
    // returns nothing instead of losing the value silently.
    state.lastWaterConfirmation = DeskDate{std::numeric_limits<double>::quiet_NaN()};
    QVERIFY(!state.encoded());
}

void TestPlanStore::nextTimer_data()
{
    QTest::addColumn<QList<bool>>("acknowledged");
    QTest::addColumn<QList<double>>("deadlines");
    QTest::addColumn<int>("expected"); // index, -1: none

    // Index 0 has the earliest deadline but is acknowledged, so it is passed over. Indexes 1 and 2
    // tie at 900 and the one earlier in the list wins.
    QTest::newRow("first of two equal deadlines")
        << QList<bool>{true, false, false} << QList<double>{600, 900, 900} << 1;
    QTest::newRow("earliest wins") << QList<bool>{false, false} << QList<double>{900, 600} << 1;
    QTest::newRow("all acknowledged") << QList<bool>{true, true} << QList<double>{600, 900} << -1;
    QTest::newRow("none") << QList<bool>{} << QList<double>{} << -1;
}

void TestPlanStore::nextTimer()
{
    QFETCH(QList<bool>, acknowledged);
    QFETCH(QList<double>, deadlines);
    QFETCH(int, expected);
    DeskPlanState state;
    for (int i = 0; i < deadlines.size(); ++i) {
        // The title records the position, so two countdowns with the same deadline can be told
        // apart in a failure.
        DeskCountdown countdown(QUuid::createUuid(), QString::number(i), DeskDate{deadlines[i]});
        countdown.acknowledged = acknowledged[i];
        state.countdowns.append(countdown);
    }
    DeskPlan plan(planFile());
    QVERIFY(plan.persist(state));
    // The index refers to the list as it was saved. -1 is turned into an empty optional.
    QCOMPARE(plan.nextTimer(), expected < 0 ? std::nullopt : std::optional(state.countdowns[expected]));
}

void TestPlanStore::firstStart()
{
    {
        // Opening alone creates the folder and the lock file, both closed to other users, but no
        // plan file: that appears with the first persist.
        DeskPlan plan(planFile());
        QVERIFY(!plan.error());
        QCOMPARE(plan.state(), DeskPlanState());
        QCOMPARE(modeOf(folder()), 0700);
        QCOMPARE(modeOf(planFile() + ".lock"), 0600);
        QVERIFY(!QFile::exists(planFile()));

        int changes = 0;
        QObject::connect(&plan, &DeskPlan::stateChanged, &plan, [&] {
            ++changes;
            QCOMPARE(plan.state().quiet, true); // published before the signal
        });
        DeskPlanState quiet;
        quiet.quiet = true;
        QVERIFY(plan.persist(quiet));
        QCOMPARE(changes, 1);
        // Compared as parsed objects, so the order of the keys does not matter. The absent
        // optional fields must not appear at all.
        QCOMPARE(QJsonDocument::fromJson(bytesOf(planFile())).object(),
                 QJsonObject({{"items", QJsonArray()}, {"countdowns", QJsonArray()}, {"quiet", true}}));
        QCOMPARE(modeOf(planFile()), 0600);

        QVERIFY(plan.memos().save(std::nullopt, "", "x", std::nullopt));
        QCOMPARE(modeOf(memoFile()), 0600);
        QCOMPARE(modeOf(memoFile() + ".lock"), 0600);
        // The same process cannot open a second store of either file.
        QCOMPARE(DeskPlan(planFile()).error(), DeskPlanMessages::lock);
        QCOMPARE(DeskMemos(memoFile()).error(), DeskMemos::lockMessage);
    }
    // Released: the lock files stay and the next start takes them.
    QVERIFY(QFile::exists(planFile() + ".lock") && QFile::exists(memoFile() + ".lock"));
    DeskPlan plan(planFile());
    QVERIFY(!plan.error());
    QCOMPARE(plan.state().quiet, true);
    QCOMPARE(plan.memos().entries().size(), 1);
}

void TestPlanStore::damagedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray item =
        R"({"id":"6F1C1A4E-9B5E-4C3A-8F00-0123456789AB","title":"t","link":"","acknowledged":false})";
    // With an intact item and the default rest this gives a valid plan, so a row that changes one
    // part fails for that part alone. The rest must bring its own leading comma.
    const auto plan = [](const QByteArray& items, const QByteArray& rest = R"(,"quiet":false)") {
        return R"({"items":[)" + items + R"(],"countdowns":[])" + rest + "}";
    };
    QTest::newRow("plan: zero bytes") << "Plan.json" << QByteArray();
    // Cuts off the last three characters, so the text stops at "quiet":fal.
    QTest::newRow("plan: truncated") << "Plan.json" << plan(item).chopped(3);
    QTest::newRow("plan: not JSON") << "Plan.json" << QByteArray("Plan");
    // replace() edits in place, so the rows work on a copy and the shared item stays valid for the
    // others.
    QTest::newRow("plan: link null") << "Plan.json"
                                     << plan(QByteArray(item).replace(R"("link":"")", R"("link":null)"));
    QTest::newRow("plan: no quiet") << "Plan.json" << plan(item, "");
    QTest::newRow("plan: quiet null") << "Plan.json" << plan(item, R"(,"quiet":null)");
    // The number 0 must not pass as false: the field has to be a JSON boolean.
    QTest::newRow("plan: acknowledged 0")
        << "Plan.json" << plan(QByteArray(item).replace(R"("acknowledged":false)", R"("acknowledged":0)"));
    QTest::newRow("plan: no acknowledged")
        << "Plan.json" << plan(QByteArray(item).replace(R"(,"acknowledged":false)", ""));
    // Changes the last digit of the id to G, which is not a hex digit.
    QTest::newRow("plan: bad UUID") << "Plan.json" << plan(QByteArray(item).replace("AB\"", "AG\""));
    // QUuid itself accepts the form with braces, so the decoder has to check the spelling and not
    // just whether QUuid can parse it.
    QTest::newRow("plan: UUID in braces")
        << "Plan.json"
        << plan(QByteArray(item).replace("\"6F1C1A4E-9B5E-4C3A-8F00-0123456789AB\"",
                                         "\"{6F1C1A4E-9B5E-4C3A-8F00-0123456789AB}\""));
    QTest::newRow("plan: repeat days 1.5")
        << "Plan.json" << plan(QByteArray(item).replace("\"t\"", "\"t\",\"repeatDays\":1.5"));
    QTest::newRow("plan: due as text")
        << "Plan.json" << plan(QByteArray(item).replace("\"t\"", "\"t\",\"due\":\"2025-01-01\""));
    QTest::newRow("plan: checkpoint without resource")
        << "Plan.json" << plan(item, R"(,"quiet":false,"checkpoint":{"title":"a","nextStep":"b"})");
    QTest::newRow("plan: water without nextDue")
        << "Plan.json" << plan(item, R"(,"quiet":false,"water":{"minutes":5})");
    QTest::newRow("plan: root is an array") << "Plan.json" << QByteArray("[]");
    // A complete, valid plan followed by one more brace. Reading must not stop at the end of the
    // first value.
    QTest::newRow("plan: trailing garbage") << "Plan.json" << plan(item) + "}";

    const QByteArray memo = R"({"id":"6F1C1A4E-9B5E-4C3A-8F00-0123456789AB","title":"","text":"x"})";
    QTest::newRow("memos: zero bytes") << "Memos.json" << QByteArray();
    QTest::newRow("memos: duplicate ids") << "Memos.json"
                                          << "[" + memo + "," + memo + "]";
    // The same id with some letters in lower case. Duplicates have to be found by the value of the
    // UUID, as a comparison of the texts would miss this one.
    QTest::newRow("memos: duplicate ids in either case")
        << "Memos.json"
        << "[" + memo + "," + QByteArray(memo).replace("F1C1A", "f1c1a") + "]";
    // The memo has a single closing brace, so the replacement adds a field at its end. The
    // asterisk is not in the Base64 alphabet, and a lenient decoder would skip it.
    QTest::newRow("memos: bad Base64")
        << "Memos.json"
        << "[" + QByteArray(memo).replace("}", R"(,"richText":"e1xydGYx*"})") + "]";
    // Ten characters, which is not a multiple of four, so the padding is missing.
    QTest::newRow("memos: Base64 without padding")
        << "Memos.json"
        << "[" + QByteArray(memo).replace("}", R"(,"richText":"e1xydGYxfQ"})") + "]";
    QTest::newRow("memos: root is an object") << "Memos.json" << QByteArray(R"({"memos":[]})");
    QTest::newRow("memos: text missing") << "Memos.json"
                                         << "[" + QByteArray(memo).replace(R"(,"text":"x")", "") + "]";
}

void TestPlanStore::damagedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QVERIFY(QDir().mkpath(folder()));
    const QString path = folder() + u'/' + name;
    writeBytes(path, bytes);

    // The second start must meet the same damage: neither opening the file nor the refused writes
    // of the first start may have replaced it.
    for (int start = 0; start < 2; ++start) {
        DeskPlan plan(planFile());
        DeskMemos& memos = plan.memos();
        DeskPlanState state;
        state.items.append(DeskPlanItem(QUuid::createUuid(), "新的", ""));
        const bool isPlan = name == u"Plan.json";
        if (isPlan) {
            QCOMPARE(plan.error(), DeskPlanMessages::read);
            QCOMPARE(plan.state(), DeskPlanState());
            // Saving is refused although this state is valid, because it would overwrite data the
            // user might still recover. The error stays the read message and does not become a
            // save message.
            QVERIFY(!plan.persist(state));
            QCOMPARE(plan.error(), DeskPlanMessages::read);
        } else {
            QCOMPARE(memos.error(), DeskMemos::readMessage);
            QVERIFY(memos.readFailed() && memos.entries().isEmpty());
            QVERIFY(!memos.save(std::nullopt, "新的", "", std::nullopt));
            // Several of the damaged files do contain this id, but nothing was loaded from them,
            // so there is nothing to remove.
            QVERIFY(!memos.remove(QUuid("6F1C1A4E-9B5E-4C3A-8F00-0123456789AB")));
            QCOMPARE(memos.error(), DeskMemos::readMessage);
        }
        QCOMPARE(bytesOf(path), bytes);
    }
}

void TestPlanStore::noDataFolder()
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    // The XDG rules ignore a relative path here. With HOME gone as well, no data folder can be
    // worked out.
    qputenv("XDG_DATA_HOME", "relative/data");
    // A failing QVERIFY returns from the function at once, so the environment is restored by a
    // guard. Later tests and their helper processes would otherwise inherit it.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        // A null array means the variable was not set, while an empty one means it was set to
        // nothing. The two are restored differently.
        data.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", data);
    });
    QVERIFY(!DeskPlan::defaultFile());
    // Without a path the store still exists, but it reports the lock error and refuses to write,
    // as does its memo store.
    DeskPlan plan;
    QCOMPARE(plan.error(), DeskPlanMessages::lock);
    QVERIFY(!plan.persist(DeskPlanState()));
    QCOMPARE(plan.memos().error(), DeskMemos::lockMessage);
    QVERIFY(!plan.memos().save(std::nullopt, "t", "", std::nullopt));

    // With a data folder the default file sits beside the agent spool folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir->path() + "/data"));
    QCOMPARE(DeskPlan::defaultFile(), planFile());
}

void TestPlanStore::leftoverTemporaries()
{
    QVERIFY(QDir().mkpath(folder()));
    // Names a store treats as its own: a dot, its file name, ".tmp-" and six characters.
    const QStringList ours{".Plan.json.tmp-a1B2c3", ".Memos.json.tmp-zzzzzz"};
    // Near misses that must stay: five characters after the dash, no leading dot, and the
    // temporary of a different file.
    const QStringList others{".Plan.json.tmp-short", "Plan.json.tmp-abcdef", ".Other.json.tmp-abcdef"};
    for (const QString& name : ours + others)
        writeBytes(folder() + u'/' + name, "partial");

    // Held elsewhere: nothing is touched.
    const int held = DeskPlanFiles::lock(planFile());
    QVERIFY(held >= 0);
    QCOMPARE(DeskPlan(planFile()).error(), DeskPlanMessages::lock);
    QVERIFY(QFile::exists(folder() + "/.Plan.json.tmp-a1B2c3"));
    ::close(held);

    DeskPlan plan(planFile());
    // Called for its effect: by now the memo store must be open and have removed its own
    // leftovers.
    plan.memos();
    for (const QString& name : ours)
        QVERIFY2(!QFile::exists(folder() + u'/' + name), qPrintable(name));
    for (const QString& name : others)
        QVERIFY2(QFile::exists(folder() + u'/' + name), qPrintable(name));
    QVERIFY(QFile::exists(planFile() + ".lock") && QFile::exists(memoFile() + ".lock"));
}

void TestPlanStore::secondInstance()
{
    // The first instance, in another process, writes its plan and a memo and keeps running.
    QProcess first;
    startHelper(first, {"--hold", planFile()});
    // The helper prints this after its store has opened, so from here on the lock is certainly
    // held.
    QCOMPARE(readLine(first), QByteArray("locked"));
    first.write("write 1\n");
    QCOMPARE(readLine(first), QByteArray("true"));
    const QByteArray plan = bytesOf(planFile());
    const QByteArray memos = bytesOf(memoFile());
    // Guards the comparisons below: the "<missing>" marker is 9 bytes long, so two absent files
    // cannot pass as unchanged.
    QVERIFY(plan.size() > 1000 && memos.size() > 10);

    {
        DeskPlan second(planFile());
        QCOMPARE(second.error(), DeskPlanMessages::lock);
        QCOMPARE(second.state(), DeskPlanState());
        QVERIFY(!second.persist(numberedState(2)));
        DeskMemos& secondMemos = second.memos();
        QCOMPARE(secondMemos.error(), DeskMemos::lockMessage);
        QVERIFY(secondMemos.entries().isEmpty());
        QVERIFY(!secondMemos.save(std::nullopt, "第二份", "", std::nullopt));
        QVERIFY(!secondMemos.remove(QUuid()));
    }
    QCOMPARE(bytesOf(planFile()), plan);
    QCOMPARE(bytesOf(memoFile()), memos);

    // The first one quits; the next start locks and reads what it wrote.
    first.closeWriteChannel();
    // The end of input ends the helper's getline loop. hold then returns 0, and its stores release
    // their locks on the way out.
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    DeskPlan next(planFile());
    QVERIFY(!next.error());
    QCOMPARE(numberOf(next.state()), 1);
    // Rebuilt here from the number 1 and compared in full with what the other process generated
    // and saved.
    QCOMPARE(next.state() == numberedState(1), true);
    QCOMPARE(next.memos().entries().size(), 1);
    QVERIFY(next.persist(numberedState(3)));
}

void TestPlanStore::lostLockFile_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("deleted") << false;
    QTest::newRow("replaced") << true;
}

// A lock belongs to the opened file and not to its name. Once the name is gone or leads to another
// file, the first instance still holds its lock, but that no longer keeps anyone out.
void TestPlanStore::lostLockFile()
{
    QFETCH(bool, replaced);
    QProcess first;
    startHelper(first, {"--hold", planFile()});
    QCOMPARE(readLine(first), QByteArray("locked"));
    first.write("write 1\n");
    QCOMPARE(readLine(first), QByteArray("true"));

    // Someone deletes or replaces the lock file: a new instance can lock the new one, so the first one
    // stops writing.
    if (replaced) {
        writeBytes(folder() + "/other", "");
        // rename puts a different file under the lock's name in one step. The descriptor held by
        // the first instance now refers to a file without a name.
        QVERIFY(::rename(QFile::encodeName(folder() + "/other"), QFile::encodeName(planFile() + ".lock")) ==
                0);
    } else {
        QVERIFY(QFile::remove(planFile() + ".lock"));
    }
    DeskPlan second(planFile());
    QVERIFY(!second.error());
    QCOMPARE(numberOf(second.state()), 1);
    first.write("write 2\n");
    QCOMPARE(readLine(first), QByteArray("false"));
    // After "false" the helper sends the reason as a second line, which must be read too.
    QCOMPARE(readLine(first), DeskPlanMessages::lock.toUtf8());
    QVERIFY(second.persist(numberedState(3)));
    // The file holds state 3, so the refused write of state 2 left no trace.
    QCOMPARE(numberOf(*DeskPlanState::decode(bytesOf(planFile()))), 3);
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(30000));
}

void TestPlanStore::killedWriters()
{
    // Writers that loop over numbered states, killed at random moments: the file always decodes to the
    // last state a writer reported or to the one it was writing.
    int last = -1;
    int kills = 0;
    int midWrite = 0;
    for (int round = 0; round < 200; ++round) {
        QProcess writer;
        startHelper(writer, {"--churn", planFile()});
        const QByteArray start = readLine(writer);
        // The writer must load exactly the state the previous round verified. While no file exists
        // both sides say -1.
        QCOMPARE(start, "start " + QByteArray::number(last));
        // Up to 25 ms after the writer reported its start, so kills fall before, during and
        // between writes.
        QThread::usleep(QRandomGenerator::global()->bounded(25000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(30000));
        // CrashExit means the signal ended it. A writer that gave up by itself with code 2 or 3 is
        // not counted.
        kills += writer.exitStatus() == QProcess::CrashExit;
        // A temporary still present shows that the kill came before a write was finished. Each
        // writer clears older ones at its start, so this counts the current round.
        midWrite += !temporaries(folder()).isEmpty();
        const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
        // If the writer died before its first report, the state it started from is still the last
        // confirmed one.
        int reported = last;
        for (const QByteArray& line : lines) {
            if (!line.isEmpty())
                reported = line.toInt();
        }
        const std::optional<DeskPlanState> stored = DeskPlanState::decode(bytesOf(planFile()));
        // As long as nothing was ever reported the file may be absent, but it must not exist in a
        // broken form.
        if (reported < 0 && !stored) {
            QCOMPARE(bytesOf(planFile()), QByteArray("<missing>"));
            continue;
        }
        QVERIFY2(stored, qPrintable(QStringLiteral("round %1: the file does not decode").arg(round)));
        const int number = numberOf(*stored);
        // One ahead is allowed, because the kill can fall between replacing the file and printing
        // the number: with 41 reported, 42 may already be stored. Anything lower would be a lost
        // write.
        QVERIFY2(
            number == reported || number == reported + 1,
            qPrintable(
                QStringLiteral("round %1: stored %2, reported %3").arg(round).arg(number).arg(reported)));
        QCOMPARE(*stored == numberedState(number), true);
        last = number;
    }
    // Checks that the test did its job: if the writers ended by themselves or no kill hit a write,
    // the rounds above would prove little.
    QVERIFY(kills > 150);
    QVERIFY2(midWrite > 0, "no kill fell inside a write");
    // The next start removes what the killed writers left.
    DeskPlan plan(planFile());
    QVERIFY(!plan.error());
    QCOMPARE(temporaries(folder()), QStringList());
}

void TestPlanStore::failingWrites_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<int>("accepted"); // bytes the failing writer takes before the disk is full

    for (const char* store : {"plan", "memos"}) {
        QTest::addRow("%s: full at once", store) << store << 0;
        // Ten bytes reach the temporary file before the error, so the store has to clean up a
        // partly written file.
        QTest::addRow("%s: full midway", store) << store << 10;
    }
}

void TestPlanStore::failingWrites()
{
    QFETCH(QString, store);
    QFETCH(int, accepted);
    DeskPlan plan(planFile());
    QVERIFY(plan.persist(numberedState(1)));
    DeskMemos& memos = plan.memos();
    const std::optional<DeskMemo> kept = memos.save(std::nullopt, "旧的", "正文", QByteArray("{\\rtf1}"));
    QVERIFY(kept);
    const QByteArray planBytes = bytesOf(planFile());
    const QByteArray memoBytes = bytesOf(memoFile());

    // Shared by all calls and not refilled. In the memo rows the first save uses up the ten bytes,
    // and the second save and the remove fail at once.
    int left = accepted;
    const DeskPlanFiles::WriteBytes full = [&](int fd, const char* data, qint64 size) -> qint64 {
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        // With 10 left and a larger buffer, the first call writes 10 bytes and says so. A store
        // that took this short write for success would install a cut-off file; asking again for
        // the rest brings ENOSPC.
        const qint64 n = std::min<qint64>(size, left);
        left -= int(n);
        return DeskPlanFiles::systemWrite(fd, data, n);
    };
    int changes = 0;
    QObject::connect(&plan, &DeskPlan::stateChanged, &plan, [&] { ++changes; });
    QSignalSpy entries(&memos, &DeskMemos::entriesChanged);
    if (store == u"plan") {
        plan.setWriteBytes(full);
        QVERIFY(!plan.persist(numberedState(2)));
        QCOMPARE(plan.error(), DeskPlanMessages::save);
        // The failed state is not published either: memory still holds what the file holds, and no
        // signal is sent.
        QCOMPARE(numberOf(plan.state()), 1);
        QCOMPARE(changes, 0);
    } else {
        memos.setWriteBytes(full);
        QVERIFY(!memos.save(std::nullopt, "新的", "", std::nullopt));
        QVERIFY(!memos.save(kept->id, "改过", "", std::nullopt));
        QVERIFY(!memos.remove(kept->id));
        QCOMPARE(memos.error(), DeskMemos::saveMessage);
        QCOMPARE(memos.entries(), QList<DeskMemo>{*kept});
        QCOMPARE(entries.size(), 0);
    }
    // Both files are compared in each row, so a failure in one store must not disturb the other.
    QCOMPARE(bytesOf(planFile()), planBytes);
    QCOMPARE(bytesOf(memoFile()), memoBytes);
    QCOMPARE(temporaries(folder()), QStringList());

    // The next successful write clears the message.
    plan.setWriteBytes(DeskPlanFiles::systemWrite);
    memos.setWriteBytes(DeskPlanFiles::systemWrite);
    if (store == u"plan") {
        QVERIFY(plan.persist(numberedState(2)));
        QVERIFY(!plan.error());
        QCOMPARE(changes, 1);
    } else {
        QVERIFY(memos.remove(kept->id));
        QVERIFY(!memos.error());
        QCOMPARE(bytesOf(memoFile()), QByteArray("[]"));
    }
}

// Texts that begin with U+FEFF, which Qt's reader drops when written raw, come back unchanged.
void TestPlanStore::textsBeginningWithBom()
{
    const QString title = QStringLiteral("\uFEFF交报告");
    DeskPlanState state;
    state.items.append(DeskPlanItem(QUuid::createUuid(), title, QStringLiteral("\uFEFF")));
    // Two marks in a row, so that losing just the first one is noticed.
    state.checkpoint = SavedCheckpoint{title, QStringLiteral("\uFEFF\uFEFF"), QString()};
    std::optional<DeskMemo> memo;
    {
        DeskPlan plan(planFile());
        QVERIFY(plan.persist(state));
        // A mark also follows the line break, to show that marks inside a text are kept as well.
        memo = plan.memos().save(std::nullopt, title, QStringLiteral("\uFEFF第一行\n\uFEFF第二行"),
                                 std::nullopt);
        QVERIFY(memo);
    }
    DeskPlan plan(planFile());
    QCOMPARE(plan.state() == state, true);
    QCOMPARE(plan.state().items.first().title, title);
    QCOMPARE(plan.memos().entries(), QList<DeskMemo>{*memo});
}

void TestPlanStore::memoSaves()
{
    // An optional, so that the store can be ended and its locks released before the file is opened
    // again further down. The memos reference must not be used after the first reset.
    std::optional<DeskPlan> plan(std::in_place, planFile());
    DeskMemos& memos = plan->memos();
    QCOMPARE(memos.file(), memoFile());
    // A new memo with nothing but white space is refused, and no file is created for it.
    QVERIFY(!memos.save(std::nullopt, "  ", "\n\t", std::nullopt));
    QVERIFY(!QFile::exists(memoFile()));

    // The length is given because the data contains a zero byte, where a plain C string would end.
    // The bytes are not valid UTF-8 either, so they could not be stored as JSON text.
    const QByteArray rtf("{\\rtf1\\ansi \xe5\x96\x9d\x00\xff}", 18);
    const std::optional<DeskMemo> a = memos.save(std::nullopt, "", "a", std::nullopt);
    const std::optional<DeskMemo> b = memos.save(std::nullopt, " 计划 ", "b", rtf);
    const std::optional<DeskMemo> c = memos.save(std::nullopt, "c", "", std::nullopt);
    QVERIFY(a && b && c);
    QCOMPARE(a->title, "");
    QCOMPARE(b->title, " 计划 "); // stored as typed
    // Newest first, so the order is the reverse of the saves.
    QCOMPARE(memos.entries(), (QList<DeskMemo>{*c, *b, *a}));

    // A known memo saved blank moves to the front; an unknown one is not saved.
    const std::optional<DeskMemo> blank = memos.save(a->id, "", "", std::nullopt);
    QVERIFY(blank);
    QCOMPARE(memos.entries(), (QList<DeskMemo>{*blank, *c, *b}));
    // Read after the last accepted save, so the two refused calls that follow can be shown to
    // leave the file alone.
    const QByteArray written = bytesOf(memoFile());
    QVERIFY(!memos.save(QUuid::createUuid(), "t", "t", std::nullopt));
    QVERIFY(!memos.remove(QUuid::createUuid()));
    QCOMPARE(bytesOf(memoFile()), written);

    // Rich text as padded Base64, only where there is some.
    const QJsonArray stored = QJsonDocument::fromJson(written).array();
    QCOMPARE(stored.size(), 3);
    QVERIFY(!stored[0].toObject().contains("richText"));
    QCOMPARE(stored[2].toObject().value("richText").toString(), QString::fromLatin1(rtf.toBase64()));
    // In the file the id has no braces and upper-case digits, which toString does not give by
    // itself.
    QCOMPARE(stored[2].toObject().value("id").toString(), b->id.toString(QUuid::WithoutBraces).toUpper());

    QVERIFY(memos.remove(c->id));
    // Read back by the next start, byte for byte.
    plan.reset();
    plan.emplace(planFile());
    QCOMPARE(plan->memos().entries(), (QList<DeskMemo>{*blank, *b}));
    QCOMPARE(plan->memos().entries()[1].richText, rtf);

    // "[]" is an empty list, not a damaged file.
    plan.reset();
    // Written while no store is open, so the next start reads it as it would a file from an
    // earlier run.
    writeBytes(memoFile(), "[]");
    plan.emplace(planFile());
    QVERIFY(!plan->memos().error() && plan->memos().entries().isEmpty());
}

void TestPlanStore::memoSummary_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("preview"); // "-": none

    const QString text = QStringLiteral("a\n\n  b \r\nc");
    // The title is trimmed, and since it is not blank the first line of the text serves as the
    // preview.
    QTest::newRow("title and first line") << " Plan " << text << "Plan"
                                          << "a";
    // Without a title the first line takes its place and the preview moves on to the next line
    // that is not blank, trimmed from "  b " to "b".
    QTest::newRow("lines only") << "" << text << "a"
                                << "b";
    QTest::newRow("blank lines only") << ""
                                      << " \n\t\n"
                                      << "无标题"
                                      << "-";
    QTest::newRow("title only") << "t"
                                << ""
                                << "t"
                                << "-";
    // The text splits at U+0085, U+2028 and U+2029 as well as at line feeds. The empty piece in
    // front is skipped, leaving x as the title and y as the preview.
    QTest::newRow("unicode line breaks") << "" << QStringLiteral("\u0085 x\u2028y\u2029z\u000b") << "x"
                                         << "y";
    // A title of white space counts as none. The single line becomes the title, so no line is left
    // for a preview.
    QTest::newRow("one line") << "\n"
                              << "\tx\t"
                              << "x"
                              << "-";
}

void TestPlanStore::memoSummary()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, preview);
    const DeskMemo memo{QUuid::createUuid(), title, text, std::nullopt};
    const DeskMemo::Summary expected{expectedTitle,
                                     preview == u"-" ? std::nullopt : std::optional<QString>(preview)};
    QCOMPARE(memo.summary(), expected);
}

namespace {

void say(const QByteArray& line)
{
    // One write() without a buffer: the line reaches the test at once, a later SIGKILL cannot lose
    // it, and a short line goes into the pipe whole.
    const QByteArray bytes = line + '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size()));
}

// A first instance: holds the stores and writes numbered states on request until its input ends.
int hold(const QString& file)
{
    DeskPlan plan(file);
    // A store that could not lock or read its file starts with the message why.
    say(plan.error() ? "refused" : "locked");
    std::string line;
    while (std::getline(std::cin, line)) {
        // Skips the six characters of "write ", so "write 12" gives 12. Requests must keep this
        // form, because stoi throws on anything that is not a number.
        const int n = std::stoi(line.substr(6));
        // The memo is saved only after the plan was written, so "true" stands for both.
        const bool written = plan.persist(numberedState(n)) &&
                             plan.memos().save(std::nullopt, QString::number(n), "", std::nullopt);
        say(written ? "true" : "false");
        if (!written)
            say(plan.error().value_or(QString()).toUtf8());
    }
    return 0;
}

// A writer that goes on from the stored state's number until it is killed.
int churn(const QString& file)
{
    DeskPlan plan(file);
    if (plan.error()) {
        say("refused");
        // Distinct exit codes: 2 when the store could not be opened, 3 when a write failed.
        return 2;
    }
    int n = numberOf(plan.state());
    say("start " + QByteArray::number(n));
    for (;;) {
        // The number is printed only after persist has returned, so a number the test reads is
        // known to be stored, while the one after it may or may not be.
        if (!plan.persist(numberedState(++n)))
            return 3;
        say(QByteArray::number(n));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The helper modes are handled before Qt Test sees the arguments. Comparing with std::string
    // compares the characters, where two char pointers would compare addresses. All other command
    // lines go to qExec, so its usual options work.
    if (argc == 3 && argv[1] == std::string("--hold"))
        return hold(QFile::decodeName(argv[2]));
    if (argc == 3 && argv[1] == std::string("--churn"))
        return churn(QFile::decodeName(argv[2]));
    // Must exist before the tests, which use it to find this executable and to run the helper
    // processes.
    QCoreApplication app(argc, argv);
    TestPlanStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_planstore.moc"
