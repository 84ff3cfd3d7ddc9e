// SPDX-License-Identifier: GPL-3.0-or-later
// Quitting: the unsaved memo is saved or the user is asked, then everything of the running desktop stops
// and the cat records and positions are written.
#include "app/hub/Termination.h"

#include "app/commands/CenterBindings.h"
#include "app/hub/CatRecordStore.h"
#include "app/maincat/MainPanel.h"
#include "pet/DeskMoments.h"
#include "pet/cat/DeskCat.h"
#include "pet/page/PetPage.h"
#include "planner/PlannerHooks.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/WebView.h"
#include "society/CatBonds.h"
#include "society/CatRoster.h"

#include <QCoreApplication>
#include <QTimer>

Termination::Termination(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk))
{
    connect(this->desk.moments, &DeskMoments::starting, this, [this] { started = true; });
}

AlertRequest Termination::unsavedMemoAlert(const std::optional<QString>& saveError)
{
    AlertRequest alert;
    alert.style = AlertRequest::Style::warning;
    alert.messageText = QStringLiteral("备忘录尚未保存");
    alert.informativeText =
        saveError && !saveError->isEmpty() ? *saveError : QStringLiteral("退出会丢失尚未写入本机的修改。");
    alert.buttons = {QStringLiteral("返回备忘录"), QStringLiteral("退出并放弃修改")};
    return alert;
}

Termination::TerminateReply Termination::applicationShouldTerminate()
{
    DeskMemoDraft* memo = desk.planner->today().draft->memo;
    if (memo->flush())
        return TerminateReply::terminateNow;
    // Without anyone to ask, the memo is kept.
    const int choice = questions ? questions->run(unsavedMemoAlert(memo->saveError())) : 0;
    if (choice == 1)
        return TerminateReply::terminateNow;
    desk.planner->today().open(DeskPlanDraft::Destination::memos, std::nullopt);
    return TerminateReply::terminateCancel;
}

void Termination::terminate(bool userCanAnswer)
{
    if (quitting)
        return;
    if (userCanAnswer) {
        // One question at a time. The alert runs its own event loop, in which a signal may still end the
        // application.
        if (asking)
            return;
        asking = true;
        const TerminateReply reply = applicationShouldTerminate();
        asking = false;
        if (quitting || reply == TerminateReply::terminateCancel)
            return;
    } else {
        DeskMemoDraft* memo = desk.planner->today().draft->memo;
        if (!memo->flush())
            qCWarning(lcDesktop, "Memo not saved at quit: %s",
                      qUtf8Printable(memo->saveError().value_or(QString())));
    }
    quitting = true;
    // Stop and write while every window is still there, then leave the event loops.
    applicationWillTerminate();
    QCoreApplication::quit();
}

void Termination::applicationWillTerminate()
{
    if (!started || done)
        return;
    done = true;

    desk.society.bonds->markSeenCats();
    emit desk.moments->quitting();
    if (WebView* web = desk.main.cat->page().view())
        disconnect(web, &WebView::messageReceived, &desk.main.cat->page(), &PetPage::receive);

    // The placements are stored before the records are written.
    desk.society.roster->closeCompanions();
    desk.centerBindings->cancelCatSave();
    desk.records->saveCatProfiles();
    desk.main.panel->savePosition();
    if (!desk.defaults->flush())
        qCWarning(lcDesktop, "Preferences could not be written at quit");
}
