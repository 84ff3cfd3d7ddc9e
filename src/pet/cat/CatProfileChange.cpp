// SPDX-License-Identifier: GPL-3.0-or-later
// An edited profile reaching one cat.
#include "pet/cat/CatProfileChange.h"

#include "pet/cat/CatFlipbook.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/records/DeskRecordSupport.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"

// Compares the old profile with the edited one and acts only on what differs, so equal name, size,
// nest and look send the page nothing. The flipbook's start is set last and takes all four values
// whichever one changed.
void CatProfileChange::apply(DeskCat& cat, const DeskCatProfile& old, const DeskCatProfile& changed) const
{
    PetPage& page = cat.page();
    const bool renamed = old.displayName() != changed.displayName();
    if (renamed) {
        if (DeskPetPanel* panel = cat.panel())
            panel->setWindowTitle(changed.displayName());
        if (PetInputView* input = cat.input())
            input->setAccessibleName(QStringLiteral("桌宠") + changed.displayName());
    }
    // Without a panel a new factor is neither resized nor sent to the page here, though the last
    // check still hands it to the flipbook.
    if (old.factor() != changed.factor() && cat.panel()) {
        resize(changed);
        page.send(QStringLiteral("scale"), changed.factor());
    }
    if (old.nest != changed.nest)
        page.send(QStringLiteral("nest"), rawValue(changed.nest));
    // The payload carries the name too, so a rename alone resends it and runs `lookChanged`.
    if (!(old.look == changed.look) || renamed) {
        const DeskStringMap payload = changed.look.payload(changed.displayName());
        page.send(QStringLiteral("appearance"), stringMapJson(payload));
        lookChanged(payload);
    }
    if (!(old.look == changed.look) || renamed || old.factor() != changed.factor() ||
        old.nest != changed.nest)
        cat.flipbook().setStart(changed.look, changed.displayName(), changed.factor(), changed.nest);
}
