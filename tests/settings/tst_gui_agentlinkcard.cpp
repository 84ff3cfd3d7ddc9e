// SPDX-License-Identifier: GPL-3.0-or-later
// The AI link card on the running desktop under X with a window manager, in a private HOME and with a
// client list of its own: 启用 installs our hooks in the first client's file, 关闭 after the hooks were
// removed by hand leaves that file alone, the second client's malformed file shows its error in the danger
// colour in a picture of the screen, and 每轮单词数 reaches the stored study options.
#include "agents/model/DeskAgentLink.h"
#include "app/commands/CenterBindings.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "center/DeskControlWindow.h"
#include "platform/Preferences.h"
#include "settings/views/DeskSettingsModel.h"
#include "support/GuiDesktop.h"
#include "support/QuickItems.h"
#include "support/X11Probe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray clients = R"([
  {"id": "claude", "name": "Claude Code", "path": "~/.claude/settings.json",
   "events": {"Stop": "done", "UserPromptSubmit": "working"}},
  {"id": "codex", "name": "Codex", "path": "~/.codex/hooks.json", "events": {"Stop": "done"}}
])";

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Copies the folder `from` into `to`.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

// The study options the preference file holds, read from its tagged JSON.
QJsonObject storedStudy(Preferences& prefs)
{
    if (!prefs.flush())
        return {};
    QFile file(prefs.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject tagged = QJsonDocument::fromJson(file.readAll())
                                   .object()
                                   .value(QStringLiteral("deskVocabularyOptions"))
                                   .toObject();
    const QByteArray json =
        QByteArray::fromBase64(tagged.value(QStringLiteral("data")).toString().toLatin1());
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestGuiAgentLinkCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void linkAndUnlink();

private:
    X11Probe x11;
    QTemporaryDir home;
};

void TestGuiAgentLinkCard::initTestCase()
{
    QVERIFY(x11.isConnected());
    QVERIFY(x11.ensureWindowManager());
    QVERIFY(home.isValid());
    const QString resources = home.path() + QStringLiteral("/resources");
    QVERIFY(copyTree(qEnvironmentVariable("MEWLIN_RESOURCES"), resources));
    QVERIFY(put(resources + QStringLiteral("/desktop/agent-hooks.json"), clients));
    qputenv("MEWLIN_RESOURCES", QFile::encodeName(resources));
    qputenv("HOME", QFile::encodeName(home.path()));
}

void TestGuiAgentLinkCard::linkAndUnlink()
{
    const QList<DeskAgentSource> sources = DeskAgentSource::all();
    QCOMPARE(sources.size(), 2);
    const auto first = DeskAgentLink::current(sources[0]);
    const auto second = DeskAgentLink::current(sources[1]);
    QVERIFY(first && second);
    QVERIFY(first->file.startsWith(home.path()));
    const QByteArray malformed = R"({"hooks": [1, 2]})";
    QVERIFY(put(second->file, malformed));

    GuiDesktop desktop;
    QVERIFY(desktop.start());
    MewlinController& c = desktop.controller;
    QQuickItem* root = openControlWindow(desktop, c.records().settings()->selected(),
                                         DeskCenterPage::integration, ControlWindowWait::shown);
    QVERIFY(root);
    QQuickItem* view = namedItem(root, QStringLiteral("settingsView"));
    QVERIFY(view);
    const auto item = [view](const char* name) { return namedItem(view, QString::fromLatin1(name)); };
    QTRY_VERIFY_WITH_TIMEOUT(item("agentButton0"), 10000);
    QCOMPARE(item("agentName0")->property("text").toString(), QStringLiteral("Claude Code"));
    QCOMPARE(item("agentState0")->property("text").toString(), QStringLiteral("未启用"));

    // The malformed file: its error under the second row, in the danger colour on the screen.
    QQuickItem* error = item("agentFeedback1");
    QVERIFY(error && error->isVisible());
    QCOMPARE(error->property("text").toString(), QStringLiteral("客户端配置格式有误，请修正后重试。"));
    QCOMPARE(item("agentState1")->property("text").toString(), QStringLiteral("未启用"));
    QTest::qWait(300); // let the frame reach the screen
    const QString folder = qEnvironmentVariable("MEWLIN_BUILD") + QStringLiteral("/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/settings-agent-link.png");
    QVERIFY(QProcess::execute(QStringLiteral("import"), {"-window", "root", shot}) == 0);
    const QImage picture(shot);
    QVERIFY(!picture.isNull());
    const QColor danger = error->property("color").value<QColor>();
    const QRect line(error->mapToGlobal(QPointF(0, 0)).toPoint(), error->size().toSize());
    int inDanger = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = line.left(); x <= line.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (std::abs(pixel.red() - danger.red()) + std::abs(pixel.green() - danger.green()) +
                    std::abs(pixel.blue() - danger.blue()) <
                40)
                ++inDanger;
        }
    }
    QVERIFY2(inDanger > 20, qPrintable(QString::number(inDanger)));
    QCOMPARE(bytesOf(second->file), malformed);

    // 启用 on the first row: our hooks in its file, and the row says so.
    QVERIFY(click(centre(item("agentButton0"))));
    QTRY_COMPARE_WITH_TIMEOUT(item("agentState0")->property("text").toString(), QStringLiteral("已配置"),
                              10000);
    QCOMPARE(std::get<bool>(first->isEnabled()), true);
    QCOMPARE(item("agentButton0")->property("text").toString(), QStringLiteral("关闭"));

    // The hooks removed by hand: 关闭 writes nothing and the row reads 未启用.
    QJsonObject config = QJsonDocument::fromJson(bytesOf(first->file)).object();
    config.remove(QStringLiteral("hooks"));
    config.insert(QStringLiteral("theme"), QStringLiteral("dark"));
    const QByteArray byHand = QJsonDocument(config).toJson();
    QVERIFY(put(first->file, byHand));
    QVERIFY(click(centre(item("agentButton0"))));
    QTRY_COMPARE_WITH_TIMEOUT(item("agentState0")->property("text").toString(), QStringLiteral("未启用"),
                              10000);
    QCOMPARE(bytesOf(first->file), byHand);
    QVERIFY(!item("agentFeedback0")->isVisible());

    // 每轮单词数 → 20 reaches the stored options.
    QVERIFY(click(centre(item("section4"))));
    QTRY_VERIFY_WITH_TIMEOUT(item("roundSizePicker"), 10000);
    QVERIFY(click(centre(item("roundSizePicker"))));
    QQuickItem* twenty = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (twenty = namedItem(root->window()->contentItem(), QStringLiteral("pickerOption4"))) &&
            twenty->isVisible(),
        10000);
    QVERIFY(click(centre(twenty)));
    QTRY_COMPARE_WITH_TIMEOUT(storedStudy(desktop.prefs).value(QStringLiteral("roundSize")).toInt(), 20,
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(item("roundSizePicker")->property("displayText").toString(),
                              QStringLiteral("20 个"), 10000);
}

QTEST_MAIN(TestGuiAgentLinkCard)
#include "tst_gui_agentlinkcard.moc"
