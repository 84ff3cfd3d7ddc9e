// SPDX-License-Identifier: GPL-3.0-or-later
// The companion page offscreen over a real control window (studio on a fake web view) and a real settings
// model whose callbacks record: the cat card for one or two cats, a stale selection, bonds, the profession
// row and Reduce Motion; the removal confirmation; the action tiles and the "更多" menu; the links; the
// corner and toy tiles, whose marks follow only what is published.
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "platform/Preferences.h"
#include "settings/views/DeskSettingsModel.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/Fakes.h"
#include "support/QmlHarness.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QQuickItem>
#include <QtTest>

namespace {

// Fixed, so the data rows and the rig's cat list name the same companion.
const QUuid companionId = QUuid::fromString(QStringLiteral("{6f1c2d3e-0000-4000-8000-000000000002}"));

DeskCatProfile cat(const QUuid& id, const QString& name)
{
    DeskCatProfile profile;
    profile.id = id;
    profile.name = name;
    return profile;
}

// The page under test and a real control window share one state: a click in the harness reaches
// the window, and what the window publishes comes back to the page. The members its web view
// factory uses are declared before the window, and the harness after it, so the harness is
// destroyed first.
struct Rig {
    Preferences defaults{QString()};
    FakeScreens screens;
    // Every fake the window asks for, newest last; kept here so that studio() can read the scripts
    // sent to it.
    QList<FakeWebView*> webs;
    DeskControlWindow center;
    DeskSettingsModel model;
    FakeAccessibilitySettings display;
    QmlHarness harness{&display};
    QStringList pets; // the commands sent, by their text form
    // The item asked for, with true for show and false for hide.
    QList<std::pair<DeskCornerItem, bool>> corner;
    QList<QUuid> selections;
    // The callback only records, so the cat stays in the model's list after a confirmed removal.
    QList<QUuid> removals;

    explicit Rig(int cats = 2)
        : center(DeskControlWindow::Desk{&defaults, &screens, [this](QObject* parent) {
                                             auto* web = new FakeWebView(parent);
                                             webs.append(web);
                                             return web;
                                         }})
    {
        screens.list = {makeScreen(1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900))};
        DeskCatList list{cat(DeskCatProfile::primaryID, QStringLiteral("团子"))};
        // The spaces around the name are deliberate: the card and the removal message are expected
        // to show it trimmed.
        if (cats > 1)
            list.append(cat(companionId, QStringLiteral("  小雪  ")));
        model.setCats(list);
        model.selectCat = [this](const QUuid& id) { selections.append(id); };
        model.removeCat = [this](const QUuid& id) { removals.append(id); };
        // Corner commands are split off with their direction and the rest kept as text, so a test
        // can compare the whole of pets without corner items in it.
        center.performPet = [this](const PetMenuCommand& command) {
            if (const auto* shown = std::get_if<PetCommand::ShowCornerItem>(&command))
                corner.append({shown->item, true});
            else if (const auto* hidden = std::get_if<PetCommand::HideCornerItem>(&command))
                corner.append({hidden->item, false});
            else
                pets.append(petMenuCommandName(command));
        };
        // Opens the window on the main cat, the first of the list. The page loaded next is a
        // separate one in the harness, tied to the window only through center.state().
        center.show(list.first(), DeskCenterPage::companion, &model, nullptr, nullptr);
        QVERIFY(harness.load(QByteArray("import Mewlin\nDeskCenterCompanion {}"), QSize(900, 640)));
        harness.root()->setProperty("center", QVariant::fromValue(center.state()));
        harness.settle();
    }
    // A destructor's body runs before any member is destroyed, so the page is detached while both
    // it and the state still exist. The root is tested because it may be missing after a failed
    // load.
    ~Rig()
    {
        // The view lets go of the state before the control window goes.
        if (QQuickItem* root = harness.root())
            root->setProperty("center", QVariant::fromValue<DeskCenterState*>(nullptr));
        if (QWidget* window = center.window())
            window->close();
    }

    // The studio messages of a type, oldest first.
    QList<QJsonObject> studio(const QString& type) const
    {
        // A script is this head, a JSON object and one closing parenthesis. The head has 25
        // characters, so a script of 40 gives mid(25, 14), which is {"type":"toy"} without the
        // parenthesis.
        static const QString head = QStringLiteral("window.orvoSurfaceHost?.(");
        QList<QJsonObject> found;
        // Reads only the newest web view, so at least one must have been made before this is
        // called.
        for (const QString& script : webs.last()->scripts) {
            if (!script.startsWith(head))
                continue;
            // Text that does not parse gives an empty object, which has no type and so is left
            // out.
            const QJsonObject message =
                QJsonDocument::fromJson(script.mid(head.size(), script.size() - head.size() - 1).toUtf8())
                    .object();
            if (message.value("type") == type)
                found.append(message);
        }
        return found;
    }
    QString mark(const QString& tile) const
    {
        return harness.item(tile + QStringLiteral(".mark"))->property("name").toString();
    }
    // The state text is read from the accessible description. An item without an accessible
    // interface gives an empty string, which fails the comparison instead of crashing.
    QString accessibleValue(const QString& name) const
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(harness.item(name));
        return face ? face->text(QAccessible::Description) : QString();
    }
    // Opens the outer menu with a real click and then the submenu by calling its open method. The
    // outer menu must have opened first, and the settle in between lets it do so.
    void openMenu(const QString& name)
    {
        QVERIFY(harness.click(QStringLiteral("moreActions")));
        harness.settle();
        QVERIFY(harness.object(QStringLiteral("moreMenu"))->property("opened").toBool());
        QVERIFY(QMetaObject::invokeMethod(harness.object(name), "open"));
        harness.settle();
    }
};

} // namespace

// Each row gets a fresh Rig, so commands and studio messages start from the same setup every time.
class TestCompanionPage : public QObject {
    Q_OBJECT
private slots:
    void catCard_data();
    void catCard();
    void removal_data();
    void removal();
    void actions_data();
    void actions();
    void moreMenu_data();
    void moreMenu();
    void links_data();
    void links();
    void cornerItems();
    void toys_data();
    void toys();
};

// An empty temperament means that the line must be hidden, not that it shows an empty text.
void TestCompanionPage::catCard_data()
{
    QTest::addColumn<int>("cats");
    QTest::addColumn<QUuid>("selected");
    QTest::addColumn<bool>("bond");
    QTest::addColumn<bool>("profession");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("temperament");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<bool>("deletable");
    QTest::addColumn<bool>("professionRow");
    const QUuid main = DeskCatProfile::primaryID;
    QTest::newRow("one cat") << 1 << main << false << false << false << "团子"
                             << "" << false << false << false;
    // A default DeskBond is enough to bring up the line; the text is the one for a bond that has
    // just begun.
    QTest::newRow("main cat with a bond") << 2 << main << true << false << false << "团子"
                                          << "还在熟悉你" << true << false << false;
    QTest::newRow("companion in a profession outfit") << 2 << companionId << false << true << false << "小雪"
                                                      << "" << true << true << true;
    // Differs from the row above in Reduce Motion and the bond: the outfit is still worn, but the
    // profession row goes.
    QTest::newRow("profession under reduce motion") << 2 << companionId << true << true << true << "小雪"
                                                    << "还在熟悉你" << true << true << false;
    // The random id matches neither cat. A bond is stored under it, yet no temperament shows, the
    // name is neither cat's, and the delete button stays off although the id is not the main
    // cat's.
    QTest::newRow("stale selection") << 2 << QUuid::createUuid() << true << false << false << "栗糯"
                                     << "" << true << false << false;
}

// The name, the temperament only with a bond record, the picker only for two cats, the delete button
// only for a companion and "职业招牌动作" only in a profession outfit without Reduce Motion.
void TestCompanionPage::catCard()
{
    QFETCH(int, cats);
    QFETCH(QUuid, selected);
    QFETCH(bool, bond);
    QFETCH(bool, profession);
    QFETCH(bool, reduceMotion);
    Rig r(cats);
    r.display.setReduceMotion(reduceMotion);
    // The bond and the outfit are both stored under the selected id, so they can only show through
    // that selection.
    if (bond)
        r.model.setBonds({{selected, DeskBond()}});
    if (profession)
        r.model.setCatsWearingProfessions({selected});
    r.model.setSelected(selected);
    r.harness.settle();

    QTEST(r.harness.text("catName"), "name");
    QFETCH(QString, temperament);
    QCOMPARE(r.harness.visible("catTemperament"), !temperament.isEmpty());
    if (!temperament.isEmpty())
        QCOMPARE(r.harness.text("catTemperament"), temperament);
    QTEST(r.harness.visible("catPickerRow"), "picker");
    QFETCH(bool, deletable);
    QCOMPARE(r.harness.enabled("deleteCat"), deletable);
    QObject* page = r.harness.root()->property("page").value<QObject*>();
    // The help text follows whether deletion is possible, so a stale selection gets the main cat's
    // wording too.
    QCOMPARE(page->property("deleteHelp").toString(), deletable ? "删除当前猫咪" : "主猫咪无法删除");
    // The main cat is index 0, the companion 1 and an unknown id -1, so a stale selection marks
    // neither. With one cat the picker is hidden and its index is not checked.
    if (cats > 1) {
        const int index = r.harness.item("catPicker")->property("currentIndex").toInt();
        QCOMPARE(index, selected == DeskCatProfile::primaryID ? 0 : selected == companionId ? 1 : -1);
    }
    QVERIFY(r.harness.visible("addCatButton"));
    // isVisible counts the parents too and would be false in a closed menu, so the menu is opened
    // first; a false result then comes from the row's own rule.
    r.openMenu(QStringLiteral("performanceMenu"));
    QTEST(r.harness.item("performance.profession")->isVisible(), "professionRow");
}

// With reselect, the main cat is selected while the confirmation is open; the expected removal is
// still the companion.
void TestCompanionPage::removal_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("reselect");
    QTest::addColumn<QList<QUuid>>("removed");
    QTest::newRow("cancel") << "removal.cancel" << false << QList<QUuid>{};
    QTest::newRow("confirm") << "removal.confirm" << false << QList<QUuid>{companionId};
    QTest::newRow("confirm after the main cat was selected")
        << "removal.confirm" << true << QList<QUuid>{companionId};
}

// The confirmation presents the companion and removes only the cat it presented; either button ends it.
void TestCompanionPage::removal()
{
    QFETCH(QString, button);
    QFETCH(bool, reselect);
    Rig r;
    r.model.setSelected(companionId);
    r.harness.settle();
    QVERIFY(r.harness.click("deleteCat"));
    r.harness.settle();
    QVERIFY(r.harness.object("removalConfirmation")->property("visible").toBool());
    QCOMPARE(r.harness.text("removalMessage"), QStringLiteral("删除“小雪”会一并清除它的设置和相处记录。"));
    // The confirmation must hold on to the cat it was opened for. If it read the current selection
    // when pressed, it would now remove the main cat.
    if (reselect) {
        r.model.setSelected(DeskCatProfile::primaryID);
        r.harness.settle();
    }
    QVERIFY(r.harness.click(button));
    r.harness.settle();
    // Compares the full list, so cancelling must send nothing and confirming must send the id
    // once.
    QTEST(r.removals, "removed");
    QVERIFY(!r.harness.object("removalConfirmation")->property("visible").toBool());
    QCOMPARE(r.harness.root()->property("page").value<QObject*>()->property("confirming").toBool(), false);
    // The end of the confirmation is checked in the popup, the page's flag and the model, since
    // one left behind would keep the removal pending.
    QVERIFY(r.model.confirmRemove() == std::nullopt);
}

// An empty gesture means that the studio must receive none, and an empty heldBefore that no toy is
// chosen first.
void TestCompanionPage::actions_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("heldBefore");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("heldAfter");
    QTest::newRow("pet") << "pet"
                         << ""
                         << "pet" << QStringList{"pet"} << "";
    // Two commands in this order: the feather is taken first and then played with. With a toy
    // already held, as in the next row, only the play command goes out.
    QTest::newRow("play holds the feather")
        << "play"
        << ""
        << "play" << QStringList{"toy.feather", "play.feather"} << "feather";
    QTest::newRow("play keeps the toy held") << "play"
                                             << "laser"
                                             << "play" << QStringList{"play.laser"} << "laser";
    QTest::newRow("feed") << "feed"
                          << ""
                          << "feed" << QStringList{"feed"} << "";
    QTest::newRow("walk") << "walk"
                          << ""
                          << "" << QStringList{"walk"} << "";
    QTest::newRow("sleep") << "sleep"
                           << ""
                           << "" << QStringList{"sleep"} << "";
    QTest::newRow("meow") << "meow"
                          << ""
                          << "" << QStringList{"meow"} << "";
}

// The first three tiles play in the studio too; every tile sends its cat command in the menus' vocabulary.
// "玩耍" without a toy holds the feather, and its tile shows it.
void TestCompanionPage::actions()
{
    QFETCH(QString, tile);
    QFETCH(QString, heldBefore);
    QFETCH(QString, gesture);
    QFETCH(QString, heldAfter);
    Rig r;
    if (!heldBefore.isEmpty())
        r.center.chooseTool(fromRaw<DeskToy>(heldBefore));
    // Drops whatever choosing the toy sent, so that only the tile's own commands are compared.
    r.pets.clear();
    QVERIFY(r.harness.click("action." + tile));
    r.harness.settle();

    // Covers all scripts since the window opened, so the rows without a gesture also prove that
    // opening it sends none.
    const QList<QJsonObject> gestures = r.studio("gesture");
    QCOMPARE(gestures.isEmpty() ? QString() : gestures.last().value("value").toString(), gesture);
    QTEST(r.pets, "commands");
    QCOMPARE(r.center.state()->companion()->tool(), heldAfter);
    if (!heldAfter.isEmpty())
        QVERIFY(r.harness.visible("toy." + heldAfter + ".mark"));
}

void TestCompanionPage::moreMenu_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("command");
    // Taken from the performance table instead of being written out, so the row stays valid when
    // the table changes, as long as its first group is not empty.
    const PetPerformance first = orvoPerformanceGroups().first().actions.first();
    QTest::newRow("quick action") << "quickMenu"
                                  << "quick.rollover"
                                  << "action.rollover";
    QTest::newRow("performance") << "performanceMenu"
                                 << "performance." + first.id << "performance." + first.id;
    // The item's name has the performance prefix but its command does not: it sends
    // stopPerformance, not performance.stop.
    QTest::newRow("stop") << "performanceMenu"
                          << "performance.stop"
                          << "stopPerformance";
}

void TestCompanionPage::moreMenu()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    Rig r;
    r.openMenu(menu);
    QObject* entry = r.harness.object(item);
    QVERIFY(entry);
    // Emits the item's triggered signal by name, which runs its handler without a mouse click
    // inside the nested menu.
    QVERIFY(QMetaObject::invokeMethod(entry, "triggered"));
    // value(0) gives an empty string when nothing was sent, so the row fails cleanly instead of
    // reading past the end.
    QTEST(r.pets.value(0), "command");
    QCOMPARE(r.pets.size(), 1);
}

void TestCompanionPage::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<DeskCatSection>("section");
    QTest::newRow("profile") << "link.profile" << DeskCatSection::profile;
    QTest::newRow("bond") << "link.bond" << DeskCatSection::bond;
}

// The section is set before the cats page opens, never in the editor.
void TestCompanionPage::links()
{
    QFETCH(QString, link);
    QFETCH(DeskCatSection, section);
    Rig r;
    // Starts on the other section, so the check cannot pass unless the link sets it.
    r.model.setCatSection(section == DeskCatSection::bond ? DeskCatSection::profile : DeskCatSection::bond);
    std::optional<DeskCatSection> atNavigation;
    // Reads the section at the moment the page changes. If the link set it only afterwards, this
    // would catch the old value; if the signal never came, the optional would stay empty and the
    // last check fail.
    QObject::connect(r.center.state(), &DeskCenterState::pageChanged, r.center.state(),
                     [&] { atNavigation = r.model.catSection(); });
    QVERIFY(r.harness.click(link));
    QCOMPARE(r.center.state()->page(), DeskCenterPage::cats);
    QCOMPARE(r.center.state()->editing(), false);
    QCOMPARE(atNavigation, std::optional(section));
}

// A press asks for the opposite of what is published; the mark and the accessibility value follow only
// the published set, and all three items can be on at once.
void TestCompanionPage::cornerItems()
{
    Rig r;
    for (const QString raw : {"aquarium", "plant", "lamp"}) {
        QCOMPARE(r.mark("corner." + raw), "circle");
        QCOMPARE(r.accessibleValue("corner." + raw), "已收起");
    }
    QVERIFY(r.harness.click("corner.plant"));
    // Nothing is published yet, so the press asks to show the plant. The recorder does not act on
    // it, which is why the mark is still an empty circle below.
    QCOMPARE(r.corner, (QList<std::pair<DeskCornerItem, bool>>{{DeskCornerItem::plant, true}}));
    r.harness.settle();
    QCOMPARE(r.mark("corner.plant"), "circle");

    // Stands in for the cat's answer: the selection is set on the window and reaches the page
    // through publish().
    r.center.cornerSelection = {DeskCornerItem::aquarium, DeskCornerItem::plant, DeskCornerItem::lamp};
    r.center.publish();
    r.harness.settle();
    for (const QString raw : {"aquarium", "plant", "lamp"}) {
        QCOMPARE(r.mark("corner." + raw), "checkmark.circle.fill");
        QCOMPARE(r.accessibleValue("corner." + raw), "已摆放");
        QVERIFY(r.harness.selected("corner." + raw));
    }
    QVERIFY(r.harness.click("corner.lamp"));
    // The same kind of press now asks to hide, because the lamp is published as shown.
    QCOMPARE(r.corner.last(), std::pair(DeskCornerItem::lamp, false));
    r.center.cornerSelection.remove(DeskCornerItem::lamp);
    r.center.publish();
    r.harness.settle();
    QCOMPARE(r.mark("corner.lamp"), "circle");
    // Taking the lamp out must leave the other items' marks alone.
    QCOMPARE(r.mark("corner.plant"), "checkmark.circle.fill");
}

// One value is expected per press, and an empty one means that the toy is put away. Switching from
// feather to laser gives two values, with no clearing step between them.
void TestCompanionPage::toys_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("hold the feather") << QStringList{"toy.feather"} << QStringList{"feather"};
    QTest::newRow("press again puts it away")
        << QStringList{"toy.feather", "toy.feather"} << QStringList{"feather", ""};
    QTest::newRow("switch to the laser")
        << QStringList{"toy.feather", "toy.laser"} << QStringList{"feather", "laser"};
    QTest::newRow("put-away button") << QStringList{"toy.fish", "toy.putAway"} << QStringList{"fish", ""};
}

// Each press reaches the controller and the studio with the same value; one mark at most, on the toy
// held; the put-away button is inert and hidden while nothing is held.
void TestCompanionPage::toys()
{
    QFETCH(QStringList, presses);
    QFETCH(QStringList, values);
    Rig r;
    QQuickItem* putAway = r.harness.item("toy.putAway");
    // The button stays in the layout while nothing is held: it is transparent and disabled, and
    // its item can still be found.
    QCOMPARE(putAway->opacity(), 0.0);
    QVERIFY(!putAway->isEnabled());
    // The click may be refused or may land without effect; if it is delivered, no command may have
    // been sent.
    QVERIFY(!r.harness.click("toy.putAway") || r.pets.isEmpty());
    // The feather's artwork is "wand": the resources hold no "feather" picture.
    QQuickItem* artwork = r.harness.item("toy.feather.artwork");
    QVERIFY(artwork->isVisible());
    // Waits for the picture, since an image may still be loading when the page first settles.
    QTRY_COMPARE(artwork->property("status").toInt(), 1); // Image.Ready
    r.pets.clear();
    for (const QString& press : presses)
        QVERIFY(r.harness.click(press));
    r.harness.settle();

    QStringList sent;
    // Turns commands into values: "toy.feather" becomes "feather", and clearToy becomes an empty
    // string.
    for (const QString& command : std::as_const(r.pets))
        sent.append(command == u"clearToy" ? QString() : command.section(u'.', 1));
    // Needed because the step above drops the prefix: "play.feather" would also become "feather"
    // and pass as a toy choice.
    for (const QString& command : std::as_const(r.pets))
        QVERIFY2(command == u"clearToy" || command.startsWith(u"toy."), qPrintable(command));
    QCOMPARE(sent, values);
    const QList<QJsonObject> toys = r.studio("toy");
    QCOMPARE(toys.last().value("value").toString(), values.last());
    // With nothing held the last value is empty and matches no name, so all seven marks must be
    // hidden.
    for (const QString raw : {"feather", "ribbon", "laser", "bell", "yarn", "mouse", "fish"})
        QCOMPARE(r.harness.item("toy." + raw + ".mark")->isVisible(), raw == values.last());
    QCOMPARE(putAway->isEnabled(), !values.last().isEmpty());
}

QTEST_MAIN(TestCompanionPage)
#include "tst_companionpage.moc"
