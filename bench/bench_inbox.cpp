// SPDX-License-Identifier: GPL-3.0-or-later
// One pass of the agent event inbox on a real spool folder in a temporary directory: an ordinary pass
// (no new files), passes with 10 and 10,000 new event files, an ordinary pass beside 10,000 files that
// are not events, and the installed-hooks check reading five 1 MB client configuration files (read and
// parsed as JSON, as the link check does). Prints medians.
//
//   bench_inbox [repeats]
#include "agents/DeskAgentInbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double wallNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void writeEvents(const QString& folder, int count)
{
    const double now = wallNow();
    for (int i = 0; i < count; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QJsonObject event{{"id", id},
                                {"source", "Client 1"},
                                {"session", QString::number(i % 50).repeated(64).left(64)},
                                {"status", i % 3 ? "working" : "waiting"},
                                {"time", now},
                                {"title", "Session"}};
        QFile file(folder + "/" + id + ".json");
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(event).toJson(QJsonDocument::Compact));
    }
}

// A client list of a Codex client and five others, each with its configuration file in `home`.
QString writeClients(const QString& resources, const QString& home)
{
    QJsonArray list;
    list.append(QJsonObject{{"id", "codex"},
                            {"name", "Codex"},
                            {"path", "~/codex.json"},
                            {"events", QJsonObject{{"Stop", "done"}}}});
    for (int i = 1; i <= 5; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("client%1").arg(i)},
                                {"name", QStringLiteral("Client %1").arg(i)},
                                {"path", QStringLiteral("~/client%1.json").arg(i)},
                                {"events", QJsonObject{{"Stop", "done"}}}});
    QDir().mkpath(resources + "/desktop");
    QFile file(resources + "/desktop/agent-hooks.json");
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(list).toJson());

    // About 1 MB each: the hooks object and a long history of other settings.
    QJsonArray other;
    for (int i = 0; i < 14000; ++i)
        other.append(QJsonObject{{"key", QStringLiteral("setting-%1").arg(i)}, {"value", "x"}});
    const QJsonObject config{
        {"hooks",
         QJsonObject{{"Stop", QJsonArray{QJsonObject{{"command", "/usr/bin/mewlin --agent-hook"}}}}}},
        {"other", other}};
    const QByteArray bytes = QJsonDocument(config).toJson();
    for (int i = 1; i <= 5; ++i) {
        QFile c(home + QStringLiteral("/client%1.json").arg(i));
        c.open(QIODevice::WriteOnly);
        c.write(bytes);
    }
    return QString::number(bytes.size());
}

// Reads and parses a client's configuration and finds its hooks.
std::variant<bool, DeskAgentLink::ConfigError> parseConfiguration(const QString& home,
                                                                  const DeskAgentSource& source)
{
    QFile file(home + "/" + source.id + ".json");
    if (!file.open(QIODevice::ReadOnly))
        return DeskAgentLink::ConfigError{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.object().value("hooks").toObject().contains("Stop");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 101;

    QTemporaryDir dir;
    const QString resources = dir.filePath("Web");
    const QString home = dir.filePath("home");
    const QString spool = dir.filePath("spool");
    QDir().mkpath(home);
    QDir().mkpath(spool);
    const QString configSize = writeClients(resources, home);
    qputenv("MEWLIN_RESOURCES", resources.toUtf8());

    DeskAgentInbox inbox(spool);
    bool checked = false;
    inbox.setLinkCheck([&](const DeskAgentSource& source) {
        checked = true;
        return source.name == QStringLiteral("Client 1");
    });
    double at = 0;
    const auto pass = [&] {
        at += 0.32;
        const auto start = Clock::now();
        inbox.poll(at, {});
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    // The installed-hooks check runs once a second: only passes without it are timed here.
    const auto ordinary = [&] {
        std::vector<double> times;
        while (int(times.size()) < repeats) {
            checked = false;
            const double t = pass();
            if (!checked)
                times.push_back(t);
        }
        return median(times);
    };
    const auto withFiles = [&](int count, int runs) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            writeEvents(spool, count);
            times.push_back(pass());
        }
        return median(times);
    };

    writeEvents(spool, 60);
    pass();
    std::printf("sessions listed: %lld\n", static_cast<long long>(inbox.notices().size()));
    std::printf("ordinary pass, empty folder:        %9.1f us\n", ordinary());
    std::printf("pass with 10 new files:             %9.1f us\n", withFiles(10, repeats));
    std::printf("pass with 10,000 new files:         %9.1f us\n", withFiles(10000, 5));

    for (int i = 0; i < 10000; ++i) {
        QFile file(spool + QStringLiteral("/note-%1.txt").arg(i));
        file.open(QIODevice::WriteOnly);
    }
    std::printf("ordinary pass, 10,000 other files:  %9.1f us\n", ordinary());

    for (int i = 0; i < 10000; ++i)
        QFile::remove(spool + QStringLiteral("/note-%1.txt").arg(i));
    // A pass with the installed-hooks check over five configuration files.
    inbox.setLinkCheck([&](const DeskAgentSource& source) { return parseConfiguration(home, source); });
    std::vector<double> checks;
    for (int i = 0; i < std::max(5, repeats / 10); ++i) {
        at = std::ceil(at + 1);
        const auto start = Clock::now();
        inbox.poll(at, {});
        checks.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("pass with the check, 5 x %s B:  %9.1f us\n", qPrintable(configSize), median(checks));
    return 0;
}
