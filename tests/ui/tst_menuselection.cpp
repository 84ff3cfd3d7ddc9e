// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/views/PetMenuSelection.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

// Tests the object that stands between the menu's QML and the program: it holds a state snapshot
// and a page, and passes commands on to a handler. One test replaces the snapshot and counts
// signals, one runs a line of script in a real QML engine and compares the commands that arrive,
// and one changes pages and closes. Handlers are set before the calls that should reach them.
class TestMenuSelection : public QObject {
    Q_OBJECT
private slots:
    void stateNotifiesOnlyOnChange();
    void performFromQml_data();
    void performFromQml();
    void pages();
};

namespace {
// No toy, keyboard or focus is set, so a selection made from this opens on the toys page. The one
// display has id 3, which the QML rows send back.
PetMenuState mainCat()
{
    PetMenuState state;
    state.ready = true;
    state.name = QStringLiteral("栗糯");
    state.displays = {{3, "HDMI-1", true}};
    return state;
}
} // namespace

void TestMenuSelection::stateNotifiesOnlyOnChange()
{
    PetMenuState state = mainCat();
    // A focus session, even a paused one, decides the page the selection opens on.
    state.focus = DeskFocus::paused(90);
    PetMenuSelection selection(state);
    QCOMPARE(selection.pageName(), "focus");
    // The snapshot and the page have separate signals, so each gets its own spy.
    QSignalSpy changed(selection.stateView(), &PetMenuStateView::changed);
    QSignalSpy page(&selection, &PetMenuSelection::pageChanged);

    // An equal snapshot must stay silent, or bindings in the view would be evaluated again for
    // nothing.
    selection.updateState(state);
    QCOMPARE(changed.count(), 0);

    // Two fields change in one snapshot, and one signal is expected for both together.
    state.focus.reset();
    state.keyboard = DeskKeyboardSkin::ice;
    selection.updateState(state);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(page.count(), 0); // a new snapshot never changes the page
    QCOMPARE(selection.pageName(), "focus");
    QCOMPARE(selection.stateView()->keyboard(), "ice");
    QCOMPARE(selection.stateView()->hasFocus(), false);
    QCOMPARE(selection.stateView()->status(), QString::fromUtf8("陪你打字 \u00b7 冰川蓝"));
    // On an empty list value(0) gives an invalid variant and then an empty map, so a missing
    // display fails the comparison instead of crashing.
    const QVariantMap display = selection.stateView()->displays().value(0).toMap();
    QCOMPARE(display.value("id").toUInt(), 3u);
    QCOMPARE(display.value("current").toBool(), true);
}

// Calls from QML: the typed command reaches the handler; anything else sends nothing.
void TestMenuSelection::performFromQml_data()
{
    // A piece of script, pasted into a QML object as it stands; raw strings keep its quotes
    // readable.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("sent"); // empty: nothing
    QTest::newRow("toy") << R"(selection.perform("toy", "fish"))"
                         << "toy.fish";
    QTest::newRow("minutes") << R"(selection.perform("startFocus", 15))"
                             << "startFocus.15";
    // Script arithmetic may deliver a floating-point number, and a whole one has to pass as
    // minutes: 30 / 2 is 15.
    QTest::newRow("computed minutes") << R"(selection.perform("startFocus", 30 / 2))"
                                      << "startFocus.15";
    QTest::newRow("hat") << R"(selection.perform("playHat", false))"
                         << "playHat.false";
    // The id makes a round trip: out to script through the state's display list and back as a
    // command.
    QTest::newRow("display") << R"(selection.perform("moveToDisplay", selection.state.displays[0].id))"
                             << "moveToDisplay.3";
    // The script gives seconds, the text form gives the name of the case: 180 is threeMinutes.
    QTest::newRow("delay") << R"(selection.perform("idleSleep", 180))"
                           << "idleSleep.threeMinutes";
    QTest::newRow("plain") << R"(selection.perform("walk"))"
                           << "walk";
    QTest::newRow("toy Laser") << R"(selection.perform("toy", "Laser"))"
                               << "";
    // Text is not converted to a number, although script would do so readily.
    QTest::newRow("minutes as text") << R"(selection.perform("startFocus", "15"))"
                                     << "";
    QTest::newRow("unknown") << R"(selection.perform("fly"))"
                             << "";
    QTest::newRow("value object") << R"(selection.perform("toy", {}))"
                                  << "";
}

void TestMenuSelection::performFromQml()
{
    QFETCH(QString, call);
    QFETCH(QString, sent);
    PetMenuSelection selection(mainCat());
    QStringList received;
    // The handler writes into a local list, which is declared earlier than the engine and so
    // outlives it.
    selection.setPerformHandler(
        [&](const PetMenuCommand& command) { received.append(petMenuCommandName(command)); });

    QQmlEngine engine;
    // Has to be set before the object is created, since its completion handler looks the name up.
    engine.rootContext()->setContextProperty("selection", &selection);
    QQmlComponent component(&engine);
    // The call runs in Component.onCompleted, that is inside create(), so no event loop is needed
    // before comparing.
    component.setData(("import QtQml\nQtObject { Component.onCompleted: " + call + " }").toUtf8(), QUrl());
    std::unique_ptr<QObject> object(component.create());
    // A null object means that the QML did not compile; without this check a broken row that
    // expects nothing would pass.
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(received, sent.isEmpty() ? QStringList() : QStringList{sent});
}

void TestMenuSelection::pages()
{
    PetMenuSelection selection(mainCat());
    QCOMPARE(selection.pageName(), "toys");
    // Made after construction, so the choice of the first page is not counted.
    QSignalSpy page(&selection, &PetMenuSelection::pageChanged);
    selection.setPageName("键盘"); // titles are not names
    // Setting the current page again counts as no change, just like the unknown name above it.
    selection.setPageName("toys");
    QCOMPARE(page.count(), 0);
    selection.setPageName("settings");
    QCOMPARE(selection.pageTitle(), "设置");
    QCOMPARE(page.count(), 1);
    int closed = 0;
    // Closing goes through a handler of its own, not through the command handler.
    selection.setCloseHandler([&] { ++closed; });
    selection.close();
    QCOMPARE(closed, 1);
}

QTEST_MAIN(TestMenuSelection)
#include "tst_menuselection.moc"
