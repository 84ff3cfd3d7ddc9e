#include "society/DeskCompanion.h"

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
