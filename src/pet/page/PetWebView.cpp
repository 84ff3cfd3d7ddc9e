// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/page/PetWebView.h"

#include "pet/model/page/PetResources.h"
#include "platform/Files.h"
#include "platform/qt/QtWebView.h"
#include "platform/qt/WebEngineProfile.h"

#include <cmath>

// Connects the cat pages to the web engine: one resource scheme, one shared profile that answers
// requests for it, and the views and early renderer built on that profile. The scheme has to be
// registered before the profile is used. startIdleGesture() works on a view that is already made
// and turns the page's answer into a duration.
void registerPetScheme()
{
    registerUrlScheme(PetResources::scheme);
}

QWebEngineProfile* petWebProfile()
{
    return sharedWebProfile(QStringLiteral("mewlin"), PetResources::scheme,
                            [](const QUrl& url, const QByteArray& method) {
                                // Built anew for each request, so the handler carries no state
                                // from one to the next.
                                const PetResources resources(Files::webResources());
                                const PetResources::Response r = resources.serve(url, method);
                                SchemeReply reply;
                                switch (r.failure) {
                                case PetResources::Failure::UnsupportedURL:
                                    reply.failure = SchemeReply::Failure::invalidUrl;
                                    break;
                                case PetResources::Failure::FileDoesNotExist:
                                    reply.failure = SchemeReply::Failure::notFound;
                                    break;
                                case PetResources::Failure::None:
                                    // The other headers are computed and dropped: the engine takes only the
                                    // type.
                                    reply.contentType = r.header("Content-Type");
                                    reply.data = r.data;
                                    break;
                                }
                                return reply;
                            });
}

QObject* startPetRenderer(QObject* parent)
{
    // Uses the same profile and scheme as the cat views, so that they can share the process
    // started here.
    return startSiteRenderer(petWebProfile(), PetResources::page(QStringLiteral("cursor-arrow.png")), parent);
}

WebView* makePetWebView(QObject* parent)
{
    // This name must match the one PetPage::receive() accepts, or the page's messages are dropped.
    return new QtWebView(petWebProfile(), {QStringLiteral("orvoDesktop")}, parent);
}

void startIdleGesture(WebView* web, const QString& gesture, std::function<void(double)> completion)
{
    // A missing view still gets an answer, so a caller that waits for `completion` is not left
    // hanging.
    if (!web) {
        if (completion)
            completion(0);
        return;
    }
    // Gesture names are our own raw values; quote them as a JS string anyway.
    QString quoted = gesture;
    // Backslashes go first: it's becomes it\'s. In the other order the backslash added before the
    // quote would itself be doubled, and the quote would end the string.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    web->evaluate(QStringLiteral("window.orvoDesktop?.idleAction('%1')").arg(quoted),
                  [completion](const QVariant& result) {
                      if (!completion)
                          return;
                      bool ok = false;
                      const bool numeric = result.typeId() == QMetaType::Double ||
                                           result.typeId() == QMetaType::Int ||
                                           result.typeId() == QMetaType::LongLong;
                      const double seconds = numeric ? result.toDouble(&ok) : 0;
                      completion(ok && std::isfinite(seconds) ? seconds : 0);
                  });
}
