// Quitting: the unsaved memo is saved or the user is asked, then everything of the running desktop stops
// and the cat records and positions are written.
#include "app/hub/MewlinController.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QTimer>

AlertRequest MewlinController::unsavedMemoAlert(const std::optional<QString>& saveError)
{
    AlertRequest alert;
    alert.style = AlertRequest::Style::warning;
    alert.messageText = QStringLiteral("备忘录尚未保存");
    alert.informativeText = saveError && !saveError->isEmpty() ? *saveError
                                                               : QStringLiteral("退出会丢失尚未写入本机的修改。");
    alert.buttons = {QStringLiteral("返回备忘录"), QStringLiteral("退出并放弃修改")};
    return alert;
}

MewlinController::TerminateReply MewlinController::applicationShouldTerminate()
{
    DeskMemoDraft* memo = today.draft->memo;
    if (memo->flush())
        return TerminateReply::terminateNow;
    // Without anyone to ask, the memo is kept.
    const int choice = alerts ? alerts->run(unsavedMemoAlert(memo->saveError())) : 0;
    if (choice == 1)
        return TerminateReply::terminateNow;
    today.open(DeskPlanDraft::Destination::memos, std::nullopt);
    return TerminateReply::terminateCancel;
}

void MewlinController::terminate(bool userCanAnswer)
{
    if (terminating)
        return;
    if (userCanAnswer) {
        // One question at a time. The alert runs its own event loop, in which a signal may still end the
        // application.
        if (askingToTerminate)
            return;
        askingToTerminate = true;
        const TerminateReply reply = applicationShouldTerminate();
        askingToTerminate = false;
        if (terminating || reply == TerminateReply::terminateCancel)
            return;
    } else {
        DeskMemoDraft* memo = today.draft->memo;
        if (!memo->flush())
            qCWarning(lcDesktop, "Memo not saved at quit: %s", qUtf8Printable(memo->saveError().value_or(QString())));
    }
    terminating = true;
    // Stop and write while every window is still there, then leave the event loops.
    applicationWillTerminate();
    QCoreApplication::quit();
}

void MewlinController::applicationWillTerminate()
{
    if (!desktopStarted || terminated)
        return;
    terminated = true;

    resetCursorHunt();
    if (contextMenu)
        dismissContextMenu();
    markSeenCats();
    closeVocabulary(false);
    today.stop();
    if (timer) {
        timer->stop();
        timer->deleteLater();
        timer = nullptr;
    }
    mouseClickMonitor.reset();
    for (DeskPibbinCornerItem* item : std::as_const(pibbinCornerItems))
        item->close();
    for (const QMetaObject::Connection& observer : std::as_const(observers))
        disconnect(observer);
    observers.clear();
    keys.stop();
    tablet.stop();
    capture.close();
    broadcast.stop();
    agentReminder.hide();
    if (web)
        disconnect(web, &WebView::messageReceived, this, &MewlinController::receive);

    // The placements are stored before the records are written.
    for (const auto& [id, companion] : orderedCompanions()) {
        savePlacement(companion);
        companion->close();
    }
    if (catSave) {
        catSave->stop();
        catSave->deleteLater();
        catSave = nullptr;
    }
    saveCatProfiles();
    savePosition();
    if (!defaults->flush())
        qCWarning(lcDesktop, "Preferences could not be written at quit");
}
