// SPDX-License-Identifier: GPL-3.0-or-later
// The planner page of a running desktop in the control window under a window manager, driven with the real
// pointer and keyboard: a to-do typed with its time, one completed, a refused link and a time picked by
// keyboard, each checked in the plan file; a memo written from the menu's 备忘录 and the do-not-disturb
// switch, checked in their files; the water reminder set and turned off, Ctrl+Alt+R through the X server,
// a countdown started and cleared past its deadline; pictures of the page are kept.
#include "app/commands/CenterBindings.h"
#include "app/commands/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "pet/page/PetWebView.h"
#include "planner/PlannerHooks.h"
#include "planner/model/DeskPlan.h"
#include "platform/qt/X11HotKeys.h"
#include "settings/views/DeskSettingsModel.h"
#include "support/Fakes.h"
#include "support/GuiDesktop.h"
#include "support/PlanRig.h"
#include "support/QuickItems.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

namespace {

bool click(QQuickItem* item)
{
    if (!item)
        return false;
    const QPoint at = centre(item);
    return xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// Types `text` on keys bound for good (see X11Probe::bindCharacters).
bool type(const QString& text)
{
    X11Probe keys;
    return keys.bindCharacters(text) && xdotool({"type", "--delay", "30", text});
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored to-do titled `title`; empty when there is none.
QJsonObject storedItem(const QString& file, const QString& title)
{
    const QJsonArray items = QJsonDocument::fromJson(fileBytes(file)).object().value("items").toArray();
    for (const QJsonValue& item : items)
        if (item.toObject().value("title").toString() == title)
            return item.toObject();
    return {};
}

QDateTime storedDate(const QJsonObject& item, const char* key)
{
    const QJsonValue value = item.value(QLatin1StringView(key));
    return value.isDouble() ? DeskDate{value.toDouble()}.toDateTime().toLocalTime() : QDateTime();
}

} // namespace

class TestGuiPlanner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void todosInTheWindow();
    void memoAndQuiet();
    void waterHotKeyAndCountdowns();
    void datePicker();
    void focusAfterActions();

private:
    X11Probe x11;
};

namespace {

// The planner page in the control window's tasks tab, once it shows.
QQuickItem* plannerPage(MewlinController& c)
{
    DeskControlWindow& center = c.centerBindings().controlWindow();
    if (!center.window() || !center.window()->isVisible() || !center.view())
        return nullptr;
    QQuickItem* page = namedItem(center.view(), QStringLiteral("plannerPage"));
    return page && page->isVisible() ? page : nullptr;
}

// The plan's file with its folder emptied; a warning of one of our views fails the running test.
std::optional<QString> freshPlanFolder()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Desk\\w+\\.qml:\\d+")));
    const std::optional<QString> file = DeskPlan::defaultFile();
    if (file)
        QDir(QFileInfo(*file).absolutePath()).removeRecursively();
    return file;
}

// The planner page once it shows in an exposed window.
QQuickItem* shownPlanner(MewlinController& c)
{
    if (!QTest::qWaitFor([&c] { return plannerPage(c) != nullptr; }, 30000))
        return nullptr;
    QWidget* window = c.centerBindings().controlWindow().window();
    return QTest::qWaitForWindowExposed(window) ? plannerPage(c) : nullptr;
}

} // namespace

void TestGuiPlanner::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
}

void TestGuiPlanner::todosInTheWindow()
{
    const std::optional<QString> file = freshPlanFolder();
    QVERIFY(file);
    {
        DeskPlan plan(*file);
        QVERIFY(plan.saveItem(std::nullopt, QStringLiteral("买菜"), QString(), std::nullopt, std::nullopt));
    }

    GuiDesktop desktop;
    MewlinController& c = desktop.controller;
    QVERIFY(desktop.start());
    // The planner's own request, as the hot key and the menus make it.
    c.planner().today().open(DeskPlanDraft::Destination::tasks, std::nullopt);
    QQuickItem* view = shownPlanner(c);
    QVERIFY(view);
    QWidget* window = c.centerBindings().controlWindow().window();
    const auto item = [view](const char* name) { return namedItem(view, QString::fromLatin1(name)); };
    QTRY_VERIFY(item("titleField"));

    // A to-do typed with its time: stored due tomorrow at 15:00, and the list shows 即将到来.
    QVERIFY(click(item("titleField")));
    QTRY_VERIFY(item("titleField")->hasActiveFocus());
    QVERIFY(type(QStringLiteral("明天下午3点 交报告")));
    QTRY_COMPARE(item("titleField")->property("text").toString(), QStringLiteral("明天下午3点 交报告"));
    QVERIFY(xdotool({"key", "Return"}));
    QTRY_VERIFY_WITH_TIMEOUT(!storedItem(*file, "交报告").isEmpty(), 30000);
    const QDateTime tomorrow3pm(QDate::currentDate().addDays(1), QTime(15, 0));
    QCOMPARE(storedDate(storedItem(*file, "交报告"), "due"), tomorrow3pm);
    QTRY_COMPARE(item("rangePicker")->property("currentIndex").toInt(), 1);
    QCOMPARE(item("titleField")->property("text").toString(), QString());

    // 今天, then the check box of 买菜: completed in the file.
    QTest::qWait(300); // the window takes the pointer once it has settled after the save
    QVERIFY(click(namedItem(item("rangePicker"), "segment_0")));
    QTRY_COMPARE(item("rangePicker")->property("currentIndex").toInt(), 0);
    QTRY_VERIFY(namedItem(item("pendingRows"), "checkBox"));
    QVERIFY(click(namedItem(item("pendingRows"), "checkBox")));
    QTRY_VERIFY_WITH_TIMEOUT(storedDate(storedItem(*file, "买菜"), "completedAt").isValid(), 30000);
    QTRY_VERIFY(item("completedToggle") && item("completedToggle")->isVisible());

    // The picture: the chosen segment of the range carries the accent fill.
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/planner-todos.png");
    QTest::qWait(200);
    QCOMPARE(QProcess::execute(QStringLiteral("import"), {"-window", "root", shot}), 0);
    const QImage picture(shot);
    QVERIFY(!picture.isNull());
    QQuickItem* chosen = namedItem(item("rangePicker"), "segment_0");
    const QPoint inFill = chosen->mapToGlobal(QPointF(4, chosen->height() / 2)).toPoint();
    QVERIFY2(picture.pixelColor(inFill).hsvSaturation() > 80, qPrintable(picture.pixelColor(inFill).name()));

    // "a b" as the link: the error shows and the file stays as it was.
    QVERIFY(click(item("titleField")));
    QVERIFY(type(QStringLiteral("读")));
    QVERIFY(click(item("linkOption")));
    QTRY_VERIFY(item("linkField") && item("linkField")->hasActiveFocus());
    QVERIFY(type(QStringLiteral("a b")));
    QTRY_COMPARE(item("linkField")->property("text").toString(), QStringLiteral("a b"));
    const QByteArray before = fileBytes(*file);
    QVERIFY(xdotool({"key", "Return"}));
    QTRY_VERIFY(item("itemError") && item("itemError")->isVisible());
    QCOMPARE(item("itemError")->property("text").toString(),
             QStringLiteral("请输入有效的网页地址，例如 https://www.example.com。"));
    QCOMPARE(fileBytes(*file), before);

    // The link cleared, a time picked by keyboard: 07:45 of the proposed day, saved to the minute.
    QVERIFY(xdotool({"key", "ctrl+a", "BackSpace"}));
    QTRY_COMPARE(item("linkField")->property("text").toString(), QString());
    QVERIFY(click(item("reminderOption")));
    QTRY_VERIFY(item("reminderMode"));
    QVERIFY(click(namedItem(item("reminderMode"), "segment_1")));
    QTRY_VERIFY(item("duePicker") && item("duePicker")->isVisible());
    QVERIFY(click(item("pickerHour")));
    QTRY_VERIFY(item("pickerHour")->hasActiveFocus());
    QVERIFY(xdotool({"key", "ctrl+a"}));
    QVERIFY(type(QStringLiteral("06")));
    QVERIFY(xdotool({"key", "Up", "Tab"}));
    QTRY_VERIFY(item("pickerMinute")->hasActiveFocus());
    QVERIFY(xdotool({"key", "ctrl+a"}));
    QVERIFY(type(QStringLiteral("45")));
    QTRY_COMPARE(item("pickerMinute")->property("text").toString(), QStringLiteral("45"));
    QVERIFY(click(item("saveItem")));
    QTRY_VERIFY_WITH_TIMEOUT(!storedItem(*file, "读").isEmpty(), 30000);
    const QDateTime due = storedDate(storedItem(*file, "读"), "due");
    QCOMPARE(due.time(), QTime(7, 45));
    const QDate proposed = QDateTime::currentDateTime().addSecs(3600).date();
    QVERIFY2(due.date() == proposed || due.date() == proposed.addDays(-1), qPrintable(due.toString()));
    QCOMPARE(storedItem(*file, "读").value("link").toString(), QString());

    window->close();
    QTRY_VERIFY(!window->isVisible());
}

void TestGuiPlanner::memoAndQuiet()
{
    const std::optional<QString> file = freshPlanFolder();
    QVERIFY(file);
    const QString memoFile = QFileInfo(*file).absolutePath() + QStringLiteral("/Memos.json");

    GuiDesktop desktop;
    MewlinController& c = desktop.controller;
    QVERIFY(desktop.start());
    c.menus().perform(PetCommand::Memos{}, c.records().settings()->selected());
    QQuickItem* view = shownPlanner(c);
    QVERIFY(view);
    QWidget* window = c.centerBindings().controlWindow().window();
    const auto item = [view](const char* name) { return namedItem(view, QString::fromLatin1(name)); };
    QTRY_VERIFY(item("memoTitle"));

    // Ctrl+N, a title, Return into the body, a body, then the 待办 row: the memo is in its file.
    QVERIFY(click(item("memoTitle")));
    QTRY_VERIFY(item("memoTitle")->hasActiveFocus());
    QVERIFY(xdotool({"key", "ctrl+n"}));
    QVERIFY(type(QStringLiteral("周会")));
    QVERIFY(xdotool({"key", "Return"}));
    QVERIFY(type(QStringLiteral("agenda")));
    QVERIFY(click(item("sectionRow_0")));
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes(memoFile).contains("周会"), 30000);
    QVERIFY(fileBytes(memoFile).contains("agenda"));

    // The do-not-disturb switch: quiet in the file, the water preview disabled, the track tinted.
    QVERIFY(click(item("quietSwitch")));
    QTRY_VERIFY_WITH_TIMEOUT(QJsonDocument::fromJson(fileBytes(*file)).object().value("quiet").toBool(),
                             30000);
    QVERIFY(click(item("sectionRow_1")));
    QTRY_VERIFY(item("waterPreview") && item("waterPreview")->isVisible());
    QVERIFY(!item("waterPreview")->isEnabled());
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/planner-quiet.png");
    QTest::qWait(300);
    QCOMPARE(QProcess::execute(QStringLiteral("import"), {"-window", "root", shot}), 0);
    const QImage picture(shot);
    QQuickItem* track = namedItem(item("quietSwitch"), "switchTrack");
    QVERIFY(track);
    const QPoint onTrack = track->mapToGlobal(QPointF(6, track->height() / 2)).toPoint();
    QVERIFY2(picture.pixelColor(onTrack).hsvSaturation() > 80,
             qPrintable(picture.pixelColor(onTrack).name()));
    window->close();
}

void TestGuiPlanner::waterHotKeyAndCountdowns()
{
    const std::optional<QString> file = freshPlanFolder();
    QVERIFY(file);

    X11HotKeys hotKeys;
    GuiDesktop desktop(nullptr, &hotKeys);
    MewlinController& c = desktop.controller;
    QVERIFY(desktop.start());
    c.planner().today().open(DeskPlanDraft::Destination::tasks, std::nullopt);
    QQuickItem* view = shownPlanner(c);
    QVERIFY(view);
    QWidget* window = c.centerBindings().controlWindow().window();
    const auto item = [view](const char* name) { return namedItem(view, QString::fromLatin1(name)); };

    // 喝水提醒, 45 and Return: stored, and the field reads 45.
    QVERIFY(click(item("sectionRow_1")));
    QTRY_VERIFY(item("durationField"));
    QVERIFY(click(item("durationField")));
    QTRY_VERIFY(item("durationField")->hasActiveFocus());
    QVERIFY(xdotool({"key", "ctrl+a", "BackSpace"}));
    QVERIFY(type(QStringLiteral("45")));
    QVERIFY(xdotool({"key", "Return"}));
    const auto storedWater = [&file] {
        return QJsonDocument::fromJson(fileBytes(*file)).object().value("water").toObject();
    };
    QTRY_COMPARE_WITH_TIMEOUT(storedWater().value("minutes").toInt(), 45, 30000);
    QCOMPARE(item("durationField")->property("text").toString(), QStringLiteral("45"));

    // A picture while it is on: the status label carries the water tint.
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/planner-water.png");
    QTest::qWait(200);
    QCOMPARE(QProcess::execute(QStringLiteral("import"), {"-window", "root", shot}), 0);
    const QImage picture(shot);
    QQuickItem* label = item("waterStatusLabel");
    QVERIFY(label);
    bool tinted = false;
    for (int x = 0; x < int(label->width()) && !tinted; ++x) {
        const QColor pixel =
            picture.pixelColor(label->mapToGlobal(QPointF(x, label->height() / 2)).toPoint());
        tinted = pixel.hsvSaturation() > 80 && pixel.hsvHue() > 160 && pixel.hsvHue() < 200;
    }
    QVERIFY(tinted);

    // 关闭提醒: the schedule leaves the file.
    QVERIFY(click(item("waterOff")));
    QTRY_VERIFY_WITH_TIMEOUT(!QJsonDocument::fromJson(fileBytes(*file)).object().contains("water"), 30000);

    // Ctrl+Alt+R, through the X server to the planner's grab, while the water section shows: the to-dos,
    // typing into the title field.
    QVERIFY(item("durationField"));
    QVERIFY(xdotool({"key", "ctrl+alt+r"}));
    QTRY_VERIFY_WITH_TIMEOUT(item("titleField") && item("titleField")->hasActiveFocus(), 30000);
    QCOMPARE(c.planner().today().draft->section(), DeskPlanSection::tasks);
    QVERIFY(type(QStringLiteral("买")));
    QTRY_COMPARE(item("titleField")->property("text").toString(), QStringLiteral("买"));

    // A countdown "泡茶" of 1 minute: stored with its deadline a minute ahead.
    QVERIFY(click(item("sectionRow_2")));
    QTRY_VERIFY(item("timerName"));
    QVERIFY(click(item("timerName")));
    QTRY_VERIFY(item("timerName")->hasActiveFocus());
    QVERIFY(type(QStringLiteral("泡茶")));
    QVERIFY(click(item("durationField")));
    QTRY_VERIFY(item("durationField")->hasActiveFocus());
    QVERIFY(xdotool({"key", "ctrl+a", "BackSpace"}));
    QVERIFY(type(QStringLiteral("1")));
    QTRY_COMPARE(item("durationField")->property("text").toString(), QStringLiteral("1"));
    const QDateTime started = QDateTime::currentDateTime();
    QVERIFY(click(item("startTimer")));
    const auto storedCountdowns = [&file] {
        return QJsonDocument::fromJson(fileBytes(*file)).object().value("countdowns").toArray();
    };
    QTRY_COMPARE_WITH_TIMEOUT(storedCountdowns().size(), 1, 30000);
    const QJsonObject countdown = storedCountdowns().first().toObject();
    QCOMPARE(countdown.value("title").toString(), QStringLiteral("泡茶"));
    const qint64 ahead = started.secsTo(storedDate(countdown, "deadline"));
    QVERIFY2(ahead >= 58 && ahead <= 61, qPrintable(QString::number(ahead)));
    QTRY_COMPARE(item("timerButton")->property("text").toString(), QStringLiteral("停止"));
    QCOMPARE(item("timerName")->property("text").toString(), QString());

    // The plan's clock past the deadline: the row shows 已结束, and 清除 takes it from the file at once.
    desktop.planClock.shift = 61;
    QTRY_COMPARE_WITH_TIMEOUT(item("timerTime")->property("text").toString(), QStringLiteral("已结束"), 5000);
    QTRY_COMPARE(item("timerButton")->property("text").toString(), QStringLiteral("清除"));
    QVERIFY(click(item("timerButton")));
    QTRY_COMPARE_WITH_TIMEOUT(storedCountdowns().size(), 0, 30000);
    QTRY_VERIFY(item("timersEmpty") && item("timersEmpty")->isVisible());
    window->close();
}

// 指定时间 on a fresh page: the date button and the calendar's month read in Chinese, and the whole
// calendar shows above the tab bar; the picture is kept.
void TestGuiPlanner::datePicker()
{
    const std::optional<QString> file = freshPlanFolder();
    QVERIFY(file);

    GuiDesktop desktop;
    MewlinController& c = desktop.controller;
    QVERIFY(desktop.start());
    c.planner().today().open(DeskPlanDraft::Destination::tasks, std::nullopt);
    QQuickItem* view = shownPlanner(c);
    QVERIFY(view);
    QWidget* window = c.centerBindings().controlWindow().window();
    const auto item = [view](const char* name) { return namedItem(view, QString::fromLatin1(name)); };
    QTRY_VERIFY(item("reminderOption"));

    QVERIFY(click(item("reminderOption")));
    QTRY_VERIFY(item("reminderMode"));
    QVERIFY(click(namedItem(item("reminderMode"), "segment_1")));
    QTRY_VERIFY(item("duePicker") && item("duePicker")->isVisible());
    QTest::qWait(300); // the window takes the pointer once it has settled after the panel opened
    QVERIFY(click(item("pickerDate")));
    QQuickItem* root = view->window()->contentItem();
    QTRY_VERIFY(namedItem(root, "pickerMonth") && namedItem(root, "pickerMonth")->isVisible());
    // The picture first, so that a failing run keeps it too.
    QTest::qWait(300);
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/planner-datepicker.png");
    QCOMPARE(QProcess::execute(QStringLiteral("import"), {"-window", "root", shot}), 0);

    const QDate due = c.planner().today().draft->item->due().toLocalTime().date();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QCOMPARE(item("pickerDate")->property("text").toString(), chinese.toString(due, "yyyy年M月d日"));
    QVERIFY(namedItem(root, "pickerMonthTitle"));
    QCOMPARE(namedItem(root, "pickerMonthTitle")->property("text").toString(),
             QStringLiteral("%1年%2月").arg(due.year()).arg(due.month()));
    // The last week row ends inside the page, above the tab bar.
    QQuickItem* month = namedItem(root, "pickerMonth");
    const double monthTop = month->mapToScene(QPointF(0, 0)).y();
    const double monthBottom = month->mapToScene(QPointF(0, month->height())).y();
    QVERIFY2(monthBottom <= view->mapToScene(QPointF(0, view->height())).y(),
             qPrintable(QString::number(monthBottom)));
    QVERIFY(monthTop >= view->mapToScene(QPointF(0, 0)).y());
    window->close();
}

// The keyboard focus, as the window holds it, after each action that asks for a field: 添加待办 with the
// mouse gives the title field back; a refused water interval on the section opened by a request, and a
// second refused 开始倒计时, give their minutes field the focus.
void TestGuiPlanner::focusAfterActions()
{
    const std::optional<QString> file = freshPlanFolder();
    QVERIFY(file);

    GuiDesktop desktop;
    MewlinController& c = desktop.controller;
    QVERIFY(desktop.start());
    c.planner().today().open(DeskPlanDraft::Destination::tasks, std::nullopt);
    QQuickItem* view = shownPlanner(c);
    QVERIFY(view);
    QWidget* window = c.centerBindings().controlWindow().window();
    const auto item = [view](const char* name) { return namedItem(view, QString::fromLatin1(name)); };
    const auto focused = [view] { return view->window()->activeFocusItem(); };
    QTRY_VERIFY(item("titleField"));

    // 添加待办 clicked: stored, and the caret is back in the emptied title field.
    QVERIFY(click(item("titleField")));
    QTRY_COMPARE(focused(), item("titleField"));
    QVERIFY(type(QStringLiteral("读")));
    QTRY_VERIFY(item("saveItem")->isEnabled());
    QVERIFY(click(item("saveItem")));
    QTRY_VERIFY_WITH_TIMEOUT(!storedItem(*file, "读").isEmpty(), 30000);
    QTRY_COMPARE(focused(), item("titleField"));

    // The water section by request, 0 typed and 保存 clicked: refused, and the field has the keyboard.
    c.planner().today().open(DeskPlanDraft::Destination::water, std::nullopt);
    QTRY_VERIFY(item("waterSave") && item("waterSave")->isVisible());
    QTRY_COMPARE(focused(), item("durationField"));
    QVERIFY(xdotool({"key", "ctrl+a", "BackSpace"}));
    QVERIFY(type(QStringLiteral("0")));
    QTRY_COMPARE(item("durationField")->property("text").toString(), QStringLiteral("0"));
    QTest::qWait(300);
    QSignalSpy saves(item("waterSave"), SIGNAL(clicked()));
    QVERIFY(click(item("waterSave")));
    QTRY_COMPARE(saves.size(), 1);
    QVERIFY(item("waterError")->isVisible());
    QCOMPARE(focused(), item("durationField"));

    // 开始倒计时 with 0 minutes, twice: after each refusal the minutes field has the keyboard.
    QVERIFY(click(item("sectionRow_2")));
    QTRY_VERIFY(item("startTimer") && item("startTimer")->isVisible());
    QVERIFY(click(item("durationField")));
    QTRY_COMPARE(focused(), item("durationField"));
    QVERIFY(xdotool({"key", "ctrl+a", "BackSpace"}));
    QVERIFY(type(QStringLiteral("0")));
    QTRY_COMPARE(item("durationField")->property("text").toString(), QStringLiteral("0"));
    QSignalSpy starts(item("startTimer"), SIGNAL(clicked()));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(click(item("startTimer")));
        QTRY_COMPARE(starts.size(), attempt);
        QVERIFY(item("timerError")->isVisible());
        QCOMPARE(focused(), item("durationField"));
    }
    window->close();
}

int main(int argc, char** argv)
{
    // One zone for the whole run, and a home of its own.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    registerPetScheme();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mewlin"));
    TestGuiPlanner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gui_planner.moc"
