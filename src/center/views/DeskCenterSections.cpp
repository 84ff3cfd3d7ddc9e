// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskCenterSections.h"

#include "center/model/DeskCenterLayout.h"
#include "center/model/DeskEditorRules.h"
#include "pet/model/records/DeskRecordSupport.h"

namespace {

// Keeps the values the center's pages show and announces changes to them. Most setters go through
// assign, which emits only when the value differs, and stores first so that a handler reading the
// getter sees the new one. The editor's tree and the cats skip that test and emit on every call.
// The broadcast flags are tested as a pair because they share a signal.
template <typename Owner, typename T, typename Signal>
void assign(Owner* owner, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(owner->*changed)();
}

} // namespace

// --- DeskEditorState

DeskEditorState::DeskEditorState(QObject* parent)
    : QObject(parent), choices_(new DeskEditorNodes(this)), inspector_(new DeskEditorNodes(this)),
      tools_(new DeskEditorNodes(this))
{
}

void DeskEditorState::setControls(const DeskSurfaceControls& controls)
{
    // The tree is stored and all three lists are filled before the signal, so its handlers find
    // the lists and the apply button's values drawn from the same tree.
    controls_ = controls;
    // The editor's lists keep the controls of the nodes that stay.
    choices_->setNodes(controls_.choices);
    inspector_->setNodes(controls_.inspector);
    // Only the list gets the stripped tools; controls_.tools stays whole, since applyTitle() and
    // applyEnabled() read it.
    tools_->setNodes(DeskEditorRules::stripTools(controls_.tools));
    emit controlsChanged();
}

QString DeskEditorState::applyTitle() const
{
    return DeskEditorRules::applyTitle(controls_.tools);
}

bool DeskEditorState::applyEnabled() const
{
    return DeskEditorRules::applyEnabled(controls_.tools);
}

double DeskEditorState::editorChoicesWidth(double width, const QString& tab)
{
    return DeskCenterLayout::editorChoicesWidth(width, tab);
}

double DeskEditorState::editorInspectorWidth(double width, const QString& tab)
{
    return DeskCenterLayout::editorInspectorWidth(width, tab);
}

// --- DeskCompanionState

void DeskCompanionState::setCats(const DeskCenterCats& cats)
{
    // There is no equality test: DeskCenterCats declares no operator==, so assign would not
    // compile here.
    cats_ = cats;
    emit catsChanged();
}

void DeskCompanionState::setTool(const QString& raw)
{
    assign(this, tool_, raw, &DeskCompanionState::toolChanged);
}

void DeskCompanionState::setCornerSelection(const QStringList& raws)
{
    assign(this, cornerSelection_, raws, &DeskCompanionState::cornerSelectionChanged);
}

// --- DeskFocusInputs

void DeskFocusInputs::setFocusMinutes(int minutes)
{
    assign(this, focusMinutes_, minutes, &DeskFocusInputs::focusMinutesChanged);
}

void DeskFocusInputs::setFocusTask(const std::optional<QUuid>& task)
{
    // Two empty optionals compare equal, so unlinking when nothing is linked emits nothing.
    assign(this, focusTask_, task, &DeskFocusInputs::focusTaskChanged);
}

QString DeskFocusInputs::focusTaskId() const
{
    return focusTask_ ? uuidString(*focusTask_) : QString();
}

void DeskFocusInputs::setFocusTaskId(const QString& id)
{
    const QUuid task(id);
    // QUuid turns malformed text into the null id, so "abc" stores nullopt and focusTaskId() then
    // returns an empty string.
    setFocusTask(task.isNull() ? std::nullopt : std::optional(task));
}

void DeskFocusInputs::setThoughtDraft(const QString& text)
{
    assign(this, thoughtDraft_, text, &DeskFocusInputs::thoughtDraftChanged);
}

void DeskFocusInputs::setThoughtRequested(bool requested)
{
    assign(this, thoughtRequested_, requested, &DeskFocusInputs::thoughtRequestedChanged);
}

// --- DeskCenterSwitches

void DeskCenterSwitches::setShowsWorkProps(bool shows)
{
    assign(this, showsWorkProps_, shows, &DeskCenterSwitches::showsWorkPropsChanged);
}

void DeskCenterSwitches::setPetHidden(bool hidden)
{
    assign(this, petHidden_, hidden, &DeskCenterSwitches::petHiddenChanged);
}

void DeskCenterSwitches::setTabletFollowing(bool following)
{
    assign(this, tabletFollowing_, following, &DeskCenterSwitches::tabletFollowingChanged);
}

void DeskCenterSwitches::setBroadcast(bool serving, bool only)
{
    // Going from (true, false) to (true, true) gets past this test on the second flag and emits
    // once, after both are stored, so no handler sees a half-updated pair.
    if (broadcasting_ == serving && broadcastOnly_ == only)
        return;
    broadcasting_ = serving;
    broadcastOnly_ = only;
    emit broadcastChanged();
}

void DeskCenterSwitches::setLoginRegistered(bool registered)
{
    assign(this, loginRegistered_, registered, &DeskCenterSwitches::loginRegisteredChanged);
}

void DeskCenterSwitches::setDisplays(const QVariantList& displays)
{
    // Lists compare element by element, so the same screens in another order count as a change.
    assign(this, displays_, displays, &DeskCenterSwitches::displaysChanged);
}

void DeskCenterSwitches::setKeyboard(const QString& skin)
{
    assign(this, keyboard_, skin, &DeskCenterSwitches::keyboardChanged);
}

void DeskCenterSwitches::setKeyboardFollowing(const QString& state)
{
    assign(this, keyboardFollowing_, state, &DeskCenterSwitches::keyboardFollowingChanged);
}

void DeskCenterSwitches::setTypingStatus(const QString& status)
{
    assign(this, typingStatus_, status, &DeskCenterSwitches::typingStatusChanged);
}
