// SPDX-License-Identifier: GPL-3.0-or-later
// Study mode on the real engine (run under scripts/gui-session): "背单词…" to the page's first drawn card
// (its "studyBounds", posted once the card is laid out), and a page command to its new presentation drawn
// (the next "studyBounds"), for commands whose presentation carries glyph outlines ("known": the next
// card) and ones without ("library", "resume"). Medians.
//
//   bench_study [repeats]
#include "activities/StudyMode.h"
#include "app/commands/Menus.h"
#include "app/commands/StatusMenu.h"
#include "pet/page/PetWebView.h"
#include "platform/qt/WebEngineProcess.h"
#include "support/GuiDesktop.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Milliseconds from `action` to the page's next "studyBounds"; -1 after 5 s.
double toBounds(WebView* web, const std::function<void()>& action)
{
    bool came = false;
    const auto connection = QObject::connect(
        web, &WebView::messageReceived, web, [&](const QString&, const QJsonValue& body, bool) {
            if (body.toObject().value(QStringLiteral("type")).toString() == u"studyBounds")
                came = true;
        });
    QElapsedTimer timer;
    timer.start();
    action();
    while (!came && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(connection);
    return came ? timer.nsecsElapsed() / 1e6 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    useOneRendererPerSite();
    allowRendererAsRoot();
    registerPetScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 10;
    GuiDesktop desktop;
    if (!desktop.start())
        return 1;
    MewlinController& c = desktop.controller;
    WebView* web = c.primaryCat().page().view();
    StatusMenu& status = *c.menus().statusMenu();
    QList<double> opens;
    QList<double> outlined;
    QList<double> plain;
    for (int i = 0; i < repeats; ++i) {
        opens.append(toBounds(web, [&] {
            emit status.menu()->aboutToShow();
            status.item(QStringLiteral("22"))->trigger();
        }));
        QTest::qWait(300);
        for (const char* command : {"library", "resume"}) {
            plain.append(toBounds(web, [&] {
                web->evaluate(QStringLiteral("window.orvoPost({ type: 'vocabulary', command: '%1' })")
                                  .arg(QLatin1String(command)));
            }));
            QTest::qWait(100);
        }
        outlined.append(toBounds(web, [&] {
            web->evaluate(QStringLiteral("document.querySelector('[data-command=known]').click()"));
        }));
        c.study().closeVocabulary(true);
        QTest::qWait(500);
    }
    std::printf("menu to the first card drawn: median %.1f ms (goal < 300)\n", median(opens));
    std::printf(
        "command to its presentation drawn: without outlines %.1f ms (goal < 20), with outlines %.1f ms "
        "(goal < 30)\n",
        median(plain), median(outlined));
    return 0;
}
