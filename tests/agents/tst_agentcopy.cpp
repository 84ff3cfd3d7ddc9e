// SPDX-License-Identifier: GPL-3.0-or-later
// The status menu's copy of a client's hook configuration: the clipboard text and the alert.
#include "agents/model/DeskAgentSource.h"
#include "support/ControllerRig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

// Checks that copying a client's hook configuration by its id replaces the clipboard text and
// shows one alert, and that a value naming no client changes neither. initTestCase() writes a
// small client list and points MEWLIN_RESOURCES at its folder, so it has to run before the
// controller and the expected sources read the list. Each row then builds its own controller with
// a fake that records the alerts.
class TestAgentCopy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copy_data();
    void copy();

private:
    QTemporaryDir resources;
};

void TestAgentCopy::initTestCase()
{
    QVERIFY(QDir(resources.path()).mkpath("desktop"));
    QFile list(resources.path() + "/desktop/agent-hooks.json");
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Two entries share the id "claude" on purpose: the first one has to win, so the alert must
    // name "Claude Code" and its path.
    list.write(R"([
      {"id": "claude", "name": "Claude Code", "path": "~/.claude/settings.json", "events": {"Stop": "done"}},
      {"id": "claude", "name": "Second Claude", "path": "~/.other/settings.json", "events": {"Stop": "done"}},
      {"id": "trae", "name": "Trae", "path": "~/.trae/hooks.json", "events": {"Stop": "done"}}
    ])");
    list.close();
    qputenv("MEWLIN_RESOURCES", QFile::encodeName(resources.path()));
}

void TestAgentCopy::copy_data()
{
    QTest::addColumn<QVariant>("represented");
    QTest::addColumn<QString>("name"); // empty: nothing happens
    QTest::addColumn<QString>("path");

    QTest::newRow("the first client of that id") << QVariant(QStringLiteral("claude")) << "Claude Code"
                                                 << "~/.claude/settings.json";
    QTest::newRow("trae") << QVariant(QStringLiteral("trae")) << "Trae"
                          << "~/.trae/hooks.json";
    QTest::newRow("unknown id") << QVariant(QStringLiteral("cursor")) << QString() << QString();
    QTest::newRow("not a string") << QVariant(7) << QString() << QString();
    QTest::newRow("no object") << QVariant() << QString() << QString();
}

void TestAgentCopy::copy()
{
    QFETCH(QVariant, represented);
    QFETCH(QString, name);
    QFETCH(QString, path);
    ControllerRig rig;
    MewlinController& c = rig.make();
    FakeAlerts alerts;
    c.agents().setAlerts(&alerts);
    // A known text beforehand lets the rows without a match show that the clipboard was left
    // alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    c.agents().copyAgentConfiguration(represented);
    if (name.isEmpty()) {
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(alerts.shown.isEmpty());
        return;
    }
    const auto sources = DeskAgentSource::all();
    // Takes the first entry with the id, as the copy is expected to. Rows that get this far name a
    // listed client, so the result can be dereferenced.
    const auto source = std::find_if(sources.begin(), sources.end(), [&](const DeskAgentSource& s) {
        return s.id == represented.toString();
    });
    QCOMPARE(QGuiApplication::clipboard()->text(), source->configuration().value());
    // Only plain text may be offered, so that pasting into a settings file brings no markup along.
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
    AlertRequest expected;
    expected.style = AlertRequest::Style::informational;
    expected.messageText = "已复制 " + name + " Hook 配置";
    expected.informativeText = "把剪贴板中的 hooks 合并到 " + path + "，保留原来的配置，然后重启对应客户端。";
    expected.buttons = {"好"};
    // Comparing the whole list checks the wording and also that there was exactly one alert.
    QCOMPARE(alerts.shown, QList<AlertRequest>{expected});
}

QTEST_MAIN(TestAgentCopy)
#include "tst_agentcopy.moc"
