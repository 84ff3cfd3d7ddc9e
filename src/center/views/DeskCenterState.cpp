// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskCenterState.h"

#include "center/model/DeskCenterLayout.h"
#include "center/model/DeskEditorRules.h"

#include <iterator>

DeskCenterState::DeskCenterState(QObject* parent)
    : QObject(parent), choices_(new DeskEditorNodes(this)), inspector_(new DeskEditorNodes(this)),
      tools_(new DeskEditorNodes(this))
{
}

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
    // The editor's lists keep the controls of the nodes that stay.
    choices_->setNodes(controls_.choices);
    inspector_->setNodes(controls_.inspector);
    tools_->setNodes(DeskEditorRules::stripTools(controls_.tools));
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

void DeskCenterState::setFocusTaskId(const QString& id)
{
    const QUuid task(id);
    setFocusTask(task.isNull() ? std::nullopt : std::optional(task));
}

void DeskCenterState::setThoughtRequested(bool requested)
{
    if (requested == thoughtRequested_)
        return;
    thoughtRequested_ = requested;
    emit thoughtRequestedChanged();
}

void DeskCenterState::setCats(const DeskCenterCats& cats)
{
    // Every publication redraws: the model notifies only on changes.
    cats_ = cats;
    emit catsChanged();
}

void DeskCenterState::setSession(QObject* session)
{
    if (session == session_)
        return;
    session_ = session;
    emit plannerChanged();
}

void DeskCenterState::setTool(const QString& raw)
{
    if (raw == tool_)
        return;
    tool_ = raw;
    emit toolChanged();
}

void DeskCenterState::setCornerSelection(const QStringList& raws)
{
    if (raws == cornerSelection_)
        return;
    cornerSelection_ = raws;
    emit cornerSelectionChanged();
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

void DeskCenterState::setBroadcast(bool serving, bool only)
{
    if (broadcasting_ == serving && broadcastOnly_ == only)
        return;
    broadcasting_ = serving;
    broadcastOnly_ = only;
    emit broadcastChanged();
}

void DeskCenterState::setLoginRegistered(bool registered)
{
    assign(this, loginRegistered_, registered, &DeskCenterState::loginRegisteredChanged);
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

int DeskCenterState::previewIndex() const
{
    return reminderPreview_ ? int(allCases<DeskReminderMotion>().indexOf(*reminderPreview_)) : -1;
}

QVariantList DeskCenterState::tabs()
{
    // The tabs' case names, for the controls' object names.
    static const char* const names[] = {"companion", "tasks", "focus", "outfit", "settings"};
    QVariantList rows;
    const QList<DeskCenterPage> pages = centerTabs();
    for (qsizetype i = 0; i < pages.size() && i < qsizetype(std::size(names)); ++i) {
        rows.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(names[i])},
                                {QStringLiteral("title"), rawValue(pages[i])},
                                {QStringLiteral("symbol"), symbol(pages[i])}});
    }
    return rows;
}

void DeskCenterState::setPlanner(QObject* plan, QObject* memos, QObject* draft)
{
    if (plan == plan_ && memos == memos_ && draft == draft_)
        return;
    plan_ = plan;
    memos_ = memos;
    draft_ = draft;
    emit plannerChanged();
}

void DeskCenterState::setSettings(QObject* settings)
{
    if (settings == settings_)
        return;
    settings_ = settings;
    emit settingsChanged();
}

void DeskCenterState::navigate(const QString& page, bool editing)
{
    if (const auto found = fromRaw<DeskCenterPage>(page))
        emit navigateRequested(*found, editing);
}

void DeskCenterState::startPreview(int motion)
{
    const QList<DeskReminderMotion> motions = allCases<DeskReminderMotion>();
    if (motion < 0 || motion >= motions.size() || !canPreview || !canPreview())
        return;
    emit previewRequested(motions[motion]);
}

QRectF DeskCenterState::stageRect(double width, double height, const QString& page, bool editing,
                                  const QString& tab)
{
    return DeskCenterLayout::stageRect(QSizeF(width, height),
                                       fromRaw<DeskCenterPage>(page).value_or(DeskCenterPage::companion),
                                       editing, tab);
}

double DeskCenterState::sidePanelWidth(double width)
{
    return DeskCenterLayout::sidePanelWidth(width);
}

QString DeskCenterState::applyTitle() const
{
    return DeskEditorRules::applyTitle(controls_.tools);
}

bool DeskCenterState::applyEnabled() const
{
    return DeskEditorRules::applyEnabled(controls_.tools);
}

double DeskCenterState::editorChoicesWidth(double width, const QString& tab)
{
    return DeskCenterLayout::editorChoicesWidth(width, tab);
}

double DeskCenterState::editorInspectorWidth(double width, const QString& tab)
{
    return DeskCenterLayout::editorInspectorWidth(width, tab);
}
