// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/model/DeskLookBinding.h"

// Forwards look() and setLook() to the two given functions and keeps no look itself; without a
// getter it reads a default look, without a setter it drops the write.
DeskLookBinding::DeskLookBinding(std::function<DeskAppearance()> get,
                                 std::function<void(const DeskAppearance&)> set, QObject* parent)
    : QObject(parent), get_(std::move(get)), set_(std::move(set))
{
}

DeskAppearance DeskLookBinding::look() const
{
    return get_ ? get_() : DeskAppearance();
}

void DeskLookBinding::setLook(const DeskAppearance& look)
{
    if (set_)
        set_(look);
}
