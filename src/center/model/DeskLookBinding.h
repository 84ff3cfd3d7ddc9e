// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskAppearance.h"

#include <QObject>

#include <functional>

// A two-way accessor of one cat's look, handed to the quick-outfit controls by their host: reading takes
// the live look, writing hands a whole new look to the owner. The owner emits `lookChanged` when the look
// may have changed.
class DeskLookBinding : public QObject {
    Q_OBJECT
public:
    DeskLookBinding(std::function<DeskAppearance()> get, std::function<void(const DeskAppearance&)> set,
                    QObject* parent = nullptr);

    DeskAppearance look() const;
    void setLook(const DeskAppearance& look);

signals:
    void lookChanged();

private:
    std::function<DeskAppearance()> get_;
    std::function<void(const DeskAppearance&)> set_;
};
