// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities/model/DeskToy.h"
#include "center/views/DeskCenterState.h"
#include "settings/views/DeskAgentLinkRows.h"
#include "settings/views/DeskSettingsFace.h"
#include "support/QmlHarness.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using DeskMoments = QMap<QString, QDateTime>;
// Lets QVariant hold the type, which QTest::addColumn and QFETCH need for the expected column of
// the vocabulary test.
Q_DECLARE_METATYPE(DeskVocabularyOptions)

namespace {

// The one scene behind the tests that look at items. Its size matches the one init passes to load,
// its face and center are filled in by init, and the id view is the name that the expressions in
// controlToggle refer to.
const QByteArray kScene = R"(
    import QtQuick
    import Mewlin
    DeskSettingsView { id: view; width: 900; height: 640 }
)";

// Index 0 is the main cat with its fixed id. Other indexes get a fresh random id on each call, so
// two calls of cat(1) make two different cats that are both named 猫1. Keep the returned profile
// when its id matters later.
DeskCatProfile cat(int n)
{
    DeskCatProfile p;
    p.id = n == 0 ? DeskCatProfile::primaryID : QUuid::createUuid();
    p.name = QStringLiteral("猫%1").arg(n);
    return p;
}

// One screen as an entry of the list given to setDisplays. The id goes in as a 64-bit number, and
// the displays test reads it back from the request with toLongLong.
QVariantMap display(qint64 id, const QString& name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("current"), false}};
}

} // namespace

// Drives the real settings QML with clicks, keys and input method events, and checks both what it
// shows and what it asks for. A click travels from the item through the face to a model callback,
// or to a signal of the center's switches. The test plays the controller: it records the request,
// publishes an answer and reads the item again. Most checks therefore come in pairs, one before
// and one after publishing. Qt Test calls init and cleanup around each test and each data row, so
// every row starts from a fresh model, face, center and scene.
class TestSettingsView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sidebar_data();
    void sidebar();
    void optionSwitches_data();
    void optionSwitches();
    void unassignedCallbacks();
    void volumeReadout_data();
    void volumeReadout();
    void idleSleepPicker();
    void controlToggle();
    void centerSwitches_data();
    void centerSwitches();
    void displays_data();
    void displays();
    void capture();
    void addCatButton_data();
    void addCatButton();
    void catListDiffsById();
    void selectedCatHasNoFallback();
    void rowClick();
    void familyBuilder_data();
    void familyBuilder();
    void sectionPicker_data();
    void sectionPicker();
    void removal_data();
    void removal();
    void nickname_data();
    void nickname();
    void sizeSlider();
    void bondPage_data();
    void bondPage();
    void momentDates();
    void vocabularyControls_data();
    void vocabularyControls();
    void scopeInReviewOnly();
    void keyboardSkin_data();
    void keyboardSkin();
    void keyboardFollowing_data();
    void keyboardFollowing();
    void typingReadout();
    void about_data();
    void about();
    void agentRows_data();
    void agentRows();
    void agentLink_data();
    void agentLink();
    void agentLinkChangedMeanwhile();

private:
    void open(const QString& section);
    // The cat pages over `count` cats, the controller's part as the profile binding expects it.
    void openCats(int count);
    QVariant evaluate(const QString& expression);

    // The face holds a raw pointer to the model, and the scene reads the face and the center.
    // Members are destroyed in reverse order of declaration, so this order also takes the scene
    // down first and the model last.
    std::unique_ptr<DeskSettingsModel> model_;
    std::unique_ptr<DeskSettingsFace> face_;
    std::unique_ptr<DeskCenterState> center_;
    std::unique_ptr<QmlHarness> harness_;
    // Records in the order the view sent them, taken before init's handler clamps the volume.
    QList<DeskGlobalOptions> sent_;
    QList<DeskVocabularyOptions> study_;
    // A private HOME and resource folder for the link card.
    std::unique_ptr<QTemporaryDir> home_;
    // Both variables are read when the fixture is constructed, before a test can replace them, and
    // cleanup puts these values back.
    QByteArray userHome_ = qgetenv("HOME");
    QByteArray resources_ = qgetenv("MEWLIN_RESOURCES");
    void useClients(const QByteArray& list);
    // Picks entry `index` of the pop-up picker `picker`.
    bool choose(const QString& picker, int index);
};

// The handlers are assigned before the scene exists, so no control can send into an unset
// callback. The scene has to be loaded before root() can take the face and the center as
// properties, and settle lets the bindings on them run before a test looks at an item.
void TestSettingsView::init()
{
    model_ = std::make_unique<DeskSettingsModel>();
    face_ = std::make_unique<DeskSettingsFace>(model_.get());
    center_ = std::make_unique<DeskCenterState>();
    sent_.clear();
    study_.clear();
    // Unlike changeOptions below, this records and publishes nothing. The vocabulary tests can
    // thus see that a control keeps its old value until they call setVocabularyOptions themselves.
    model_->changeVocabularyOptions = [this](const DeskVocabularyOptions& options) {
        study_.append(options);
    };
    // The controller's part: apply the record, clamping the volume, and publish it.
    model_->changeOptions = [this](const DeskGlobalOptions& options) {
        // Recorded before the clamp, so a test sees what the control asked for: a request of 1.2
        // stays 1.2 in sent_ and is published as 1.0.
        sent_.append(options);
        DeskGlobalOptions applied = options;
        applied.volume = std::clamp(applied.volume, 0.0, 1.0);
        model_->setOptions(applied);
    };
    harness_ = std::make_unique<QmlHarness>();
    QVERIFY(harness_->load(kScene, QSize(900, 640)));
    harness_->root()->setProperty("face", QVariant::fromValue(face_.get()));
    harness_->root()->setProperty("center", QVariant::fromValue(static_cast<QObject*>(center_->switches())));
    harness_->settle();
}

void TestSettingsView::cleanup()
{
    // home_ is set by useClients, the one place that replaces the environment. The variables go
    // back before the folder is deleted, so HOME does not name a removed folder in between.
    if (home_) {
        qputenv("MEWLIN_RESOURCES", resources_);
        qputenv("HOME", userHome_);
        home_.reset();
    }
    // The scene goes first because its items still read the face and the center, and the model
    // goes last because the face points to it. A test may have dropped the model already;
    // resetting an empty pointer does nothing.
    harness_.reset();
    face_.reset();
    center_.reset();
    model_.reset();
}

// Goes straight to a section by its title through the root's property, past the sidebar. Without
// settle the caller might look for items of a pane that is not built yet.
void TestSettingsView::open(const QString& section)
{
    harness_->root()->setProperty("preference", section);
    harness_->settle();
}

// Runs a JavaScript expression in the root's context, so ids of the scene such as view resolve. An
// error is logged as a warning and yields an invalid variant, which toInt reads as 0.
QVariant TestSettingsView::evaluate(const QString& expression)
{
    QQmlExpression e(qmlContext(harness_->root()), harness_->root(), expression);
    const QVariant result = e.evaluate();
    if (e.hasError())
        qWarning() << e.error();
    return result;
}

void TestSettingsView::sidebar_data()
{
    // The position in the sidebar, counted from 0. It must follow the order of the sections, so 12
    // is 关于, the last of the thirteen.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("autoSave");
    QTest::newRow("desktop") << 0 << QStringLiteral("桌面与鼠标") << true;
    QTest::newRow("vocabulary") << 4 << QStringLiteral("背单词") << true;
    QTest::newRow("pet display") << 6 << QStringLiteral("桌宠显示") << false;
    QTest::newRow("tablet") << 8 << QStringLiteral("数位笔") << true;
    QTest::newRow("displays") << 10 << QStringLiteral("显示器") << false;
    QTest::newRow("about") << 12 << QStringLiteral("关于") << false;
}

// A sidebar row shows its section under a heading, with the hint where the section saves at once.
void TestSettingsView::sidebar()
{
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(bool, autoSave);
    QCOMPARE(harness_->item(QStringLiteral("preferenceSidebar"))->width(), 184.0);
    QCOMPARE(harness_->text(QStringLiteral("sidebarHeading")), QStringLiteral("设置"));
    // init chooses no section, so this checks that the view opens on the first one.
    QVERIFY(harness_->selected(QStringLiteral("section0")));
    QVERIFY(harness_->click(QStringLiteral("section%1").arg(row)));
    harness_->settle();
    QCOMPARE(harness_->text(QStringLiteral("paneHeading")), title);
    QCOMPARE(harness_->visible(QStringLiteral("autoSaveHint")), autoSave);
    QVERIFY(harness_->selected(QStringLiteral("section%1").arg(row)));
    QCOMPARE(harness_->item(QStringLiteral("section12"))->property("text").toString(),
             QStringLiteral("关于"));
    // Pressing it again keeps the same pane.
    QQuickItem* pane = harness_->item(QStringLiteral("pane"));
    QVERIFY(harness_->click(QStringLiteral("section%1").arg(row)));
    harness_->settle();
    // Compares addresses, not looks: the same pointer means the pane was kept and not built a
    // second time.
    QCOMPARE(harness_->item(QStringLiteral("pane")), pane);
    QVERIFY(pane->width() > 640);
}

void TestSettingsView::optionSwitches_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("row");
    // The option that the switch changes. It equals the row's name except for sound, whose switch
    // is on while muted is false.
    QTest::addColumn<QString>("field");
    QTest::newRow("full screen") << QStringLiteral("桌面与鼠标") << QStringLiteral("hideInFullScreen")
                                 << QStringLiteral("hideInFullScreen");
    QTest::newRow("click-through") << QStringLiteral("桌面与鼠标") << QStringLiteral("clickThrough")
                                   << QStringLiteral("clickThrough");
    QTest::newRow("walks") << QStringLiteral("活动与休息") << QStringLiteral("automaticWalk")
                           << QStringLiteral("automaticWalk");
    QTest::newRow("visits") << QStringLiteral("活动与休息") << QStringLiteral("automaticVisits")
                            << QStringLiteral("automaticVisits");
    QTest::newRow("sound, inverted") << QStringLiteral("声音") << QStringLiteral("sound")
                                     << QStringLiteral("muted");
    QTest::newRow("chime") << QStringLiteral("声音") << QStringLiteral("focusChime")
                           << QStringLiteral("focusChime");
}

// A switch sends a copy of the options with its one field flipped and shows the published value.
void TestSettingsView::optionSwitches()
{
    QFETCH(QString, section);
    QFETCH(QString, row);
    QFETCH(QString, field);
    open(section);
    const QString name = row + QStringLiteral("Switch");
    // Read before the click, because the handler in init publishes at once and the switch then
    // shows the new value.
    const bool shown = harness_->item(name)->property("on").toBool();
    const DeskGlobalOptions before = model_->options();
    QVERIFY(harness_->click(name));
    QCOMPARE(sent_.size(), 1);
    DeskGlobalOptions expected = before;
    // flags and fields run in parallel: the position of the name in fields picks the bool of
    // expected to flip. A new row in the table needs an entry at the same place in both, since a
    // name that is not found gives -1, which is no valid index here.
    bool* flags[] = {&expected.hideInFullScreen, &expected.clickThrough, &expected.automaticWalk,
                     &expected.automaticVisits,  &expected.muted,        &expected.focusChime};
    const QStringList fields{
        QStringLiteral("hideInFullScreen"), QStringLiteral("clickThrough"), QStringLiteral("automaticWalk"),
        QStringLiteral("automaticVisits"),  QStringLiteral("muted"),        QStringLiteral("focusChime")};
    bool* flag = flags[fields.indexOf(field)];
    // A switch shows its option directly, except sound, which shows the opposite: with muted false
    // it is on. The flip that follows turns expected into the one record the click has to send,
    // with the other fields untouched.
    QCOMPARE(shown, field == u"muted" ? !*flag : *flag);
    *flag = !*flag;
    QCOMPARE(sent_.first(), expected);
    QCOMPARE(harness_->item(name)->property("on").toBool(), !shown);
    // The accessible name is the title alone.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(harness_->item(name));
    QVERIFY(accessible);
    QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
    // The full stop would appear if the row's explaining sentence had been joined to its title.
    QVERIFY(!accessible->text(QAccessible::Name).contains(u'。'));
}

// Before the controller assigned the callback, a control does not change.
void TestSettingsView::unassignedCallbacks()
{
    // An empty callable in place of init's handler has to make the member count as unassigned
    // again, so that the click below neither throws nor changes anything.
    model_->changeOptions = std::function<void(const DeskGlobalOptions&)>();
    open(QStringLiteral("桌面与鼠标"));
    QVERIFY(harness_->click(QStringLiteral("clickThroughSwitch")));
    QVERIFY(!harness_->item(QStringLiteral("clickThroughSwitch"))->property("on").toBool());
    QCOMPARE(model_->options(), DeskGlobalOptions());
    open(QStringLiteral("数位笔"));
    QVERIFY(harness_->click(QStringLiteral("tabletFollowingSwitch")));
    // Tablet following starts on. The click only raises a request, and nobody answers it here, so
    // the switch stays on.
    QVERIFY(harness_->item(QStringLiteral("tabletFollowingSwitch"))->property("on").toBool());
    // The model gone: the face reads neutral and sends nothing.
    model_.reset();
    // The face outlives its model here. Its methods have to notice that the model is gone instead
    // of following the old pointer.
    face_->setOption(QStringLiteral("muted"), true);
    face_->addCat();
    QCOMPARE(face_->cats()->count(), 0);
    QVERIFY(sent_.isEmpty());
}

void TestSettingsView::volumeReadout_data()
{
    // volume is what the model publishes, readout is the text beside the slider and shown is the
    // slider's own value. The last two can differ in precision.
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<double>("shown");
    QTest::newRow("0") << 0.0 << false << QStringLiteral("0%") << 0.0;
    // 12.5 percent is rounded up to 13 in the text, while the slider keeps the exact 0.125.
    QTest::newRow("0.125 rounds up") << 0.125 << false << QStringLiteral("13%") << 0.125;
    QTest::newRow("0.8") << 0.8 << false << QStringLiteral("80%") << 0.8;
    QTest::newRow("1") << 1.0 << false << QStringLiteral("100%") << 1.0;
    // The test publishes this with setOptions, past the clamp in init's handler, so the view
    // itself has to bring it into range: 5 shows as 1, and -1 below shows as 0.
    QTest::newRow("hand-edited 5") << 5.0 << false << QStringLiteral("100%") << 1.0;
    QTest::newRow("hand-edited -1") << -1.0 << false << QStringLiteral("0%") << 0.0;
    // Comparisons with NaN are false, so a plain clamp lets it through. The view has to show 0.8
    // instead, which is also the default volume.
    QTest::newRow("not a number") << qQNaN() << false << QStringLiteral("80%") << 0.8;
    QTest::newRow("muted keeps it") << 0.5 << true << QStringLiteral("50%") << 0.5;
}

void TestSettingsView::volumeReadout()
{
    QFETCH(double, volume);
    QFETCH(bool, muted);
    QFETCH(QString, readout);
    QFETCH(double, shown);
    DeskGlobalOptions options;
    options.volume = volume;
    options.muted = muted;
    model_->setOptions(options);
    open(QStringLiteral("声音"));
    QCOMPARE(harness_->text(QStringLiteral("volumeReadout")), readout);
    QCOMPARE(harness_->item(QStringLiteral("volumeSlider"))->property("value").toDouble(), shown);
    QCOMPARE(harness_->enabled(QStringLiteral("volumeSlider")), !muted);
    QCOMPARE(harness_->item(QStringLiteral("soundSwitch"))->property("on").toBool(), !muted);
    QVERIFY(harness_->item(QStringLiteral("volumeSlider"))->width() <= 218);
    // Shown only: nothing is written back.
    QVERIFY(sent_.isEmpty());
    if (muted) {
        // A press near the left end would ask for a volume near 0 if the slider were enabled.
        // While muted it must send nothing, which keeps the stored volume for later.
        QVERIFY(harness_->click(QStringLiteral("volumeSlider"), QPointF(2, 11)));
        QVERIFY(sent_.isEmpty());
    } else {
        // A press in the middle sends about half, which the readout follows.
        QVERIFY(harness_->click(QStringLiteral("volumeSlider")));
        QVERIFY(!sent_.isEmpty());
        // A press maps to a value only roughly, hence the tolerance. The last record counts,
        // because one press may send more than one. The readout is then derived from that record,
        // so 0.52 would have to read 52%.
        QVERIFY(qAbs(sent_.last().volume - 0.5) < 0.05);
        QCOMPARE(harness_->text(QStringLiteral("volumeReadout")),
                 QString::number(qRound(sent_.last().volume * 100)) + u'%');
    }
}

void TestSettingsView::idleSleepPicker()
{
    open(QStringLiteral("活动与休息"));
    QCOMPARE(harness_->item(QStringLiteral("idleSleepPicker"))->property("displayText").toString(),
             QStringLiteral("30 秒"));
    QVERIFY(harness_->click(QStringLiteral("idleSleepPicker")));
    // The pop-up may need some time to open, so this keeps the event loop running and looks again
    // until the entry shows or the wait times out.
    QTRY_VERIFY(harness_->visible(QStringLiteral("pickerOption3")));
    QVERIFY(harness_->click(QStringLiteral("pickerOption3")));
    QCOMPARE(sent_.size(), 1);
    // Options count from 0, so pickerOption3 is the fourth entry, 关闭.
    QCOMPARE(sent_.first().idleSleep, DeskIdleSleep::off);
    QCOMPARE(harness_->item(QStringLiteral("idleSleepPicker"))->property("displayText").toString(),
             QStringLiteral("关闭"));
    // A stored delay that is no choice shows the default.
    DeskGlobalOptions odd;
    // The cast makes a delay that matches no case. Setting it through the model takes the place of
    // a record read from storage, and the picker has to fall back to the text of the default.
    odd.idleSleep = DeskIdleSleep(42);
    model_->setOptions(odd);
    QCOMPARE(harness_->item(QStringLiteral("idleSleepPicker"))->property("displayText").toString(),
             QStringLiteral("30 秒"));
}

// Calls the view's helper directly with a getter that returns true, an action that counts its
// runs, and the wanted value. Wanting true, which is already there, runs the action 0 times;
// wanting false runs it once. The action is a toggle, so running it without need would turn the
// setting the wrong way.
void TestSettingsView::controlToggle()
{
    QCOMPARE(
        evaluate(QStringLiteral("(function() { let n = 0; view.controlToggle(() => true, () => n++, true); "
                                "return n })()"))
            .toInt(),
        0);
    QCOMPARE(
        evaluate(QStringLiteral("(function() { let n = 0; view.controlToggle(() => true, () => n++, false); "
                                "return n })()"))
            .toInt(),
        1);
}

void TestSettingsView::centerSwitches_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("row");
    // The state before any click, with nothing mirrored yet: login starts off and the other three
    // start on.
    QTest::addColumn<bool>("shown");
    QTest::newRow("desk props") << QStringLiteral("桌边道具") << QStringLiteral("showsWorkProps") << true;
    QTest::newRow("pet shown") << QStringLiteral("桌宠显示") << QStringLiteral("petShown") << true;
    QTest::newRow("tablet") << QStringLiteral("数位笔") << QStringLiteral("tabletFollowing") << true;
    QTest::newRow("login") << QStringLiteral("桌面与鼠标") << QStringLiteral("startAtLogin") << false;
}

// A desk switch asks the control window once and shows what the controller mirrors back.
void TestSettingsView::centerSwitches()
{
    QFETCH(QString, section);
    QFETCH(QString, row);
    QFETCH(bool, shown);
    // The four rows share three signals. Desk props and the tablet have their own, while showing
    // the pet and starting at login both use petRequested and differ in the command name.
    QSignalSpy pet(center_->switches(), &DeskCenterSwitches::petRequested);
    QSignalSpy tablet(center_->switches(), &DeskCenterSwitches::tabletToggleRequested);
    QSignalSpy props(center_->switches(), &DeskCenterSwitches::workPropsToggleRequested);
    open(section);
    const QString name = row + QStringLiteral("Switch");
    QCOMPARE(harness_->item(name)->property("on").toBool(), shown);
    QVERIFY(harness_->click(name));
    // A sum of 1 proves two things at once: the right control asked exactly once, and no other
    // signal fired with it.
    QCOMPARE(pet.count() + tablet.count() + props.count(), 1);
    if (row == u"petShown")
        QCOMPARE(pet.first().first().toString(), QStringLiteral("hide"));
    if (row == u"startAtLogin")
        QCOMPARE(pet.first().first().toString(), QStringLiteral("toggleLogin"));
    // Not mirrored yet: still the old value.
    QCOMPARE(harness_->item(name)->property("on").toBool(), shown);
    // All four states are published at once, so the same lines serve each row. Each value is the
    // opposite of the initial one; setPetHidden(true) turns petShown off because the switch shows
    // the reverse of the state.
    center_->switches()->setPetHidden(true);
    center_->switches()->setTabletFollowing(false);
    center_->switches()->setShowsWorkProps(false);
    center_->switches()->setLoginRegistered(true);
    QCOMPARE(harness_->item(name)->property("on").toBool(), !shown);
}

void TestSettingsView::displays_data()
{
    QTest::addColumn<int>("count");
    // addRow formats the row name as printf does. The counts 0 to 3 cover no screen, one screen,
    // the smallest real choice and one more.
    for (int n = 0; n <= 3; ++n)
        QTest::addRow("%d", n) << n;
}

void TestSettingsView::displays()
{
    QFETCH(int, count);
    QVariantList list;
    // Ids start at 7, so confusing a row index with a display id shows up: row 1 has id 8. The
    // second name holds markup, a line break and 500 further characters, and must come through
    // unchanged in the accessible name.
    for (int n = 0; n < count; ++n)
        list.append(display(7 + n, n == 1 ? QStringLiteral("<b>DP-1</b>\n") + QString(500, u'x')
                                          : QStringLiteral("HDMI-%1").arg(n)));
    center_->switches()->setDisplays(list);
    QSignalSpy pet(center_->switches(), &DeskCenterSwitches::petRequested);
    open(QStringLiteral("显示器"));
    // Moving the pet needs a second screen. With 0 or 1 screens the note stands alone, and with 2
    // or 3 there is one row for each screen and no note.
    QCOMPARE(harness_->visible(QStringLiteral("displaysNote")), count < 2);
    for (int n = 0; n < 3; ++n) {
        const bool row = count >= 2 && n < count;
        QCOMPARE(harness_->item(QStringLiteral("display%1").arg(n)) != nullptr, row);
        if (!row)
            continue;
        const QString name = list.at(n).toMap().value(QStringLiteral("name")).toString();
        QQuickItem* button = harness_->item(QStringLiteral("display%1Button").arg(n));
        QCOMPARE(button->property("text").toString(), QStringLiteral("移到此屏幕"));
        // A separator belongs above a row, so the first row has none.
        QCOMPARE(harness_->visible(QStringLiteral("displaySeparator%1").arg(n)), n > 0);
        QVERIFY(harness_->click(QStringLiteral("display%1Button").arg(n)));
        QCOMPARE(pet.last().at(0).toString(), QStringLiteral("moveToDisplay"));
        // Requests pile up in the spy over the loop, so the last one belongs to this row: row 2
        // must ask for display 9.
        QCOMPARE(pet.last().at(1).toLongLong(), 7 + n);
        // The query can return null for an item without an accessible interface. Turning that into
        // an empty string makes the comparison fail with a message instead of crashing the run.
        QCOMPARE(QAccessible::queryAccessibleInterface(button)
                     ? QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name)
                     : QString(),
                 QStringLiteral("移到") + name);
    }
}

void TestSettingsView::capture()
{
    QSignalSpy capture(center_->switches(), &DeskCenterSwitches::captureRequested);
    open(QStringLiteral("OBS 直播"));
    QVERIFY(!harness_->visible(QStringLiteral("autoSaveHint")));
    QVERIFY(harness_->click(QStringLiteral("captureTransparent")));
    QVERIFY(harness_->click(QStringLiteral("captureGreen")));
    QVERIFY(harness_->click(QStringLiteral("captureClose")));
    QCOMPARE(capture.count(), 3);
    QCOMPARE(capture.at(0).first().toString(), QStringLiteral("transparent"));
    QCOMPARE(capture.at(1).first().toString(), QStringLiteral("green"));
    QCOMPARE(capture.at(2).first().toString(), QString());

    // The browser source: started at any time; stopped and made the only place of the cat while it serves.
    QSignalSpy pet(center_->switches(), &DeskCenterSwitches::petRequested);
    // Both controls act on a running broadcast, so they are off until the first setBroadcast
    // below. Copying the address works before that.
    QVERIFY(!harness_->enabled(QStringLiteral("stopBroadcast")));
    QVERIFY(!harness_->enabled(QStringLiteral("broadcastOnlySwitch")));
    QVERIFY(harness_->click(QStringLiteral("copyBroadcastURL")));
    // The first argument says that the source is serving, which enables the switch and the stop
    // button. The second says that it is the cat's only place, and the switch follows that value
    // after it has been mirrored.
    center_->switches()->setBroadcast(true, false);
    QVERIFY(harness_->click(QStringLiteral("broadcastOnlySwitch")));
    center_->switches()->setBroadcast(true, true);
    QVERIFY(harness_->item(QStringLiteral("broadcastOnlySwitch"))->property("on").toBool());
    QVERIFY(harness_->click(QStringLiteral("stopBroadcast")));
    QStringList sent;
    // std::as_const keeps the range-based loop from detaching the shared list of recorded signals.
    for (const QList<QVariant>& request : std::as_const(pet))
        sent.append(request.first().toString());
    QCOMPARE(sent, (QStringList{"copyBroadcastURL", "toggleBroadcastOnly", "stopBroadcast"}));
}

void TestSettingsView::addCatButton_data()
{
    QTest::addColumn<int>("cats");
    QTest::addColumn<bool>("enabled");
    // The list holds at most five cats: with 4 there is room for one more, with 5 there is none.
    QTest::newRow("4") << 4 << true;
    QTest::newRow("5") << 5 << false;
}

void TestSettingsView::addCatButton()
{
    QFETCH(int, cats);
    QFETCH(bool, enabled);
    DeskCatList list;
    for (int n = 0; n < cats; ++n)
        list.append(cat(n));
    model_->setCats(list);
    int added = 0;
    model_->addCat = [&added] { ++added; };
    harness_->root()->setProperty("managesCats", true);
    harness_->settle();
    QCOMPARE(harness_->enabled(QStringLiteral("addCatButton")), enabled);
    QCOMPARE(harness_->item(QStringLiteral("addCatButton"))->property("text").toString(),
             QStringLiteral("添加猫咪"));
    // The result is left unchecked on purpose of the table: with 5 cats the button is off and the
    // click cannot go through. The counter below decides both cases.
    harness_->click(QStringLiteral("addCatButton"));
    QCOMPARE(added, enabled ? 1 : 0);
    // Calls the face past the button, so the limit has to hold there too. With 4 cats the second
    // request is accepted as well, because this addCat only counts and the model still lists 4.
    face_->addCat();
    QCOMPARE(added, enabled ? 2 : 0);
}

// Rows move, appear and leave by cat id; a changed cat updates its row in place.
void TestSettingsView::catListDiffsById()
{
    DeskCatListModel* cats = face_->cats();
    // The ids are random, so the profiles are kept here; the second setCats has to name the same
    // cats again for the rows to match.
    const DeskCatList first{cat(0), cat(1), cat(2)};
    model_->setCats(first);
    QCOMPARE(cats->count(), 3);
    QSignalSpy reset(cats, &QAbstractItemModel::modelReset);
    QSignalSpy removed(cats, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(cats, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(cats, &QAbstractItemModel::dataChanged);
    DeskCatProfile renamed = first.at(2);
    renamed.name = QStringLiteral("新名字");
    const DeskCatProfile added = cat(3);
    // Cat 1 leaves, cat 2 returns under a new name and cat 3 arrives. Removing row 1 already
    // brings cat 2 to its new place, so one removal, one insertion and one data change are enough.
    // A reset would make a view build all its rows anew.
    model_->setCats({first.at(0), renamed, added});
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(cats->count(), 3);
    // The signal counts alone could be right with wrong contents, so each row is compared with the
    // model's own list.
    for (int row = 0; row < 3; ++row) {
        const DeskCatProfile& expected = model_->cats().at(row);
        QCOMPARE(cats->data(cats->index(row), DeskCatListModel::IdRole).toString(), uuidString(expected.id));
        QCOMPARE(cats->data(cats->index(row), DeskCatListModel::NameRole).toString(), expected.name);
    }
    // A field edit goes through the binding to changeCat with the live profile.
    QList<DeskCatProfile> edits;
    model_->changeCat = [&edits](const DeskCatProfile& p) { edits.append(p); };
    // Of these three edits one may go out. The second names an id that is not in the list, and the
    // third gives a role that does not exist; both must be dropped before changeCat.
    face_->setCatField(uuidString(renamed.id), QStringLiteral("percent"), 150);
    face_->setCatField(uuidString(QUuid::createUuid()), QStringLiteral("percent"), 150);
    face_->setCatField(uuidString(renamed.id), QStringLiteral("role"), QStringLiteral("queen"));
    QCOMPARE(edits.size(), 1);
    // The new name shows that the edit was built on the live profile. The list still says 100
    // percent at the end, because this changeCat records and does not publish.
    QCOMPARE(edits.first().name, QStringLiteral("新名字"));
    QCOMPARE(edits.first().percent, 150.0);
    QCOMPARE(model_->cats().at(1).percent, 100.0);
}

// Fills the model and plays the controller for the cat pages. changeCat finds the stored cat by
// id, replaces it, limits size and name, and publishes the whole list; an edit for an id that is
// not listed changes no cat. selectCat moves the selection and clears both feedback texts, so a
// message about one cat does not stay beside the next. A test that needs other behaviour assigns
// its own callback after this call.
void TestSettingsView::openCats(int count)
{
    DeskCatList list;
    for (int n = 0; n < count; ++n)
        list.append(cat(n));
    model_->setCats(list);
    model_->changeCat = [this](const DeskCatProfile& edited) {
        DeskCatList cats = model_->cats();
        for (DeskCatProfile& stored : cats) {
            if (stored.id != edited.id)
                continue;
            stored = edited;
            // Clamped first and rounded after, so the page gets whole percents back. The slider
            // test relies on this at both limits, 35 and 200.
            stored.percent = std::round(DeskCatProfile::clampSize(edited.percent));
            // The cut counts characters as a reader sees them, not UTF-16 units; the nickname rows
            // show the difference.
            stored.name = firstCharacters(edited.name, DeskCatProfile::nameLimit);
        }
        model_->setCats(cats);
    };
    model_->selectCat = [this](const QUuid& id) {
        model_->setSelected(id);
        model_->setFeedback(QString());
        model_->setBondFeedback(QString());
    };
    // Brings up the cat pages, and settle lets their rows and fields be built before the test
    // looks for them.
    harness_->root()->setProperty("managesCats", true);
    harness_->settle();
}

// The detail column shows the selected cat only; a selection naming no cat shows no page and no row
// selected.
void TestSettingsView::selectedCatHasNoFallback()
{
    openCats(2);
    QCOMPARE(harness_->text(QStringLiteral("catCount")), QStringLiteral("2/5"));
    // Nothing was clicked yet: the selection starts at the primary id, which is the id that cat(0)
    // has.
    QVERIFY(harness_->selected(QStringLiteral("catRow0")));
    QCOMPARE(harness_->text(QStringLiteral("catHeading")), QStringLiteral("猫0"));
    QVERIFY(!harness_->visible(QStringLiteral("removalCard")));
    // A fresh random id matches no cat in the list, as when the selected cat has just been
    // removed.
    model_->setSelected(QUuid::createUuid());
    harness_->settle();
    QVERIFY(face_->selectedCat().isEmpty());
    // item gives null here, so the heading is not merely hidden but does not exist. The section
    // picker at the end stays, because it does not depend on a cat.
    QVERIFY(!harness_->item(QStringLiteral("catHeading")));
    QVERIFY(!harness_->selected(QStringLiteral("catRow0")));
    QVERIFY(!harness_->selected(QStringLiteral("catRow1")));
    QVERIFY(harness_->visible(QStringLiteral("sectionPicker")));
}

// A row click closes the family card first, then selects, also the row already selected.
void TestSettingsView::rowClick()
{
    openCats(2);
    QList<bool> cardOpen;
    QList<QUuid> selected;
    model_->setFeedback(QStringLiteral("正去找"));
    // Takes the place of the handler from openCats. It notes whether the family card is open at
    // the moment of the call, which reveals the order: false means the card was closed before the
    // selection was sent.
    model_->selectCat = [this, &cardOpen, &selected](const QUuid& id) {
        cardOpen.append(harness_->root()->property("confirmFamily").toBool());
        selected.append(id);
        model_->setSelected(id);
        model_->setFeedback(QString());
    };
    QVERIFY(harness_->click(QStringLiteral("familyButton")));
    QVERIFY(harness_->visible(QStringLiteral("familyCard")));
    QVERIFY(harness_->click(QStringLiteral("catRow0")));
    // The card was already closed by the first row, so this click checks the plain change of
    // selection. The handler then clears the feedback, and the line must vanish with it.
    QVERIFY(harness_->click(QStringLiteral("catRow1")));
    QCOMPARE(cardOpen, (QList<bool>{false, false}));
    QCOMPARE(selected, (QList<QUuid>{DeskCatProfile::primaryID, model_->cats().at(1).id}));
    QVERIFY(!harness_->visible(QStringLiteral("familyCard")));
    QVERIFY(harness_->selected(QStringLiteral("catRow1")));
    QCOMPARE(harness_->text(QStringLiteral("catHeading")), QStringLiteral("猫1"));
    QVERIFY(!harness_->visible(QStringLiteral("feedbackLine")));
}

void TestSettingsView::familyBuilder_data()
{
    QTest::addColumn<QString>("closeWith");
    // How often makeFamily runs. Leaving the card by 取消 or by choosing a row must not build a
    // family.
    QTest::addColumn<int>("built");
    QTest::newRow("取消") << QStringLiteral("familyCancel") << 0;
    QTest::newRow("a row") << QStringLiteral("catRow0") << 0;
    QTest::newRow("确认组成") << QStringLiteral("familyConfirm") << 1;
}

void TestSettingsView::familyBuilder()
{
    QFETCH(QString, closeWith);
    QFETCH(int, built);
    openCats(1);
    int families = 0;
    model_->makeFamily = [&families] { ++families; };
    QCOMPARE(harness_->item(QStringLiteral("familyButton"))->property("text").toString(),
             QStringLiteral("组成猫咪一家"));
    QVERIFY(!harness_->visible(QStringLiteral("familyCard")));
    QVERIFY(harness_->click(QStringLiteral("familyButton")));
    QVERIFY(harness_->visible(QStringLiteral("familyCard")));
    QVERIFY(!harness_->visible(QStringLiteral("familyButton")));
    // The three rows of the table press different items but have to end alike: the card gone and
    // the button back in its place. They differ in the count of families alone.
    QVERIFY(harness_->click(closeWith));
    QCOMPARE(families, built);
    QVERIFY(!harness_->visible(QStringLiteral("familyCard")));
    QVERIFY(harness_->visible(QStringLiteral("familyButton")));
}

void TestSettingsView::sectionPicker_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("switches");
    QTest::newRow("the shown one") << QStringLiteral("catSection_profile") << false;
    QTest::newRow("the other one") << QStringLiteral("catSection_bond") << true;
}

// The other section ends editing and clears a pending removal; the shown one changes nothing.
void TestSettingsView::sectionPicker()
{
    QFETCH(QString, button);
    QFETCH(bool, switches);
    openCats(2);
    // Sets up all the state that a change of section has to clear: a pending removal and a name
    // being edited. It needs the companion, because the main cat's page has no removal card.
    QVERIFY(harness_->click(QStringLiteral("catRow1")));
    QVERIFY(harness_->click(QStringLiteral("removeCat")));
    QCOMPARE(model_->confirmRemove(), std::optional<QUuid>(model_->cats().at(1).id));
    QVERIFY(harness_->click(QStringLiteral("nameField")));
    QVERIFY(harness_->root()->property("editingName").toBool());
    QVERIFY(harness_->selected(QStringLiteral("catSection_profile")));
    QCOMPARE(harness_->text(QStringLiteral("catPageTitle")), QStringLiteral("猫咪资料"));

    QVERIFY(harness_->click(button));
    harness_->settle();
    // Pressing the section already shown must leave editing and the pending removal as they are,
    // so both flags are expected to be the opposite of switches.
    QCOMPARE(harness_->root()->property("editingName").toBool(), !switches);
    QCOMPARE(model_->confirmRemove().has_value(), !switches);
    QCOMPARE(model_->catSection(), switches ? DeskCatSection::bond : DeskCatSection::profile);
    QCOMPARE(harness_->text(QStringLiteral("catPageTitle")),
             switches ? QStringLiteral("相处记录") : QStringLiteral("猫咪资料"));
    QVERIFY(harness_->selected(button));
    // The summary exists only while the bond page is built, so the check is for null and not for
    // visibility.
    QCOMPARE(harness_->item(QStringLiteral("bondSummary")) != nullptr, switches);
}

void TestSettingsView::removal_data()
{
    // Names of items to press in this order, starting from the companion's page. The other two
    // columns describe where the page must end up.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("confirming");
    QTest::addColumn<int>("removed");
    QTest::newRow("idle") << QStringList{} << false << 0;
    QTest::newRow("移除猫咪") << QStringList{"removeCat"} << true << 0;
    QTest::newRow("保留猫咪") << QStringList{"removeCat", "keepCat"} << false << 0;
    QTest::newRow("确认移除") << QStringList{"removeCat", "confirmRemove"} << false << 1;
    // Leaving the profile drops the pending removal. Coming back must show the first button again
    // and not the warning.
    QTest::newRow("the other section and back")
        << QStringList{"removeCat", "catSection_bond", "catSection_profile"} << false << 0;
}

void TestSettingsView::removal()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, confirming);
    QFETCH(int, removed);
    openCats(2);
    const QUuid companion = model_->cats().at(1).id;
    QList<QUuid> removals;
    model_->removeCat = [&removals](const QUuid& id) { removals.append(id); };
    QVERIFY(harness_->click(QStringLiteral("catRow1")));
    // The page settles after each press because the next item can depend on it: confirmRemove, for
    // one, shows only after removeCat was pressed.
    for (const QString& name : clicks) {
        QVERIFY2(harness_->click(name), qPrintable(name));
        harness_->settle();
    }
    QCOMPARE(harness_->visible(QStringLiteral("removeWarning")), confirming);
    QCOMPARE(harness_->visible(QStringLiteral("confirmRemove")), confirming);
    QCOMPARE(harness_->visible(QStringLiteral("removeCat")), !confirming);
    QCOMPARE(model_->confirmRemove().has_value(), confirming);
    // This constructor makes a list of so many copies: empty for 0 and one id for 1. The callback
    // records without publishing, so the companion stays in the list even after 确认移除.
    QCOMPARE(removals, QList<QUuid>(removed, companion));
    // The confirmation belongs to its cat: the main cat's page has no removal card.
    QVERIFY(harness_->click(QStringLiteral("catRow0")));
    QVERIFY(!harness_->visible(QStringLiteral("removalCard")));
}

void TestSettingsView::nickname_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("heading");
    // Twenty typed characters against a limit of 16: the ten of the first run and 一 to 六 of the
    // second remain.
    QTest::newRow("20 characters keep 16") << QStringLiteral("一二三四五六七八九十一二三四五六七八九十")
                                           << QStringLiteral("一二三四五六七八九十一二三四五六")
                                           << QStringLiteral("一二三四五六七八九十一二三四五六");
    // The e with its combining accent counts as one character and the joined family as another.
    // With the 15 ideographs that makes 17, so just the last one, 五, is cut, and neither cluster
    // is split.
    QTest::newRow("marks and a family count once")
        << QStringLiteral("e\u0301👩‍👩‍👧一二三四五六七八九十一二三四五")
        << QStringLiteral("e\u0301👩‍👩‍👧一二三四五六七八九十一二三四")
        << QStringLiteral("e\u0301👩‍👩‍👧一二三四五六七八九十一二三四");
    QTest::newRow("markup as text") << QStringLiteral("<b>团子</b>") << QStringLiteral("<b>团子</b>")
                                    << QStringLiteral("<b>团子</b>");
    QTest::newRow("10,000 characters keep 16")
        << QString(10000, u'x') << QString(16, u'x') << QString(16, u'x');
    // The line break is stored as typed. The heading alone turns it into a space.
    QTest::newRow("a new line shows on one line")
        << QStringLiteral("团\n子") << QStringLiteral("团\n子") << QStringLiteral("团 子");
    // The spaces are stored, but a heading of blanks would look empty. The empty expectation marks
    // that displayName has to supply the text.
    QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("   ") << QString();
}

// Each keystroke goes through the binding; the field shows what was stored, the caret kept.
void TestSettingsView::nickname()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, heading);
    openCats(1);
    QQuickItem* field = harness_->item(QStringLiteral("nameField"));
    QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("最多 16 个字符"));
    // Clears the field so that the typed text does not join the old name. This is not an edit by
    // the user and must not be stored: the name is still 猫0 further down.
    field->setProperty("text", QString());
    QVERIFY(harness_->click(QStringLiteral("nameField")));
    // A composition in progress is not stored; its commit is, as a paste would be.
    QInputMethodEvent composing(typed, {});
    QCoreApplication::sendEvent(field, &composing);
    QCOMPARE(model_->cats().first().name, QStringLiteral("猫0"));
    // The commit delivers the whole text in a single event, so even the 10,000 characters arrive
    // as one edit.
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QCoreApplication::sendEvent(field, &commit);
    QCOMPARE(model_->cats().first().name, stored);
    QCOMPARE(field->property("text").toString(), stored);
    // The caret counts UTF-16 units, as size() does, so in the row with the emoji it stands beyond
    // 16. Replacing the field's text with the shortened name must leave the caret at the end.
    QCOMPARE(field->property("cursorPosition").toInt(), stored.size());
    const QString shown = harness_->text(QStringLiteral("catHeading"));
    // An empty expectation stands for the fallback, which is computed here from the stored cat.
    // The check after it makes sure that the fallback itself is not blank.
    QCOMPARE(shown, heading.isEmpty() ? model_->cats().first().displayName() : heading);
    QVERIFY(!shown.trimmed().isEmpty());
    // With plain text the markup row shows its angle brackets as typed instead of turning bold.
    QCOMPARE(harness_->item(QStringLiteral("catHeading"))->property("textFormat").toInt(),
             int(Qt::PlainText));
    // Return ends editing.
    QVERIFY(harness_->root()->property("editingName").toBool());
    harness_->key(Qt::Key_Return);
    QVERIFY(!harness_->root()->property("editingName").toBool());
}

// The slider stores whole percents within 35…200; the reset button is off at exactly 100.
void TestSettingsView::sizeSlider()
{
    openCats(1);
    QVERIFY(!harness_->enabled(QStringLiteral("resetSize")));
    QCOMPARE(harness_->text(QStringLiteral("sizeText")), QStringLiteral("100%"));
    // One pixel from the left edge asks for the smallest size. The two keys after it try to go
    // below that, and the size has to stay at 35 in the model, the text and the slider.
    QVERIFY(harness_->click(QStringLiteral("sizeSlider"), QPointF(1, 11)));
    QCOMPARE(model_->cats().first().percent, 35.0);
    harness_->key(Qt::Key_Left);
    harness_->key(Qt::Key_Down);
    QCOMPARE(model_->cats().first().percent, 35.0);
    QCOMPARE(harness_->text(QStringLiteral("sizeText")), QStringLiteral("35%"));
    QCOMPARE(harness_->item(QStringLiteral("sizeSlider"))->property("value").toDouble(), 35.0);
    QVERIFY(harness_->enabled(QStringLiteral("resetSize")));
    QQuickItem* slider = harness_->item(QStringLiteral("sizeSlider"));
    // The same at the other end: one pixel inside the right edge, then one key further, must stop
    // at 200.
    QVERIFY(harness_->click(QStringLiteral("sizeSlider"), QPointF(slider->width() - 1, 11)));
    harness_->key(Qt::Key_Right);
    QCOMPARE(model_->cats().first().percent, 200.0);
    QCOMPARE(harness_->text(QStringLiteral("sizeText")), QStringLiteral("200%"));
    // A place that falls on no whole percent: 37% of the way from 35 to 200 is roughly 35 + 0.37 *
    // 165 = 96.05. The stored value must be whole, whichever number the press gives exactly.
    QVERIFY(harness_->click(QStringLiteral("sizeSlider"), QPointF(slider->width() * 0.37, 11)));
    const double percent = model_->cats().first().percent;
    QCOMPARE(percent, std::round(percent));
    QVERIFY(harness_->click(QStringLiteral("resetSize")));
    QCOMPARE(model_->cats().first().percent, 100.0);
    QVERIFY(!harness_->enabled(QStringLiteral("resetSize")));
    // 找伙伴玩 needs two cats.
    QVERIFY(!harness_->enabled(QStringLiteral("visitButton")));
    // Keeps the first cat with its id and adds a second, so the page stays on the same cat and
    // only the count changes.
    model_->setCats({model_->cats().first(), cat(1)});
    QVERIFY(harness_->enabled(QStringLiteral("visitButton")));
}

void TestSettingsView::bondPage_data()
{
    const QDateTime today = QDateTime::currentDateTime();
    const QDateTime yesterday = today.addDays(-1);
    QTest::addColumn<bool>("primary");
    QTest::addColumn<DeskMoments>("moments");
    QTest::addColumn<int>("feathers");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("title");
    QTest::newRow("no bond") << true << DeskMoments{} << 0 << QStringList{}
                             << QStringLiteral("猫0 · 还在熟悉你");
    // The key chin sorts before head, yet head comes first because it is a day newer. Sorting by
    // key alone would give the opposite order.
    QTest::newRow("newest first") << true << DeskMoments{{"chin", yesterday}, {"head", today}} << 0
                                  << QStringList{"第一次安心让你摸头", "第一次抬起下巴让你挠"}
                                  << QStringLiteral("猫0 · 还在熟悉你");
    // With equal times the key decides, so back comes before chin whatever order they were entered
    // in.
    QTest::newRow("same instant by key")
        << false << DeskMoments{{"chin", today}, {"back", today}} << 0
        << QStringList{"第一次让你顺背毛", "第一次抬起下巴让你挠"} << QStringLiteral("猫1 · 还在熟悉你");
    // A key without a known text gets no row. It still counts as a moment: the card shows, the
    // hint is gone and the backup is possible.
    QTest::newRow("unknown key, no row")
        << true << DeskMoments{{"dance", today}} << 0 << QStringList{} << QStringLiteral("猫0 · 还在熟悉你");
    // An empty title skips that check, so these two rows are about the favourite toy alone. Three
    // plays are enough to show one, but only the main cat is offered another game.
    QTest::newRow("favourite toy, main cat") << true << DeskMoments{} << 3 << QStringList{} << QString();
    QTest::newRow("favourite toy, companion") << false << DeskMoments{} << 3 << QStringList{} << QString();
}

// The summary, the moments in order and the backup buttons; the feedback goes with the page.
void TestSettingsView::bondPage()
{
    QFETCH(bool, primary);
    // The alias keeps the comma of the QMap arguments out of the macro, which would otherwise take
    // it as separating two macro arguments.
    QFETCH(DeskMoments, moments);
    QFETCH(int, feathers);
    QFETCH(QStringList, rows);
    QFETCH(QString, title);
    openCats(2);
    const QUuid id = model_->cats().at(primary ? 0 : 1).id;
    DeskBond bond;
    bond.moments = moments;
    if (feathers)
        bond.play.insert(rawValue(DeskToy::feather), feathers);
    // For the row without moments and plays no bond is set at all, so the page has to manage with
    // a cat that has no entry.
    if (!moments.isEmpty() || feathers)
        model_->setBonds({{id, bond}});
    QList<DeskToy> played;
    QList<QUuid> backups;
    model_->playFavorite = [&played](DeskToy toy) { played.append(toy); };
    model_->backupBond = [&backups](const QUuid& cat) { backups.append(cat); };
    // Answers at once with a message, whichever cat it is asked for. That is enough to test when
    // the message shows and when it goes.
    model_->importBond = [this](const QUuid&) {
        model_->setBondFeedback(QStringLiteral("已合并相处记录。"));
    };
    // Selects by the id in text form; the request passes through the face to selectCat from
    // openCats, which publishes the selection.
    face_->selectCat(uuidString(id));
    QVERIFY(harness_->click(QStringLiteral("catSection_bond")));
    harness_->settle();

    if (!title.isEmpty())
        QCOMPARE(harness_->text(QStringLiteral("bondTitle")), title);
    QCOMPARE(harness_->visible(QStringLiteral("bondHint")), moments.isEmpty());
    QCOMPARE(harness_->visible(QStringLiteral("momentsCard")), !moments.isEmpty());
    // Looks one place past the longest expected list, which has two rows, so a surplus row is
    // noticed too.
    for (int n = 0; n < 3; ++n) {
        QQuickItem* row = harness_->item(QStringLiteral("moment%1").arg(n));
        QCOMPARE(row != nullptr, n < rows.size());
        if (row)
            QCOMPARE(row->childItems().first()->property("text").toString(), rows.at(n));
    }
    QCOMPARE(harness_->visible(QStringLiteral("favoriteToy")), feathers > 0);
    QCOMPARE(harness_->visible(QStringLiteral("playAgain")), feathers > 0 && primary);
    if (feathers && primary) {
        QVERIFY(harness_->click(QStringLiteral("playAgain")));
        QCOMPARE(played, QList<DeskToy>{DeskToy::feather});
    }
    QCOMPARE(harness_->enabled(QStringLiteral("backupBond")), !moments.isEmpty());
    // The button is off without moments, so a click that fails is accepted in that case and no
    // other.
    QVERIFY(harness_->click(QStringLiteral("backupBond")) || moments.isEmpty());
    QCOMPARE(backups.size(), moments.isEmpty() ? 0 : 1);
    QVERIFY(harness_->click(QStringLiteral("importBond")));
    QVERIFY(harness_->visible(QStringLiteral("bondFeedback")));
    // The profile and back: the message is gone.
    QVERIFY(harness_->click(QStringLiteral("catSection_profile")));
    harness_->settle();
    // The text is cleared in the model and not just hidden with its page; otherwise it would be
    // back on returning to the bond section.
    QCOMPARE(model_->bondFeedback(), QString());
    QVERIFY(harness_->click(QStringLiteral("catSection_bond")));
    harness_->settle();
    QVERIFY(!harness_->visible(QStringLiteral("bondFeedback")));
}

// Dates read as year, abbreviated month and day in the locale, without the time.
void TestSettingsView::momentDates()
{
    // Half an hour before midnight: a conversion to a zone further east would turn the 7th into
    // the 8th.
    const QDateTime date(QDate(2026, 3, 7), QTime(23, 30));
    // The locale is passed in, so the result does not depend on the settings of the machine that
    // runs the test.
    QCOMPARE(DeskBondFace::momentDate(date, QLocale(QLocale::English, QLocale::UnitedStates)),
             QStringLiteral("Mar 7, 2026"));
    QCOMPARE(DeskBondFace::momentDate(date, QLocale(QLocale::Chinese, QLocale::China)),
             QStringLiteral("2026年3月7日"));
    // 10,000 moments, unknown keys among them: only the known ones get a row.
    DeskBond bond;
    // None of the keys k0 to k9999 is known. Together with head, added next, the map holds 10,001
    // moments, and the page must list exactly 1.
    for (int n = 0; n < 10000; ++n)
        bond.moments.insert(QStringLiteral("k%1").arg(n), date.addSecs(n));
    bond.moments.insert(QStringLiteral("head"), date);
    // The largest count the type can hold. Building the page has to cope with it.
    bond.touches.insert(DeskTouch::head, std::numeric_limits<qint64>::max());
    DeskCatProfile main = cat(0);
    const QVariantMap page = DeskBondFace::bondPage(main, bond);
    QCOMPARE(page.value(QStringLiteral("moments")).toList().size(), 1);
    QVERIFY(page.value(QStringLiteral("canBackUp")).toBool());
}

// Makes main with an application object that supports the GUI, which Qt Quick items need. It uses
// only the class declaration, so the slots defined further down still run; the moc include stays
// at the very end.
QTEST_MAIN(TestSettingsView)

// --- Vocabulary, keyboard and about

bool TestSettingsView::choose(const QString& picker, int index)
{
    if (!harness_->click(picker))
        return false;
    const QString option = QStringLiteral("pickerOption%1").arg(index);
    // The lambda is asked again while events are processed, so a pop-up that opens late is still
    // found before the default timeout.
    if (!QTest::qWaitFor([&] { return harness_->visible(option); }))
        return false;
    return harness_->click(option);
}

void TestSettingsView::vocabularyControls_data()
{
    QTest::addColumn<QString>("control"); // a picker, or a switch when `index` is -1
    QTest::addColumn<int>("index");
    QTest::addColumn<DeskVocabularyOptions>("expected");
    DeskVocabularyOptions e;
    e.roundSize = 20;
    QTest::newRow("round size 20") << QStringLiteral("roundSizePicker") << 4 << e;
    // Back to the defaults before each row, so each expected record differs from them in exactly
    // one field.
    e = {};
    e.mode = DeskVocabularyOptions::Mode::newOnly;
    QTest::newRow("new words only") << QStringLiteral("studyModePicker") << 1 << e;
    e = {};
    e.scope = DeskVocabularyOptions::Scope::all;
    QTest::newRow("the whole list") << QStringLiteral("studyScopePicker") << 1 << e;
    e = {};
    e.automaticSpeech = true;
    QTest::newRow("speech") << QStringLiteral("automaticSpeechSwitch") << -1 << e;
    e = {};
    e.showPhonetics = false;
    QTest::newRow("phonetics") << QStringLiteral("showPhoneticsSwitch") << -1 << e;
}

// A control sends the options with its one field changed, and shows the change only once published.
void TestSettingsView::vocabularyControls()
{
    QFETCH(QString, control);
    QFETCH(int, index);
    QFETCH(DeskVocabularyOptions, expected);
    open(QStringLiteral("背单词"));
    QCOMPARE(harness_->item(QStringLiteral("roundSizePicker"))->property("displayText").toString(),
             QStringLiteral("5 个"));
    // Reads on for a switch and currentIndex for a picker. Calling it again gives the value at
    // that moment, which is how the steps below are compared.
    const auto shown = [&] { return harness_->item(control)->property(index < 0 ? "on" : "currentIndex"); };
    const QVariant before = shown();
    QVERIFY(index < 0 ? harness_->click(control) : choose(control, index));
    QCOMPARE(study_.size(), 1);
    QCOMPARE(study_.first(), expected);
    // The request went out but nothing was published, so the control must show its old value. A
    // control that moved by itself would disagree with the model if the request were refused.
    QCOMPARE(shown(), before);
    model_->setVocabularyOptions(expected);
    QVERIFY(shown() != before);

    // 开始背单词 starts a round; the section sends nothing else.
    int started = 0;
    model_->startVocabulary = [&started] { ++started; };
    QVERIFY(harness_->click(QStringLiteral("startVocabularyButton")));
    QCOMPARE(started, 1);
    // Still the one record from above: starting a round must not send the options a second time.
    QCOMPARE(study_.size(), 1);
    QCOMPARE(harness_->item(QStringLiteral("startVocabularyButton"))->property("text").toString(),
             QStringLiteral("开始背单词"));
}

// 新词范围 is off while only reviewing; a stored size that is no choice shows 5.
void TestSettingsView::scopeInReviewOnly()
{
    open(QStringLiteral("背单词"));
    QVERIFY(harness_->enabled(QStringLiteral("studyScopePicker")));
    DeskVocabularyOptions options;
    options.mode = DeskVocabularyOptions::Mode::reviewOnly;
    // 7 is not among the sizes offered, so the picker has to fall back to 5 for display.
    options.roundSize = 7;
    model_->setVocabularyOptions(options);
    QVERIFY(!harness_->enabled(QStringLiteral("studyScopePicker")));
    // The click may fail on the disabled picker or have no effect; either outcome is accepted as
    // long as no options are sent.
    QVERIFY(!harness_->click(QStringLiteral("studyScopePicker")) || study_.isEmpty());
    QCOMPARE(harness_->item(QStringLiteral("roundSizePicker"))->property("displayText").toString(),
             QStringLiteral("5 个"));
    // Back to a mode that brings new words, where the scope matters again, without the page being
    // reopened.
    options.mode = DeskVocabularyOptions::Mode::reviewFirst;
    model_->setVocabularyOptions(options);
    QVERIFY(harness_->enabled(QStringLiteral("studyScopePicker")));
}

void TestSettingsView::keyboardSkin_data()
{
    QTest::addColumn<QString>("skin"); // mirrored before the click
    QTest::addColumn<int>("shown");
    // The segment to press, and also the one that must be shown after the answer. The numbers
    // follow the picker's list: 0 is 收起, 1 amber, 2 ice and 3 dusk.
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("kind"); // empty: nothing sent
    QTest::addColumn<QString>("value");
    QTest::newRow("none, choose ice")
        << QString() << 0 << 2 << QStringLiteral("keyboard") << QStringLiteral("ice");
    QTest::newRow("ice, put away") << QStringLiteral("ice") << 2 << 0 << QStringLiteral("clearKeyboard")
                                   << QString();
    QTest::newRow("amber, choose dusk")
        << QStringLiteral("amber") << 1 << 3 << QStringLiteral("keyboard") << QStringLiteral("dusk");
    // Pressing the segment already shown must ask for nothing, which the empty kind stands for.
    QTest::newRow("the shown one again") << QStringLiteral("dusk") << 3 << 3 << QString() << QString();
}

// The skin picker shows the mirrored skin and asks for a change by command.
void TestSettingsView::keyboardSkin()
{
    QFETCH(QString, skin);
    QFETCH(int, shown);
    QFETCH(int, segment);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    center_->switches()->setKeyboard(skin);
    open(QStringLiteral("键盘陪伴"));
    QSignalSpy pet(center_->switches(), &DeskCenterSwitches::petRequested);
    QQuickItem* picker = harness_->item(QStringLiteral("keyboardSkin"));
    QCOMPARE(picker->property("currentIndex").toInt(), shown);
    QCOMPARE(picker->property("model").toStringList(), QStringList({"收起", "奶油琥珀", "冰川蓝", "暮紫灰"}));
    QVERIFY(harness_->click(QStringLiteral("segment_%1").arg(segment)));
    QCOMPARE(pet.size(), kind.isEmpty() ? 0 : 1);
    if (!kind.isEmpty()) {
        QCOMPARE(pet.first().at(0).toString(), kind);
        QCOMPARE(pet.first().at(1).toString(), value);
    }
    // The press alone must not move the picker; it still shows the mirrored skin.
    QCOMPARE(picker->property("currentIndex").toInt(), shown);
    // Plays the controller's answer. When nothing was asked the skin stays; otherwise the value
    // from the request is published, and for 收起 that leaves no keyboard.
    center_->switches()->setKeyboard(kind.isEmpty() ? skin : value);
    QCOMPARE(picker->property("currentIndex").toInt(), segment);
}

void TestSettingsView::keyboardFollowing_data()
{
    QTest::addColumn<QString>("state");
    // The switch is on for needsPermission as well: following has been turned on, although the
    // keys cannot be read yet.
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("permission");
    QTest::newRow("off") << QStringLiteral("off") << false << QStringLiteral("可直接点键帽，让栗糯按一按")
                         << false;
    QTest::newRow("needs permission")
        << QStringLiteral("needsPermission") << true << QStringLiteral("此版本尚未获得输入监控权限") << true;
    QTest::newRow("following") << QStringLiteral("following") << true
                               << QStringLiteral("已收到实体按键，正在跟随") << false;
    // A state the page does not know has to read like off, with the same note and no permission
    // row.
    QTest::newRow("unknown reads off")
        << QStringLiteral("sideways") << false << QStringLiteral("可直接点键帽，让栗糯按一按") << false;
}

// The follow switch reads the mirrored state, sends followKeyboard once, and the permission row shows
// only while the permission is missing.
void TestSettingsView::keyboardFollowing()
{
    QFETCH(QString, state);
    QFETCH(bool, on);
    QFETCH(QString, note);
    QFETCH(bool, permission);
    center_->switches()->setKeyboardFollowing(state);
    open(QStringLiteral("键盘陪伴"));
    QSignalSpy pet(center_->switches(), &DeskCenterSwitches::petRequested);
    QCOMPARE(harness_->item(QStringLiteral("followKeyboardSwitch"))->property("on").toBool(), on);
    QCOMPARE(harness_->text(QStringLiteral("followKeyboardNote")), note);
    QCOMPARE(harness_->visible(QStringLiteral("keyboardPermission")), permission);
    QVERIFY(harness_->click(QStringLiteral("followKeyboardSwitch")));
    QCOMPARE(pet.size(), 1);
    QCOMPARE(pet.first().first().toString(), QStringLiteral("followKeyboard"));
    // Nothing was mirrored back after the click, so the switch keeps its value.
    QCOMPARE(harness_->item(QStringLiteral("followKeyboardSwitch"))->property("on").toBool(), on);
    if (permission) {
        QVERIFY(harness_->click(QStringLiteral("keyboardPermissionButton")));
        QCOMPARE(pet.size(), 2);
        QCOMPARE(pet.last().first().toString(), QStringLiteral("openKeyboardPermissions"));
    }
    // The state now changes while the page is open, so the row must come and go without a
    // reopening. waitingForKey has a note of its own and needs no permission row.
    center_->switches()->setKeyboardFollowing(QStringLiteral("needsPermission"));
    QVERIFY(harness_->visible(QStringLiteral("keyboardPermission")));
    center_->switches()->setKeyboardFollowing(QStringLiteral("waitingForKey"));
    QVERIFY(!harness_->visible(QStringLiteral("keyboardPermission")));
    QCOMPARE(harness_->text(QStringLiteral("followKeyboardNote")),
             QStringLiteral("等待实体按键，可在其他应用试打一个字母"));
}

// The typing readout, with its separator, shows only while there is one.
void TestSettingsView::typingReadout()
{
    open(QStringLiteral("键盘陪伴"));
    QVERIFY(!harness_->visible(QStringLiteral("typingRow")));
    QVERIFY(!harness_->visible(QStringLiteral("typingSeparator")));
    const QString readout = QStringLiteral("今日 1204 键 · 近一分钟 38 键");
    center_->switches()->setTypingStatus(readout);
    QVERIFY(harness_->visible(QStringLiteral("typingRow")));
    QVERIFY(harness_->visible(QStringLiteral("typingSeparator")));
    QCOMPARE(harness_->text(QStringLiteral("typingStatus")), readout);
    // The row has just become visible. The layout has to run again before its position can be
    // compared with the row above.
    harness_->settle();
    QVERIFY(harness_->item(QStringLiteral("typingRow"))->y() >
            harness_->item(QStringLiteral("followKeyboard"))->y());
    // Without a readout the separator must go too, or a line would stay with nothing beneath it.
    center_->switches()->setTypingStatus(QString());
    QVERIFY(!harness_->visible(QStringLiteral("typingSeparator")));
}

void TestSettingsView::about_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shown");
    // The text passes through unchanged. The two rows after it cover a missing version, shown as
    // 未知, and markup that must not be rendered.
    QTest::newRow("version") << QStringLiteral("1.4.2") << QStringLiteral("1.4.2");
    QTest::newRow("none") << QString() << QStringLiteral("未知");
    QTest::newRow("markup stays text") << QStringLiteral("<b>2</b>") << QStringLiteral("<b>2</b>");
}

// The version as the application names it, read when the section is built; 检查更新 asks the model.
void TestSettingsView::about()
{
    QFETCH(QString, version);
    QFETCH(QString, shown);
    // The version belongs to the whole process. It is put back right after the section was built
    // and before the first check, so a failing comparison cannot leave it changed for later tests.
    // This works because the section reads it once, while being built.
    const QString kept = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(version);
    open(QStringLiteral("关于"));
    QCoreApplication::setApplicationVersion(kept);
    QCOMPARE(harness_->text(QStringLiteral("version")), shown);
    QCOMPARE(harness_->item(QStringLiteral("version"))->property("textFormat").toInt(), int(Qt::PlainText));
    int checks = 0;
    model_->checkUpdates = [&checks] { ++checks; };
    QVERIFY(harness_->click(QStringLiteral("checkUpdates")));
    QCOMPARE(checks, 1);
}

// --- The AI link card over real files under a private HOME

namespace {

// One ordinary client and one with markup in its name, which must show as typed. The paths start
// with ~, which leads into the temporary HOME from useClients and away from the user's own files.
const QByteArray twoClients = R"([
  {"id": "claude", "name": "Claude Code", "path": "~/.claude/settings.json",
   "events": {"Stop": "done"}, "additionalEvents": {"SessionEnd": "idle"}},
  {"id": "codex", "name": "<b>Codex</b>", "path": "~/.codex/hooks.json", "events": {"Stop": "done"}}
])";

// A file that cannot be opened and an empty one both give an empty array. Where the difference
// matters, agentLink asks lstat as well.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders if needed and replaces the whole content. The bytes are flushed when
// file closes at the end of the function.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Has to run before the section is opened or a link is asked for, since both depend on these
// variables. A null array writes no list at all, while an empty one that is not null would still
// create the file. cleanup undoes the change.
void TestSettingsView::useClients(const QByteArray& list)
{
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("HOME", QFile::encodeName(home_->path()));
    qputenv("MEWLIN_RESOURCES", QFile::encodeName(home_->path() + "/Web"));
    if (!list.isNull())
        put(home_->path() + "/Web/desktop/agent-hooks.json", list);
}

void TestSettingsView::agentRows_data()
{
    QTest::addColumn<QByteArray>("list"); // null: no file
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two clients") << twoClients << QStringList({"Claude Code", "<b>Codex</b>"});
    QTest::newRow("no list") << QByteArray() << QStringList();
    // Well-formed JSON whose entry lacks a name, a path and events. It yields no rows, the same as
    // a missing list.
    QTest::newRow("malformed list") << QByteArray(R"([{"id": "x"}])") << QStringList();
}

// One row per client, a separator between rows only, and the information line in every case.
void TestSettingsView::agentRows()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, names);
    useClients(list);
    open(QStringLiteral("AI 任务联动"));
    QVERIFY(harness_->visible(QStringLiteral("agentLinkGroup")));
    QCOMPARE(
        harness_->text(QStringLiteral("agentLinkInfoText")),
        QStringLiteral("Codex 首次使用时需在「设置 → Hooks」信任 Mewlin。其他客户端可按提示重新打开会话。"));
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(harness_->text(QStringLiteral("agentName%1").arg(i)), names[i]);
        QCOMPARE(harness_->visible(QStringLiteral("agentSeparator%1").arg(i)), i > 0);
        QCOMPARE(harness_->text(QStringLiteral("agentState%1").arg(i)), QStringLiteral("未启用"));
        QQuickItem* button = harness_->item(QStringLiteral("agentButton%1").arg(i));
        QVERIFY(button->width() >= 52);
        QCOMPARE(button->property("text").toString(), QStringLiteral("启用"));
    }
    // No row may follow the last one. With no clients this asks for agentName0, so it also covers
    // the empty list.
    QVERIFY(!harness_->item(QStringLiteral("agentName%1").arg(names.size())));
    // The one table row with names has two clients, so agentButton1 exists here. It belongs to the
    // client with markup, whose name is read out as typed.
    if (!names.isEmpty()) {
        QAccessibleInterface* access =
            QAccessible::queryAccessibleInterface(harness_->item(QStringLiteral("agentButton1")));
        QVERIFY(access);
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("启用<b>Codex</b>联动"));
    }
}

void TestSettingsView::agentLink_data()
{
    QTest::addColumn<QString>("file");    // what the first client's configuration is
    QTest::addColumn<QString>("opened");  // the state shown on opening
    QTest::addColumn<QString>("error");   // shown on opening and after the press: "" none, or the text
    QTest::addColumn<QString>("pressed"); // the state after the press
    QTest::addColumn<bool>("written");
    // Shared by the two rows whose file is valid JSON of the wrong shape.
    const QString shape = QStringLiteral("客户端配置格式有误，请修正后重试。");
    QTest::newRow("missing, linked") << QStringLiteral("missing") << QStringLiteral("未启用") << QString()
                                     << QStringLiteral("已配置") << true;
    // The file is linked before the page opens and loses its hooks before the press. 关闭 then finds
    // nothing to take out, so the state changes but the file is not written.
    QTest::newRow("hooks removed by hand, 关闭")
        << QStringLiteral("unhooked later") << QStringLiteral("已配置") << QString()
        << QStringLiteral("未启用") << false;
    QTest::newRow("not an object") << QStringLiteral("[1]") << QStringLiteral("未启用") << shape
                                   << QStringLiteral("未启用") << false;
    QTest::newRow("hooks not an object") << QStringLiteral(R"({"hooks": []})") << QStringLiteral("未启用")
                                         << shape << QStringLiteral("未启用") << false;
    // io stands for any visible message that is not empty, because the wording of such an error is
    // not fixed here. The row with the large file uses it too.
    QTest::newRow("FIFO nobody writes") << QStringLiteral("fifo") << QStringLiteral("未启用")
                                        << QStringLiteral("io") << QStringLiteral("未启用") << false;
    QTest::newRow("100 MB") << QStringLiteral("100 MB") << QStringLiteral("未启用") << QStringLiteral("io")
                            << QStringLiteral("未启用") << false;
}

// The row reads the client's file when it appears, and its button does what its label says.
void TestSettingsView::agentLink()
{
    QFETCH(QString, file);
    QFETCH(QString, opened);
    QFETCH(QString, error);
    QFETCH(QString, pressed);
    QFETCH(bool, written);
    useClients(twoClients);
    // Decodes the same list that the page reads, so link points at the very file behind row 0.
    const DeskAgentSource claude = DeskAgentSource::decodeList(twoClients).first();
    const auto link = DeskAgentLink::current(claude);
    QVERIFY(link);
    const QByteArray path = QFile::encodeName(link->file);
    // Enabling returns an empty optional on success, and the file then holds the hooks when the
    // page reads it.
    if (file == u"unhooked later") {
        QCOMPARE(link->setEnabled(true), std::nullopt);
    } else if (file == u"fifo") {
        QVERIFY(QDir().mkpath(QFileInfo(link->file).absolutePath()));
        // Opening a FIFO for reading normally waits until something opens it for writing. The page
        // has to report an error here instead of hanging.
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
    } else if (file == u"100 MB") {
        put(link->file, "{}");
        // Extends the two-byte file to 104,857,600 bytes. File systems with sparse files need not
        // write the added zeros, so this stays quick.
        QCOMPARE(truncate(path.constData(), 100 * 1024 * 1024), 0);
    } else if (file != u"missing") {
        put(link->file, file.toUtf8());
    }
    // Compares text and visibility together: with no error expected, the text must be empty and
    // the line hidden. For io any text will do, provided that it shows.
    const auto feedbackIs = [&](const QString& expected) {
        const QString shown = harness_->text(QStringLiteral("agentFeedback0"));
        if (expected == u"io")
            return !shown.isEmpty() && harness_->visible(QStringLiteral("agentFeedback0"));
        return shown == expected &&
               harness_->visible(QStringLiteral("agentFeedback0")) == !expected.isEmpty();
    };

    open(QStringLiteral("AI 任务联动"));
    QCOMPARE(harness_->text(QStringLiteral("agentState0")), opened);
    QVERIFY2(feedbackIs(error), qPrintable(harness_->text(QStringLiteral("agentFeedback0"))));
    // Happens after the page has read the file, so the row still says 已配置 and offers 关闭, although
    // the hooks are gone.
    if (file == u"unhooked later")
        put(link->file, R"({"model": "mine"})");
    struct stat before {};
    // lstat looks at the entry without opening it, so it also works on the FIFO. before stays
    // zeroed if there is no file yet.
    const bool existed = lstat(path.constData(), &before) == 0;
    // Reading the FIFO here would block the test itself, so its content is left out.
    const QByteArray bytes = file == u"fifo" ? QByteArray() : bytesOf(link->file);

    QVERIFY(harness_->click(QStringLiteral("agentButton0")));
    QCOMPARE(harness_->text(QStringLiteral("agentState0")), pressed);
    QVERIFY2(feedbackIs(error), qPrintable(harness_->text(QStringLiteral("agentFeedback0"))));
    struct stat after {};
    // After the press a file must exist if there was one before or if one had to be written.
    QCOMPARE(lstat(path.constData(), &after) == 0, existed || written);
    if (!written) {
        // The same inode shows that the file was not replaced by a new one, which equal bytes
        // alone would not reveal. Mode and size cover the FIFO and the large file as well.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_size, before.st_size);
        if (file != u"fifo")
            QCOMPARE(bytesOf(link->file), bytes);
        return;
    }
    // Made private, with our hooks; 关闭 takes them out again.
    QCOMPARE(after.st_mode & 07777, mode_t(0600));
    struct stat folder {};
    QCOMPARE(stat(QFile::encodeName(QFileInfo(link->file).absolutePath()).constData(), &folder), 0);
    // The mask drops the bits for the file type and leaves the permissions: full access for the
    // owner and none for others.
    QCOMPARE(folder.st_mode & 07777, mode_t(0700));
    // isEnabled gives either a bool or an error. std::get throws if it holds the error, so an
    // unreadable file cannot pass as disabled.
    QCOMPARE(std::get<bool>(link->isEnabled()), true);
    QCOMPARE(harness_->item(QStringLiteral("agentButton0"))->property("text").toString(),
             QStringLiteral("关闭"));
    QVERIFY(harness_->click(QStringLiteral("agentButton0")));
    QCOMPARE(harness_->text(QStringLiteral("agentState0")), QStringLiteral("未启用"));
    QCOMPARE(std::get<bool>(link->isEnabled()), false);
}

// A file changed between the read and the write of a change: the message, the state kept, the other
// program's bytes left alone.
void TestSettingsView::agentLinkChangedMeanwhile()
{
    useClients(twoClients);
    const DeskAgentSource claude = DeskAgentSource::decodeList(twoClients).first();
    const QByteArray theirs = R"({"hooks": {}, "model": "theirs"})";
    // The row takes the function that carries out a change. This one splits it in two: prepare
    // reads the file and works out the new content, then another program's bytes land in the file,
    // and write has to notice that its basis is gone.
    DeskAgentLinkRow row(claude, [&theirs](const DeskAgentLink& link, bool enabled) {
        const auto prepared = link.prepare(enabled);
        put(link.file, theirs);
        return link.write(std::get<DeskAgentLink::Rewrite>(prepared));
    });
    // Gives prepare a valid file to read, without hooks, so the row starts out not enabled and the
    // press means to enable.
    put(DeskAgentLink::current(claude)->file, "{}");
    row.refresh();
    QVERIFY(!row.enabled());
    row.change();
    QCOMPARE(row.feedback(), QStringLiteral("客户端配置刚被修改，请重试。"));
    QVERIFY(!row.enabled());
    // The other program's content survives byte for byte: the refused write left nothing of its
    // own in the file.
    QCOMPARE(bytesOf(DeskAgentLink::current(claude)->file), theirs);
    // Reading again finds a well-formed file, so the message has no cause any more and must go.
    row.refresh();
    QCOMPARE(row.feedback(), QString());
}

#include "tst_settingsview.moc"
