// SPDX-License-Identifier: GPL-3.0-or-later
#include "center/views/DeskCenterState.h"

#include "center/model/DeskCenterLayout.h"

#include <iterator>

// Holds what the center's shell displays and turns its actions into signals. Setters return early
// on an equal value, otherwise store and then emit. The four sections are created here as children
// and never replaced, which is why their properties can be CONSTANT. navigate and startPreview
// check their input and emit a request, leaving the stored page and preview as they are.
DeskCenterState::DeskCenterState(QObject* parent)
    : QObject(parent), editor_(new DeskEditorState(this)), companion_(new DeskCompanionState(this)),
      focusInputs_(new DeskFocusInputs(this)), switches_(new DeskCenterSwitches(this))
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

void DeskCenterState::setFeedback(const QString& feedback)
{
    if (feedback == feedback_)
        return;
    feedback_ = feedback;
    emit feedbackChanged();
}

void DeskCenterState::setSession(QObject* session)
{
    if (session == session_)
        return;
    session_ = session;
    // The session property names this signal as its NOTIFY, so it shares it with the planner's
    // inputs.
    emit plannerChanged();
}

void DeskCenterState::setReminderPreview(const std::optional<DeskReminderMotion>& motion)
{
    if (motion == reminderPreview_)
        return;
    reminderPreview_ = motion;
    emit reminderPreviewChanged();
}

int DeskCenterState::previewIndex() const
{
    // The position in allCases is the same numbering startPreview() accepts.
    return reminderPreview_ ? int(allCases<DeskReminderMotion>().indexOf(*reminderPreview_)) : -1;
}

QVariantList DeskCenterState::tabs()
{
    // The tabs' case names, for the controls' object names.
    static const char* const names[] = {"companion", "tasks", "focus", "outfit", "settings"};
    QVariantList rows;
    const QList<DeskCenterPage> pages = centerTabs();
    // Names pair with pages by position, so they must follow the order of centerTabs(). The second
    // bound stops a sixth page from reading past the five names; it would get no row.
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
    // The index is checked first: with 3 motions, 0 to 2 pass. An unset canPreview is caught
    // before the call, which would otherwise throw std::bad_function_call.
    if (motion < 0 || motion >= motions.size() || !canPreview || !canPreview())
        return;
    emit previewRequested(motions[motion]);
}

QRectF DeskCenterState::stageRect(double width, double height, const QString& page, bool editing,
                                  const QString& tab)
{
    // An unknown title falls back to the companion page, whereas navigate() ignores one.
    return DeskCenterLayout::stageRect(QSizeF(width, height),
                                       fromRaw<DeskCenterPage>(page).value_or(DeskCenterPage::companion),
                                       editing, tab);
}

double DeskCenterState::sidePanelWidth(double width)
{
    return DeskCenterLayout::sidePanelWidth(width);
}
