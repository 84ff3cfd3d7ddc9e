#include "society/DeskCompanion.h"

#include "ui/model/PetMenuState.h"

DeskCompanion::DeskCompanion(const DeskCatProfile& profile, QObject* parent)
    : QObject(parent), profile(profile)
{
}

DeskCatBody DeskCompanion::groundBody() const
{
    DeskCatBody body;
    body.scale = profile.factor();
    body.nest = profile.nest != DeskNest::none && !moving;
    return body;
}

void DeskCompanion::describe(PetMenuState& state) const
{
    state.ready = ready;
    state.hasHat = canTossHat;
    state.hatLoose = hatLoose;
    if (moving)
        state.motion = QStringLiteral("walk");
    state.sleeping = sleeping;
    state.name = profile.displayName();
    state.nest = profile.nest;
}

void DeskCompanion::giveNest(DeskNest nest)
{
    DeskCatProfile changed = profile;
    changed.nest = nest;
    emit profileEdited(changed);
}

void DeskCompanion::moveTo(const ScreenInfo& screen)
{
    move(screen);
    emit moved();
}
