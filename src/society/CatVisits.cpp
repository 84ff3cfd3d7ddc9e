// SPDX-License-Identifier: GPL-3.0-or-later
// Visits between cats and their company play.
#include "society/CatVisits.h"

#include "pet/DeskMoments.h"
#include "pet/cat/CatGround.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/cat/DeskCatCompany.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/model/page/BridgeFields.h"
#include "pet/page/PetPage.h"
#include "pet/panel/DeskPetPanel.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatLookup.h"
#include "society/IdleRoutine.h"
#include "society/model/DeskRoutine.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace BridgeFields;

namespace {

// Used on two clocks: playCompany adds it to the wall-clock start sent to the pages and to the
// stage's length in uptime, and turnDelay adds it to the time a cat needs to turn.
constexpr double kStartLead = 1120; // ms before both cats start a round together

const QString kBusy = QStringLiteral("猫咪现在有点忙，等它闲下来再找伙伴。");

} // namespace

// The connections have no receiver object, so each handle is collected in `connections` for the
// destructor to end. The routine drives all timed progress from here: `visitsDue` leads to
// advance, `automaticVisitDue` to startAutomaticVisit.
CatVisits::CatVisits(Desk desk) : desk(std::move(desk))
{
    // `this->desk` is the member; the parameter of the same name has been moved from by now.
    installPageHandlers(this->desk.cat->page());
    if (const DeskMoments* moments = this->desk.services.moments)
        connections << QObject::connect(moments, &DeskMoments::starting, [this] { readSwitches(); });
    if (IdleRoutine* routine = this->desk.routine) {
        connections << QObject::connect(routine, &IdleRoutine::visitsDue, [this](double at) { advance(at); });
        connections << QObject::connect(routine, &IdleRoutine::automaticVisitDue,
                                        [this](double at) { startAutomaticVisit(at); });
    }
}

// The lambdas capture `this` and Qt can't tie them to this object's life, so they must be cut here
// or a later signal would call into a destroyed object.
CatVisits::~CatVisits()
{
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
}

// Orders the two ids by their text, so (a, b) and (b, a) give one key. Each lookup or insertion in
// `history` has to go through this.
CatVisits::CatPair CatVisits::catPair(const QUuid& a, const QUuid& b)
{
    return a.toString() < b.toString() ? CatPair{a, b} : CatPair{b, a};
}

// The handler acts for `desk.cat`, whichever page it is installed on. A message without an integer
// `side` is dropped here; stepAside checks the value itself.
void CatVisits::installPageHandlers(PetPage& page)
{
    page.handle(QStringLiteral("stepAside"), [this](const QJsonObject& m) {
        if (const auto side = integer(m, QStringLiteral("side")))
            stepAside(desk.cat->id(), *side);
    });
}

// A switch that was never stored counts as on.
void CatVisits::readSwitches()
{
    visitsOn = desk.services.defaults->boolValue(QStringLiteral("automaticCatVisits")).value_or(true);
}

// Changes only the switch and its stored value; a visit or company already under way goes on.
void CatVisits::setAutomaticVisits(bool on)
{
    visitsOn = on;
    desk.services.defaults->set(QStringLiteral("automaticCatVisits"), on);
}

void CatVisits::readRecords()
{
    // Only pairs of cats that still exist.
    desk.records->decodeStored(QStringLiteral("deskCatCompanyHistory"), [this](const QJsonValue& v) {
        // Returning false on undecodable data leaves the current `history` as it was; it is
        // cleared only once the decoding has succeeded.
        const auto decoded = DeskCompanyHistory::fromJson(v);
        if (!decoded)
            return false;
        QSet<QUuid> ids;
        for (const DeskCatProfile& cat : desk.records->settings()->cats())
            ids.insert(cat.id);
        history.clear();
        for (const auto& [pair, record] : *decoded) {
            if (pair.size() == 2 && ids.contains(pair)) {
                // The stored pair is a set and its order is unspecified, so catPair puts the ids
                // back in key order.
                const QList<QUuid> two = pair.values();
                history.insert(catPair(two[0], two[1]), record);
            }
        }
        return true;
    });
}

// Counted in uptime, as is every later value of `visitAt`; setting the wall clock doesn't shift
// the schedule.
void CatVisits::scheduleFirstVisit()
{
    visitAt =
        desk.services.clock->uptime() +
        desk.services.random->uniform(DeskRoutine::firstVisitDelay.lower, DeskRoutine::firstVisitDelay.upper);
}

void CatVisits::saveCompanyHistory()
{
    desk.records->storeJson(QStringLiteral("deskCatCompanyHistory"), DeskCompanyHistory::toJson(history));
}

// Drops the pairs with this cat and its own last-company entry. Another cat's entry may still name
// it as partner; the time in it goes on counting when cats are ordered for visits.
void CatVisits::forgetCat(const QUuid& cat)
{
    for (auto it = history.begin(); it != history.end();) {
        if (it.key().first == cat || it.key().second == cat)
            it = history.erase(it);
        else
            ++it;
    }
    lastCompanies.remove(cat);
    saveCompanyHistory();
}

// --- State

double CatVisits::now() const
{
    return desk.services.clock->uptime();
}

std::optional<ScreenInfo> CatVisits::screenNear(Point point) const
{
    return ScreenPositions::screenNear(desk.services.screens->screens(), point);
}

void CatVisits::setFeedback(const QString& text)
{
    desk.records->settings()->setFeedback(text);
}

// Set only during the company stage; a guest still walking to its host is not reported here.
std::optional<QUuid> CatVisits::greetingGuest() const
{
    return stage ? std::optional(stage->encounter.guest) : std::nullopt;
}

std::optional<Point> CatVisits::visitDestination() const
{
    return visit ? std::optional(visit->destination) : std::nullopt;
}

// The partner of the cat's latest company and the uptime at which it ended. It isn't stored, so it
// starts empty on each run, unlike `history`.
std::optional<std::pair<QUuid, double>> CatVisits::lastCompany(const QUuid& cat) const
{
    const auto found = lastCompanies.constFind(cat);
    return found == lastCompanies.cend() ? std::nullopt : std::optional(*found);
}

// Covers both phases: the walk (`visit`) and the company that follows (`stage`).
bool CatVisits::isVisiting(const QUuid& cat) const
{
    return (visit && (visit->guest == cat || visit->host == cat)) ||
           (stage && (stage->encounter.guest == cat || stage->encounter.host == cat));
}

std::optional<DeskCatProfile> CatVisits::profile(const QUuid& cat) const
{
    for (const DeskCatProfile& p : desk.records->settings()->cats()) {
        if (p.id == cat)
            return p;
    }
    return std::nullopt;
}

DeskPetPanel* CatVisits::window(const QUuid& cat) const
{
    const DeskCat* found = desk.cats->stack(cat);
    return found ? found->panel() : nullptr;
}

bool CatVisits::visible(const QUuid& cat) const
{
    const DeskPetPanel* panel = window(cat);
    return panel && panel->isVisible();
}

// The body discs of the visible cats whose body rectangle has its centre in `area`. Callers
// exclude the cat they are moving, which would otherwise block itself.
QList<DeskCatBody::Disc> CatVisits::obstacles(const Rect& area, const QSet<QUuid>& excluded) const
{
    QList<DeskCatBody::Disc> discs;
    for (const DeskCatProfile& cat : desk.records->settings()->cats()) {
        if (excluded.contains(cat.id) || !visible(cat.id))
            continue;
        const auto body = desk.ground().groundBody(cat.id, false);
        if (body && area.contains(Rect(body->origin, body->size).center()))
            for (const DeskCatBody::Disc& disc : body->discs())
                discs.append(disc);
    }
    return discs;
}

void CatVisits::send(const QUuid& cat, const QString& name, const QJsonValue& payload)
{
    if (const DeskCat* found = desk.cats->stack(cat))
        found->page().send(name, payload);
}

void CatVisits::stopCat(const QUuid& cat)
{
    if (DeskCat* found = desk.cats->stack(cat))
        found->company()->stopWalking();
}

// --- Visits

void CatVisits::startVisit(const QUuid& from, bool manual)
{
    // Done before any check, so a cat the user asked for has its routine deferred even when no
    // visit comes of it.
    if (manual)
        desk.routine->deferRoutine(from);
    // Only a manual request explains a refusal; automatic attempts fail silently.
    const auto fail = [&](const QString& text) {
        if (manual)
            setFeedback(text);
    };
    const auto guest = profile(from);
    const DeskPetPanel* own = window(from);
    const auto screen = own ? screenNear(own->frame().center()) : std::nullopt;
    // One visit or company at a time for the whole society. A missing window leaves `screen`
    // empty, so `own` can be used after this return.
    if (visit || stage || !desk.routine->available(from, manual, false) || !guest || !screen) {
        fail(kBusy);
        return;
    }
    const Point centre = own->frame().center();

    struct Partner {
        DeskCatProfile profile;
        DeskVisitRules::Candidate rank;
    };
    const auto last = lastCompany(from);
    QList<Partner> candidates;
    for (const DeskCatProfile& cat : desk.records->settings()->cats()) {
        if (cat.id == from || !desk.routine->available(cat.id, manual, false))
            continue;
        const DeskPetPanel* panel = window(cat.id);
        // `screen` holds a value here, so a cat without a display compares unequal and is skipped
        // too.
        if (!panel || screenNear(panel->frame().center()) != screen)
            continue;
        const double d = distance(panel->frame().center(), centre);
        // Automatic visits stay local. The reach grows with the larger of the two cats and never
        // drops below 0.8 of the base: factors 0.5 and 0.6 use 0.8, factors 0.5 and 1.2 use 1.2.
        if (!manual && d > DeskRoutine::localVisitDistance * std::max({0.8, guest->factor(), cat.factor()}))
            continue;
        const auto theirs = lastCompany(cat.id);
        // The rank holds the distance, whether this is a kitten, whether it was the asking cat's
        // last partner, and when it last had company, 0 for not yet in this run.
        candidates.append({cat,
                           {d, cat.role == DeskCatRole::kitten, last && last->first == cat.id,
                            theirs ? theirs->second : 0}});
    }
    if (candidates.isEmpty()) {
        fail(desk.cats->hasCompanions() ? QStringLiteral("同一显示器上暂时没有空闲的伙伴。")
                                        : QStringLiteral("先添加一只伙伴。"));
        return;
    }
    // Shuffling before the stable sort makes partners of equal rank come in random order instead
    // of list order.
    for (qsizetype i = candidates.size() - 1; i > 0; --i)
        candidates.swapItemsAt(i, desk.services.random->uniformInt(0, int(i)));
    const bool mother = guest->role == DeskCatRole::mother;
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Partner& a, const Partner& b) {
        return DeskVisitRules::before(a.rank, b.rank, manual, mother);
    });
    // Takes the first partner that beginVisit accepts. When a mother asks and the partner is a
    // kitten the roles swap: the kitten becomes the guest and does the walking.
    for (const Partner& partner : std::as_const(candidates)) {
        const bool swap = mother && partner.profile.role == DeskCatRole::kitten;
        if (swap ? beginVisit(partner.profile, *guest, *screen, manual)
                 : beginVisit(*guest, partner.profile, *screen, manual))
            return;
    }
    fail(QStringLiteral("这附近有点挤，拖开一只猫咪再试。"));
}

// Finds a spot beside the host and sends the guest there. Every refusal comes before `visit` is
// set and before either cat's idle action is cleared, so startVisit can go on to the next partner.
bool CatVisits::beginVisit(const DeskCatProfile& guest, const DeskCatProfile& host, const ScreenInfo& screen,
                           bool manual)
{
    const DeskPetPanel* guestWindow = window(guest.id);
    const DeskPetPanel* hostWindow = window(host.id);
    if (!guestWindow || !hostWindow)
        return false;
    const Rect g = guestWindow->frame();
    const Rect h = hostWindow->frame();
    // Only a kitten visiting a mother counts as family, which is why startVisit swaps the two.
    const bool family = host.role == DeskCatRole::mother && guest.role == DeskCatRole::kitten;

    // A pair that met recently is left alone for a time that depends on its affinity. The last
    // meeting is a wall-clock date because it is stored across runs.
    if (!manual) {
        const auto found = history.constFind(catPair(guest.id, host.id));
        if (found != history.cend()) {
            const double elapsed = found->last.msecsTo(desk.services.clock->now()) / 1000.0;
            const double delay =
                DeskCompanyChoices::returnDelay(DeskCompanyChoices::affinity(family, int(found->rounds)));
            // A negative time, after the clock was set back, doesn't hold the pair apart.
            if (elapsed >= 0 && elapsed < delay)
                return false;
        }
    }

    const DeskCompany style = DeskVisitRules::style(family, manual, desk.services.random->uniform(0, 1));
    const bool cuddle = style == DeskCompany::cuddle;
    // Wanted distance between the two centres. Two cats of factor 1 cuddle at 90 and meet
    // otherwise at 156.
    const double gap = (cuddle ? 45 : 78) * (guest.factor() + host.factor());
    // The side of the host on which the guest already is, -1 for left, so the first spot tried
    // needs no walk around the host.
    const int side = h.midX() >= g.midX() ? -1 : 1;
    const double extra = cuddle ? desk.services.random->uniform(6, 21) : 0;
    // Shifts the guest's panel for the difference in size: host 1.0 and guest 0.5 give 17.
    // startCompany takes the same 34 per unit of scale off again when it measures the floor gap.
    const double y = h.minY() + 34 * (host.factor() - guest.factor()) - extra;
    const double gy = cuddle ? 0.38 : 1.4;
    const double hy = cuddle ? 0.25 : (style == DeskCompany::tease ? -1.15 : 1.4);
    const Rect& area = screen.visibleFrame;

    const auto guestBody = desk.ground().groundBody(guest.id, false);
    const auto hostBody = desk.ground().groundBody(host.id, false);
    // Tests a spot with both cats already turned as they will face each other, the host's turned
    // body being an obstacle as well. Without a ground body for either cat the spot is only kept
    // inside the display.
    const auto place = [&](double x, double guestYaw, double hostYaw) {
        if (!guestBody || !hostBody)
            return DeskCatGround::bounded({x, y}, g.size, area);
        QList<DeskCatBody::Disc> discs;
        for (const DeskCatProfile& cat : desk.records->settings()->cats()) {
            if (cat.id == guest.id || cat.id == host.id || !visible(cat.id))
                continue;
            const auto body = desk.ground().groundBody(cat.id, false);
            if (body && area.contains(Rect(body->origin, body->size).center()))
                for (const DeskCatBody::Disc& disc : body->discs())
                    discs.append(disc);
        }
        DeskCatBody turnedHost = *hostBody;
        turnedHost.yaw = hostYaw;
        for (const DeskCatBody::Disc& disc : turnedHost.discs())
            discs.append(disc);
        DeskCatBody turnedGuest = *guestBody;
        turnedGuest.yaw = guestYaw;
        return DeskCatGround::placement(turnedGuest, {x, y}, {discs.constData(), size_t(discs.size())}, area,
                                        DeskVisitRules::placementLimit);
    };
    // `x` is the panel's left edge. With the host's centre at 500, gap 156, side -1 and a panel
    // 200 wide, the first spot asks for 244 (centre 344) and the second for 556 (centre 656). The
    // yaws change sign with the side.
    const Point first = place(h.midX() + side * gap - g.width() / 2, -side * gy, side * hy);
    const Point second = place(h.midX() - side * gap - g.width() / 2, side * gy, -side * hy);
    const double d1 = std::abs(first.x + g.width() / 2 - h.midX());
    const double d2 = std::abs(second.x + g.width() / 2 - h.midX());
    // The near side wins if it keeps over three quarters of the gap, or at least as much as the
    // far side. With gap 156 the mark is 117: 120 is taken at once, while 100 loses to 130 on the
    // other side.
    const Point destination = d1 > 0.75 * gap || d1 >= d2 ? first : second;
    // Obstacles may have pushed both spots towards the host. Below about half the gap, 81 of 156,
    // the cats would be too close and the pair is refused.
    if (std::abs(destination.x + g.width() / 2 - h.midX()) < 0.52 * gap)
        return false;
    const double walk = distance(g.origin, destination);
    if (!manual && walk > DeskRoutine::localVisitDistance * std::max(0.8, guest.factor()))
        return false;

    // From here on the visit is certain, so both cats may now be disturbed.
    desk.routine->clearIdleAction(guest.id);
    desk.routine->clearIdleAction(host.id);
    visit = Visit{guest.id, host.id, destination, style, manual, now() + DeskVisitRules::lifetime};
    setFeedback(guest.displayName() + QStringLiteral(" 正去找 ") + host.displayName() + QStringLiteral("。"));
    // A guest already close enough skips the walk, and the company may start, or the visit end,
    // before this returns. Otherwise `visit` stays set until completeVisit, cancelVisit or its
    // expiry in advance.
    if (walk < DeskVisitRules::walkThreshold) {
        completeVisit(guest.id);
    } else if (DeskCat* found = desk.cats->stack(guest.id)) {
        found->company()->walkTo(QStringLiteral("visit"), destination, area);
    }
    return true;
}

// Turns an arrived visit into company. A call for any cat but the current guest cancels whatever
// visit or company that cat is in.
void CatVisits::completeVisit(const QUuid& guest)
{
    if (!visit || visit->guest != guest) {
        cancelVisit(guest);
        return;
    }
    const DeskPetPanel* panel = window(guest);
    // The walk took time, so both cats are checked again, and by the rules for automatic visits
    // even if the user asked for this one.
    if (!panel || !desk.routine->available(guest, false, false) ||
        !desk.routine->available(visit->host, false, false)) {
        // The visit is over: nothing of it may be used after the cancel.
        cancelVisit(guest);
        return;
    }
    // Copied because the visit is cleared before the company starts; the two cats pass from
    // `visit` to `stage` and are never held by both.
    const Visit arrived = *visit;
    visit.reset();
    const Point origin = panel->frame().origin;
    // The guest stopped short of its spot. No company is recorded, and the next automatic visit is
    // put off by a retry delay.
    if (!DeskVisitRules::arrived(origin.x - arrived.destination.x, origin.y - arrived.destination.y)) {
        setFeedback(QStringLiteral("伙伴之间的路暂时被挡住了。"));
        visitAt = now() + DeskRoutine::draw(DeskRoutine::visitRetry, *desk.services.random);
        return;
    }
    startCompany({arrived.guest, arrived.host, arrived.style, arrived.manual, 0, false}, now());
}

void CatVisits::cancelVisit(const QUuid& cat)
{
    if (visit && (visit->guest == cat || visit->host == cat)) {
        // Kept aside because the reset destroys the visit. Only the guest was walking, so only the
        // guest is stopped and has its place saved.
        const QUuid guest = visit->guest;
        visit.reset();
        stopCat(guest);
        if (DeskCat* found = desk.cats->stack(guest))
            found->company()->savePlace();
        setFeedback(QString());
    }
    // Company broken off this way adds no rounds to the pair's history, though the time of the
    // meeting is still recorded.
    if (stage && (stage->encounter.guest == cat || stage->encounter.host == cat))
        finishCompany(true, 0);
}

void CatVisits::startAutomaticVisit(double at)
{
    // Set before anything is tried, so the next attempt is scheduled even if no cat finds a
    // partner. Company that ends later replaces it with a longer-term break from finishCompany.
    visitAt = at + DeskRoutine::draw(DeskRoutine::visitRetry, *desk.services.random);
    QList<QUuid> cats;
    for (const DeskCatProfile& cat : desk.records->settings()->cats()) {
        if (desk.routine->available(cat.id, false, false))
            cats.append(cat.id);
    }
    for (qsizetype i = cats.size() - 1; i > 0; --i)
        cats.swapItemsAt(i, desk.services.random->uniformInt(0, int(i)));
    // Cats whose last company ended longest ago come first, those with none in this run before
    // them; the shuffle above decides between equals.
    std::stable_sort(cats.begin(), cats.end(), [this](const QUuid& a, const QUuid& b) {
        const auto la = lastCompany(a);
        const auto lb = lastCompany(b);
        return (la ? la->second : 0) < (lb ? lb->second : 0);
    });
    for (const QUuid& cat : std::as_const(cats)) {
        startVisit(cat, false);
        // startVisit returns nothing, so success shows in the state: `visit` for a guest on its
        // way, `stage` when it was close enough to start at once.
        if (visit || stage)
            return;
    }
}

// --- Company

double CatVisits::companyRoom(const QUuid& cat, const QUuid& partner, int direction, double limit,
                              const Rect& area) const
{
    const auto body = desk.ground().groundBody(cat, false);
    if (!body)
        return 0;
    // The partner is left out as well, since it moves in the same round.
    const QList<DeskCatBody::Disc> discs = obstacles(area, {cat, partner});
    double room = limit;
    // The cat may face either way while it moves, so the tighter of the two sweeps counts.
    for (double yaw : {1.4, -1.4}) {
        DeskCatBody turned = *body;
        turned.yaw = yaw;
        turned.nest = false;
        const auto move = DeskCatGround::sweep(turned, {body->origin.x + direction * limit, body->origin.y},
                                               {discs.constData(), size_t(discs.size())}, area);
        // Multiplying by `direction` makes the way gone positive. With limit 70, direction -1 and
        // a body at 300 stopped at 255, the room is 45.
        room = std::min(room, std::min(limit, direction * (move.origin.x - body->origin.x)));
    }
    return std::max(room, 0.0);
}

// Milliseconds until the cat has turned to `target`, 0 if it nearly faces there already.
double CatVisits::turnDelay(const QUuid& cat, double target) const
{
    const DeskCat* found = desk.cats->stack(cat);
    const double heading = found ? found->heading() : 0;
    // Takes the shorter way round the circle: from heading 3.0 to target -3.0 is about 0.28, not
    // 6.
    const double d = std::abs(std::atan2(std::sin(target - heading), std::cos(target - heading)));
    // Allows for turning at 0.87 radians a second plus the common lead: a turn of 0.87 takes 1000
    // + 1120 = 2120 ms.
    return d < 0.045 ? 0 : d / 0.87 * 1000 + kStartLead;
}

// Starts one round, first from completeVisit and then from advanceCompany after each round. It
// measures the space and the pair's history, chooses what to do, and either lays the two down for
// a cuddle or hands over to playCompany.
void CatVisits::startCompany(const Encounter& encounter, double at)
{
    const DeskPetPanel* g = window(encounter.guest);
    const DeskPetPanel* h = window(encounter.host);
    const auto gs = g ? screenNear(g->frame().center()) : std::nullopt;
    const auto hs = h ? screenNear(h->frame().center()) : std::nullopt;
    const auto gb = desk.ground().groundBody(encounter.guest, false);
    const auto hb = desk.ground().groundBody(encounter.host, false);
    if (!g || !h || !g->isVisible() || !h->isVisible() ||
        !desk.routine->available(encounter.guest, false, false) ||
        !desk.routine->available(encounter.host, false, false) || !gs || !hs || *gs != *hs || !gb || !hb) {
        // Before the first stage too: both cats stop and the visit's feedback goes.
        if (!stage)
            stage = Stage{encounter, DeskCompanyChoice::leave, at, std::nullopt};
        // finishCompany does nothing without a stage, hence the one made above. The rounds played
        // so far still count here, whereas cancelVisit passes 0.
        finishCompany(true, encounter.rounds);
        return;
    }
    const Rect area = gs->visibleFrame;
    const Rect gf = g->frame();
    const Rect hf = h->frame();
    const int toward = hf.midX() > gf.midX() ? 1 : -1;
    const double scale = std::max(gb->scale, hb->scale);
    // The height difference left once the shift for unequal sizes is taken off, so cats on one
    // floor line give 0.
    const double floorGap = (gf.minY() - hf.minY()) - 34 * (hb->scale - gb->scale);
    // Height weighs more than width: a floor gap of 70 counts as 100.
    const double apart = std::hypot(gf.midX() - hf.midX(), floorGap / 0.7);
    // Each cat's room is measured away from its partner, the guest's against `toward` and the
    // host's along it.
    const double guestRoom = companyRoom(encounter.guest, encounter.host, -toward, 70 * scale, area);
    const double hostRoom = companyRoom(encounter.host, encounter.guest, toward, 70 * scale, area);

    const auto found = history.constFind(catPair(encounter.guest, encounter.host));
    // Read from the style instead of the roles, as the encounter doesn't carry them.
    const bool family = encounter.style == DeskCompany::cuddle || encounter.style == DeskCompany::tease;
    const double affinity =
        DeskCompanyChoices::affinity(family, found == history.cend() ? 0 : int(found->rounds));
    std::optional<double> sinceLast;
    if (found != history.cend()) {
        const double s = found->last.msecsTo(desk.services.clock->now()) / 1000.0;
        if (s >= 0)
            sinceLast = s;
    }
    // Distance and room go in as shares independent of size. Two cats of scale 1 standing 150
    // apart give 1, and a free 70 behind both gives a room of 1.
    const DeskCompanyChoice choice = DeskCompanyChoices::choose(
        apart / (75 * (gb->scale + hb->scale)), std::min(hostRoom, guestRoom) / (70 * scale), affinity,
        sinceLast, encounter.rounds, encounter.observed, encounter.manual);

    // The first round keeps the visit's style. The encounter is passed on unchanged, so a chase
    // visit asks for spar in every later round, a spar visit for chase, and the others for tease.
    DeskCompany style = encounter.style;
    if (choice == DeskCompanyChoice::observe)
        style = DeskCompany::observe;
    else if (choice == DeskCompanyChoice::leave)
        style = DeskCompany::leave;
    else if (encounter.rounds > 0)
        style = encounter.style == DeskCompany::chase  ? DeskCompany::spar
                : encounter.style == DeskCompany::spar ? DeskCompany::chase
                                                       : DeskCompany::tease;

    if (style == DeskCompany::cuddle) {
        const double length = duration(DeskCompany::cuddle, *desk.services.random);
        const double guestYaw = 1.4 * 0.27 * toward;
        const double hostYaw = -1.4 * 0.18 * toward;
        // Both cats wait for the slower one to turn, so they lie down together.
        const double delay =
            std::max(turnDelay(encounter.guest, guestYaw), turnDelay(encounter.host, hostYaw));
        // `at` is in seconds, the length and delay in milliseconds: 6000 and 1445 end the stage
        // 8.645 s later. With no motion, moveCompanyCat ignores these cats and finishCompany saves
        // no places.
        stage = Stage{encounter, choice, at + (length + delay) / 1000 + 1.2, std::nullopt};
        for (const auto& [cat, yaw, responding] :
             {std::tuple{encounter.guest, guestYaw, false}, std::tuple{encounter.host, hostYaw, true}})
            send(cat, QStringLiteral("greet"),
                 QJsonObject{{"yaw", yaw},
                             {"style", rawValue(DeskCompany::cuddle)},
                             {"responding", responding},
                             {"duration", length},
                             {"delay", delay},
                             {"holdFacing", true}});
        setFeedback(QStringLiteral("小崽崽在猫妈妈身旁卧下。"));
        return;
    }
    // The guest is the one to leave unless it is cramped. At scale 1 with 70 behind the host, a
    // guest with 20 leaves, while with 10 the host leaves instead.
    playCompany(encounter, choice, toward, style, scale, guestRoom >= std::min(hostRoom, 16 * scale), area,
                at);
}

// Plans one round and sends both pages the same start, length and token with each cat's travel.
// `side` points from the guest to the host.
void CatVisits::playCompany(const Encounter& encounter, DeskCompanyChoice choice, int side, DeskCompany style,
                            double scale, bool leaveGuest, const Rect& area, double at)
{
    Motion motion;
    motion.area = area;
    // Travel is later counted from these starting places, not from wherever the panel is by then.
    for (const QUuid& cat : {encounter.guest, encounter.host}) {
        if (const DeskPetPanel* panel = window(cat))
            motion.origins.insert(cat, panel->frame().origin);
    }
    int run = side;
    double room = 0;
    // Both cats run the same way, so the tighter room limits both. At scale 1, 80 towards the host
    // and 120 the other way turns the run round; if the better way has under 64, they spar
    // instead.
    if (style == DeskCompany::chase) {
        const double limit = 145 * scale;
        const auto both = [&](int direction) {
            return std::min(companyRoom(encounter.guest, encounter.host, direction, limit, area),
                            companyRoom(encounter.host, encounter.guest, direction, limit, area));
        };
        room = both(side);
        if (room < 100 * scale) {
            const double other = both(-side);
            if (other > room) {
                run = -side;
                room = other;
            }
        }
        if (room < 64 * scale)
            style = DeskCompany::spar;
    }
    // A chase that fell back to sparring must not keep its run and room.
    if (style != DeskCompany::chase) {
        run = side;
        room = 0;
    }
    // A fresh token for each round lets moveCompanyCat drop late reports from an earlier one.
    motion.token = desk.mainCat->takeGeneration();
    // The pages get wall-clock milliseconds, while the stage below ends in uptime seconds. A
    // length of 4000 gives 4 + 1.12 + 0.65 = 5.77 s.
    const double startAt = double(desk.services.clock->now().toMSecsSinceEpoch()) + kStartLead;
    const double length = duration(style, *desk.services.random);
    stage = Stage{encounter, choice, at + (length + kStartLead) / 1000 + 0.65, motion};

    // In a chase the responding cat is the one in front: the host when they run towards its side,
    // otherwise the guest. When leaving, it is the one that stays.
    QUuid responding = encounter.host;
    if (style == DeskCompany::chase)
        responding = run == side ? encounter.host : encounter.guest;
    else if (style == DeskCompany::leave)
        responding = leaveGuest ? encounter.host : encounter.guest;
    // `own` points from each cat to its partner, so `-own` is the way back from it.
    for (const auto& [cat, partner, own] : {std::tuple{encounter.guest, encounter.host, side},
                                            std::tuple{encounter.host, encounter.guest, -side}}) {
        // Wanted step back at scale 1. Observing keeps 0, and a chase uses the shared room
        // instead.
        double reach = 0;
        if (style == DeskCompany::leave)
            reach = cat == responding ? 0 : 68;
        else if (style == DeskCompany::tease)
            reach = cat == responding ? 17 : 42;
        else if (style == DeskCompany::spar)
            reach = 49;
        double travel = 0;
        if (style == DeskCompany::chase) {
            travel = room * run;
        } else {
            const auto body = desk.ground().groundBody(cat, false);
            const double d = reach * (body ? body->scale : 1);
            // The step is cut to the free room and then signed: a guest left of the host that
            // wants 49 but has 30 gets -30.
            if (d > 0)
                travel = companyRoom(cat, partner, -own, d, area) * -own;
        }
        send(cat, QStringLiteral("playWithCat"),
             QJsonObject{{"responding", cat == responding},
                         {"distance", travel},
                         {"yaw", own * (choice == DeskCompanyChoice::play ? 1.4 : 0.92)},
                         {"side", own},
                         {"style", rawValue(style)},
                         {"holdFacing", choice != DeskCompanyChoice::leave},
                         {"duration", length},
                         {"startAt", startAt},
                         {"token", motion.token}});
    }

    if (choice == DeskCompanyChoice::play) {
        const Point g = window(encounter.guest) ? window(encounter.guest)->frame().center() : Point{};
        const Point h = window(encounter.host) ? window(encounter.host)->frame().center() : Point{};
        const Point middle{(g.x + h.x) / 2, (g.y + h.y) / 2};
        // Free cats nearby on the same display turn to watch. They get the same start time, and
        // their side points at the middle between the players.
        for (const DeskCatProfile& cat : desk.records->settings()->cats()) {
            if (cat.id == encounter.guest || cat.id == encounter.host ||
                !desk.routine->available(cat.id, true, false))
                continue;
            const DeskPetPanel* panel = window(cat.id);
            if (!panel)
                continue;
            const Point c = panel->frame().center();
            if (area.contains(c) && distance(c, middle) <= DeskVisitRules::watchDistance)
                send(cat.id, QStringLiteral("watchCats"),
                     QJsonObject{{"side", c.x < middle.x ? 1 : -1}, {"startAt", startAt}});
        }
    }

    // Cuddling has no entry because startCompany deals with it and returns earlier. The lookup
    // uses the final style, so a chase turned into sparring reads as sparring.
    static const QHash<DeskCompany, QString> feedback{
        {DeskCompany::spar, QStringLiteral("两只猫咪在互相试探拍爪。")},
        {DeskCompany::chase, QStringLiteral("两只猫咪正一追一躲。")},
        {DeskCompany::tease, QStringLiteral("小崽崽在拍猫妈妈的尾巴。")},
        {DeskCompany::observe, QStringLiteral("两只猫咪停下来，看看对方。")},
        {DeskCompany::leave, QStringLiteral("猫咪各自散开了。")},
    };
    setFeedback(feedback.value(style));
}

void CatVisits::advance(double at)
{
    // A guest that hasn't arrived within the visit's lifetime gives up, which frees the society
    // for another visit.
    if (visit && at >= visit->expiresAt)
        cancelVisit(visit->guest);
    if (stage && at >= stage->until)
        advanceCompany(at);
}

void CatVisits::advanceCompany(double at)
{
    if (!stage)
        return;
    // Leaving is the last act; play and observing both lead to another choice in startCompany.
    if (stage->choice == DeskCompanyChoice::leave) {
        finishCompany(false);
        return;
    }
    Encounter next = stage->encounter;
    // Only played rounds count towards the pair's history. Observing is noted instead, so that the
    // next choice knows of it.
    if (stage->choice == DeskCompanyChoice::play)
        next.rounds += 1;
    else
        next.observed = true;
    startCompany(next, at);
}

void CatVisits::finishCompany(bool interrupt, std::optional<int> completedRounds)
{
    if (!stage)
        return;
    // Copied and cleared first; everything below works on the ended stage, and a second call finds
    // nothing to finish.
    const Stage ended = *stage;
    stage.reset();
    const double at = now();
    const int completed = completedRounds.value_or(ended.encounter.rounds);
    const QUuid guest = ended.encounter.guest;
    const QUuid host = ended.encounter.host;
    // A pair is recorded only while both cats are still in the list.
    if (profile(guest) && profile(host)) {
        const CatPair pair = catPair(guest, host);
        // A stored negative count is taken as 0 and the total stops at 8: 7 rounds and 3 more stay
        // at 8.
        const qint64 before = history.contains(pair) ? std::max<qint64>(history.value(pair).rounds, 0) : 0;
        history.insert(pair, {desk.services.clock->now(), std::min<qint64>(before + completed, 8)});
        saveCompanyHistory();
    }
    lastCompanies.insert(guest, {host, at});
    lastCompanies.insert(host, {guest, at});
    // The break before the next automatic visit depends on the local hour and the number of cats.
    DeskRoutine routine;
    routine.hour = desk.services.clock->now().toLocalTime().time().hour();
    visitAt = at + routine.visitBreak(int(desk.records->settings()->cats().size()), *desk.services.random);
    for (const QUuid& cat : {guest, host}) {
        // After a normal end the cats have nothing to stop; their places are saved in either case
        // if the round could move them.
        if (interrupt)
            stopCat(cat);
        if (ended.motion)
            if (DeskCat* found = desk.cats->stack(cat))
                found->company()->savePlace();
    }
    setFeedback(QString());
}

// `travelled` is the whole way since the round began, not a step, so a lost or repeated report
// doesn't shift the cat. Reports from another round or for a cat not in it are ignored.
void CatVisits::moveCompanyCat(const QUuid& cat, int token, double travelled)
{
    if (!stage || !stage->motion || stage->motion->token != token || !stage->motion->origins.contains(cat))
        return;
    DeskPetPanel* panel = window(cat);
    const auto body = desk.ground().groundBody(cat, false);
    if (!panel || !panel->isVisible() || !body)
        return;
    const Motion& motion = *stage->motion;
    const Point from = motion.origins.value(cat);
    // Here the partner is an obstacle too, unlike in companyRoom, so the two can't be moved into
    // each other.
    const QList<DeskCatBody::Disc> discs = obstacles(motion.area, {cat});
    const auto move = DeskCatGround::sweep(*body, {from.x + travelled, from.y},
                                           {discs.constData(), size_t(discs.size())}, motion.area);
    // Moves too small to see are skipped; they aren't lost, as the next report starts from the
    // origin again.
    if (distance(move.origin, panel->frame().origin) >= 0.6)
        panel->setFrameOrigin(move.origin);
}

// Walks a free cat a short way to one side, -1 or 1. Cats in a visit or company are left alone,
// since the walk would break up their scene.
void CatVisits::stepAside(const QUuid& cat, int side)
{
    if ((side != 1 && side != -1) || !desk.routine->available(cat, false, false) || isVisiting(cat) ||
        !desk.mainCat->isFree(CatHoldSets::stepAside))
        return;
    const auto body = desk.ground().groundBody(cat, false);
    const DeskPetPanel* panel = window(cat);
    const auto screen = panel ? screenNear(panel->frame().center()) : std::nullopt;
    if (!body || !panel || !screen)
        return;
    const Point origin = panel->frame().origin;
    const QList<DeskCatBody::Disc> discs = obstacles(screen->visibleFrame, {cat});
    const auto move = DeskCatGround::sweep(*body, {origin.x + 88 * side * body->scale, origin.y},
                                           {discs.constData(), size_t(discs.size())}, screen->visibleFrame);
    // Less than a quarter of the wanted 88 isn't worth a walk. At scale 1 and side -1, a cat at
    // 400 aims for 312; stopped at 385 it would gain 15, under 22, and stays.
    if ((move.origin.x - origin.x) * side < 22 * body->scale)
        return;
    // Deferred only once the walk is certain, so a refused request leaves the cat's routine as it
    // was.
    desk.routine->deferRoutine(cat);
    if (DeskCat* found = desk.cats->stack(cat))
        found->company()->walkTo(QStringLiteral("retreat"), move.origin, screen->visibleFrame);
}
