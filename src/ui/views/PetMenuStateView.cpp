// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/views/PetMenuStateView.h"

#include <QVariantMap>

// Serves one stored snapshot to the views: the getters read or convert it at each call, and
// setState swaps it whole, then signals.
PetMenuStateView::PetMenuStateView(const PetMenuState& state, QObject* parent)
    : QObject(parent), state_(state)
{
}

bool PetMenuStateView::setState(const PetMenuState& state)
{
    if (state == state_)
        return false;
    // Assigned before the signal, so handlers of `changed` already read the new values.
    state_ = state;
    emit changed();
    return true;
}

QString PetMenuStateView::keyboardFollowing() const
{
    return rawValue(state_.keyboardFollowing);
}

QString PetMenuStateView::focusPhase() const
{
    if (!state_.focus)
        return {};
    if (state_.focus->isRunning())
        return QStringLiteral("running");
    // Order matters only for the last case: a session neither running nor paused counts as
    // finished.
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
