// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WebView.h"

#include <QPointer>
#include <QWebEngineView>

class QWebEngineProfile;
class QWebEngineView;
class QWebChannel;
class QtWebPage;

// A QtWebEngine view with a transparent background, autoplay allowed and the
// message handlers of `handlers` reachable from the main frame only.
class QtWebView final : public WebView {
    Q_OBJECT
public:
    QtWebView(QWebEngineProfile* profile, const QStringList& handlers, QObject* parent = nullptr);
    ~QtWebView() override;

    void load(const QUrl& url) override;
    void reload() override;
    void evaluate(const QString& script) override;
    void evaluate(const QString& script, std::function<void(const QVariant&)> done) override;
    QWidget* widget() override;
    QUrl url() const override;
    void setFrozen(bool frozen) override;

    QWebEngineView* view() const { return view_; }

    // What the pages of every view see as "prefers-reduced-motion": the desktop's Reduce Motion.
    static void setReducedMotion(bool on);

private:
    void installShim();

    QStringList handlers_;
    QPointer<QWebEngineView> view_;
    QtWebPage* page_ = nullptr;
    QWebChannel* channel_ = nullptr;
};
