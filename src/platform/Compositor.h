// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Whether a compositing manager runs. Without one, windows cannot be
// translucent: their transparent parts are drawn black.
class Compositor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isActive() const = 0;

signals:
    // A compositing manager started or quit.
    void activeChanged(bool active);
};
