#include "center/views/DeskCenterState.h"

void DeskCenterState::setPage(DeskCenterPage page)
{
    if (page == page_)
        return;
    page_ = page;
    emit pageChanged();
}

void DeskCenterState::setEditing(bool editing)
{
    if (editing == editing_)
        return;
    editing_ = editing;
    emit editingChanged();
}

void DeskCenterState::setControls(const DeskSurfaceControls& controls)
{
    // Every accepted tree redraws, even an equal one.
    controls_ = controls;
    emit controlsChanged();
}

void DeskCenterState::setFeedback(const QString& feedback)
{
    if (feedback == feedback_)
        return;
    feedback_ = feedback;
    emit feedbackChanged();
}

void DeskCenterState::setFocusMinutes(int minutes)
{
    if (minutes == focusMinutes_)
        return;
    focusMinutes_ = minutes;
    emit focusMinutesChanged();
}

void DeskCenterState::setFocusTask(const std::optional<QUuid>& task)
{
    if (task == focusTask_)
        return;
    focusTask_ = task;
    emit focusTaskChanged();
}

void DeskCenterState::setThoughtDraft(const QString& text)
{
    if (text == thoughtDraft_)
        return;
    thoughtDraft_ = text;
    emit thoughtDraftChanged();
}

void DeskCenterState::setReminderPreview(const std::optional<DeskReminderMotion>& motion)
{
    if (motion == reminderPreview_)
        return;
    reminderPreview_ = motion;
    emit reminderPreviewChanged();
}

namespace {

template <typename T, typename Signal>
void assign(DeskCenterState* state, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(state->*changed)();
}

} // namespace

void DeskCenterState::setShowsWorkProps(bool shows)
{
    assign(this, showsWorkProps_, shows, &DeskCenterState::showsWorkPropsChanged);
}

void DeskCenterState::setPetHidden(bool hidden)
{
    assign(this, petHidden_, hidden, &DeskCenterState::petHiddenChanged);
}

void DeskCenterState::setTabletFollowing(bool following)
{
    assign(this, tabletFollowing_, following, &DeskCenterState::tabletFollowingChanged);
}

void DeskCenterState::setDisplays(const QVariantList& displays)
{
    assign(this, displays_, displays, &DeskCenterState::displaysChanged);
}

void DeskCenterState::setKeyboard(const QString& skin)
{
    assign(this, keyboard_, skin, &DeskCenterState::keyboardChanged);
}

void DeskCenterState::setKeyboardFollowing(const QString& state)
{
    assign(this, keyboardFollowing_, state, &DeskCenterState::keyboardFollowingChanged);
}

void DeskCenterState::setTypingStatus(const QString& status)
{
    assign(this, typingStatus_, status, &DeskCenterState::typingStatusChanged);
}
