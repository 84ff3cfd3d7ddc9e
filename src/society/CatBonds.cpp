// SPDX-License-Identifier: GPL-3.0-or-later
// The cats' bonds: events from the pages, greetings, purring, petting and feeding.
#include "society/CatBonds.h"

#include "activities/DeskSounds.h"
#include "activities/ToyPlay.h"
#include "activities/model/DeskToy.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/model/records/DeskCatRecords.h"
#include "pet/page/PetPage.h"
#include "platform/Clock.h"
#include "platform/SoundPlayback.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatLookup.h"
#include "society/CatWalkPlan.h"
#include "society/IdleRoutine.h"
#include "society/model/DeskBondBackup.h"

#include <QJsonObject>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

using namespace BridgeFields;

// Keeps each cat's bond and drives what it leads to. A page message reaches handleBond, which
// throttles it, lets record judge it, then stores the bond and sends the page a new summary. Purr
// levels go another way, from setPurr through refreshPurr to one shared player. updateBondVisits
// hands out welcomes and last-seen dates, and petting and feeding end as messages to the cat's
// page. Callbacks that may come late hold a weak pointer to alive and do nothing once it has
// expired. readRecords belongs before the first event, as a decoded table replaces the one in
// memory.
CatBonds::CatBonds(CatRecords& records, Desk desk) : records(records), desk(std::move(desk))
{
    // The member is reached through this, because the parameter of the same name was moved from in
    // the initializer list.
    installPageHandlers(this->desk.cat->page());
    // The sounds come back on: a purr under way is heard again.
    if (DeskSounds* sounds = this->desk.activities.sounds) {
        // The connection belongs to the sounds object and is not cut when the bonds go, so the
        // lambda checks alive before it touches any member.
        QObject::connect(sounds, &DeskSounds::unmuted, sounds, [this, watch = std::weak_ptr<bool>(alive)] {
            if (watch.lock())
                refreshPurr();
        });
    }
}

CatBonds::~CatBonds() = default;

// The interval depends on the event name alone, while throttleKey adds the value: two kinds of
// touch run on separate 4-second windows. A rest counted at uptime 1000 is dropped when repeated
// at 1179 and may count again at 1180.
double CatBonds::throttleInterval(const QString& event)
{
    if (event == u"rest")
        return 180;
    if (event == u"play")
        return 20;
    return 4;
}

// Throttles and idle locks are measured in uptime; dates kept in a bond come from date(). Without
// a clock uptime stays 0, so a key that has counted once is throttled from then on.
double CatBonds::uptime() const
{
    return desk.services.clock ? desk.services.clock->uptime() : 0;
}

QDateTime CatBonds::date() const
{
    return desk.services.clock ? desk.services.clock->now() : QDateTime::currentDateTimeUtc();
}

void CatBonds::installPageHandlers(PetPage& page)
{
    // A message without a readable level counts as 0, which ends the main cat's purr.
    page.handle(QStringLiteral("purr"), [this](const QJsonObject& m) {
        setPurr(number(m, QStringLiteral("level")).value_or(0), desk.cat->id());
    });
    page.handle(QStringLiteral("bond"), [this](const QJsonObject& m) { handleBond(m, desk.cat->id()); });
    // A failed or reloaded page stops the main cat's purr; a started one is told the bond.
    const auto stopPurr = [this, watch = std::weak_ptr<bool>(alive)] {
        if (watch.lock())
            setPurr(0, desk.cat->id());
    };
    QObject::connect(&page, &PetPage::failed, &page, stopPurr);
    QObject::connect(&page, &PetPage::loading, &page, stopPurr);
    QObject::connect(&page, &PetPage::started, &page, [this, watch = std::weak_ptr<bool>(alive)] {
        if (watch.lock())
            sendBond(desk.cat->id());
    });
}

void CatBonds::readRecords()
{
    // The lambda's result tells decodeStored whether the value could be read. A failed decoding
    // leaves the table as it was, and the settings are handed the table in either case.
    records.decodeStored(DeskBond::storageKey, [this](const QJsonValue& v) {
        const auto decoded = DeskBond::tableFromJson(v);
        if (decoded)
            bondTable = *decoded;
        return decoded.has_value();
    });
    records.settings()->setBonds(bondTable);
}

// Storage gets the table on every call, the settings only on request: the greeting and heartbeat
// dates are saved without going through the settings.
void CatBonds::saveBonds(bool publish)
{
    if (publish)
        records.settings()->setBonds(bondTable);
    records.storeJson(DeskBond::storageKey, DeskBond::tableToJson(bondTable));
}

// The throttle stamps and the greeting mark go with the bond, so nothing of the old cat would
// affect the same id if it came back.
void CatBonds::forgetCat(const QUuid& cat)
{
    bondTable.remove(cat);
    bondEventAt.remove(cat);
    seenThisLaunch.remove(cat);
    setPurr(0, cat);
    saveBonds(true);
}

bool CatBonds::onScreen(const QUuid& cat) const
{
    const DeskCat* found = desk.cats->stack(cat);
    return found && found->company()->onScreen();
}

void CatBonds::handleBond(const QJsonValue& body, const QUuid& cat)
{
    const DeskCat* found = desk.cats->stack(cat);
    if (!found || !found->company()->onScreen() || !found->page().isReady())
        return;
    // A body that is not an object turns into an empty one here and is then turned away by the
    // check on the event.
    const QJsonObject message = body.toObject();
    const QJsonValue event = message.value(QStringLiteral("event"));
    if (!event.isString())
        return;
    const QString value = message.value(QStringLiteral("value")).toString();
    const QString key = throttleKey(event.toString(), value);
    const auto& stamps = bondEventAt[cat];
    const auto last = stamps.constFind(key);
    if (last != stamps.cend() && uptime() - *last < throttleInterval(event.toString()))
        return;

    // record works on a copy. An event it refuses leaves both the table and the throttle stamp
    // alone, so a refused rest does not hold up a valid one right after it.
    DeskBond bond = bondTable.value(cat);
    if (!record(bond, event.toString(), value, cat))
        return;
    bondEventAt[cat].insert(key, uptime());
    bond.lastSeen = date();
    bondTable.insert(cat, bond);
    saveBonds(true);
    // Sent last, since sendBond reads the bond from the table and not from the copy above.
    sendBond(cat);
}

// One event into the bond; false when the event does not count.
bool CatBonds::record(DeskBond& bond, const QString& event, const QString& value, const QUuid& cat)
{
    const DeskCat* found = desk.cats->stack(cat);
    const QDateTime on = date();
    if (event == u"touch") {
        const auto touch = fromRaw<DeskTouch>(value);
        if (!touch)
            return false;
        bond.recordTouch(*touch, on);
        // The main cat's walker is told whichever cat was touched; only the idle routine is
        // deferred for the touched cat itself.
        desk.mainCat->noteInteraction(uptime());
        desk.routine->deferRoutine(cat);
        desk.mainCat->scheduleWalk(false);
        return true;
    }
    // Both events need an active toy and a cat that plays with it. A play is recorded with its
    // toy, a catch only as having happened.
    if (event == u"play" || event == u"catch") {
        const bool plays = found && found->company()->playsWithDeskToy() && desk.activities.toys;
        const std::optional<DeskToy> toy = plays ? desk.activities.toys->activeToy() : std::nullopt;
        if (!toy)
            return false;
        if (event == u"play")
            bond.recordPlay(*toy, on);
        else
            bond.record(QStringLiteral("catch"), on);
        return true;
    }
    // The nest the page names must be the one in the cat's profile, so a rest in another nest, or
    // with no nest, earns nothing.
    if (event == u"rest") {
        const auto nest = fromRaw<DeskNest>(value);
        if (!nest || *nest == DeskNest::none)
            return false;
        for (const DeskCatProfile& profile : records.settings()->cats()) {
            if (profile.id != cat)
                continue;
            if (profile.nest != *nest)
                return false;
            bond.recordRest(*nest, on);
            return true;
        }
        return false;
    }
    if (event == u"nudge") {
        bond.record(QStringLiteral("nudge"), on);
        return true;
    }
    return false;
}

// A cat without an entry is described by a default bond, and a missing favorite goes out as JSON
// null, so the page finds both keys in each message.
void CatBonds::sendBond(const QUuid& cat)
{
    const DeskBond bond = bondTable.value(cat);
    const auto favorite = bond.favoriteTouch();
    const QJsonObject payload{
        {QStringLiteral("favorite"), favorite ? QJsonValue(rawValue(*favorite)) : QJsonValue()},
        {QStringLiteral("familiarity"), bond.familiarity()}};
    if (const DeskCat* found = desk.cats->stack(cat))
        found->page().send(QStringLiteral("bond"), payload);
}

void CatBonds::updateBondVisits(double at)
{
    // While one of these holds is on, neither the greetings nor the heartbeat run. Cats not yet
    // greeted stay unmarked and are tried again on a later call.
    if (!desk.mainCat->isFree(CatHold::notShown | CatHoldSets::greetings))
        return;
    bool any = false;
    for (const DeskCatProfile& profile : records.settings()->cats()) {
        const QUuid id = profile.id;
        if (seenThisLaunch.contains(id))
            continue;
        const DeskCat* found = desk.cats->stack(id);
        if (!found || !found->company()->mayBeWelcomed())
            continue;
        any = true;
        const QDateTime on = date();
        DeskBond bond = bondTable.value(id);
        // Read before lastSeen is moved to the present, which would wipe out the absence the
        // welcome is about.
        const int level = bond.welcomeLevel(on);
        if (level > 0)
            found->page().send(QStringLiteral("welcome"), level);
        // Marked at level 0 too: a cat is considered for a welcome once, and again only if
        // forgetCat drops its mark.
        seenThisLaunch.insert(id);
        bond.lastSeen = on;
        bondTable.insert(id, bond);
    }
    if (any)
        saveBonds(false);
    // The first pass always stamps, as there is no earlier heartbeat. After a stamp at 50 the next
    // one is due at 350.
    if (!lastBondHeartbeat || at - *lastBondHeartbeat >= heartbeat) {
        lastBondHeartbeat = at;
        markSeenCats();
    }
}

// Only cats already in seenThisLaunch are stamped. One that is on screen but not yet considered
// for a welcome keeps its old date, so its absence still counts when its turn comes.
void CatBonds::markSeenCats()
{
    QList<QUuid> shown;
    for (const QUuid& id : std::as_const(seenThisLaunch))
        if (onScreen(id))
            shown.append(id);
    if (shown.isEmpty())
        return;
    const QDateTime on = date();
    for (const QUuid& id : std::as_const(shown)) {
        // A lookup with find adds no entry, so a cat without a bond does not gain an empty one
        // here.
        auto found = bondTable.find(id);
        if (found != bondTable.end())
            found->lastSeen = on;
    }
    saveBonds(false);
}

// NaN, infinity, zero and negative levels all remove the cat's entry, as does any level that comes
// while the main cat is not shown. A level of 0.9 is stored as 0.4, the cap.
void CatBonds::setPurr(double level, const QUuid& cat)
{
    if (std::isfinite(level) && level > 0 && desk.mainCat->isFree(CatHold::notShown))
        purr.insert(cat, float(std::min(level, purrCap)));
    else
        purr.remove(cat);
    refreshPurr();
}

// Stops the fade but leaves the player alone; the next refreshPurr finds no level and stops it.
void CatBonds::forgetPurrLevels()
{
    purr.clear();
    if (purrFade)
        purrFade->stop();
}

SoundPlayer* CatBonds::purrPlayer() const
{
    return desk.activities.sounds ? desk.activities.sounds->player(QStringLiteral("purr")) : nullptr;
}

// One looping purr follows the loudest cat.
void CatBonds::refreshPurr()
{
    float loudest = 0;
    for (float level : std::as_const(purr))
        loudest = std::max(loudest, level);
    SoundPlayer* player = purrPlayer();
    const double volume = desk.activities.sounds ? desk.activities.sounds->effectVolume() : 0;
    // A volume above 0 can only come from existing sounds, so they are used below without another
    // check. A loudest level of 0.4 at an effect volume of 0.5 makes the fade's target 0.2.
    if (loudest > 0 && volume > 0) {
        if (!player || !player->isPlaying()) {
            // The loop starts almost silent so that the fade can raise it, and the player is
            // looked up again because the one found before may have been null.
            desk.activities.sounds->playSound(QStringLiteral("purr"), 0.001, true, 1, std::nullopt);
            player = purrPlayer();
        }
        if (player)
            fadePurr(*player, float(loudest * volume));
    } else {
        if (purrFade)
            purrFade->stop();
        if (player)
            player->stop();
    }
}

// The purr swells or fades to `volume`.
void CatBonds::fadePurr(SoundPlayer& player, float volume)
{
    if (!purrFade) {
        purrFade = std::make_unique<QVariantAnimation>();
        QObject::connect(purrFade.get(), &QVariantAnimation::valueChanged, [this](const QVariant& value) {
            // The player is looked up at each step instead of being captured, so a fade that
            // outlasts it changes nothing.
            if (SoundPlayer* purring = purrPlayer())
                purring->setVolume(value.toFloat());
        });
    }
    // Stopped and begun again from the volume heard now, so a new target in mid-fade causes no
    // jump.
    purrFade->stop();
    purrFade->setDuration(purrFadeTime);
    purrFade->setStartValue(player.volume());
    purrFade->setEndValue(volume);
    purrFade->start();
}

std::optional<DeskBond::Temperament> CatBonds::temperament(const QUuid& cat) const
{
    const auto found = bondTable.constFind(cat);
    return found == bondTable.cend() ? std::nullopt : std::optional(found->temperament());
}

// When stopToBeStroked returns true, the petting is left to the callback. That comes back through
// stroke, which looks the cat up by id again, as it may have gone in the meantime.
void CatBonds::stroke(const QUuid& id)
{
    DeskCat* cat = desk.cats->stack(id);
    if (!cat || cat->company()->stopToBeStroked([this, watch = std::weak_ptr<bool>(alive), id] {
            if (!watch.expired())
                stroke(id);
        }))
        return;
    pet(id, std::nullopt);
}

// The petted cat's idle routine waits and it wakes; its page plays the petting ("tap" at the point, else
// the action "pet").
void CatBonds::pet(const QUuid& id, const std::optional<Point>& point)
{
    DeskCat* cat = desk.cats->stack(id);
    if (!cat)
        return;
    DeskCatCompany& company = *cat->company();
    desk.routine->deferRoutine(id);
    company.wake();
    if (point)
        cat->page().send(QStringLiteral("tap"),
                         QJsonObject{{QStringLiteral("x"), point->x}, {QStringLiteral("y"), point->y}});
    else
        cat->page().send(QStringLiteral("action"), QStringLiteral("pet"));
    company.putOffWalk();
}

// Feeding waits while the cats are away for a full-screen window or a stream, or a focus session runs, and
// while the cat is on its way to or from its corner: then it is asked again. The fed cat's followers stop
// and it keeps its idle gestures back for a while.
void CatBonds::feedCat(const QUuid& id)
{
    DeskCat* cat = desk.cats->stack(id);
    if (!cat || !desk.mainCat->isFree(CatHoldSets::feedingBlocked))
        return;
    DeskCatCompany& company = *cat->company();
    if (!company.mayBeFed())
        return;
    // The callback runs feedCat from the top, so a hold that began during the wait, or a cat that
    // was removed, is noticed before any food is given.
    if (company.waitForCorner([this, watch = std::weak_ptr<bool>(alive), id] {
            if (!watch.expired())
                feedCat(id);
        }))
        return;
    if (!company.readyForFood())
        return;
    desk.routine->deferRoutine(id);
    desk.walks->stopFollowers(id);
    desk.routine->setIdleActionUntil(id, uptime() + 4);
    cat->page().send(QStringLiteral("action"), QStringLiteral("feed"));
}

bool CatBonds::askFile(const QWidget* parent, const FilePanelRequest& request,
                       std::function<void(const QString&)> chosen) const
{
    // Without a file service the result is false and chosen does not run. A null parent is allowed
    // and passes on a null window.
    return desk.services.files &&
           desk.services.files->run(parent ? parent->windowHandle() : nullptr, request, std::move(chosen));
}

namespace {

// Gives a copy of the profile, or nothing for an id not in the list, which is how the backups
// ignore a cat that is gone.
std::optional<DeskCatProfile> listedCat(const CatRecords& records, const QUuid& cat)
{
    for (const DeskCatProfile& profile : records.settings()->cats()) {
        if (profile.id == cat)
            return profile;
    }
    return std::nullopt;
}

QStringList jsonFilter()
{
    return {QStringLiteral("JSON (*.json)")};
}

} // namespace

void CatBonds::exportBond(const QUuid& cat, const QWidget* parent)
{
    const auto profile = listedCat(records, cat);
    if (!profile)
        return;
    FilePanelRequest request;
    request.kind = FilePanelRequest::Kind::save;
    request.proposedName = DeskBondBackup::proposedFileName(profile->displayName());
    request.defaultSuffix = QStringLiteral("json");
    request.nameFilters = jsonFilter();
    askFile(parent, request, [this, cat, alive = std::weak_ptr<bool>(alive)](const QString& path) {
        if (alive.expired())
            return;
        // The bond is read once the path is known, not when the panel opens, so events from the
        // time in between are in the backup.
        const auto outcome = DeskBondBackup::exportBond(bondTable.value(cat), path);
        records.settings()->setBondFeedback(DeskBondBackup::feedback(outcome));
    });
}

void CatBonds::importBond(const QUuid& cat, const QWidget* parent)
{
    if (!listedCat(records, cat))
        return;
    FilePanelRequest request;
    request.kind = FilePanelRequest::Kind::open;
    request.message = DeskBondBackup::importMessage();
    request.nameFilters = jsonFilter();
    askFile(parent, request, [this, cat, alive = std::weak_ptr<bool>(alive)](const QString& path) {
        // The cat may have left while the panel was open.
        if (alive.expired() || !listedCat(records, cat))
            return;
        // The merge is done on a copy and put back only on success, so any other outcome leaves
        // the table and the storage untouched; the feedback is set either way.
        DeskBond bond = bondTable.value(cat);
        const auto outcome = DeskBondBackup::importBond(bond, path, date());
        if (outcome == DeskBondBackup::Outcome::merged) {
            bondTable.insert(cat, bond);
            saveBonds(true);
        }
        records.settings()->setBondFeedback(DeskBondBackup::feedback(outcome));
    });
}
