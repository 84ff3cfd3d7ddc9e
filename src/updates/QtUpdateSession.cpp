// SPDX-License-Identifier: GPL-3.0-or-later
#include "updates/QtUpdateSession.h"

#include <QAuthenticator>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Whether the network in use costs money. Without a backend that knows, it does not.
bool networkIsMetered()
{
    // Loaded at the first call only; the result is kept for the life of the process.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Metered);
    const QNetworkInformation* information = QNetworkInformation::instance();
    return loaded && information && information->supports(QNetworkInformation::Feature::Metered) &&
           information->isMetered();
}

// Errors that only report the HTTP status of a complete response.
bool statusError(QNetworkReply::NetworkError error)
{
    // Relies on the numeric order of Qt's enum. A 404 or a 503 falls in these ranges; a refused or
    // dropped connection does not.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Shared by the callbacks of one request. The flags record why it was aborted, which the reply's
// own error would not tell.
struct Transfer {
    QByteArray body;
    bool tooLarge = false;
    bool tooSlow = false;
};

} // namespace

// Sends each query as its own request and reports it once through `done`. The body is collected as
// it arrives; the size limit and the deadline both end the request by aborting it, so every
// request that was sent ends in the one `finished` handler, which sorts it into answered or
// failed.
QtUpdateSession::QtUpdateSession(QObject* parent) : QObject(parent)
{
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Leaving the authenticator empty refuses the challenge.
    connect(&manager, &QNetworkAccessManager::authenticationRequired, this,
            [](QNetworkReply*, QAuthenticator*) {});
    connect(&manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [](const QNetworkProxy&, QAuthenticator*) {});
}

// Applies to later calls of get; a request already sent keeps its limits.
void QtUpdateSession::setTimeouts(int transferMs, int totalMs)
{
    transferTimeout = transferMs;
    totalTimeout = totalMs;
}

void QtUpdateSession::get(const QUrl& url, bool expensiveAllowed,
                          std::function<void(const DeskUpdateAnswer&)> done)
{
    if (!expensiveAllowed && networkIsMetered()) {
        // Goes through the event loop so that `done` does not run inside get, as callers are
        // promised. With `this` as context, the call is dropped if the session is destroyed first.
        QTimer::singleShot(0, this, [done] {
            done({DeskUpdateAnswer::Transport::networkUnavailable, 0, {}});
        });
        return;
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    // Restarts with each sign of progress, so a server that trickles bytes never trips it; the
    // deadline below catches that case.
    request.setTransferTimeout(transferTimeout);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    QNetworkReply* reply = manager.get(request);
    auto transfer = std::make_shared<Transfer>();

    // Read as it comes, never more than one byte past the limit.
    auto take = [reply, transfer] {
        if (transfer->tooLarge)
            return;
        // With a limit of 65536 and 65000 bytes held, at most 537 are read. The extra byte tells a
        // body of exactly the limit, which is accepted, from a longer one.
        transfer->body += reply->read(deskUpdateMaxAnswerBytes + 1 - transfer->body.size());
        if (transfer->body.size() > deskUpdateMaxAnswerBytes) {
            // Set before abort(), which can emit `finished` at once and enter this function again;
            // the test at the top then stops it.
            transfer->tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, this, take);

    // A child of the reply, so it goes away with it and cannot fire on a deleted one.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, transfer] {
        transfer->tooSlow = true;
        reply->abort();
    });
    deadline->start(totalTimeout);

    connect(reply, &QNetworkReply::finished, this, [reply, transfer, take, done] {
        // Collects bytes still waiting since the last readyRead; without it the end of the body
        // could be lost.
        take();
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        // A 404 with its body counts as answered, for the reader to judge. A connection lost
        // midway has a status but also a transport error, so its partial body is dropped.
        if (transfer->tooLarge || transfer->tooSlow || !status.isValid() ||
            (error != QNetworkReply::NoError && !statusError(error))) {
            done({DeskUpdateAnswer::Transport::failed, status.toInt(), {}});
            return;
        }
        done({DeskUpdateAnswer::Transport::answered, status.toInt(), transfer->body});
    });
}
