// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RealPage.h"

#include "pet/model/page/PetResources.h"
#include "pet/page/PetWebView.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

// Runs a resource page in a real web view, records what it posts and lets a test call into it. The
// recorder is connected before the page loads so that no early message is lost, and it drops other
// handlers and subframes. It holds a bare pointer to the heap object, whose address stays the same
// when the unique_ptr is handed over. waitFor() searches the whole record from its start, so a
// message that came earlier is found at once, and found again by the next call.
std::unique_ptr<RealPage> RealPage::open(const QString& name)
{
    auto page = std::make_unique<RealPage>();
    page->web.reset(makePetWebView());
    RealPage* raw = page.get();
    QObject::connect(page->web.get(), &WebView::messageReceived, page->web.get(),
                     [raw](const QString& handler, const QJsonValue& body, bool mainFrame) {
                         if (handler == u"orvoDesktop" && mainFrame)
                             raw->messages.append(body.toObject());
                     });
    page->web->widget()->resize(356, 272);
    page->web->widget()->show();
    page->web->load(PetResources::page(name));
    return page;
}

void RealPage::call(const QString& name, const QString& json) const
{
    web->evaluate(QStringLiteral("window.orvoDesktop.%1(%2)").arg(name, json));
}

std::optional<QJsonObject> RealPage::waitFor(const QString& type,
                                             std::function<bool(const QJsonObject&)> match, int timeout) const
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        for (const QJsonObject& m : messages) {
            if (m.value(QStringLiteral("type")).toString() == type && (!match || match(m)))
                return m;
        }
        if (t.elapsed() > timeout)
            return std::nullopt;
        QTest::qWait(20);
    }
}
