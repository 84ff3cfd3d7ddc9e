// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QObject;

// Speaks a short text through assistive technology, on behalf of a window.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const QString& text, QObject* window) = 0;
};
