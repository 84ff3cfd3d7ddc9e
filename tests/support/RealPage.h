// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WebView.h"

#include <QJsonObject>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

// A resource page in a real web view (made by makePetWebView), with every
// message its main frame posts to "orvoDesktop".
struct RealPage {
    std::unique_ptr<WebView> web;
    QList<QJsonObject> messages;

    // Loads orvopet://bundle/<name> in a shown 356 x 272 view.
    static std::unique_ptr<RealPage> open(const QString& name);

    // Calls window.orvoDesktop.<name>(<json>).
    void call(const QString& name, const QString& json) const;
    // The first message of `type` that `match` accepts, waiting for it.
    std::optional<QJsonObject> waitFor(const QString& type,
                                       std::function<bool(const QJsonObject&)> match = {},
                                       int timeout = 30000) const;
};
