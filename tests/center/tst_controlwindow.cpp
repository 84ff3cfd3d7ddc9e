// SPDX-License-Identifier: GPL-3.0-or-later
// The control window on a fake studio view: what it sends the page, what it accepts from it, and what
// an opening, a page change, the preview and the close do to its state.
#include "center/DeskControlWindow.h"
#include "center/model/DeskStudioRules.h"
#include "center/views/DeskCenterState.h"
#include "platform/Announcer.h"
#include "platform/Preferences.h"
#include "platform/qt/QtScreens.h"
#include "support/Fakes.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

// Stands in for the spoken output. Text that arrives without a window is dropped here, so a test
// that finds it in the list also knows that a window was passed along with it.
class RecordingAnnouncer final : public Announcer {
public:
    void announce(const QString& text, QObject* window) override
    {
        if (window)
            said.append(text);
    }
    QStringList said;
};

// The exact address that the control window loads. The acceptance and navigation rows change one
// part of it at a time.
const QString studio = QStringLiteral("orvopet://bundle/appearance.html?surface=1");

// One control window over fakes, opened on a page for the main cat or a second one.
struct Rig {
    // The fakes stand before the window because its Desk takes their addresses. Members are
    // destroyed in reverse order, so the window goes first and does not outlive what it points to.
    Preferences defaults{QString()};
    FakeScreens screens;
    RecordingAnnouncer announcer;
    // One entry per view built, oldest first. The list holds plain pointers and does not own the
    // views.
    QList<FakeWebView*> webs;
    QStringList commands; // the commands the pages sent, by their text form
    DeskControlWindow center;
    DeskCatProfile cat = [] {
        DeskCatProfile main;
        main.id = DeskCatProfile::primaryID;
        return main;
    }();

    // Runs the window's view factory through a lambda that notes each new view before handing it
    // back, which is how the tests reach the page side and count how many views were built.
    Rig()
        : center(DeskControlWindow::Desk{&defaults, &screens,
                                         [this](QObject* parent) {
                                             auto* web = new FakeWebView(parent);
                                             webs.append(web);
                                             return web;
                                         },
                                         &announcer})
    {
        // A single 1440 by 900 screen with both rectangles equal. The 960 by 620 default window
        // and the moved frame in frameIsKept both fit inside it.
        screens.list = {makeScreen(1, Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900))};
        // Commands are kept as text, so a test can compare a whole sequence with one string list.
        center.performPet = [this](const PetMenuCommand& command) {
            commands.append(petMenuCommandName(command));
        };
    }
    // A test may end with its window open. Closing it here, in the destructor body, lets the close
    // run while the fakes still exist; the close stores the frame in the preferences, for example.
    ~Rig()
    {
        if (QWidget* window = center.window())
            window->close();
    }

    // Uses the rig's own cat unless another is given, so a test can change rig.cat before the call
    // and have the window open with that look.
    void open(DeskCenterPage page, const std::optional<DeskCatProfile>& other = std::nullopt)
    {
        center.show(other.value_or(cat), page, nullptr, nullptr, nullptr);
    }
    // The newest view, or null before the first opening. The helpers below use the result
    // unchecked, so open() has to come before post(), sent() or clear(). After a second opening
    // they see only the new view.
    FakeWebView* web() const { return webs.isEmpty() ? nullptr : webs.last(); }
    void post(const QJsonObject& body, bool mainFrame = true) { web()->post(body, mainFrame); }
    void ready() { post({{"type", "surfaceReady"}}); }

    // The messages sent to the page, oldest first, and their types.
    QList<QJsonObject> sent() const
    {
        // A message is a script of the form head, JSON, closing bracket, such as
        // window.orvoSurfaceHost?.({"type":"toy","value":""}). Scripts of another shape are
        // skipped. The length passed to mid() takes off the head and that one last bracket.
        static const QString head = QStringLiteral("window.orvoSurfaceHost?.(");
        QList<QJsonObject> messages;
        for (const QString& script : web()->scripts) {
            if (script.startsWith(head) && script.endsWith(u')'))
                messages.append(
                    QJsonDocument::fromJson(script.mid(head.size(), script.size() - head.size() - 1).toUtf8())
                        .object());
        }
        return messages;
    }
    // Keeps the sending order, because several tests compare the whole sequence and not just its
    // contents.
    QStringList types() const
    {
        QStringList names;
        for (const QJsonObject& message : sent())
            names.append(message.value("type").toString());
        return names;
    }
    // Searches from the newest message back. With no match it returns an empty object, whose
    // values are undefined: they differ from true and false and read as an empty string.
    QJsonObject last(const QString& type) const
    {
        const QList<QJsonObject> messages = sent();
        for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
            if (it->value("type") == type)
                return *it;
        }
        return {};
    }
    // Forgets every script of the current view, so that later counts and orders start from
    // nothing.
    void clear() { web()->scripts.clear(); }
};

// A small tree that the window accepts: one button under "choices" and two empty lists. The tab
// name varies, so a test can tell which tree was published last.
QJsonObject controls(const QString& tab)
{
    return QJsonObject{{"type", "surfaceControls"},
                       {"choices", QJsonArray{QJsonObject{{"id", "a"}, {"kind", "button"}}}},
                       {"inspector", QJsonArray()},
                       {"tools", QJsonArray()},
                       {"tab", tab}};
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds each _data slot's rows to the
// test of the same name. Each test builds its own Rig, so no window, preference or message carries
// over from one to the next.
class TestControlWindow : public QObject {
    Q_OBJECT
private slots:
    void acceptance_data();
    void acceptance();
    void navigationPolicy_data();
    void navigationPolicy();
    void readyOrder();
    void gestures();
    void pages();
    void reopening();
    void closing();
    void previewEnds();
    void visibility();
    void controlsAndAnnouncements();
    void styleCards_data();
    void styleCards();
    void frameIsKept();
    void pointerShield();
};

// Only a dictionary with a String "type", from the main frame of the studio page as loaded, is read.
void TestControlWindow::acceptance_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<bool>("accepted");
    // This message leaves a visible trace, a line of feedback, which makes "was it read?"
    // something the test can check.
    const QJsonValue error = QJsonObject{{"type", "surfaceError"}};
    QTest::newRow("the studio") << studio << true << error << true;
    QTest::newRow("sub-frame") << studio << false << error << false;
    // The correct address is only the beginning of this one, so a comparison by prefix would
    // wrongly let it through.
    QTest::newRow("one more query item") << studio + "&x=1" << true << error << false;
    QTest::newRow("another path") << "orvopet://bundle/index.html?surface=1" << true << error << false;
    QTest::newRow("another scheme") << "https://bundle/appearance.html?surface=1" << true << error << false;
    QTest::newRow("not a dictionary") << studio << true << QJsonValue(QJsonArray{"surfaceError"}) << false;
    QTest::newRow("type not a string") << studio << true << QJsonValue(QJsonObject{{"type", 1}}) << false;
    // Differs from the accepted type only in the case of one letter: types are matched exactly.
    QTest::newRow("unknown type") << studio << true << QJsonValue(QJsonObject{{"type", "surfaceerror"}})
                                  << false;
}

void TestControlWindow::acceptance()
{
    QFETCH(QString, url);
    QFETCH(bool, mainFrame);
    QFETCH(QJsonValue, body);
    Rig rig;
    rig.open(DeskCenterPage::companion);
    // One load, of exactly this address, is made by the opening itself.
    QCOMPARE(rig.web()->loads, QList<QUrl>{QUrl(studio)});
    // Changed after the load, so the row's address is the one the view reports when the message
    // arrives.
    rig.web()->pageUrl = QUrl(url);
    // The signal is emitted directly because Rig::post() takes only an object, while these rows
    // also need an array as the body.
    emit rig.web()->messageReceived(QStringLiteral("orvoDesktop"), body, mainFrame);
    // The feedback equals this text only if the message was read, so the comparison yields the
    // bool that QTEST checks against the "accepted" column.
    QTEST(rig.center.state()->feedback() == u"无法加载 3D 猫咪。", "accepted");
    // Another handler's name never counts.
    Rig other;
    // A fresh rig is needed: in the accepted row the first one already shows the error text, which
    // would hide the result of this check.
    other.open(DeskCenterPage::companion);
    emit other.web()->messageReceived(QStringLiteral("orvoOther"), QJsonObject{{"type", "surfaceError"}},
                                      true);
    QCOMPARE(other.center.state()->feedback(), QString());
}

void TestControlWindow::navigationPolicy_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("the page") << studio << true << true;
    QTest::newRow("the page in a frame") << studio << false << true;
    QTest::newRow("a link") << "https://example.com/" << true << false;
    // As with messages, the address must match as a whole; an added query item makes it a
    // different page.
    QTest::newRow("one more query item") << studio + "&a=b" << true << false;
    // A sub-frame is held to the same address as the main frame, even for a page with the same
    // scheme and host.
    QTest::newRow("another page, frame") << "orvopet://bundle/index.html" << false << false;
}

void TestControlWindow::navigationPolicy()
{
    QFETCH(QString, url);
    QFETCH(bool, mainFrame);
    Rig rig;
    rig.open(DeskCenterPage::companion);
    // Checked first, because the next line calls it.
    QVERIFY(rig.web()->navigationPolicy);
    QTEST(rig.web()->navigationPolicy(QUrl(url), mainFrame), "allowed");
}

// Scene, toy and visibility go out at once; "open" and the last early tab wait for readiness.
void TestControlWindow::readyOrder()
{
    Rig rig;
    // Set before the opening, so that the "open" message must carry this id.
    rig.cat.look.skinID = QStringLiteral("abc");
    rig.open(DeskCenterPage::outfit);
    const QStringList early = rig.types();
    QCOMPARE(early.mid(0, 3), (QStringList{"scene", "toy", "visibility"}));
    // Showing the window may send visibility more than once, depending on the platform's events.
    // Scene and toy must go out once each and nothing else may appear: with four messages, two
    // have to be visibility.
    QCOMPARE(early.count("visibility"), early.size() - 2);
    QCOMPARE(rig.last("scene"), (QJsonObject{{"type", "scene"}, {"page", "outfit"}, {"editing", true}}));
    // Two choices before readiness: neither is sent now, and only the second is kept.
    rig.center.selectTab(QStringLiteral("shape"));
    rig.center.selectTab(QStringLiteral("weekly"));
    QCOMPARE(rig.types(), early);
    rig.clear();

    rig.ready();
    QVERIFY(rig.center.editorReady());
    // The order matters here: "open" goes first and the waiting tab last. The scene, toy and
    // visibility sent earlier are repeated in between.
    QCOMPARE(rig.types(), (QStringList{"open", "scene", "toy", "visibility", "tab"}));
    const QJsonObject open = rig.last("open").value("value").toObject();
    QCOMPARE(open.value("id"), QJsonValue("abc"));
    // An empty list, not a missing key: an undefined value would not compare equal to an empty
    // array.
    QCOMPARE(open.value("skins"), QJsonValue(QJsonArray()));
    QCOMPARE(open.value("look").toObject().value("name"), QJsonValue(rig.cat.displayName()));
    // No toy is written as an empty string.
    QCOMPARE(rig.last("toy").value("value"), QJsonValue(""));
    QCOMPARE(rig.last("tab").value("value"), QJsonValue("weekly"));

    // A reload repeats the sequence; the tab is gone.
    rig.clear();
    rig.ready();
    QCOMPARE(rig.types(), (QStringList{"open", "scene", "toy", "visibility"}));
    // Once the page is ready, a tab goes out at once instead of waiting.
    rig.center.selectTab(QStringLiteral("wardrobe"));
    QCOMPARE(rig.last("tab").value("value"), QJsonValue("wardrobe"));
}

// "play" without a toy first brings out the feather; the controller hears each action.
void TestControlWindow::gestures()
{
    Rig rig;
    rig.open(DeskCenterPage::companion);
    rig.ready();
    rig.clear();
    rig.center.act(QStringLiteral("play"));
    // The toy message comes before the gesture, so the page has the feather by the time it is told
    // to play. The commands below follow the same order.
    QCOMPARE(rig.types(), (QStringList{"toy", "gesture"}));
    QCOMPARE(rig.last("toy").value("value"), QJsonValue("feather"));
    QCOMPARE(rig.commands, (QStringList{"toy.feather", "play.feather"}));
    QCOMPARE(rig.center.tool, std::optional(DeskToy::feather));

    rig.clear();
    rig.commands.clear();
    rig.center.act(QStringLiteral("play"));
    rig.center.act(QStringLiteral("feed"));
    // An unknown action does nothing: three calls give two gestures and two commands. The second
    // "play" sends no toy either, because the feather is already held.
    rig.center.act(QStringLiteral("dance"));
    QCOMPARE(rig.types(), (QStringList{"gesture", "gesture"}));
    QCOMPARE(rig.commands, (QStringList{"play.feather", "feed"}));

    // The held toy is the scene's only on the companion page; a click on the studio cat pets.
    rig.center.navigate(DeskCenterPage::tasks, false);
    // The page name sent to the scene is not always the window's own: the tasks page is sent as
    // "home".
    QCOMPARE(rig.last("scene").value("page"), QJsonValue("home"));
    QCOMPARE(rig.last("toy").value("value"), QJsonValue(""));
    rig.commands.clear();
    rig.post({{"type", "surfacePet"}});
    QCOMPARE(rig.commands, QStringList{"pet"});
    // Putting the toy away is a command of its own, sent when the choice is empty.
    rig.center.chooseTool(std::nullopt);
    QCOMPARE(rig.commands.last(), "clearToy");
}

// The same page keeps the banner and the preview; another page ends both.
void TestControlWindow::pages()
{
    Rig rig;
    rig.open(DeskCenterPage::tasks);
    DeskCenterState* state = rig.center.state();
    QVERIFY(!state->editing());
    rig.center.sendReport(QStringLiteral("已保存"));
    // An empty report leaves the banner standing. The check after the navigation covers both this
    // call and the move to the same page.
    rig.center.sendReport(std::nullopt);
    rig.center.preview(DeskReminderMotion::drink);
    rig.center.navigate(DeskCenterPage::tasks, false);
    QCOMPARE(state->feedback(), QStringLiteral("已保存"));
    QVERIFY(state->previewing());
    rig.center.navigate(DeskCenterPage::focus, false);
    QCOMPARE(state->feedback(), QString());
    QVERIFY(!state->previewing());
    QCOMPARE(state->page(), DeskCenterPage::focus);
}

// An opening while open builds and loads nothing; "open" goes out again only for another cat or look.
void TestControlWindow::reopening()
{
    Rig rig;
    rig.open(DeskCenterPage::companion);
    rig.ready();
    QWidget* window = rig.center.window();
    // The "open" answering readiness is dropped here, so the counts below include only what the
    // later steps cause.
    rig.clear();
    rig.open(DeskCenterPage::outfit);
    QCOMPARE(rig.webs.size(), 1);
    QCOMPARE(rig.web()->loads.size(), 1);
    QCOMPARE(rig.center.window(), window);
    // The page changed but the cat and its look did not, so the scene is not opened again.
    QVERIFY(!rig.types().contains("open"));

    DeskCatProfile other = rig.cat;
    // A new id alone makes this another cat, since the rest of the profile is copied.
    other.id = QUuid::createUuid();
    rig.open(DeskCenterPage::outfit, other);
    QCOMPARE(rig.types().count("open"), 1);

    // The same cat in a new look: re-opened only outside the fine editor.
    other.look.skinID = QStringLiteral("x");
    rig.center.updateProfile(other);
    // The count stays at one: the outfit page is being edited, and the new look does not reopen
    // the scene there.
    QCOMPARE(rig.types().count("open"), 1);
    rig.center.navigate(DeskCenterPage::companion, false);
    other.look.skinID = QStringLiteral("y");
    rig.center.updateProfile(other);
    // The total is two, so moving to the companion page and setting the look "y" cause one "open"
    // between them, not one each.
    QCOMPARE(rig.types().count("open"), 2);
}

// The close forgets the cat, the callbacks, the tree and the page's readiness; the pages' values stay.
void TestControlWindow::closing()
{
    Rig rig;
    rig.open(DeskCenterPage::outfit);
    rig.ready();
    rig.post(controls(QStringLiteral("shape")));
    // This pointer is used again after the close: the state belongs to the control window object
    // and outlives the QWidget.
    DeskCenterState* state = rig.center.state();
    QCOMPARE(state->editor()->controlsTab(), QStringLiteral("shape"));
    rig.center.sendReport(QStringLiteral("好"));
    state->focusInputs()->setFocusMinutes(40);
    state->focusInputs()->setThoughtDraft(QStringLiteral("想法"));
    QSignalSpy closed(&rig.center, &DeskControlWindow::closed);

    rig.center.window()->close();
    // Exactly one signal per close.
    QCOMPARE(closed.size(), 1);
    QVERIFY(!rig.center.window() && !rig.center.web());
    QVERIFY(!rig.center.profile() && !rig.center.editorReady());
    // Closed, the studio's gestures command no cat.
    rig.commands.clear();
    rig.center.act(QStringLiteral("pet"));
    QCOMPARE(rig.commands, QStringList());
    // A default-constructed tree is the empty one, so the button and tab published above are gone.
    QCOMPARE(state->editor()->controls(), DeskSurfaceControls());
    // The page, its editing flag, the banner and the half-filled focus fields survive, so a user
    // who reopens the window loses none of them.
    QCOMPARE(state->page(), DeskCenterPage::outfit);
    QVERIFY(state->editing());
    QCOMPARE(state->feedback(), QStringLiteral("好"));
    QCOMPARE(state->focusInputs()->focusMinutes(), 40);
    QCOMPARE(state->focusInputs()->thoughtDraft(), QStringLiteral("想法"));

    // The next opening starts a new view, not ready, with the empty tree.
    rig.open(DeskCenterPage::companion);
    QCOMPARE(rig.webs.size(), 2);
    QCOMPARE(rig.web()->loads, QList<QUrl>{QUrl(studio)});
    QVERIFY(!rig.center.editorReady());
    // Readiness belongs to the view, so the new page has to report it again before a tab is sent.
    rig.center.selectTab(QStringLiteral("weekly"));
    QVERIFY(!rig.types().contains("tab"));
}

// The preview ends after the motion plus 0.4 s; a new one restarts the timing.
void TestControlWindow::previewEnds()
{
    Rig rig;
    // No window is opened in this test: the preview works on the state alone.
    rig.center.preview(DeskReminderMotion::takeNote);
    rig.center.preview(DeskReminderMotion::drink);
    QCOMPARE(rig.center.state()->reminderPreview(), std::optional(DeskReminderMotion::drink));
    auto* task = rig.center.findChild<QTimer*>(QStringLiteral("previewTask"));
    QVERIFY(task && task->isActive());
    // Interval in milliseconds: 4850 less the 400 of the pause leaves 4450 for the drink motion.
    // It also shows that the second preview's timing replaced the first. Likewise 2650 below is
    // 2250 plus 400.
    QCOMPARE(task->interval(), 4850);
    // Shortened so the timer fires on the next pass of the event loop, sparing the test a wait of
    // nearly five seconds.
    task->setInterval(0);
    task->start();
    QTRY_VERIFY(!rig.center.state()->previewing());
    rig.center.preview(DeskReminderMotion::takeNote);
    QCOMPARE(rig.center.findChild<QTimer*>(QStringLiteral("previewTask"))->interval(), 2650);
    // Dismissing takes effect at once, with no turn of the event loop needed.
    rig.center.dismissPreview();
    QVERIFY(!rig.center.state()->previewing());
}

// Minimised is never visible; restored, the cat shows on the companion and outfit pages.
void TestControlWindow::visibility()
{
    Rig rig;
    rig.open(DeskCenterPage::companion);
    QWidget* window = rig.center.window();
    // Showing, minimising and restoring reach the window as events, so these checks wait and
    // retry.
    QTRY_COMPARE(rig.last("visibility").value("value"), QJsonValue(true));
    window->showMinimized();
    QTRY_COMPARE(rig.last("visibility").value("value"), QJsonValue(false));
    window->showNormal();
    QTRY_COMPARE(rig.last("visibility").value("value"), QJsonValue(true));
    rig.center.navigate(DeskCenterPage::settings, false);
    // Compared without waiting: the change of page sends the new value within the call, although
    // the window itself is still on the screen.
    QCOMPARE(rig.last("visibility").value("value"), QJsonValue(false));
}

// A good tree replaces the published one, a bad one changes nothing; announcements only while editing.
void TestControlWindow::controlsAndAnnouncements()
{
    Rig rig;
    rig.open(DeskCenterPage::outfit);
    // Announcements depend on the window being visible, so the test waits for that before posting
    // any.
    QTRY_VERIFY(rig.center.window()->isVisible());
    DeskCenterState* state = rig.center.state();
    QSignalSpy changed(state->editor(), &DeskEditorState::controlsChanged);
    rig.post(controls(QStringLiteral("shape")));
    QCOMPARE(state->editor()->controls().choices.first().id, QStringLiteral("a"));
    QJsonObject bad = controls(QStringLiteral("weekly"));
    // One refused node spoils the whole message. The button and the tab are as good as before, yet
    // neither is taken over.
    bad.insert("tools", QJsonArray{QJsonObject{{"id", "r"}, {"kind", "range"}, {"value", 1}}});
    rig.post(bad);
    QCOMPARE(state->editor()->controlsTab(), QStringLiteral("shape"));
    // One signal for two posts: the refused tree does not even report a change.
    QCOMPARE(changed.size(), 1);

    // The longest message allowed. The character is a single UTF-16 unit, so this string has
    // length 180 and the next one, at 181, is refused. An empty text and a number are refused too.
    const QString longest(180, u'猫');
    rig.post({{"type", "surfaceAnnouncement"}, {"message", longest}});
    rig.post({{"type", "surfaceAnnouncement"}, {"message", longest + u'猫'}});
    rig.post({{"type", "surfaceAnnouncement"}, {"message", ""}});
    rig.post({{"type", "surfaceAnnouncement"}, {"message", 3}});
    QCOMPARE(rig.announcer.said, QStringList{longest});
    // The second argument is the editing flag. Page and window stay as they were, so only the flag
    // can silence this message.
    rig.center.navigate(DeskCenterPage::outfit, false);
    rig.post({{"type", "surfaceAnnouncement"}, {"message", "穿好了"}});
    rig.center.navigate(DeskCenterPage::outfit, true);
    // Editing is on again, so here only the hidden window can be the reason for silence.
    rig.center.window()->hide();
    rig.post({{"type", "surfaceAnnouncement"}, {"message", "藏起来"}});
    QCOMPARE(rig.announcer.said, QStringList{longest});
}

void TestControlWindow::styleCards_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("refused");
    QByteArray png;
    // The buffer writes straight into png, so that array holds the encoded picture as soon as
    // save() returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    picture.save(&buffer, "PNG");
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
    // A PNG followed by filler, to a Base64 text of `size` bytes.
    const auto padded = [&png](qsizetype size) {
        // Base64 turns 3 bytes into 4 characters, so a text of 6,000,000 needs 4,500,000 bytes.
        // The sizes used are multiples of 4, which makes the text exactly that long and free of
        // "=" padding.
        return QString((png + QByteArray(size / 4 * 3 - png.size(), '\0')).toBase64());
    };
    QTest::newRow("png") << QJsonObject{{"filename", "a/卡片.png"}, {"data", QString(png.toBase64())}}
                         << false;
    // The limit applies to the Base64 text, not the decoded picture. Such a text has a length
    // divisible by 4, so this is the longest one below 6,000,000, and it passes; the next possible
    // length is refused.
    QTest::newRow("5,999,996 bytes") << QJsonObject{{"filename", "卡片.png"}, {"data", padded(5'999'996)}}
                                     << false;
    QTest::newRow("6,000,000 bytes") << QJsonObject{{"filename", "卡片.png"}, {"data", padded(6'000'000)}}
                                     << true;
    QTest::newRow("cut png") << QJsonObject{{"filename", "卡片.png"},
                                            {"data", QString(png.left(png.size() / 2).toBase64())}}
                             << true;
    // The 8 signature bytes and the first 8 of the header chunk, 16 in all. Recognising the
    // beginning is not enough; the picture has to decode.
    QTest::newRow("signature only")
        << QJsonObject{{"filename", "卡片.png"},
                       {"data", QString(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16).toBase64())}}
        << true;
    QTest::newRow("line break") << QJsonObject{{"filename", "卡片.png"},
                                               {"data", QString(png.toBase64()).insert(8, u'\n')}}
                                << true;
    // When the length is divisible by 3 the encoding would need no padding and the row would prove
    // nothing, so one byte is added first.
    QTest::newRow("missing padding") << QJsonObject{{"filename", "卡片.png"},
                                                    {"data",
                                                     QString((png + QByteArray(png.size() % 3 ? 0 : 1, '\0'))
                                                                 .toBase64(QByteArray::OmitTrailingEquals))}}
                                     << true;
    // The name says PNG, but the content decides.
    QTest::newRow("jpeg") << QJsonObject{{"filename", "卡片.png"}, {"data", QString(jpeg.toBase64())}}
                          << true;
    QTest::newRow("not strict") << QJsonObject{{"filename", "卡片.png"},
                                               {"data", " " + QString(png.toBase64())}}
                                << true;
    QTest::newRow("no filename") << QJsonObject{{"data", QString(png.toBase64())}} << true;
    QTest::newRow("data not a string") << QJsonObject{{"filename", "卡片.png"}, {"data", 1}} << true;
}

void TestControlWindow::styleCards()
{
    QFETCH(QJsonObject, message);
    Rig rig;
    rig.open(DeskCenterPage::outfit);
    rig.clear();
    // Added here so that the rows list only the fields they are about.
    message.insert("type", "exportCard");
    rig.post(message);
    QFETCH(bool, refused);
    // Only a refusal shows this text. If no status was sent, last() gives an empty object, the
    // text is empty and the card counts as not refused. The page never reported ready, so the
    // refusal does not wait for that.
    QCOMPARE(rig.last("status").value("value").toString() == u"无法读取造型卡图片。", refused);
}

// The frame is kept as the window moves and closes, and the next opening takes it, fitted to its screen.
void TestControlWindow::frameIsKept()
{
    Rig rig;
    rig.open(DeskCenterPage::companion);
    QWidget* window = rig.center.window();
    // The size used when no frame is stored.
    QCOMPARE(window->size(), QSize(960, 620));
    // Ends at x 920 and y 800, inside the 1440 by 900 screen, so fitting must leave it unchanged.
    const Rect moved(20, 200, 900, 600);
    // Frames are stored in the program's own screen coordinates, so the rectangle is converted on
    // its way into Qt and back again when it is read below.
    window->setGeometry(QtScreens::coordinates().toQt(moved).toRect());
    window->close();
    const auto stored = rig.defaults.string(QLatin1StringView(DeskStudioRules::frameKey));
    QVERIFY(stored);
    QCOMPARE(DeskStudioRules::parseFrame(*stored), std::optional(moved));

    rig.open(DeskCenterPage::companion);
    QCOMPARE(QtScreens::coordinates().toRect(QRectF(rig.center.window()->geometry())), moved);
    rig.defaults.set(QLatin1StringView(DeskStudioRules::frameKey), QStringLiteral("not a frame"));
    rig.center.window()->close();
    // Set again after the close, because closing stores the current frame over the line above.
    // This value is the one the next opening reads, and it falls back to the default size.
    rig.defaults.set(QLatin1StringView(DeskStudioRules::frameKey), QStringLiteral("not a frame"));
    rig.open(DeskCenterPage::companion);
    QCOMPARE(rig.center.window()->size(), QSize(960, 620));
}

// The window shields the cats only while it is the active window, inside its frame.
void TestControlWindow::pointerShield()
{
    Rig rig;
    // With no window open, no point is shielded.
    QVERIFY(!rig.center.blocksPetInput(Point{100, 100}));
    rig.open(DeskCenterPage::companion);
    QWidget* window = rig.center.window();
    // Activation comes from the window system some time after the show, so it has to be awaited.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The outer frame, title bar included, unlike the inner geometry that is stored as the
    // window's place.
    const Rect frame = QtScreens::coordinates().toRect(QRectF(window->frameGeometry()));
    QVERIFY(rig.center.blocksPetInput(frame.center()));
    // One unit past the right edge at mid height: only the horizontal position puts this point
    // outside.
    QVERIFY(!rig.center.blocksPetInput(Point{frame.maxX() + 1, frame.midY()}));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The same point as before, with the first window still open: losing activation alone ends the
    // shield.
    QVERIFY(!rig.center.blocksPetInput(frame.center()));
}

// Real widgets are shown, so this needs the full application object, not the guiless one.
QTEST_MAIN(TestControlWindow)
#include "tst_controlwindow.moc"
