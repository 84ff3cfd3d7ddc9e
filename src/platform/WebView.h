// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <QObject>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// A page in a transparent web view. Pages post to a named handler through
// window.webkit.messageHandlers.<name>.postMessage(obj) from their main frame.
class WebView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    // Fire and forget.
    virtual void evaluate(const QString& script) = 0;
    // `done` gets the script's result; an invalid QVariant when it failed or gave nothing.
    virtual void evaluate(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // The widget to put in a window; null for views without one.
    virtual QWidget* widget() = 0;
    // The main frame's address now; empty before the first load.
    virtual QUrl url() const = 0;
    // A frozen page runs no script and draws nothing until it is thawed; only a hidden view freezes.
    virtual void setFrozen(bool frozen) {}

    // Asked for every navigation; true allows it. Unset allows everything.
    std::function<bool(const QUrl&, bool mainFrame)> navigationPolicy;

signals:
    // A page posted `body` to the handler `name`.
    void messageReceived(const QString& name, const QJsonValue& body, bool mainFrame);
    // The page failed to load (the main frame's navigation failed).
    void loadFailed(const QString& description);
    void loadSucceeded();
    // The page's renderer process ended.
    void processTerminated();
};

// Makes the views of every page; tests substitute their own.
using WebViewFactory = std::function<WebView*(QObject* parent)>;
