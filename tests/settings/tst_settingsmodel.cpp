// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/model/DeskPreferenceSection.h"
#include "settings/views/DeskSettingsModel.h"

#include <QSignalSpy>
#include <QtTest>

// Checks the settings model without any QML: its defaults, its replaceable callbacks, the bindings
// through which a view reads and writes one field of a cat, its change signals, and the
// conversions between enum values and their raw strings or numbers. Tests that need a model build
// their own on the stack, so no state passes between them. Setters such as setCats put state into
// the model, while a binding's set hands an edited copy to changeCat and leaves the model's list
// alone. A slot ending in _data fills the table that Qt Test feeds, row by row, to the slot of the
// same name without the suffix.
class TestSettingsModel : public QObject {
    Q_OBJECT
private slots:
    void freshModel();
    void unassignedCallbacks();
    void bindingReadsLiveProfile();
    void bindingWritesThroughChangeCat_data();
    void bindingWritesThroughChangeCat();
    void notifiesOnlyOnChange();
    void sections();
    void preferenceSections_data();
    void preferenceSections();
    void preferenceSectionFromRaw_data();
    void preferenceSectionFromRaw();
};

namespace {

// Sets id, name and size and leaves the other fields at their defaults, so tests can compare whole
// profiles. The size is taken as given, without a range check.
DeskCatProfile profile(const QUuid& id, const QString& name, double percent)
{
    DeskCatProfile p;
    p.id = id;
    p.name = name;
    p.percent = percent;
    return p;
}

// A fixed id keeps failure output the same from run to run. It must differ from
// DeskCatProfile::primaryID, because tests put both cats in one list.
const QUuid companion = QUuid::fromString(QStringLiteral("ABCDEF00-0000-4000-8000-000000000001"));

} // namespace

void TestSettingsModel::freshModel()
{
    DeskSettingsModel model;
    const DeskGlobalOptions o = model.options();
    // QCOMPARE compares doubles approximately, so 0.8 needs no exact bit match.
    QCOMPARE(o.volume, 0.8);
    QVERIFY(!o.muted);
    QVERIFY(o.hideInFullScreen);
    QVERIFY(!o.focusChime);
    QVERIFY(o.automaticWalk);
    QVERIFY(o.automaticVisits);
    QVERIFY(!o.clickThrough);
    QCOMPARE(o.idleSleep, DeskIdleSleep::thirtySeconds);
    QCOMPARE(model.catSection(), DeskCatSection::profile);
    // The selection names the main cat although the list is still empty: a selection need not
    // match an entry.
    QCOMPARE(model.selected(), DeskCatProfile::primaryID);
    QVERIFY(model.cats().isEmpty());
    QCOMPARE(model.confirmRemove(), std::nullopt);
    QCOMPARE(model.vocabularyOptions(), DeskVocabularyOptions());
    QCOMPARE(model.vocabularyOptions().roundSize, 5);
}

// Views may call any callback before the controller assigned it.
void TestSettingsModel::unassignedCallbacks()
{
    DeskSettingsModel model;
    // Calling a plain empty std::function throws std::bad_function_call. These calls must return
    // quietly, so the callback members have to tolerate being unset.
    model.changeCat(profile(companion, QStringLiteral("A"), 80));
    model.changeOptions(DeskGlobalOptions());
    model.changeVocabularyOptions(DeskVocabularyOptions());
    model.startVocabulary();
    model.checkUpdates();
    model.selectCat(companion);
    model.addCat();
    model.removeCat(companion);
    model.makeFamily();
    model.visit(companion);
    model.playFavorite(DeskToy::laser);
    model.backupBond(companion);
    model.importBond(companion);
    model.setCats({profile(companion, QStringLiteral("A"), 80)});
    // The write goes to changeCat, which is still unassigned, so the edit ends there and the name
    // stays A.
    model.binding(model.cats().first(), &DeskCatProfile::name).set(QStringLiteral("B"));
    QCOMPARE(model.cats().first().name, QStringLiteral("A"));

    QList<QUuid> selected;
    // Assigning a callable replaces the silent default, and the call below reaches it exactly
    // once.
    model.selectCat = [&selected](const QUuid& id) { selected.append(id); };
    model.selectCat(companion);
    QCOMPARE(selected, QList<QUuid>{companion});
}

void TestSettingsModel::bindingReadsLiveProfile()
{
    DeskSettingsModel model;
    const DeskCatProfile seen = profile(companion, QStringLiteral("Seen"), 80);
    model.setCats({profile(DeskCatProfile::primaryID, QStringLiteral("Main"), 100), seen});
    // Both bindings are made before the list changes, so get has to look the cat up by id at call
    // time: the name was Seen at creation and must read Live after the next setCats.
    const auto name = model.binding(seen, &DeskCatProfile::name);
    const auto percent = model.binding(seen, &DeskCatProfile::percent);

    // The controller normalised the profile since the view saw it.
    model.setCats({profile(DeskCatProfile::primaryID, QStringLiteral("Main"), 100),
                   profile(companion, QStringLiteral("Live"), 35)});
    QCOMPARE(name.get(), QStringLiteral("Live"));
    QCOMPARE(percent.get(), 35.0);

    // The cat left the list: the view's own copy answers.
    model.setCats({profile(DeskCatProfile::primaryID, QStringLiteral("Main"), 100)});
    QCOMPARE(name.get(), QStringLiteral("Seen"));
    QCOMPARE(percent.get(), 80.0);
}

void TestSettingsModel::bindingWritesThroughChangeCat_data()
{
    QTest::addColumn<bool>("present");
    // Counts the changeCat calls for one write. The test writes twice and expects calls * 2, so 2
    // with the cat in the list and 0 without it.
    QTest::addColumn<int>("calls");
    QTest::newRow("cat in the list") << true << 1;
    QTest::newRow("cat gone") << false << 0;
}

// A write sends a copy of the live profile with one field changed; the model
// itself stays as it was.
void TestSettingsModel::bindingWritesThroughChangeCat()
{
    QFETCH(bool, present);
    QFETCH(int, calls);
    DeskSettingsModel model;
    const DeskCatProfile main = profile(DeskCatProfile::primaryID, QStringLiteral("Main"), 100);
    DeskCatProfile live = profile(companion, QStringLiteral("Live"), 80);
    // Set on the live profile only. Together with the name it lets the comparisons below tell
    // whether the binding copied the live profile or the stale one.
    live.nest = DeskNest::oat;
    model.setCats(present ? QList<DeskCatProfile>{main, live} : QList<DeskCatProfile>{main});
    const QList<DeskCatProfile> before = model.cats();

    QList<DeskCatProfile> sent;
    model.changeCat = [&sent](const DeskCatProfile& p) { sent.append(p); };
    const DeskCatProfile stale = profile(companion, QStringLiteral("Stale"), 50);
    // 250 goes out as it is: the binding sets no limits and leaves them to whoever handles
    // changeCat.
    model.binding(stale, &DeskCatProfile::percent).set(250);
    model.binding(stale, &DeskCatProfile::role).set(DeskCatRole::mother);

    QCOMPARE(model.cats(), before);
    QCOMPARE(sent.size(), calls * 2);
    if (calls) {
        DeskCatProfile expected = live;
        expected.percent = 250;
        QCOMPARE(sent.at(0), expected);
        // Starts again from live, not from the first result. The model was not updated by the
        // first write, so the second copy carries 80 percent again.
        expected = live;
        expected.role = DeskCatRole::mother;
        QCOMPARE(sent.at(1), expected);
    }
}

void TestSettingsModel::notifiesOnlyOnChange()
{
    DeskSettingsModel model;
    QSignalSpy options(&model, &DeskSettingsModel::optionsChanged);
    QSignalSpy feedback(&model, &DeskSettingsModel::feedbackChanged);
    // The model already holds the defaults, so setting an equal record must emit nothing.
    model.setOptions(DeskGlobalOptions());
    QCOMPARE(options.count(), 0);
    DeskGlobalOptions muted;
    muted.muted = true;
    model.setOptions(muted);
    QCOMPARE(options.count(), 1);
    model.setFeedback(QStringLiteral("猫咪各自散开了。"));
    model.setFeedback(QStringLiteral("猫咪各自散开了。"));
    QCOMPARE(feedback.count(), 1);
}

// Raw values match exactly. Bond and Laser differ from the real values in case and find nothing,
// and 120, which is no idle delay, gives nullopt instead of the nearest choice.
void TestSettingsModel::sections()
{
    QCOMPARE(fromRaw<DeskCatSection>(QStringLiteral("bond")), DeskCatSection::bond);
    QCOMPARE(fromRaw<DeskCatSection>(QStringLiteral("Bond")), std::nullopt);
    QCOMPARE(title(DeskCatSection::profile), QStringLiteral("猫咪资料"));
    QCOMPARE(symbol(DeskCatSection::bond), QStringLiteral("heart"));
    QCOMPARE(fromRaw<DeskIdleSleep>(120), std::nullopt);
    QCOMPARE(rawValue(DeskIdleSleep::off), 0);
    QCOMPARE(fromRaw<DeskToy>(QStringLiteral("Laser")), std::nullopt);
}

void TestSettingsModel::preferenceSections_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("saves");
    const struct {
        const char* title;
        const char* symbol;
        bool saves;
    } rows[] = {
        {"桌面与鼠标", "macwindow", true}, {"活动与休息", "pawprint", true},
        {"声音", "speaker.wave.2", true},  {"AI 任务联动", "link", true},
        {"背单词", "book", true},          {"桌边道具", "lamp.desk", true},
        {"桌宠显示", "eye", false},        {"键盘陪伴", "keyboard", true},
        {"数位笔", "pencil.tip", true},    {"OBS 直播", "video", false},
        {"显示器", "display", false},      {"重新载入桌宠", "arrow.clockwise", false},
        {"关于", "info.circle", false},
    };
    int order = 0;
    for (const auto& row : rows) {
        // The title doubles as the row name. Titles need UTF-8 decoding while the symbols are
        // plain ASCII. The counter runs from 0 to 12 and becomes the index into allCases.
        QTest::newRow(row.title) << order++ << QString::fromUtf8(row.title) << QString::fromLatin1(row.symbol)
                                 << row.saves;
    }
}

// The sidebar's sections in order, with their symbols and the auto-save hint.
void TestSettingsModel::preferenceSections()
{
    QFETCH(int, order);
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    QFETCH(bool, saves);
    const QList<DeskPreferenceSection> cases = allCases<DeskPreferenceSection>();
    // Comes before cases.at(order), which needs an index inside the list. A new section changes
    // this number and needs a row in the table above.
    QCOMPARE(cases.size(), 13);
    const DeskPreferenceSection section = cases.at(order);
    QCOMPARE(rawValue(section), title);
    // The local variable from QFETCH hides the function of the same name, hence the leading
    // colons.
    QCOMPARE(::symbol(section), symbol);
    QCOMPARE(savesPreferences(section), saves);
    QCOMPARE(fromRaw<DeskPreferenceSection>(title), section);
}

void TestSettingsModel::preferenceSectionFromRaw_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("order"); // -1: none
    QTest::newRow("显示器") << QStringLiteral("显示器") << int(DeskPreferenceSection::displays);
    QTest::newRow("设置") << QStringLiteral("设置") << -1;
    QTest::newRow("empty") << QString() << -1;
    // The lookup neither trims spaces nor folds case, and the C++ name of a case is not a raw
    // value either.
    QTest::newRow("padded") << QStringLiteral(" 声音") << -1;
    QTest::newRow("ai lower case") << QStringLiteral("ai 任务联动") << -1;
    QTest::newRow("case name") << QStringLiteral("displays") << -1;
}

void TestSettingsModel::preferenceSectionFromRaw()
{
    QFETCH(QString, raw);
    QFETCH(int, order);
    const auto section = fromRaw<DeskPreferenceSection>(raw);
    QCOMPARE(section.has_value(), order >= 0);
    // An empty optional must not be dereferenced. For the rows with -1 the check above is the
    // whole test.
    if (section)
        QCOMPARE(int(*section), order);
}

// Makes a main with a QCoreApplication, so no display is needed. The moc include follows because a
// Q_OBJECT class declared in a .cpp file needs its generated code in the same translation unit.
QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
