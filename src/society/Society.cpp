// The cat society. Companions, visits, walks and bonds arrive later and stand in as
// no-ops; the stored switches and records are read and kept.
#include "society/Society.h"

#include "activities/DeskActivities.h"
#include "app/bindings/Bindings.h"
#include "app/bindings/Menus.h"
#include "app/hub/CatRecordStore.h"
#include "app/hub/MewlinController.h"
#include "app/loop/GroundLayering.h"
#include "app/maincat/MainCat.h"
#include "app/model/page/BridgeFields.h"
#include "app/page/PetPage.h"
#include "app/panel/MainPanel.h"
#include "planner/PlannerHooks.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/DeskCompanion.h"
#include "society/model/DeskRoutine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

using namespace BridgeFields;

namespace {

// Dates in stored records are seconds since 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDate = 978307200.0;

} // namespace

// The hub is the QObject parent as well as the stored reference, so unless it is deleted earlier
// this object goes when the hub does.
Society::Society(MewlinController& hub) : QObject(&hub), hub(hub) {}

// Orders the two ids by their text form, so (a, b) and (b, a) give the same key. Whatever reads or
// writes the history by pair has to build its key here, or one pair of cats could end up with two
// entries.
Society::CatPair Society::catPair(const QUuid& a, const QUuid& b)
{
    return a.toString() < b.toString() ? CatPair{a, b} : CatPair{b, a};
}

// Decoding is all or nothing: one malformed key or record rejects the whole value, while an empty
// array gives an empty list. Entries keep their stored order, and sets of other sizes than two are
// let through; readRecords filters those.
std::optional<QList<std::pair<QSet<QUuid>, Society::CompanyHistory>>>
Society::companyHistoryFromJson(const QJsonValue& value)
{
    // A flat array alternating a key (a set of cat ids) and its record.
    if (!value.isArray() || value.toArray().size() % 2 != 0)
        return std::nullopt;
    const QJsonArray a = value.toArray();
    QList<std::pair<QSet<QUuid>, CompanyHistory>> entries;
    for (qsizetype i = 0; i < a.size(); i += 2) {
        // The even length checked above guarantees that i + 1 is a valid index here.
        if (!a[i].isArray() || !a[i + 1].isObject())
            return std::nullopt;
        // A set drops repeated ids, so a key that names one cat twice comes out with size 1 and is
        // later skipped as not being a pair.
        QSet<QUuid> ids;
        for (const QJsonValue& id : a[i].toArray()) {
            const auto uuid = id.isString() ? uuidFromString(id.toString()) : std::nullopt;
            if (!uuid)
                return std::nullopt;
            ids.insert(*uuid);
        }
        const QJsonObject record = a[i + 1].toObject();
        const QJsonValue last = record.value(QStringLiteral("last"));
        const QJsonValue rounds = record.value(QStringLiteral("rounds"));
        // A missing field reads as undefined, which is not a double, so it is rejected here too.
        // Rounds must be whole: 3 passes, 3.5 fails the floor comparison.
        if (!last.isDouble() || !std::isfinite(last.toDouble()) || !rounds.isDouble() ||
            rounds.toDouble() != std::floor(rounds.toDouble()))
            return std::nullopt;
        CompanyHistory h;
        // Shifts the stored seconds to the Unix epoch, then scales to milliseconds: 1.5 becomes
        // 978307201.5 s, which is 978307201500 ms. The cast cuts off anything finer than a
        // millisecond.
        h.last = QDateTime::fromMSecsSinceEpoch(qint64((last.toDouble() + kReferenceDate) * 1000),
                                                QTimeZone::utc());
        h.rounds = qint64(rounds.toDouble());
        entries.append({ids, h});
    }
    return entries;
}

// Routes the main page's messages to the same methods the companions reach through the callbacks
// set in makeCompanion, with the primary cat's id filled in because the handlers take no cat id
// from the message.
void Society::installPageHandlers(PetPage& page)
{
    // A failed page can't report that its purr ended, so level 0 is passed on its behalf.
    connect(&page, &PetPage::failed, this, [this] { setPurr(0, DeskCatProfile::primaryID); });
    page.handle(QStringLiteral("purr"), [this](const QJsonObject& m) {
        // A message without a usable level counts as level 0.
        setPurr(number(m, QStringLiteral("level")).value_or(0), DeskCatProfile::primaryID);
    });
    page.handle(QStringLiteral("bond"),
                [this](const QJsonObject& m) { handleBond(m, DeskCatProfile::primaryID); });
    page.handle(QStringLiteral("stepAside"), [this](const QJsonObject& m) {
        // There is no neutral side to fall back on, so a message without a whole-number side is
        // dropped.
        if (const auto side = integer(m, QStringLiteral("side")))
            stepAside(DeskCatProfile::primaryID, *side);
    });
}

// Changes the member and the stored preference together, under the key readSwitches reads, so the
// choice is found again at the next start.
void Society::setAutomaticVisits(bool on)
{
    visitsOn = on;
    hub.defaults()->set(QStringLiteral("automaticCatVisits"), on);
}

void Society::readSwitches(Preferences* defaults)
{
    // With nothing stored, visits are on, which matches the member's initial value.
    visitsOn = defaults->boolValue(QStringLiteral("automaticCatVisits")).value_or(true);
}

// Decodes the two records independently, so a bad history does not stop the bonds from being read.
// Each callback returns false for a value it can't decode and leaves its member untouched in that
// case.
void Society::readRecords()
{
    CatRecordStore& records = hub.records();
    // Only pairs of cats that still exist.
    records.decodeStored(QStringLiteral("deskCatCompanyHistory"), [this, &records](const QJsonValue& v) {
        const auto decoded = companyHistoryFromJson(v);
        // Leaving before the clear below keeps the current history when the stored one is
        // malformed.
        if (!decoded)
            return false;
        QSet<QUuid> ids;
        for (const DeskCatProfile& cat : records.settings()->cats())
            ids.insert(cat.id);
        // Cleared only once decoding has succeeded, so a second read replaces the entries instead
        // of adding to them.
        history.clear();
        for (const auto& [pair, record] : *decoded) {
            // Contains with a set argument asks whether every id of the pair is a current cat. A
            // key {A, B} is dropped once B has left the cat list, and a key of one or three ids is
            // dropped by the size test.
            if (pair.size() == 2 && ids.contains(pair)) {
                const QList<QUuid> two = pair.values();
                // A QSet has no fixed order, so the two ids are put in order again before they
                // serve as a key. If a pair was stored twice, the later entry wins.
                history.insert(catPair(two[0], two[1]), record);
            }
        }
        return true;
    });
    // The table is replaced only as a whole. Unlike the history, it is not filtered against the
    // cat list, so bonds of cats no longer listed stay in it.
    records.decodeStored(DeskBond::storageKey, [this](const QJsonValue& v) {
        const auto decoded = DeskBond::tableFromJson(v);
        if (decoded)
            bondTable = *decoded;
        return decoded.has_value();
    });
    // Runs whether or not the decoding worked, so the settings receive the table held here even if
    // that is the earlier or empty one.
    records.settings()->setBonds(bondTable);
}

// Stores an absolute uptime and not a delay: at uptime 5 a draw of 30 gives 35.
void Society::scheduleFirstVisit()
{
    visitAt = hub.uptime() + hub.services().random->uniform(DeskRoutine::firstVisitDelay.lower,
                                                            DeskRoutine::firstVisitDelay.upper);
}

// Builds a fresh list by walking the cat list, then adds companions whose cat is not in it, so
// none is left out. Those extras come in hash order, which is not fixed.
QList<std::pair<QUuid, DeskCompanion*>> Society::orderedCompanions() const
{
    QList<std::pair<QUuid, DeskCompanion*>> ordered;
    if (companions.isEmpty())
        return ordered;
    for (const DeskCatProfile& cat : hub.records().settings()->cats()) {
        // The lookup gives null for a cat without a companion, such as one that was never
        // inserted, and that cat is skipped.
        if (DeskCompanion* companion = companions.value(cat.id))
            ordered.append({cat.id, companion});
    }
    // A shorter list means some companion has no cat in the list; otherwise the slower search
    // below is not needed.
    if (ordered.size() < companions.size()) {
        for (auto it = companions.cbegin(); it != companions.cend(); ++it) {
            if (std::none_of(ordered.cbegin(), ordered.cend(),
                             [&](const auto& entry) { return entry.first == it.key(); }))
                ordered.append({it.key(), it.value()});
        }
    }
    return ordered;
}

// Files the companion under the id its profile has at this moment. No parent is set here, so a
// companion made elsewhere keeps the ownership its maker gave it.
void Society::insertCompanion(DeskCompanion* companion)
{
    companions.insert(companion->profile().id, companion);
    // Passing this as the context object ends the connection when either side is destroyed.
    connect(companion, &DeskCompanion::profileEdited, this,
            [this](const DeskCatProfile& profile) { hub.bindings().applyProfile(profile); });
    connect(companion, &DeskCompanion::moved, this, &Society::updateCompanionVisibility);
}

// The callbacks hold a guarded pointer instead of this, so one that fires after the society is
// gone does nothing. The id is captured by value because the profile reference may not outlive
// this call.
DeskCompanion* Society::makeCompanion(const DeskCatProfile& profile, Point origin)
{
    auto* companion = new DeskCompanion(profile, origin, hub.services(), this);
    const QUuid id = profile.id;
    const QPointer<Society> self(this);
    companion->savePosition = [self](DeskCompanion* c) {
        if (self)
            self->hub.mainPanel().savePlacement(c);
    };
    companion->showContextMenu = [self, id](Point point) {
        if (self)
            self->hub.menus().showContextMenu(point, id);
    };
    // Yields false when the society is gone, so the companion learns that the note was not taken.
    companion->receiveNote = [self, id](const QString& text) {
        return self && self->hub.planner().today().capture(text, id);
    };
    companion->cancelVisit = [self](const QUuid& cat) {
        if (self)
            self->cancelVisit(cat);
    };
    companion->arrived = [self](const QUuid& cat) {
        if (self)
            self->completeVisit(cat);
    };
    companion->companyMoved = [self, id](int token, double distance) {
        if (self)
            self->moveCompanyCat(id, token, distance);
    };
    companion->walkStarted = [self](const QUuid& cat, const DeskWalkPlan& plan) {
        if (self)
            self->inviteFollowers(cat, plan);
    };
    // Only the end of a following route matters here; other routes end without any call.
    companion->routeEnded = [self](const QUuid& cat, bool following) {
        if (self && following)
            self->finishFollowing(cat);
    };
    companion->professionChanged = [self, id](bool wearing) {
        if (self)
            self->hub.mainCat().setWearingProfession(wearing, id);
    };
    companion->onInteraction = [self, id] {
        if (self)
            self->deferRoutine(id);
    };
    companion->onBond = [self, id](const QJsonObject& body) {
        if (self)
            self->handleBond(body, id);
    };
    companion->onStepAside = [self, id](int side) {
        if (self)
            self->stepAside(id, side);
    };
    companion->onPurr = [self, id](double level) {
        if (self)
            self->setPurr(level, id);
    };
    companion->playSound = [self](const QString& name, double volume, double rate) {
        if (self)
            self->hub.activities().playSound(name, volume, false, rate, std::nullopt);
    };
    companion->groundPosition = [self, id](Point origin, const Rect& area, const DeskGroundMotion& motion) {
        return self ? self->hub.ground().groundPosition(id, origin, area, motion) : std::nullopt;
    };
    // Inserted last, so a companion found in the map already has its callbacks.
    insertCompanion(companion);
    return companion;
}

// A hidden companion still counts while it can watch its corner. Without companions the result is
// false.
bool Society::watchesDesktop() const
{
    return std::any_of(companions.cbegin(), companions.cend(), [](const DeskCompanion* companion) {
        return companion->visible() || companion->canWatchCorner();
    });
}

void Society::repositionAfterDisplayChange()
{
    for (DeskCompanion* companion : std::as_const(companions))
        companion->repositionAfterDisplayChange();
}

// Walks a copied list, so a change to the map during close can't disturb the loop. Each placement
// is saved before its window closes, while the companion can still be asked for it. The companions
// stay in the map afterwards.
void Society::closeCompanions()
{
    for (const auto& [id, companion] : orderedCompanions()) {
        hub.mainPanel().savePlacement(companion);
        companion->close();
    }
}

// The page handlers, companion callbacks and signals wired above already call several of these
// empty methods. A body added to one of those takes effect at once, for the main cat and the
// companions alike.
void Society::synchronizeCompanions() {}
void Society::addCompanion() {}
void Society::removeCompanion(const QUuid&) {}
void Society::makeFamily() {}
void Society::pollRoutine(double, Point, bool) {}
void Society::deferRoutine(const QUuid&) {}
void Society::startVisit(const QUuid&, bool) {}
void Society::visitFromMenu() {}
void Society::completeVisit(const QUuid&) {}
void Society::cancelVisit(const QUuid&) {}
// With no visit ever started, the answer is the same for each cat.
bool Society::isVisiting(const QUuid&) const
{
    return false;
}
void Society::moveCompanyCat(const QUuid&, int, double) {}
void Society::groundContact(const QUuid&) {}
void Society::inviteFollowers(const QUuid&, const DeskWalkPlan&) {}
void Society::finishFollowing(const QUuid&) {}
void Society::stopFollowers(const QUuid&) {}
void Society::startWalk(bool) {}
void Society::stepAside(const QUuid&, int) {}
void Society::stroke(const std::optional<Point>&) {}
void Society::feedCat(const QUuid&) {}
void Society::handleBond(const QJsonValue&, const QUuid&) {}
void Society::sendBond(const QUuid&) {}
void Society::setPurr(double, const QUuid&) {}
void Society::refreshPurr() {}
void Society::forgetPurrLevels() {}
void Society::markSeenCats() {}
void Society::updateBondVisits(double) {}
void Society::saveBonds(bool) {}
void Society::saveCompanyHistory() {}
void Society::exportBond(const QUuid&) {}
void Society::importBond(const QUuid&) {}
// Connected to each inserted companion's moved signal, so code put here would run on every move
// and should stay cheap.
void Society::updateCompanionVisibility() {}
