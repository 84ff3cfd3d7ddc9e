#include "ui/views/PetMenuStateView.h"

#include <QVariantMap>

PetMenuStateView::PetMenuStateView(const PetMenuState& state, QObject* parent)
    : QObject(parent), state_(state)
{
}

bool PetMenuStateView::setState(const PetMenuState& state)
{
    if (state == state_)
        return false;
    state_ = state;
    emit changed();
    return true;
}

QString PetMenuStateView::keyboardFollowing() const
{
    switch (state_.keyboardFollowing) {
    case DeskKeyFollowState::off:
        return QStringLiteral("off");
    case DeskKeyFollowState::needsPermission:
        return QStringLiteral("needsPermission");
    case DeskKeyFollowState::waitingForKeyboard:
        return QStringLiteral("waitingForKeyboard");
    case DeskKeyFollowState::waitingForKey:
        return QStringLiteral("waitingForKey");
    case DeskKeyFollowState::following:
        return QStringLiteral("following");
    case DeskKeyFollowState::pausedForSecureInput:
        return QStringLiteral("pausedForSecureInput");
    case DeskKeyFollowState::unavailable:
        return QStringLiteral("unavailable");
    }
    return {};
}

QString PetMenuStateView::focusPhase() const
{
    if (!state_.focus)
        return {};
    if (state_.focus->isRunning())
        return QStringLiteral("running");
    if (state_.focus->isPaused())
        return QStringLiteral("paused");
    return QStringLiteral("finished");
}

QVariantList PetMenuStateView::displays() const
{
    QVariantList list;
    for (const PetMenuDisplay& display : state_.displays)
        list.append(QVariantMap{{QStringLiteral("id"), display.id},
                                {QStringLiteral("name"), display.name},
                                {QStringLiteral("current"), display.current}});
    return list;
}
