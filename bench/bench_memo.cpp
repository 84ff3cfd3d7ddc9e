// SPDX-License-Identifier: GPL-3.0-or-later
// The memo body's RTF and its save, on a body of about 1 MB in 20,000 runs (CJK and ASCII mixed): writing
// and reading the RTF, and one save through the store (encoding plus the atomic write with fsync) on the
// disk under /var/tmp (a folder may be given). Medians of 21 runs.
#include "planner/model/DeskMemoRtf.h"
#include "planner/model/DeskMemos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

DeskMemoBody bigBody()
{
    DeskMemoBody body;
    const QString cjk = QStringLiteral("备忘录里的猫咪在窗边晒太阳，").repeated(2);
    const QString ascii = QStringLiteral("plain words and numbers 12345 ").repeated(3);
    for (int i = 0; i < 20'000; ++i) {
        QString text = i % 2 ? cjk.left(20 + i % 5) : ascii.left(36 + i % 5);
        if (i % 25 == 0)
            text += u'\n';
        body.append(text, DeskMemoMarks::fromInt(i % 2 ? (i % 16) | 1 : 0));
    }
    return body;
}

double medianMs(int runs, const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const DeskMemoBody body = bigBody();
    const QByteArray rtf = *DeskMemoRtf::write(body);
    std::printf("body: %lld characters (%lld bytes of UTF-8), %lld runs; RTF %lld bytes\n",
                static_cast<long long>(body.size()), static_cast<long long>(body.text().toUtf8().size()),
                static_cast<long long>(body.runs().size()), static_cast<long long>(rtf.size()));
    std::printf("RTF write: %.2f ms\n", medianMs(21, [&] { (void)DeskMemoRtf::write(body); }));
    std::printf("RTF read:  %.2f ms\n", medianMs(21, [&] { (void)DeskMemoRtf::read(rtf); }));

    QTemporaryDir dir(QString(argc > 1 ? argv[1] : "/var/tmp") + "/bench_memo-XXXXXX");
    DeskMemos store(dir.filePath("Memos.json"));
    std::optional<DeskMemo> memo = store.save(std::nullopt, "bench", body.text(), rtf);
    if (!memo)
        return 1;
    std::printf("one save (RTF written, then the store's atomic write with fsync): %.2f ms\n",
                medianMs(21, [&] { store.save(memo->id, "bench", body.text(), DeskMemoRtf::write(body)); }));
    return 0;
}
