// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model/PetMenuState.h"

// Picks the status line and the opening page by first match, so the order of the tests is the
// priority: loading hides everything else, a yawn outranks sleep, and movement outranks a toy or
// keyboard.
std::optional<QString> PetMenuState::status() const
{
    if (!ready)
        return QStringLiteral("正在载入");
    if (yawning)
        return QStringLiteral("打个哈欠");
    if (sleeping)
        return QStringLiteral("睡着了");
    if (motion)
        return *motion == u"run" ? QStringLiteral("正在奔跑") : QStringLiteral("正在散步");
    // From here on a companion has no line, even if its toy is set.
    if (isCompanion)
        return std::nullopt;
    if (toy)
        return QStringLiteral("正在玩") + title(*toy);
    if (keyboard)
        return QStringLiteral("陪你打字 · ") + title(*keyboard);
    return std::nullopt;
}

PetMenuPage initialMenuPage(const PetMenuState& state)
{
    if (!state.isCompanion && state.keyboard)
        return PetMenuPage::keyboard;
    if (state.focus)
        return PetMenuPage::focus;
    return PetMenuPage::toys;
}
