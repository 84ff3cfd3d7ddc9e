// SPDX-License-Identifier: GPL-3.0-or-later
// The control center's view offscreen over its published state, a real settings face and a real plan
// store: the page routing, the tab bar, the sound toggle, the display settings and the planner preview.
#include "center/views/DeskCenterState.h"
#include "planner/model/DeskMemos.h"
#include "planner/views/DeskPlanDraft.h"
#include "settings/views/DeskSettingsFace.h"
#include "settings/views/DeskSettingsModel.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/PlanRig.h"
#include "support/QmlHarness.h"

#include <QJSValue>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Joins the view to the objects it shows. Members are built in the order written and destroyed in
// reverse, so the display settings and the model exist before the harness and the face take their
// addresses, and the harness goes first, while the state, face and planner objects it shows are
// still alive.
struct ViewRig {
    FakeAccessibilitySettings display;
    PlanRig plan;
    std::unique_ptr<DeskMemos> memos;
    std::unique_ptr<DeskPlanDraft> draft;
    DeskSettingsModel model;
    DeskSettingsFace face{&model};
    DeskCenterState state;
    // Holds each set of options the view asks for, in order; nothing here applies them, so a test
    // decides when the model publishes a change.
    QList<DeskGlobalOptions> changed;
    QmlHarness harness{&display};

    ViewRig()
    {
        // Built in the body because they take the plan rig's directory and clock.
        memos = std::make_unique<DeskMemos>(plan.dir.filePath("Memos.json"));
        draft = std::make_unique<DeskPlanDraft>(plan.clock.now());
        model.changeOptions = [this](const DeskGlobalOptions& options) { changed.append(options); };
        state.setPlanner(plan.plan.get(), memos.get(), draft.get());
        state.setSettings(&face);
        // On failure QVERIFY records it and returns from the constructor, so the lines below do
        // not run on a root that never loaded.
        QVERIFY(harness.load(QByteArray("import Mewlin\nDeskCenterView {}"), QSize(900, 620)));
        // The view gets a pointer, not a copy, so a later setPage or setFeedback on the rig's
        // state reaches it.
        harness.root()->setProperty("center", QVariant::fromValue(&state));
        harness.settle();
    }

    // Reads the item anew on each call, so two results taken around a page change can be compared
    // to tell whether the page was made again.
    QQuickItem* content() const
    {
        return harness.item(QStringLiteral("pageContent"))->property("item").value<QQuickItem*>();
    }
    double opacity(const QString& name) const { return harness.item(name)->property("opacity").toDouble(); }
};

} // namespace

// Each test builds its own ViewRig, so no page, option or signal count carries over from one row
// or test to the next.
class TestCenterView : public QObject {
    Q_OBJECT
private slots:
    void routing_data();
    void routing();
    void tabs();
    void soundToggle();
    void displaySettings_data();
    void displaySettings();
    void plannerPreview();
};

// Seven pages share five tabs, so two rows light a tab that belongs to another page. The section
// is checked only where the content is settingsView; elsewhere the empty string is just a filler.
void TestCenterView::routing_data()
{
    QTest::addColumn<DeskCenterPage>("page");
    QTest::addColumn<bool>("companionBackdrop");
    QTest::addColumn<QString>("selectedTab");
    QTest::addColumn<QString>("content");
    // For the settings view: whether it manages cats, and its section.
    QTest::addColumn<bool>("managesCats");
    QTest::addColumn<QString>("section");
    using P = DeskCenterPage;
    QTest::newRow("companion") << P::companion << true << "tab.companion"
                               << "companionPage" << false << "";
    QTest::newRow("tasks") << P::tasks << false << "tab.tasks"
                           << "plannerPage" << false << "";
    QTest::newRow("focus") << P::focus << false << "tab.focus"
                           << "focusPage" << false << "";
    QTest::newRow("outfit") << P::outfit << true << "tab.outfit"
                            << "outfitPage" << false << "";
    QTest::newRow("settings") << P::settings << false << "tab.settings"
                              << "settingsView" << false << "桌面与鼠标";
    // Cats lights the companion tab but shows the settings view over the plain backdrop; only
    // managesCats tells it from the settings row.
    QTest::newRow("cats") << P::cats << false << "tab.companion"
                          << "settingsView" << true << "桌面与鼠标";
    QTest::newRow("integration") << P::integration << false << "tab.settings"
                                 << "settingsView" << false << "AI 任务联动";
}

// Each page: its backdrop, the stage shown only with the cat, its tab selected, the banner only with
// the cat and its content; the banner and the studio's text stay plain.
void TestCenterView::routing()
{
    QFETCH(DeskCenterPage, page);
    QFETCH(bool, companionBackdrop);
    QFETCH(QString, selectedTab);
    QFETCH(QString, content);
    ViewRig v;
    v.state.setPage(page);
    // The markup is a probe. The text property would hold the same string under any format, so the
    // textFormat check below is what proves the tags are shown as typed.
    v.state.setFeedback(QStringLiteral("<b>x</b>"));
    v.harness.settle();

    QCOMPARE(v.harness.visible(QStringLiteral("companionBackdrop")), companionBackdrop);
    QCOMPARE(v.harness.visible(QStringLiteral("plainBackdrop")), !companionBackdrop);
    QQuickItem* stage = v.harness.item(QStringLiteral("catStage"));
    // An item at opacity 0 still takes input in Qt Quick, so the stage must also be disabled on
    // the other pages.
    QCOMPARE(stage->opacity(), companionBackdrop ? 1.0 : 0.0);
    QCOMPARE(stage->isEnabled(), companionBackdrop);
    // Checked on every page: the stage keeps at least 1 by 1 even while it is transparent.
    QVERIFY(stage->width() >= 1 && stage->height() >= 1);
    QCOMPARE(v.harness.visible(QStringLiteral("feedbackCapsule")), companionBackdrop);
    if (companionBackdrop) {
        QCOMPARE(v.harness.text(QStringLiteral("feedbackText")), QStringLiteral("<b>x</b>"));
        QCOMPARE(v.harness.item(QStringLiteral("feedbackText"))->property("textFormat").toInt(),
                 int(Qt::PlainText));
    }
    // Comparing each tab with the expected one proves that one is selected and the other four are
    // not.
    for (const QString& tab : {"tab.companion", "tab.tasks", "tab.focus", "tab.outfit", "tab.settings"})
        QCOMPARE(v.harness.selected(tab), tab == selectedTab);

    QQuickItem* shown = v.content();
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), content);
    if (content == u"settingsView") {
        QTEST(shown->property("managesCats").toBool(), "managesCats");
        QTEST(shown->property("preference").toString(), "section");
        // Same pointer, so the page works on the face given to setSettings and not on one of its
        // own.
        QCOMPARE(shown->property("face").value<QObject*>(), &v.face);
    }
    if (content == u"plannerPage")
        QCOMPARE(shown->property("plan").value<QObject*>(), v.plan.plan.get());
}

// A tap navigates (never editing) only to another page; the settings pages are made anew on each move.
void TestCenterView::tabs()
{
    ViewRig v;
    // The signal is only a request. The test moves the page itself with setPage, as the control
    // window is not part of this rig.
    QSignalSpy navigated(&v.state, &DeskCenterState::navigateRequested);
    QVERIFY(v.harness.click(QStringLiteral("tab.companion")));
    QCOMPARE(navigated.size(), 0);
    QVERIFY(v.harness.click(QStringLiteral("tab.outfit")));
    QCOMPARE(navigated.size(), 1);
    // takeFirst also empties the spy, so each later check sees only the newest request.
    QCOMPARE(navigated.takeFirst(), (QVariantList{QVariant::fromValue(DeskCenterPage::outfit), false}));

    v.state.setPage(DeskCenterPage::cats);
    v.harness.settle();
    QQuickItem* cats = v.content();
    // The companion tab is already lit on the cats page, yet the tap must navigate: what counts is
    // the current page, not the selected tab.
    QVERIFY(v.harness.click(QStringLiteral("tab.companion")));
    QCOMPARE(navigated.takeFirst(), (QVariantList{QVariant::fromValue(DeskCenterPage::companion), false}));
    // The cat pages' back action.
    QJSValue back = cats->property("onBack").value<QJSValue>();
    QVERIFY(back.isCallable());
    back.call();
    QCOMPARE(navigated.takeFirst(), (QVariantList{QVariant::fromValue(DeskCenterPage::companion), false}));

    v.state.setPage(DeskCenterPage::settings);
    v.harness.settle();
    QQuickItem* settings = v.content();
    // Both pages use settingsView, so only a different pointer shows that the view was made again
    // instead of being reused.
    QVERIFY(settings && settings != cats);
    QVERIFY(v.harness.click(QStringLiteral("tab.settings")));
    QCOMPARE(navigated.size(), 0);
    v.state.setPage(DeskCenterPage::integration);
    v.harness.settle();
    QVERIFY(v.content() != settings);
    QCOMPARE(v.content()->property("preference").toString(), QStringLiteral("AI 任务联动"));
}

// The toggle hands the inverted option on and shows only what the model publishes back.
void TestCenterView::soundToggle()
{
    ViewRig v;
    QQuickItem* symbol = v.harness.item(QStringLiteral("soundSymbol"));
    QQuickItem* button = v.harness.item(QStringLiteral("header.sound"));
    // The symbol shows the present state, the label the action a press would take: sound is on, so
    // the label offers to mute.
    QCOMPARE(symbol->property("name").toString(), QStringLiteral("speaker.wave.2"));
    QCOMPARE(button->property("label").toString(), QStringLiteral("静音桌宠"));

    QVERIFY(v.harness.click(QStringLiteral("header.sound")));
    QCOMPARE(v.changed.size(), 1);
    QVERIFY(v.changed.first().muted);
    // The rig only recorded the request, so the symbol must not have moved ahead of the model.
    QCOMPARE(symbol->property("name").toString(), QStringLiteral("speaker.wave.2"));

    // The checks follow without a settle, so the bindings have to update within setOptions.
    v.model.setOptions(v.changed.first());
    QCOMPARE(symbol->property("name").toString(), QStringLiteral("speaker.slash"));
    QCOMPARE(button->property("label").toString(), QStringLiteral("开启桌宠音效"));
    QVERIFY(v.harness.click(QStringLiteral("header.sound")));
    QCOMPARE(v.changed.size(), 2);
    // The second press inverts the published value: muted went out as true, came back, and now
    // goes out as false.
    QVERIFY(!v.changed.last().muted);
}

// The header is 0.42 opaque over the companion backdrop and 1.0 on a plain page or with reduced
// transparency. Increased contrast touches only the divider, from 0.6 to 1.0.
void TestCenterView::displaySettings_data()
{
    QTest::addColumn<bool>("reduceTransparency");
    QTest::addColumn<bool>("increaseContrast");
    QTest::addColumn<DeskCenterPage>("page");
    QTest::addColumn<double>("header");
    QTest::addColumn<bool>("opaqueBar");
    QTest::addColumn<double>("divider");
    using P = DeskCenterPage;
    QTest::newRow("companion") << false << false << P::companion << 0.42 << false << 0.6;
    QTest::newRow("outfit") << false << false << P::outfit << 0.42 << false << 0.6;
    QTest::newRow("tasks") << false << false << P::tasks << 1.0 << false << 0.6;
    QTest::newRow("reduce transparency") << true << false << P::companion << 1.0 << true << 0.6;
    QTest::newRow("increase contrast") << false << true << P::companion << 0.42 << false << 1.0;
}

// The header's surface, the bar's background and its divider under the display settings.
void TestCenterView::displaySettings()
{
    QFETCH(bool, reduceTransparency);
    QFETCH(bool, increaseContrast);
    QFETCH(DeskCenterPage, page);
    ViewRig v;
    // Set after the view has loaded, so the rows also prove that it follows a change at run time.
    v.display.setReduceTransparency(reduceTransparency);
    v.display.setIncreaseContrast(increaseContrast);
    v.state.setPage(page);
    v.harness.settle();
    QTEST(v.opacity(QStringLiteral("headerSurface")), "header");
    QTEST(v.harness.visible(QStringLiteral("navigationBackground")), "opaqueBar");
    // The gradient and the opaque background replace each other: opaqueBar equals
    // reduceTransparency in every row.
    QCOMPARE(v.harness.visible(QStringLiteral("navigationGradient")), !reduceTransparency);
    QTEST(v.opacity(QStringLiteral("navigationDivider")), "divider");
}

// The planner page's preview reaches the window only while the planner may preview.
void TestCenterView::plannerPreview()
{
    ViewRig v;
    v.state.setPage(DeskCenterPage::tasks);
    v.harness.settle();
    auto* page = v.content()->property("page").value<QObject*>();
    QVERIFY(page);
    QSignalSpy previews(&v.state, &DeskCenterState::previewRequested);
    QSignalSpy dismissed(&v.state, &DeskCenterState::dismissPreviewRequested);
    QSignalSpy water(&v.state, &DeskCenterState::waterResponded);
    bool allowed = false;
    // Captured by reference, so changing the variable below changes the answer without setting the
    // callback again.
    v.state.canPreview = [&allowed] { return allowed; };

    // A true result only says that the method was found and called; the refusal shows in the spy's
    // count. The motion crosses as an int, which Q_ARG must match.
    QVERIFY(QMetaObject::invokeMethod(page, "startPreview", Q_ARG(int, int(DeskReminderMotion::drink))));
    QCOMPARE(previews.size(), 0);
    allowed = true;
    QVERIFY(QMetaObject::invokeMethod(page, "startPreview", Q_ARG(int, int(DeskReminderMotion::drink))));
    QCOMPARE(previews.size(), 1);
    // The int passed in must come out of the signal as the same enum value.
    QCOMPARE(previews.first().first().value<DeskReminderMotion>(), DeskReminderMotion::drink);
    QVERIFY(QMetaObject::invokeMethod(page, "dismissPreview"));
    QCOMPARE(dismissed.size(), 1);
    QVERIFY(QMetaObject::invokeMethod(page, "waterResponse", Q_ARG(bool, true)));
    QCOMPARE(water.size(), 1);

    // The published preview reaches the page.
    v.state.setReminderPreview(DeskReminderMotion::drink);
    QCOMPARE(page->property("preview").toInt(), int(DeskReminderMotion::drink));
}

QTEST_MAIN(TestCenterView)
#include "tst_centerview.moc"
