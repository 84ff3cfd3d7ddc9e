// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model/PetMenuVocabulary.h"

#include <QtTest>

#include <limits>

namespace {

// A look the studio can save.
DeskCatSkin skin()
{
    // The local variable hides the function of the same name from here on.
    DeskCatSkin skin;
    skin.format = QStringLiteral("orvo-cat-skin");
    skin.model = QStringLiteral("orvo");
    skin.surfaceVersion = 1;
    // The id is 32 hexadecimal digits; a row further down replaces it with other text and expects
    // the look to be refused.
    skin.id = QStringLiteral("0123456789abcdef0123456789abcdef");
    skin.look = {{"fur", "black"}, {"name", "墨墨"}};
    return skin;
}

} // namespace

// Tests the words the menu and the program share: raw values of the enumerations, the table of
// performances, and commands in both directions. A command is compared through its text form,
// kind, dot, value, so one string column is enough for kinds with different value types. An empty
// string or -1 stands for a refused input.
class TestMenuVocabulary : public QObject {
    Q_OBJECT
private slots:
    void rawValues_data();
    void rawValues();
    void idleSleepRawValues();
    void performanceTable();
    void displays();
    void commandFromView_data();
    void commandFromView();
    void commandNames();
    void closesMenuFirst();
    void pageCycle();
};

// Raw values read back exactly: case-sensitive, untrimmed.
void TestMenuVocabulary::rawValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("raw");
    // The position in allCases, so the rows fix the order of the cases as well as their spelling.
    QTest::addColumn<int>("index"); // -1: none
    QTest::newRow("laser") << "toy"
                           << "laser" << 6;
    QTest::newRow("Laser") << "toy"
                           << "Laser" << -1;
    QTest::newRow("empty toy") << "toy"
                               << "" << -1;
    QTest::newRow("padded toy") << "toy"
                                << " fish" << -1;
    QTest::newRow("feather") << "toy"
                             << "feather" << 0;
    QTest::newRow("rollover") << "action"
                              << "rollover" << 3;
    QTest::newRow("Run") << "action"
                         << "Run" << -1;
    QTest::newRow("dusk") << "skin"
                          << "dusk" << 2;
    QTest::newRow("Amber") << "skin"
                           << "Amber" << -1;
}

void TestMenuVocabulary::rawValues()
{
    QFETCH(QString, type);
    QFETCH(QString, raw);
    QFETCH(int, index);
    // Stays empty when the raw value is unknown, and becomes -1 in the comparison.
    std::optional<int> found;
    // The type has to be known at compile time, so the type column picks a branch; a type other
    // than toy and action is read as a keyboard skin.
    if (type == "toy") {
        if (const auto t = fromRaw<DeskToy>(raw))
            found = allCases<DeskToy>().indexOf(*t);
    } else if (type == "action") {
        if (const auto a = fromRaw<PetAction>(raw))
            found = allCases<PetAction>().indexOf(*a);
    } else if (const auto s = fromRaw<DeskKeyboardSkin>(raw)) {
        found = allCases<DeskKeyboardSkin>().indexOf(*s);
    }
    QCOMPARE(found.value_or(-1), index);
}

void TestMenuVocabulary::idleSleepRawValues()
{
    // Numbers are not rounded to a neighbour: 120 lies between the cases for 60 and 180 and gives
    // none.
    QCOMPARE(fromRaw<DeskIdleSleep>(120), std::nullopt);
    QCOMPARE(fromRaw<DeskIdleSleep>(0), DeskIdleSleep::off);
    QCOMPARE(fromRaw<DeskIdleSleep>(180), DeskIdleSleep::threeMinutes);
    // Off has the smallest raw value, 0, but comes last in the list.
    QCOMPARE(allCases<DeskIdleSleep>().last(), DeskIdleSleep::off);
}

void TestMenuVocabulary::performanceTable()
{
    const QList<PetPerformanceGroup>& groups = orvoPerformanceGroups();
    QCOMPARE(groups.size(), 8);
    QStringList ids;
    for (const PetPerformanceGroup& group : groups) {
        for (const PetPerformance& entry : group.actions)
            ids.append(entry.id);
    }
    QCOMPARE(ids.size(), 38);
    // A set drops duplicates, so an equal size proves that the ids are unique across all groups.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 38);
    // Motion ids of the page, not commands.
    for (const char* id : {"walk", "sleep", "meow"})
        QVERIFY(ids.contains(QString::fromLatin1(id)));
}

void TestMenuVocabulary::displays()
{
    // The flag for the current display takes part in the comparison: below, the same id and name
    // with another flag are unequal.
    const PetMenuDisplay a{7, QStringLiteral("DP-1"), true};
    QVERIFY(a == (PetMenuDisplay{7, QStringLiteral("DP-1"), true}));
    QVERIFY(a != (PetMenuDisplay{7, QStringLiteral("DP-1"), false}));
}

// What a view sends: every kind with its typed value, wrong types and unknown kinds.
void TestMenuVocabulary::commandFromView_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("command"); // its text form, empty: none
    // An invalid variant, as for a call with the kind alone.
    const QVariant nothing;
    QTest::newRow("toy") << "toy" << QVariant("fish") << "toy.fish";
    QTest::newRow("toy Laser") << "toy" << QVariant("Laser") << "";
    QTest::newRow("toy empty") << "toy" << QVariant("") << "";
    // A number is not taken as the position of a case.
    QTest::newRow("toy number") << "toy" << QVariant(3) << "";
    QTest::newRow("toy missing") << "toy" << nothing << "";
    QTest::newRow("action") << "action" << QVariant("jump") << "action.jump";
    QTest::newRow("action number") << "action" << QVariant(3) << "";
    QTest::newRow("action missing") << "action" << nothing << "";
    QTest::newRow("performance") << "performance" << QVariant("profession") << "performance.profession";
    QTest::newRow("performance number") << "performance" << QVariant(1) << "";
    QTest::newRow("playHat") << "playHat" << QVariant(true) << "playHat.true";
    // Text and numbers would convert to a Boolean, so the type itself has to be checked.
    QTest::newRow("playHat text") << "playHat" << QVariant("true") << "";
    QTest::newRow("playHat number") << "playHat" << QVariant(1) << "";
    QTest::newRow("keyboard") << "keyboard" << QVariant("ice") << "keyboard.ice";
    QTest::newRow("nest") << "nest" << QVariant("lavender") << "nest.lavender";
    QTest::newRow("nest unknown") << "nest" << QVariant("straw") << "";
    QTest::newRow("startFocus") << "startFocus" << QVariant(25) << "startFocus.25";
    // Numbers from script can arrive as doubles; a whole one is accepted.
    QTest::newRow("startFocus from script") << "startFocus" << QVariant(45.0) << "startFocus.45";
    // A fraction is refused, not cut to 2.
    QTest::newRow("startFocus fraction") << "startFocus" << QVariant(2.5) << "";
    QTest::newRow("startFocus text") << "startFocus" << QVariant("25") << "";
    // A Boolean would convert to 1 minute.
    QTest::newRow("startFocus Boolean") << "startFocus" << QVariant(true) << "";
    QTest::newRow("startFocus NaN") << "startFocus" << QVariant(qQNaN()) << "";
    QTest::newRow("previewReminder") << "previewReminder" << QVariant("drink") << "previewReminder.drink";
    // Zero is a real value here, meaning off, and must not be confused with the missing value
    // further down.
    QTest::newRow("idleSleep") << "idleSleep" << QVariant(0) << "idleSleep.off";
    QTest::newRow("idleSleep 60") << "idleSleep" << QVariant(60.0) << "idleSleep.oneMinute";
    QTest::newRow("idleSleep 120") << "idleSleep" << QVariant(120) << "";
    // The view has to send seconds; the name of the case belongs to the text form.
    QTest::newRow("idleSleep name") << "idleSleep" << QVariant("off") << "";
    QTest::newRow("idleSleep text") << "idleSleep" << QVariant("60") << "";
    QTest::newRow("idleSleep missing") << "idleSleep" << nothing << "";
    // The largest 32-bit unsigned number, 2 to the 32nd less 1, which a double holds exactly.
    QTest::newRow("moveToDisplay") << "moveToDisplay" << QVariant(4294967295.0) << "moveToDisplay.4294967295";
    // One more would wrap round to display 0 in 32 bits, so the range is checked before the
    // conversion.
    QTest::newRow("moveToDisplay too large") << "moveToDisplay" << QVariant(4294967296.0) << "";
    // Unchecked, -1 would wrap to 4294967295, the id accepted above.
    QTest::newRow("moveToDisplay negative") << "moveToDisplay" << QVariant(-1) << "";
    QTest::newRow("play") << "play" << QVariant("feather") << "play.feather";
    QTest::newRow("play missing") << "play" << nothing << "";
    QTest::newRow("capture") << "capture" << QVariant("green") << "capture.green";
    QTest::newRow("capture unknown") << "capture" << QVariant("blue") << "";
    QTest::newRow("capture number") << "capture" << QVariant(1) << "";
    QTest::newRow("capture missing") << "capture" << nothing << "";
    QTest::newRow("copyAgentConfiguration")
        << "copyAgentConfiguration" << QVariant("codex") << "copyAgentConfiguration.codex";
    QTest::newRow("copyAgentConfiguration number") << "copyAgentConfiguration" << QVariant(1) << "";
    // Free text keeps its spaces at both ends.
    QTest::newRow("parkThought") << "parkThought" << QVariant("  idea ") << "parkThought.  idea ";
    QTest::newRow("parkThought missing") << "parkThought" << nothing << "";
    QTest::newRow("showCornerItem") << "showCornerItem" << QVariant("plant") << "showCornerItem.plant";
    QTest::newRow("hideCornerItem unknown") << "hideCornerItem" << QVariant("sofa") << "";
    QTest::newRow("openLink") << "openLink" << QVariant(QUrl("https://example.org/x"))
                              << "openLink.https://example.org/x";
    // Text will do as well as a URL value, as long as it has a scheme.
    QTest::newRow("openLink text") << "openLink" << QVariant("mailto:a@example.org")
                                   << "openLink.mailto:a@example.org";
    // Without a scheme there is nothing to open it with, so a relative link is refused.
    QTest::newRow("openLink relative") << "openLink" << QVariant("notes/today") << "";
    QTest::newRow("openLink number") << "openLink" << QVariant(1) << "";
    // A look travels as its encoded text, and the text form of the command must give back the same
    // characters.
    const QString file = QString::fromUtf8(skin().encoded());
    QTest::newRow("applySkin") << "applySkin" << QVariant(file) << "applySkin." + file;
    // Still a well-formed look, with the id alone changed, so the refusal comes from the check of
    // its content.
    DeskCatSkin other = skin();
    other.id = QStringLiteral("not hex");
    QTest::newRow("applySkin unsupported")
        << "applySkin" << QVariant(QString::fromUtf8(other.encoded())) << "";
    QTest::newRow("applySkin not a look") << "applySkin" << QVariant("[1]") << "";
    QTest::newRow("answerWater") << "answerWater" << QVariant(true) << "answerWater.true";
    QTest::newRow("answerWater text") << "answerWater" << QVariant("true") << "";
    QTest::newRow("walk") << "walk" << nothing << "walk";
    // A kind without a value refuses one instead of dropping it.
    QTest::newRow("pet with a value") << "pet" << QVariant("head") << "";
    // A script null counts as no value.
    QTest::newRow("quit null") << "quit" << QVariant::fromValue(nullptr) << "quit";
    QTest::newRow("walk with a value") << "walk" << QVariant("x") << "";
    QTest::newRow("unknown") << "dance" << nothing << "";
    QTest::newRow("wrong case") << "Walk" << nothing << "";
    QTest::newRow("empty kind") << "" << nothing << "";
}

void TestMenuVocabulary::commandFromView()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, command);
    const std::optional<PetMenuCommand> parsed = petMenuCommand(kind, value);
    // A refused input becomes an empty string, which is what those rows expect.
    QCOMPARE(parsed ? petMenuCommandName(*parsed) : QString(), command);
}

// Every kind has a text form that reads back to the same command; malformed names give none.
void TestMenuVocabulary::commandNames()
{
    const QStringList kinds = petMenuCommandKinds();
    // The kinds with a value come first, petMenuValueKinds of them, and the plain ones follow; the
    // mid() calls here and in closesMenuFirst depend on that order.
    QCOMPARE(kinds.size(), 63);
    QCOMPARE(kinds.first(), "toy");
    QCOMPARE(kinds.last(), "quit");
    // One example for each kind with a value. The thought and the link contain dots of their own,
    // so a name may be split at its first dot and nowhere else.
    const QStringList valued{"toy.yarn",
                             "action.sit",
                             "performance.lieDown",
                             "playHat.false",
                             "keyboard.amber",
                             "nest.none",
                             "startFocus.5",
                             "previewReminder.takeNote",
                             "idleSleep.threeMinutes",
                             "moveToDisplay.0",
                             "play.mouse",
                             "capture.transparent",
                             "copyAgentConfiguration.claude",
                             "parkThought.买猫粮. 再说",
                             "showCornerItem.lamp",
                             "hideCornerItem.aquarium",
                             "openLink.https://example.org/a.b?c=1",
                             "applySkin." + QString::fromUtf8(skin().encoded()),
                             "answerWater.false"};
    // A new kind with a value fails here until it gets an example.
    QCOMPARE(valued.size(), petMenuValueKinds);
    // A plain kind is its own text form, so the rest of the list can be used as it is.
    QStringList names = valued + kinds.mid(petMenuValueKinds);
    for (const QString& name : names) {
        const std::optional<PetMenuCommand> command = petMenuCommandFromName(name);
        QVERIFY2(command, qPrintable(name));
        QCOMPARE(petMenuCommandName(*command), name);
        // The part before the first dot.
        QCOMPARE(petMenuCommandKind(*command), name.section(u'.', 0, 0));
    }
    // Spellings that would not read back the same are refused: "startFocus.05" would come back as
    // "startFocus.5". Idle sleep is "off" in a name, so its raw 0 is wrong here though right from
    // a view.
    for (const char* bad :
         {"toy", "toy.", "toy.Fish", "walk.", "walk.1", "startFocus.+5", "startFocus.05", "idleSleep.0",
          "moveToDisplay.-1", "playHat.1", "answerWater.yes", "tab.keyboard", ""})
        QVERIFY2(!petMenuCommandFromName(QString::fromLatin1(bad)), bad);
}

void TestMenuVocabulary::closesMenuFirst()
{
    QStringList closing;
    for (const QString& kind : petMenuCommandKinds().mid(petMenuValueKinds)) {
        // The leading colons are needed: inside this class the bare name means the test slot. The
        // dereference relies on each plain kind giving a command without a value.
        if (::closesMenuFirst(*petMenuCommand(kind)))
            closing.append(kind);
    }
    // Compared as a list, in the order of the kinds, so a plain kind that joins or leaves the
    // group shows up.
    QCOMPARE(closing, (QStringList{"desktopPreferences", "appearance", "controlCenter", "today",
                                   "waterSettings", "memos", "vocabulary", "thought", "focusCenter",
                                   "settings", "agentSettings", "quit"}));
    QVERIFY(!::closesMenuFirst(PetCommand::Toy{DeskToy::bell}));
}

void TestMenuVocabulary::pageCycle()
{
    // The pages form a ring: settings is the last, toys the first, and a step past either end
    // wraps round.
    QCOMPARE(cycledPage(PetMenuPage::settings, 1), PetMenuPage::toys);
    QCOMPARE(cycledPage(PetMenuPage::toys, -1), PetMenuPage::settings);
    QCOMPARE(cycledPage(PetMenuPage::keyboard, 1), PetMenuPage::actions);
    QCOMPARE(menuPageNamed("focus"), PetMenuPage::focus);
    // The title shown to the user is not the page's name.
    QCOMPARE(menuPageNamed("专注"), std::nullopt);
}

QTEST_GUILESS_MAIN(TestMenuVocabulary)
#include "tst_menuvocabulary.moc"
