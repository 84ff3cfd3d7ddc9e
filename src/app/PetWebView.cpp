/*
 * Connects the cat pages to QtWebEngine. registerPetScheme() declares their URL scheme and has to
 * run before the application object exists; petWebProfile() needs that object and installs the
 * handler that answers the scheme's requests from PetResources. Views from makePetWebView() share
 * this one profile. startIdleGesture() works on a page already loaded and hands back the number it
 * answers with.
 */
#include "app/PetWebView.h"

#include "app/PetResources.h"
#include "platform/Files.h"
#include "platform/QtWebView.h"

#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <cmath>

namespace {

// Serves PetResources to QtWebEngine. Qt cannot pass our own response
// headers; the type goes with the reply, the rest is computed and dropped.
class SchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    explicit SchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const PetResources resources(Files::webResources());
        PetResources::Response r = resources.serve(job->requestUrl(), job->requestMethod());
        switch (r.failure) {
        case PetResources::Failure::UnsupportedURL:
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
            return;
        case PetResources::Failure::FileDoesNotExist:
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        case PetResources::Failure::None:
            break;
        }
        // Owned by the job, so the data stays readable while the reply is being sent and is freed
        // with the job.
        auto* buffer = new QBuffer(job);
        buffer->setData(r.data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(r.header("Content-Type"), buffer);
    }
};

}  // namespace

void registerPetScheme()
{
    QWebEngineUrlScheme scheme(PetResources::scheme);
    // Host syntax gives these URLs a host part without a port, which the navigation check can
    // compare.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* petWebProfile()
{
    // The application owns the profile; the guarded pointer turns null when it is destroyed, so a
    // stale one is never returned.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QStringLiteral("mewlin"), qApp);
        profile->installUrlSchemeHandler(PetResources::scheme, new SchemeHandler(profile));
    }
    return profile;
}

WebView* makePetWebView(QObject* parent)
{
    return new QtWebView(petWebProfile(), {QStringLiteral("orvoDesktop")}, parent);
}

void startIdleGesture(WebView* web, const QString& gesture, std::function<void(double)> completion)
{
    if (!web) {
        // Without a view the completion still runs, at once and with 0.
        if (completion)
            completion(0);
        return;
    }
    // Gesture names are our own raw values; quote them as a JS string anyway.
    QString quoted = gesture;
    // Backslashes go first: `a'b` becomes `a\'b`. In the other order the backslash added for the
    // quote would itself be doubled, and the quote would end the string early.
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
                      // NaN and infinity are reported as 0 too, so the completion always gets a
                      // finite number.
                      completion(ok && std::isfinite(seconds) ? seconds : 0);
                  });
}
