// SPDX-License-Identifier: GPL-3.0-or-later
// Study mode in the main cat's panel: opening and closing it, the page's commands and the exit handshake.
#include "activities/StudyMode.h"

#include "activities/CaptureStreaming.h"
#include "activities/DeskSounds.h"
#include "activities/KeyboardPlay.h"
#include "pet/DeskMoments.h"
#include "pet/DesktopServices.h"
#include "pet/cat/CatPanelPlace.h"
#include "pet/cat/CatPlaymate.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatVisibility.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "pet/panel/PetInputView.h"
#include "platform/Log.h"
#include "platform/WebView.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using namespace BridgeFields;

namespace {

// The match is exact. An unknown name gives nothing, and handleVocabulary then leaves the
// library's filter as it was.
std::optional<DeskVocabulary::LibraryFilter> libraryFilter(const QString& raw)
{
    for (const auto filter : allCases<DeskVocabulary::LibraryFilter>()) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

// A page's integer that may be a word id (beyond 32 bits as well).
std::optional<qint64> wordID(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    // A missing key or a number sent as a string is refused here.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The limit is 2^53 - 1, the end of the range in which a double holds each integer exactly.
    // 5000000000 passes, while 12.5 and 9007199254740992 are refused.
    if (!std::isfinite(d) || std::floor(d) != d || std::abs(d) > 9007199254740991.0)
        return std::nullopt;
    return qint64(d);
}

} // namespace

// The references clock and random bind to the desktop's objects or to this object's own members,
// so those members must stay declared before them. A clock or random source handed in has to
// outlive the study.
StudyMode::StudyMode(const DesktopServices& services, Desk desk, const std::optional<QString>& folder,
                     QObject* parent)
    : QObject(parent), clock(services.clock ? *services.clock : systemClock),
      random(services.random ? *services.random : systemRandom),
      vocabulary(services.defaults, folder, {clock, random}), desk(std::move(desk))
{
    // A study closes before the panel moves to the new displays.
    if (const DeskMoments* moments = services.moments) {
        connect(moments, &DeskMoments::displaysChanged, this, [this] { closeVocabulary(true); });
        // The argument says whether the cat may be shown again afterwards. Quitting and a
        // stream-only start pass false, so the panel stays hidden.
        connect(moments, &DeskMoments::quitting, this, [this] { closeVocabulary(false); });
    }
    installPageHandlers(this->desk.main.cat->page());
    if (this->desk.streaming)
        connect(this->desk.streaming, &CaptureStreaming::broadcastOnlyStarting, this,
                [this] { closeVocabulary(false); });
}

StudyMode::~StudyMode() = default;

void StudyMode::installPageHandlers(PetPage& page)
{
    connect(&page, &PetPage::failed, this, [this] { closeVocabulary(true); });
    connect(&page, &PetPage::loading, this, [this] { closeVocabulary(true); });
    page.handle(QStringLiteral("vocabulary"),
                [this](const QJsonObject& message) { handleVocabulary(message); });
    page.handle(QStringLiteral("studyExitFinished"), [this](const QJsonObject& message) {
        const auto token = string(message, QStringLiteral("token"));
        // Only the answer to the exit now under way closes the study; a late one from an earlier
        // exit carries another token and is ignored.
        if (studyExitToken && token && *token == *studyExitToken)
            closeVocabulary(true);
    });
    page.handle(QStringLiteral("studyBounds"), [this](const QJsonObject& message) {
        // During an exit the empty list set by requestVocabularyExit must stand, so areas the page
        // still reports are ignored.
        if (!frame || studyExitToken)
            return;
        const QJsonValue areas = message.value(QStringLiteral("areas"));
        // A message with more than two areas is ignored whole. The bounds are assigned only at the
        // end, so a refused message leaves the earlier ones in place.
        if (!areas.isArray() || areas.toArray().size() > 2)
            return;
        // A list of lists of numbers, or nothing of it; a list that is no rectangle is dropped.
        QList<Rect> found;
        for (const QJsonValue& area : areas.toArray()) {
            if (!area.isArray())
                return;
            const QJsonArray numbers = area.toArray();
            if (!std::all_of(numbers.begin(), numbers.end(),
                             [](const QJsonValue& n) { return n.isDouble(); }))
                return;
            if (const auto r = rect(area))
                found.append(*r);
        }
        bounds = found;
    });
}

Rect StudyMode::studyFrame(const Rect& before, const Rect& visible, double scale)
{
    // At scale 1 the window is 510 by 344, and smaller scales keep that minimum. Scale 1.5 gives
    // 534 + 154 = 688 by 408 + 72 = 480. The visible frame caps both.
    const double w = std::min(visible.width(), std::max(356 * scale + 154, 510.0));
    const double h = std::min(visible.height(), std::max(272 * scale + 72, 344.0));
    // The old panel's middle lands a third of the way across the new window. With the middle at
    // 1000 and a width of 510, x is 1000 - 168.3 = 831.7. A middle at 1850 gives 1681.7, which a
    // visible frame ending at 1920 pulls back to 1410.
    double x = before.midX() - 0.33 * w;
    double y = before.minY() + 30 * scale - 60;
    // When the visible frame is the smaller, its maximum edge wins.
    x = std::min(std::max(x, visible.minX()), visible.maxX() - w);
    y = std::min(std::max(y, visible.minY()), visible.maxY() - h);
    return Rect(x, y, w, h);
}

// Opening an open study only brings it to the front, starting a round if asked and if the model is
// between rounds. Otherwise the old frame is saved, the model started, the panel enlarged and the
// first presentation sent.
void StudyMode::openVocabulary(bool startNextRound)
{
    DeskCat& cat = *desk.main.cat;
    DeskPetPanel* panel = cat.panel();
    if (!panel || !cat.page().isReady() || desk.main.visibility().keptOffScreen())
        return;
    const auto screen = desk.main.panel().screenNearPoint(panel->frame().center());
    if (!screen)
        return;
    emit opening();
    // An exit still waiting for the page is finished at once. That clears the frame, so the code
    // below opens a fresh study instead of taking the already open path.
    if (studyExitToken)
        closeVocabulary(false);

    if (frame) {
        if (startNextRound && vocabulary.isBetweenRounds()) {
            vocabulary.startRound();
            sendPresentation();
        }
        activate();
        return;
    }

    QPointer<StudyMode> self(this);
    CatPlaymate& mainCat = desk.main.playmate();
    // While the cat is still on its way, nothing has been changed yet; the callback repeats the
    // whole call with all its checks.
    if (mainCat.waitForCornerArrival([self, startNextRound] {
            if (self)
                self->openVocabulary(startNextRound);
        }))
        return;
    mainCat.comeToStudy();

    const Rect before = panel->frame();
    // From here on the study counts as open. The frame is taken before the panel is resized
    // because closeVocabulary derives the resting place from it.
    frame = before;
    bounds.reset();
    vocabulary.start();
    const DeskPreferences& prefs = desk.records->preferences();
    panel->setFrame(studyFrame(before, screen->visibleFrame, prefs.scaleFactor()));
    panel->setLevel(studyLevel);
    cat.setFullWindow(true);
    if (PetInputView* input = cat.input())
        input->hide();
    panel->setInputEllipse(std::nullopt);
    panel->setIgnoresMouseEvents(false);
    // A close request from the panel goes through the handshake with the page instead of closing
    // directly.
    panel->setCloseStudy([self] {
        if (self)
            self->requestVocabularyExit();
    });
    activate();
    cat.page().send(QStringLiteral("visible"), true);
    sendPresentation();
    // Keys show only outside a study, so the monitor is checked again now that one is open.
    desk.keyboard->refreshKeyboardMonitor();
}

// The study window in front with the keyboard: the window manager is asked with the time of the user's
// last event (the menu click), and may still refuse.
void StudyMode::activate()
{
    DeskPetPanel* panel = desk.main.cat->panel();
    panel->orderFront();
    panel->activateWindow();
    if (QWindow* window = panel->windowHandle())
        window->requestActivate();
    // Focus goes to the web view's widget so that typing reaches the page and not just the window.
    if (WebView* web = desk.main.cat->page().view(); web && web->widget())
        web->widget()->setFocus(Qt::ActiveWindowFocusReason);
    QPointer<DeskPetPanel> watched(panel);
    // The check after half a second only writes a log line. The panel is watched through a
    // QPointer because it may be gone by then.
    QTimer::singleShot(500, this, [watched] {
        if (watched && watched->isVisible() && !watched->isActiveWindow())
            qCInfo(lcDesktop) << "The window manager did not give the study window the focus";
    });
}

void StudyMode::sendPresentation(const std::optional<QString>& motion)
{
    desk.main.cat->page().send(QStringLiteral("vocabulary"),
                               vocabulary.presentation(desk.records->preferences().name, motion));
}

// A handled command changes the model and is answered with a fresh presentation, even when its id
// was missing or its filter unknown. Close, speak and unknown commands return before that. Nothing
// is accepted while the study is closed or on its way out.
void StudyMode::handleVocabulary(const QJsonValue& value)
{
    if (!frame || studyExitToken || !value.isObject() || value.toObject().isEmpty())
        return;
    const QJsonObject body = value.toObject();
    const auto command = string(body, QStringLiteral("command"));
    if (!command)
        return;
    const QString query = string(body, QStringLiteral("query")).value_or(QString());
    std::optional<QString> motion;
    if (*command == u"close") {
        requestVocabularyExit();
        return;
    } else if (*command == u"speak") {
        // Either field may carry the word; "id" wins if both do. With neither, the model gets an
        // empty id.
        auto id = wordID(body, QStringLiteral("id"));
        if (!id)
            id = wordID(body, QStringLiteral("wordID"));
        // Muting passes volume 0 and does not skip the call.
        vocabulary.pronounce(id, desk.sounds->isMuted() ? 0 : desk.records->preferences().volume);
        return;
    } else if (*command == u"library") {
        vocabulary.showLibrary(DeskVocabulary::LibraryFilter::all);
    } else if (*command == u"progress") {
        vocabulary.showLibrary(DeskVocabulary::LibraryFilter::known);
    } else if (*command == u"resume") {
        vocabulary.closeLibrary();
    } else if (*command == u"search") {
        vocabulary.search(query, integer(body, QStringLiteral("page")).value_or(0));
    } else if (*command == u"filter") {
        if (const auto raw = string(body, QStringLiteral("filter"))) {
            if (const auto filter = libraryFilter(*raw))
                vocabulary.filterLibrary(*filter, query);
        }
    } else if (*command == u"retry") {
        if (const auto id = wordID(body, QStringLiteral("id"))) {
            vocabulary.markForReview(*id, query, clock.now());
            motion = QStringLiteral("retry");
        }
    } else if (*command == u"round") {
        vocabulary.startRound();
    } else if (*command == u"reveal" || *command == u"known" || *command == u"again") {
        if (const auto id = wordID(body, QStringLiteral("wordID"))) {
            // Known and again both grade the word, differing only in the flag. The command's name
            // goes back as the motion only if the model accepted the step, so a refused one sends
            // no motion.
            const bool done = *command == u"reveal"
                                  ? vocabulary.showAnswer(*id)
                                  : vocabulary.grade(*id, *command == u"known", clock.now());
            if (done)
                motion = *command;
        }
    } else {
        return;
    }
    sendPresentation(motion);
}

// Starts the exit and returns; the close follows when the page answers with the token or the timer
// runs out. A second request during the wait does nothing.
void StudyMode::requestVocabularyExit()
{
    if (!frame || studyExitToken)
        return;
    DeskPetPanel* panel = desk.main.cat->panel();
    // A page that is not ready or a panel that is not visible leaves nobody to wait for, so the
    // study closes at once.
    if (!desk.main.cat->page().isReady() || !panel || !panel->isVisible()) {
        closeVocabulary(true);
        return;
    }
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    studyExitToken = token;
    // An empty list, not an absent one: the study is still open, but no area takes the mouse.
    bounds = QList<Rect>{};
    desk.main.cat->page().send(QStringLiteral("vocabularyExit"), token);
    auto* fallback = new QTimer(this);
    fallback->setSingleShot(true);
    QPointer<StudyMode> self(this);
    connect(fallback, &QTimer::timeout, this, [self, token] {
        // The token is compared so that a timer of an earlier exit cannot close a study opened
        // since. It fires after 1500 ms.
        if (self && self->studyExitToken == token)
            self->closeVocabulary(true);
    });
    fallback->start(int(exitFallbackSeconds * 1000));
    studyExitFallback = fallback;
}

// Every way out of a study ends here, and a call with no study open does nothing.
void StudyMode::closeVocabulary(bool restoreVisibility)
{
    if (!frame)
        return;
    const Rect before = *frame;
    if (studyExitFallback) {
        studyExitFallback->stop();
        // This may run inside the timer's own timeout, so the timer is deleted later and not on
        // the spot.
        studyExitFallback->deleteLater();
    }
    studyExitFallback = nullptr;
    studyExitToken.reset();
    // Cleared before the model, page and panel are touched, so a call that comes back in here
    // returns at the top.
    frame.reset();
    bounds.reset();
    vocabulary.stop();
    DeskCat& cat = *desk.main.cat;
    cat.page().send(QStringLiteral("vocabulary"), QJsonValue::Null);
    if (DeskPetPanel* panel = cat.panel()) {
        // The panel is hidden before it shrinks back. Only the visibility update at the end may
        // show it again.
        panel->orderOut();
        panel->setCloseStudy({});
        panel->setIgnoresMouseEvents(true);
    }
    if (PetInputView* input = cat.input())
        input->show();
    cat.clearShapes();
    cat.setFullWindow(false);
    if (DeskPetPanel* panel = cat.panel())
        panel->setFrame(desk.main.panel().restingFrame(before));
    desk.keyboard->refreshKeyboardMonitor();
    if (restoreVisibility)
        desk.main.visibility().updateVisibility();
}
