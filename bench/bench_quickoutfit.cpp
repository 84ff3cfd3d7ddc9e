// SPDX-License-Identifier: GPL-3.0-or-later
// The quick-outfit panel on the real engine (Xvfb, openbox, software scene graph), medians of N rounds:
// the outfit tab's click to the first frame drawn with the panel; a category segment's click to the frame
// with the new page; an eye tile's click to the main cat's page receiving the look (the page's own clock)
// and to the look in the preference file. Each is also given from the click's release reaching the
// window (the look written, for the tile), which leaves out xdotool's own start.
//
//   scripts/gui-session build/bin/bench_quickoutfit [rounds]
#include "app/commands/CenterBindings.h"
#include "center/DeskControlWindow.h"
#include "center/views/DeskCenterState.h"
#include "center/views/DeskQuickOutfit.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "pet/page/PetWebView.h"
#include "platform/WebView.h"
#include "support/GuiDesktop.h"
#include "support/QuickItems.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    if (values.isEmpty())
        return qQNaN();
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double now()
{
    return double(QDateTime::currentMSecsSinceEpoch());
}

// The page's number for `script`; NaN when it does not answer.
double pageNumber(WebView* web, const QString& script)
{
    double value = qQNaN();
    bool done = false;
    web->evaluate(script, [&](const QVariant& result) {
        bool ok = false;
        const double number = result.toDouble(&ok);
        value = ok ? number : qQNaN();
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 5000);
    return value;
}

// The main cat's eyes in the cat records of the preference file at `path`.
QString storedEyes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject tagged =
        QJsonDocument::fromJson(file.readAll()).object().value("deskCatProfiles").toObject();
    const QByteArray bytes = QByteArray::fromBase64(tagged.value("data").toString().toLatin1());
    for (const QJsonValue cat : QJsonDocument::fromJson(bytes).array()) {
        if (QUuid::fromString(cat["id"].toString()) == DeskCatProfile::primaryID)
            return cat["look"]["eyes"].toString();
    }
    return {};
}

// The time of the last mouse release the watched object received.
class ReleaseClock : public QObject {
public:
    double last = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            last = now();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    registerPetScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewlin"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    GuiDesktop desktop;
    if (!desktop.start()) {
        std::fprintf(stderr, "the desktop did not start\n");
        return 1;
    }
    MewlinController& c = desktop.controller;
    DeskControlWindow& center = c.centerBindings().controlWindow();
    c.centerBindings().openControlCenter(DeskCatProfile::primaryID, DeskCenterPage::companion);
    if (!QTest::qWaitFor([&] { return center.editorReady(); }, 30000)) {
        std::fprintf(stderr, "the studio did not become ready\n");
        return 1;
    }
    QQuickItem* root = center.view();
    auto* widget = center.window()->findChild<QQuickWidget*>(QStringLiteral("centerView"));
    QQuickWindow* window = widget ? widget->quickWindow() : root->window();
    WebView* cat = c.primaryCat().page().view();
    // The page notes when a look reaches it, on its own clock (epoch milliseconds).
    pageNumber(cat, QStringLiteral("(function(){var d=window.orvoDesktop,f=d.appearance;"
                                   "d.appearance=function(v){window.lookArrived=Date.now();return f(v);};"
                                   "return 1;})()"));

    ReleaseClock released;
    (widget ? static_cast<QObject*>(widget) : window)->installEventFilter(&released);
    int frames = 0;
    double lastFrame = 0;
    QObject::connect(window, &QQuickWindow::afterRendering, window, [&] {
        ++frames;
        lastFrame = now();
    });
    // Waits for a frame after `from`; its time.
    const auto frameAfter = [&](double from) {
        QTest::qWaitFor([&] { return lastFrame >= from && frames > 0; }, 5000);
        return lastFrame;
    };

    QList<double> openClick, openHandled, switchClick, switchHandled, pageClick, pageHandled, diskClick,
        diskHandled;
    for (int round = 0; round < rounds; ++round) {
        // Away and back to the outfit page.
        click(centre(namedItem(root, QStringLiteral("tab.companion"))));
        QTest::qWaitFor([&] { return center.state()->page() == DeskCenterPage::companion; }, 5000);
        QTest::qWait(300);
        double start = now();
        click(centre(namedItem(root, QStringLiteral("tab.outfit"))));
        QTest::qWaitFor([&] { return namedItem(root, QStringLiteral("appearanceControls")); }, 5000);
        double handled = released.last;
        double drawn = frameAfter(std::max(handled, start));
        openClick.append(drawn - start);
        openHandled.append(drawn - handled);
        QQuickItem* panel = namedItem(root, QStringLiteral("appearanceControls"));
        QTest::qWait(300);

        // Category switches: coat, then back to the eyes.
        for (int segment : {1, 0}) {
            const QString wanted = segment == 1 ? QStringLiteral("毛色") : QStringLiteral("猫眼");
            start = now();
            click(centre(namedItem(namedItem(panel, QStringLiteral("outfitCategory")),
                                   QStringLiteral("segment_%1").arg(segment))));
            QTest::qWaitFor([&] { return panel->property("category").toString() == wanted; }, 5000);
            handled = released.last;
            drawn = frameAfter(handled);
            switchClick.append(drawn - start);
            switchHandled.append(drawn - handled);
            QTest::qWait(300);
        }

        // An eye tile: to the cat's page and to the file.
        auto* quick = panel->findChild<DeskQuickOutfit*>();
        const QString eye = round % 2 ? QStringLiteral("moss") : QStringLiteral("ice");
        handled = 0;
        const QMetaObject::Connection look =
            QObject::connect(quick, &DeskQuickOutfit::lookChanged, window, [&] {
                if (handled == 0)
                    handled = now();
            });
        start = now();
        click(centre(namedItem(panel, QStringLiteral("eyes.") + eye)));
        QTest::qWaitFor([&] { return handled > 0; }, 5000);
        QObject::disconnect(look);
        double onDisk = 0;
        QElapsedTimer waited;
        waited.start();
        while (onDisk == 0 && waited.elapsed() < 5000) {
            if (storedEyes(desktop.prefs.filePath()) == eye)
                onDisk = now();
            else
                QTest::qWait(2);
        }
        const double arrived = pageNumber(cat, QStringLiteral("window.lookArrived || 0"));
        pageClick.append(arrived - start);
        pageHandled.append(arrived - handled);
        diskClick.append(onDisk - start);
        diskHandled.append(onDisk - handled);
        QTest::qWait(300);
    }

    std::printf("rounds %d, %s scene graph\n", rounds,
                window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                             : "hardware");
    std::printf("outfit tab to the panel drawn: %.1f ms from the click (%.1f ms from the page change)\n",
                median(openClick), median(openHandled));
    std::printf("category switch to the frame: %.1f ms from the click (%.1f ms from the change)\n",
                median(switchClick), median(switchHandled));
    std::printf("tile to the cat page's look: %.1f ms from the click (%.1f ms from the write)\n",
                median(pageClick), median(pageHandled));
    std::printf("tile to the look on disk: %.0f ms from the click (%.0f ms from the write)\n",
                median(diskClick), median(diskHandled));
    return 0;
}
