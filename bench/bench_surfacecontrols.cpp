// SPDX-License-Identifier: GPL-3.0-or-later
// The studio's control tree: one "surfaceControls" message taken as the control window takes it (written
// again as compact JSON, measured, decoded) for a tree of 400 nodes and one of about 5.9 MB; medians.
#include "center/model/DeskSurfaceControls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// `nodes` nodes: sections of ten rows, each row a range and a select of four entries; `pad` characters of
// title per node.
QJsonObject tree(int sections, int pad)
{
    QJsonArray columns;
    const QString title(pad, u'x');
    for (int s = 0; s < sections; ++s) {
        QJsonArray rows;
        for (int r = 0; r < 9; ++r) {
            QJsonArray options;
            for (int o = 0; o < 4; ++o)
                options.append(QJsonObject{{"title", title}, {"value", QString::number(o)}});
            rows.append(QJsonObject{{"id", QStringLiteral("r%1.%2").arg(s).arg(r)},
                                    {"kind", "select"},
                                    {"title", title},
                                    {"value", "1"},
                                    {"options", options}});
        }
        columns.append(
            QJsonObject{{"id", QStringLiteral("s%1").arg(s)}, {"kind", "section"}, {"children", rows}});
    }
    return QJsonObject{{"type", "surfaceControls"},
                       {"choices", columns},
                       {"inspector", QJsonArray()},
                       {"tools", QJsonArray()},
                       {"tab", "coat"}};
}

double medianMs(const QJsonObject& message, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto decoded = DeskSurfaceControls::fromMessage(message);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!decoded)
            std::fprintf(stderr, "not decoded\n");
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // 40 sections of 10 nodes: 400 nodes (and 1,440 entries).
    const QJsonObject small = tree(40, 8);
    // About 5.9 MB: 100 sections (1,000 nodes, 3,600 entries) with long titles.
    QJsonObject big = tree(100, 1275);
    const qsizetype bigSize = QJsonDocument(big).toJson(QJsonDocument::Compact).size();
    std::printf("400 nodes (%lld bytes): %.3f ms\n",
                qlonglong(QJsonDocument(small).toJson(QJsonDocument::Compact).size()), medianMs(small, 201));
    std::printf("%lld bytes: %.1f ms\n", qlonglong(bigSize), medianMs(big, 21));
    return 0;
}
