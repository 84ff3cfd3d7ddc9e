// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>

class QWebEngineProfile;

// What a custom scheme answers for one request.
struct SchemeReply {
    enum class Failure { none, invalidUrl, notFound };
    Failure failure = Failure::none;
    QByteArray contentType;
    QByteArray data;
};
using SchemeResolver = std::function<SchemeReply(const QUrl& url, const QByteArray& method)>;

// Registers a host-syntax scheme that is secure, may read local files and takes part in CORS; must run
// before the application object exists.
void registerUrlScheme(const QByteArray& name);

// The profile every page of the application shares (one renderer for one site), with `scheme` served by
// `resolver`. Made on first use; later calls answer the same profile.
QWebEngineProfile* sharedWebProfile(const QString& storageName, const QByteArray& scheme,
                                    SchemeResolver resolver);

// Starts the renderer process of `url`'s site at once: a hidden page of `profile` opens `url` (a small file).
// One renderer serves a site, so the pages of that site opened later take this process over while it is
// still starting. The page goes with `parent`, or earlier when deleted.
QObject* startSiteRenderer(QWebEngineProfile* profile, const QUrl& url, QObject* parent);
