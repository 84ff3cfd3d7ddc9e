// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UrlOpener.h"

#include <QString>

#include <optional>

// Links through the desktop's MIME defaults: a link opens only when an installed application is
// associated with "x-scheme-handler/<scheme>" (the launcher reports success for any scheme).
class XdgUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override;

    // The desktop file of the application for a scheme, from the XDG MIME defaults and associations and
    // the installed desktop files; none when there is none.
    static std::optional<QString> handler(const QString& scheme);
};
