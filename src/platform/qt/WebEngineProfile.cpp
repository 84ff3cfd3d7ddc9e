// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/WebEngineProfile.h"

#include "platform/Files.h"

#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

// Serves a resolver's replies. Qt cannot pass our own response headers; only the type goes with a reply.
class SchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    SchemeHandler(SchemeResolver resolver, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), resolver(std::move(resolver))
    {
    }

    // Asks the resolver and ends the job in one of two ways: fail() for a failure, or reply() with
    // the data. The resolver runs inside this call, so a slow one holds up the thread.
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const SchemeReply reply = resolver(job->requestUrl(), job->requestMethod());
        switch (reply.failure) {
        case SchemeReply::Failure::invalidUrl:
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
            return;
        case SchemeReply::Failure::notFound:
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        case SchemeReply::Failure::none:
            break;
        }
        // reply() reads from the device after this method has returned. As a child of the job, the
        // buffer lives as long as the request and goes with it.
        auto* buffer = new QBuffer(job);
        buffer->setData(reply.data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(reply.contentType, buffer);
    }

private:
    SchemeResolver resolver;
};

} // namespace

void registerUrlScheme(const QByteArray& name)
{
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* sharedWebProfile(const QString& storageName, const QByteArray& scheme,
                                    SchemeResolver resolver)
{
    // The application object owns the profile. QPointer turns null when the profile is deleted, so
    // no stale pointer is handed out. Once the profile exists, the arguments of later calls are
    // ignored, a different resolver included.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(storageName, qApp);
        // Our own folders, whatever the application's and organisation's names.
        profile->setPersistentStoragePath(Files::dataFolder() + QStringLiteral("/QtWebEngine/") +
                                          storageName);
        profile->setCachePath(Files::cacheFolder() + QStringLiteral("/QtWebEngine/") + storageName);
        // Installing does not hand over ownership, so the profile is made the handler's parent.
        profile->installUrlSchemeHandler(scheme, new SchemeHandler(std::move(resolver), profile));
    }
    return profile;
}

QObject* startSiteRenderer(QWebEngineProfile* profile, const QUrl& url, QObject* parent)
{
    // The page needs no view: loading alone starts the renderer.
    auto* page = new QWebEnginePage(profile, parent);
    page->load(url);
    return page;
}
