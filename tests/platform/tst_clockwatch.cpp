// SPDX-License-Identifier: GPL-3.0-or-later
// The clock watch's timerfd: how the descriptor is set up, and what each read result does.
#include "platform/qt/ClockWatch.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/timerfd.h>

class TestClockWatch : public QObject {
    Q_OBJECT
private slots:
    void descriptor();
    void reads_data();
    void reads();
};

namespace {

// Seconds until the descriptor's timer expires; 0 when it is not armed.
qint64 remaining(int fd)
{
    itimerspec now{};
    if (::timerfd_gettime(fd, &now) != 0)
        return -1;
    return now.it_value.tv_sec;
}

} // namespace

void TestClockWatch::descriptor()
{
    ClockWatch watch;
    const int fd = watch.descriptor();
    QVERIFY(fd >= 0);
    // Armed about a century ahead, so that only a set of the clock ends it.
    QVERIFY(remaining(fd) > 99LL * 365 * 24 * 3600);
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    QVERIFY(info.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(info.readAll());
    QVERIFY2(text.contains(QRegularExpression("clockid:\\s+0\\b")), qPrintable(text)); // CLOCK_REALTIME
    // TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, where the kernel shows them.
    const QRegularExpressionMatch flags = QRegularExpression("settime flags:\\s+(\\d+)").match(text);
    if (flags.hasMatch())
        QCOMPARE(flags.captured(1).toInt(nullptr, 8), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET);
    const int fdFlags = ::fcntl(fd, F_GETFL);
    QVERIFY(fdFlags & O_NONBLOCK);
    QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
}

void TestClockWatch::reads_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("changes");
    QTest::addColumn<bool>("rearmed");

    QTest::newRow("the clock was set") << -1 << ECANCELED << 1 << true;
    QTest::newRow("the far expiry itself") << 8 << 0 << 0 << true;
    QTest::newRow("nothing to read") << -1 << EAGAIN << 0 << false;
    QTest::newRow("interrupted") << -1 << EINTR << 0 << false;
}

void TestClockWatch::reads()
{
    QFETCH(int, bytes);
    QFETCH(int, error);
    QFETCH(int, changes);
    QFETCH(bool, rearmed);

    ClockWatch watch;
    QSignalSpy changed(&watch, &ClockWatch::clockChanged);
    const itimerspec off{};
    QCOMPARE(::timerfd_settime(watch.descriptor(), 0, &off, nullptr), 0);
    watch.readResult(bytes, error);
    QCOMPARE(changed.size(), changes);
    QCOMPARE(remaining(watch.descriptor()) > 0, rearmed);
}

QTEST_MAIN(TestClockWatch)
#include "tst_clockwatch.moc"
