// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

// Opens links in the applications the desktop has for them; tests answer instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no application takes the link's scheme or it could not be started.
    virtual bool open(const QUrl& url) = 0;
};
