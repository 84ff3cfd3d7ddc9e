// SPDX-License-Identifier: GPL-3.0-or-later
// The loopback streaming server under a polling browser source: "/state" requests from a client thread
// while a 30 Hz timer samples on the server's thread (latency p50 and p99, the server thread's CPU per
// request), a 5 MB file, and the open descriptors before and after.
//
//   bench_broadcast [requests]
#include "activities/DeskBroadcast.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// With CLOCK_THREAD_CPUTIME_ID this reads the calling thread's own CPU time, so both readings of a
// difference must be taken on the same thread.
double threadSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Counts the entries of /proc/self/fd. The figure is meant for comparison with another reading
// rather than as an exact total.
int openDescriptors()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// One request on a blocking socket; the bytes of the reply (read until the server closes).
qsizetype request(quint16 port, const QByteArray& target)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The request doesn't ask for the connection to be closed, yet the read loop ends only at end
    // of stream, so it relies on the server closing after each reply.
    const QByteArray text =
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
    if (::write(fd, text.constData(), size_t(text.size())) != text.size()) {
        ::close(fd);
        return -1;
    }
    // Counts the status line and headers too, so a complete reply to the 5 MB file is somewhat
    // more than 5242880 bytes.
    qsizetype total = 0;
    // Kept for the life of the thread, so only a thread's first request pays for allocating the 64
    // KiB.
    static thread_local std::vector<char> buffer(1 << 16);
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        total += n;
    ::close(fd);
    return total;
}

// Takes the sorted value at index p * size: for 2000 values, p50 is index 1000 and p99 is index
// 1980. The clamp keeps p = 1 on the last element. The list must hold at least one value.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;

    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big.bin")));
    big.open(QIODevice::WriteOnly);
    big.write(QByteArray(5 * 1024 * 1024, 'b'));
    big.close();

    // Listening on port 0 lets the system pick a free port; the probe is closed again so that the
    // server can bind that number.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();

    // Read after the probe has closed and before the server exists, so neither is part of the
    // starting count.
    const int descriptorsBefore = openDescriptors();
    DeskBroadcast server(DeskBroadcast::Options{port, 4000, dir.path()});
    bool ready = false;
    // The outcome arrives through a callback, so events are run until it has delivered a URL.
    // Requests sent earlier might find nobody listening.
    server.start([&](const DeskBroadcast::Result& result) { ready = result.url.has_value(); });
    while (!ready)
        app.processEvents(QEventLoop::WaitForMoreEvents);

    QTimer tick;
    double phase = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        phase += 0.01;
        // Dropping the whole part keeps x from 0 up to 1: a phase of 1.25 is sampled at 0.25.
        server.sample(Point{phase - int(phase), 0.5}, false, false);
    });
    tick.start(33);

    std::vector<double> latencies;
    double fileMs = 0;
    qsizetype fileBytes = 0;
    int failures = 0;
    // Taken on the main thread, where the server runs. The difference also covers the sampling
    // timer and the big file, all spread over `count`.
    const double cpuBefore = threadSeconds(CLOCK_THREAD_CPUTIME_ID);
    // The client needs a thread of its own, since its blocking sockets would otherwise stop the
    // loop that has to answer them. The results it writes by reference are read here only after
    // wait().
    QThread* client = QThread::create([&] {
        for (int i = 0; i < count; ++i) {
            const auto start = Clock::now();
            if (request(port, "/state") <= 0)
                ++failures;
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        const auto start = Clock::now();
        fileBytes = request(port, "/big.bin");
        fileMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    });
    // Connected before the start, so even a very short run can't finish unnoticed and leave exec()
    // running.
    QObject::connect(client, &QThread::finished, &app, &QCoreApplication::quit);
    client->start();
    app.exec();
    const double cpu = threadSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    // `finished` is emitted shortly before the thread really ends, and a QThread must not be
    // deleted while it is still running.
    client->wait();
    delete client;

    server.stop();
    for (int i = 0; i < 10; ++i)
        app.processEvents();
    // No event loop is running any more, so objects released with deleteLater() would linger;
    // sending their events here destroys them before the descriptors are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::printf(
        "/state: %d requests, %d failed, p50 %.3f ms, p99 %.3f ms, server thread CPU %.1f us per request\n",
        count, failures, percentile(latencies, 0.5), percentile(latencies, 0.99), cpu / count * 1e6);
    std::printf("5 MB file: %lld bytes in %.1f ms\n", static_cast<long long>(fileBytes), fileMs);
    std::printf("descriptors: %d before, %d after\n", descriptorsBefore, openDescriptors());
    return 0;
}
