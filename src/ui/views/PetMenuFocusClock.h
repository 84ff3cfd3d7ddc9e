// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Clock.h"
#include "ui/views/PetMenuStateView.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The clock the focus page reads its remaining time from: the system's unless one is set.
class PetMenuFocusClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    // `clock` stays the caller's and must outlive this object; null means the system clock.
    void setClock(const Clock* clock) { clock_ = clock; }

    // The session's time line now: the remaining "mm:ss", or "休息一下" when finished; empty without one.
    Q_INVOKABLE QString focusTitle(PetMenuStateView* state) const;

private:
    SystemClock system_;
    const Clock* clock_ = nullptr;
};
