// SPDX-License-Identifier: GPL-3.0-or-later
// The companion roster: voices, spawning, adding, families, removal and showing.
#include "society/CatRoster.h"

#include "activities/DeskSounds.h"
#include "pet/cat/CatGround.h"
#include "pet/cat/CatPlace.h"
#include "pet/cat/CatRecords.h"
#include "pet/cat/CatVisibility.h"
#include "pet/cat/CatWalker.h"
#include "pet/cat/DeskCat.h"
#include "pet/model/geometry/DeskCatCorner.h"
#include "pet/model/geometry/DeskCatGround.h"
#include "pet/model/geometry/ScreenPositions.h"
#include "pet/page/PetPage.h"
#include "planner/DeskPlanController.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "settings/views/DeskSettingsModel.h"
#include "society/CatBonds.h"
#include "society/CatDirectory.h"
#include "society/CatVisits.h"
#include "society/DeskCompanion.h"
#include "society/IdleRoutine.h"
#include "society/model/DeskRoutine.h"

#include <QPointer>

#include <cmath>

namespace {

// Makes, places, shows and removes the companions around the main cat. The settings' cat list
// leads: addCompanion appends a profile there, and synchronizeCompanions makes a companion for
// each listed cat that lacks one. makeCompanion wires the companion's callbacks to the visits,
// bonds, routine, planner and sounds, and insertCompanion enters it here and in the shared
// directory. Its position comes from a CatPlace, which turns to besideMainCat and settle.
// removeCompanion undoes all of this, and is the one way out of both tables.
struct NewCat {
    const char16_t* name;
    const char* fur;
    const char* eyes;
};
// The default name and look of an added cat, by the first name no cat bears.
constexpr NewCat kNewCats[] = {{u"糯米", "vanilla", "ice"},
                               {u"栗子", "ginger", "amber"},
                               {u"芝麻", "tuxedo", "ice"},
                               {u"布丁", "calico", "amber"},
                               {u"团团", "blue", "ice"}};

// The percent an added cat starts with: the first when the list already holds a mother, the second
// otherwise. makeFamily may lower it afterwards.
constexpr double kKittenPercent = 57;
constexpr double kIndependentPercent = 82;

} // namespace

CatRoster::CatRoster(Desk desk, QObject* parent) : QObject(parent), desk(std::move(desk)) {}

QList<DeskCatProfile> CatRoster::cats() const
{
    return desk.cats->cats();
}

std::optional<ScreenInfo> CatRoster::screenNear(Point point) const
{
    return ScreenPositions::screenNear(desk.services.screens->screens(), point);
}

DeskCat* CatRoster::stack(const QUuid& cat) const
{
    return desk.cats->stack(cat);
}

// Companions come in the order of the settings' list. The result is a list of its own, so a
// caller's loop is not disturbed if companions changes under it.
QList<std::pair<QUuid, DeskCompanion*>> CatRoster::orderedCompanions() const
{
    QList<std::pair<QUuid, DeskCompanion*>> ordered;
    if (companions.isEmpty())
        return ordered;
    for (const DeskCatProfile& cat : desk.records->settings()->cats()) {
        if (DeskCompanion* companion = companions.value(cat.id))
            ordered.append({cat.id, companion});
    }
    // Fewer entries than companions means that some companion's cat is not in the settings' list.
    // These are appended in the hash's order, which is not fixed, so that none is left out.
    if (ordered.size() < companions.size()) {
        for (auto it = companions.cbegin(); it != companions.cend(); ++it) {
            if (std::none_of(ordered.cbegin(), ordered.cend(),
                             [&](const auto& entry) { return entry.first == it.key(); }))
                ordered.append({it.key(), it.value()});
        }
    }
    return ordered;
}

void CatRoster::insertCompanion(DeskCompanion* companion)
{
    const QUuid id = companion->profile().id;
    const QPointer<CatRoster> self(this);
    companions.insert(id, companion);
    desk.cats->enter(id, companion->cat());
    // The companion takes over this CatPlace. It is a different object from the one spawnPoint
    // made and dropped to find the starting origin.
    companion->keepPlace(placeOf(companion->profile()));
    companion->onStroke = [self, id] {
        if (self)
            self->desk.bonds->stroke(id);
    };
    companion->onPet = [self, id](const std::optional<Point>& point) {
        if (self)
            self->desk.bonds->pet(id, point);
    };
    connect(companion, &DeskCompanion::profileEdited, this, &CatRoster::profileEdited);
    connect(companion, &DeskCompanion::moved, this, &CatRoster::updateCompanionVisibility);
}

// The roster is the companion's QObject parent and so owns it. The callbacks are set before
// insertCompanion makes the cat reachable through the directory.
DeskCompanion* CatRoster::makeCompanion(const DeskCatProfile& profile, Point origin)
{
    auto* companion = new DeskCompanion(profile, origin, desk.services, this);
    const QUuid id = profile.id;
    // The pointer turns null as the roster's QObject part is destroyed, before its children are
    // deleted, so a callback from a companion going down with the roster does nothing.
    const QPointer<CatRoster> self(this);
    companion->cancelVisit = [self](const QUuid& cat) {
        if (self)
            self->desk.visits->cancelVisit(cat);
    };
    companion->arrived = [self](const QUuid& cat) {
        if (self)
            self->desk.visits->completeVisit(cat);
    };
    companion->companyMoved = [self, id](int token, double distance) {
        if (self)
            self->desk.visits->moveCompanyCat(id, token, distance);
    };
    companion->onStepAside = [self, id](int side) {
        if (self)
            self->desk.visits->stepAside(id, side);
    };
    companion->onInteraction = [self, id] {
        if (self)
            self->desk.routine->deferRoutine(id);
    };
    companion->readyChanged = [self, id] {
        if (self)
            self->desk.bonds->sendBond(id);
    };
    companion->onBond = [self, id](const QJsonObject& body) {
        if (self)
            self->desk.bonds->handleBond(body, id);
    };
    companion->onPurr = [self, id](double level) {
        if (self)
            self->desk.bonds->setPurr(level, id);
    };
    companion->playSound = [self, id](const QString& name, double volume, double rate) {
        if (self)
            self->relaySound(id, name, volume, rate);
    };
    // With the roster gone the note is reported as not taken. The planner is asked for through
    // desk.plan() at the moment of the call, as desk.ground() is below.
    companion->receiveNote = [self, id](const QString& text) {
        return self && self->desk.plan().capture(text, id);
    };
    companion->groundPosition = [self, id](Point origin, const Rect& area, const DeskGroundMotion& motion) {
        return self ? self->desk.ground().groundPosition(id, origin, area, motion) : std::nullopt;
    };
    // These lambdas may capture this directly: the roster is the connection's context object, so
    // Qt cuts the connection when the roster is destroyed.
    connect(companion, &DeskCompanion::contextMenuRequested, this,
            [this, id](Point point) { emit contextMenuRequested(point, id); });
    connect(companion, &DeskCompanion::walkStarted, this, &CatRoster::walkStarted);
    connect(companion, &DeskCompanion::routeEnded, this, &CatRoster::routeEnded);
    connect(companion, &DeskCompanion::professionChanged, this,
            [this, id](bool wearing) { emit professionChanged(wearing, id); });
    insertCompanion(companion);
    return companion;
}

// A meow is tuned to the cat's voice by multiplying the rates: a requested 1.1 with a voice rate
// of 1.2 plays at 1.32, with that voice's sample. Other sounds, and a meow from an id without a
// companion, play at the requested rate.
void CatRoster::relaySound(const QUuid& id, const QString& name, double volume, double rate)
{
    // Of the two greeting cats only the guest greets aloud.
    if (name == u"greet" && desk.visits->greetingGuest() != id)
        return;
    const DeskCompanion* companion = companions.value(id);
    if (name == u"meow" && companion) {
        const DeskCatProfile& profile = companion->profile();
        const auto choice = profile.look.voice(profile.voice);
        desk.sounds->playSound(name, volume, false, rate * choice.rate, choice.sample);
        return;
    }
    desk.sounds->playSound(name, volume, false, rate, std::nullopt);
}

// A hidden companion counts too if it can watch from its corner. Without companions the answer is
// false.
bool CatRoster::watchesDesktop() const
{
    return std::any_of(companions.cbegin(), companions.cend(), [](const DeskCompanion* companion) {
        return companion->visible() || companion->canWatchCorner();
    });
}

bool CatRoster::companionTucked() const
{
    return std::any_of(companions.cbegin(), companions.cend(),
                       [](const DeskCompanion* companion) { return companion->isTucked(); });
}

void CatRoster::refreshWardrobes()
{
    for (const auto& [id, companion] : orderedCompanions())
        companion->refreshWardrobe();
}

void CatRoster::repositionAfterDisplayChange()
{
    for (DeskCompanion* companion : std::as_const(companions))
        companion->repositionAfterDisplayChange();
}

// The place is saved before the companion closes. Closed companions stay in both tables; only
// removeCompanion takes them out.
void CatRoster::closeCompanions()
{
    for (const auto& [id, companion] : orderedCompanions()) {
        companion->cat().company()->savePlace();
        companion->close();
    }
}

// The number covers the whole list, the main cat included, so a cat alone is told 1.
void CatRoster::sendGroupSize()
{
    desk.mainCat->page().send(QStringLiteral("groupSize"), int(cats().size()));
}

// Can be run again at any time: cats that have a companion are skipped. It only adds, so a
// companion whose cat has left the list is not removed here.
void CatRoster::synchronizeCompanions()
{
    DeskSettingsModel* model = desk.records->settings();
    DeskCatList list = model->cats();

    // The first cat with a voice keeps it; later ones with the same voice and those without get the free
    // voices in order. The main cat's voice is its own.
    QSet<DeskCatVoice> kept;
    // Holds positions in the list, not cats, so that the voices can be written back below. With
    // voices A, B and C and companions bearing B, B and none, the first keeps B and the others get
    // A and C.
    QList<qsizetype> needy;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const DeskCatProfile& cat = list[i];
        if (cat.isPrimary())
            continue;
        if (cat.voice && !kept.contains(*cat.voice))
            kept.insert(*cat.voice);
        else
            needy.append(i);
    }
    QList<DeskCatVoice> free;
    for (DeskCatVoice voice : allCases<DeskCatVoice>()) {
        if (!kept.contains(voice))
            free.append(voice);
    }
    bool changed = false;
    // The loop ends with the shorter list: once the free voices run out, the remaining cats keep
    // what they had, be it a shared voice or none.
    for (qsizetype n = 0; n < needy.size() && n < free.size(); ++n) {
        list[needy[n]].voice = free[n];
        changed = true;
    }
    // The settings are written only if a voice changed, and before the companions are made, which
    // take their profiles from the same updated list.
    if (changed)
        model->setCats(list);

    // isFree is false while the focus hold is on, so a companion made during a focus session
    // starts out resting.
    const bool resting = !desk.walker->isFree(CatHold::focusActive);
    for (const DeskCatProfile& cat : std::as_const(list)) {
        if (cat.isPrimary() || companions.contains(cat.id))
            continue;
        DeskCompanion* companion = makeCompanion(cat, spawnPoint(cat));
        companion->setFocusRest(resting);
    }
    sendGroupSize();
    updateCompanionVisibility();
}

void CatRoster::addCompanion()
{
    DeskSettingsModel* model = desk.records->settings();
    DeskCatList list = model->cats();
    if (list.size() >= DeskCatProfile::limit)
        return;
    // If cats bear the first and third names, the second is taken. When all the names are in use
    // the index stays 0 and the first name is given again.
    int index = 0;
    for (int i = 0; i < int(std::size(kNewCats)); ++i) {
        const QString name = QString::fromUtf16(kNewCats[i].name);
        if (std::none_of(list.cbegin(), list.cend(),
                         [&](const DeskCatProfile& cat) { return cat.name == name; })) {
            index = i;
            break;
        }
    }
    const bool motherExists = std::any_of(list.cbegin(), list.cend(), [](const DeskCatProfile& cat) {
        return cat.role == DeskCatRole::mother;
    });
    DeskCatProfile profile;
    profile.id = QUuid::createUuid();
    profile.name = QString::fromUtf16(kNewCats[index].name);
    profile.role = motherExists ? DeskCatRole::kitten : DeskCatRole::independent;
    profile.percent = motherExists ? kKittenPercent : kIndependentPercent;
    profile.nest = DeskNest::none;
    // Left empty on purpose: synchronizeCompanions counts a cat without a voice as needy and gives
    // it a free one.
    profile.voice.reset();
    profile.look = DeskAppearance();
    profile.look.fur = QString::fromLatin1(kNewCats[index].fur);
    profile.look.eyes = QString::fromLatin1(kNewCats[index].eyes);
    list.append(profile);
    // Must come before synchronizeCompanions, which reads the list from the settings and would
    // otherwise not find the new cat.
    model->setCats(list);
    synchronizeCompanions();

    CatVisits& visits = *desk.visits;
    const double soon =
        desk.services.clock->uptime() +
        desk.services.random->uniform(DeskRoutine::firstVisitDelay.lower, DeskRoutine::firstVisitDelay.upper);
    // The minimum only ever brings a visit forward. At uptime 1000 with a draw of 40, a visit due
    // at 1300 moves to 1040, while one due at 1020 stays.
    visits.setNextVisit(std::min(visits.nextVisit(), soon));
    emit catSelected(profile.id);
    desk.records->saveCatProfiles();
}

// Turns the first cat into a mother and the others into kittens, adding cats until there are
// three. The mother's edit is sent out first, because addCompanion looks for a mother in the
// settings when it picks a new cat's role and percent.
void CatRoster::makeFamily()
{
    DeskSettingsModel* model = desk.records->settings();
    if (model->cats().isEmpty())
        return;
    DeskCatProfile mother = model->cats().first();
    mother.role = DeskCatRole::mother;
    emit profileEdited(mother);
    while (model->cats().size() <= 2) {
        const qsizetype before = model->cats().size();
        addCompanion();
        // At the cat limit addCompanion returns without adding, and the loop would never end
        // without this check.
        if (model->cats().size() == before)
            break;
    }
    // Read again, as the list has grown since the mother was copied from it.
    const DeskCatList list = model->cats();
    for (qsizetype i = 1; i < list.size(); ++i) {
        DeskCatProfile kitten = list[i];
        kitten.role = DeskCatRole::kitten;
        // The ceiling rises by 5 along the list: 52 for the second cat, 57 for the third, 62 for
        // the fourth. A new kitten at 57 shrinks to 52 in second place and keeps 57 in fourth,
        // since a cat is never enlarged here.
        kitten.percent = std::min(52.0 + 5.0 * double(i - 1), kitten.percent);
        emit profileEdited(kitten);
    }
    emit catSelected(mother.id);
    model->setFeedback(QStringLiteral("猫妈妈和小崽崽已在桌面。点“找伙伴玩”可以让小崽崽去招惹猫妈妈。"));
    // Sets the time outright, replacing whatever addCompanion chose, so the next visit may also
    // move later.
    desk.visits->setNextVisit(desk.services.clock->uptime() +
                              desk.services.random->uniform(DeskRoutine::firstVisitDelay.lower,
                                                            DeskRoutine::firstVisitDelay.upper));
    desk.records->saveCatProfiles();
}

// An id without a companion, the main cat's included, ends here with nothing changed, so the main
// cat cannot be removed this way.
void CatRoster::removeCompanion(const QUuid& id)
{
    DeskCompanion* companion = companions.take(id);
    if (!companion)
        return;
    // Out of both tables before anything else is told, so a lookup by this id made during the
    // steps below finds no stack.
    desk.cats->leave(id);
    DeskSettingsModel* model = desk.records->settings();
    DeskCatIds wearing = model->catsWearingProfessions();
    if (wearing.remove(id))
        model->setCatsWearingProfessions(wearing);
    desk.visits->cancelVisit(id);
    emit catRemoved(id);
    desk.routine->forgetCat(id);
    desk.visits->forgetCat(id);
    companion->close();
    DeskCatList list = model->cats();
    list.removeIf([&id](const DeskCatProfile& cat) { return cat.id == id; });
    model->setCats(list);
    desk.bonds->forgetCat(id);
    desk.records->removePlacement(id);
    // A selection pointing at the removed cat moves to the main cat, which is still there.
    if (model->selected() == id)
        emit catSelected(desk.mainCat->id());
    sendGroupSize();
    desk.records->saveCatProfiles();
    // Deletion waits for the event loop, so the pointer stays valid through this method and for a
    // caller that was reached from one of the companion's own signals.
    companion->deleteLater();
}

// Collects the discs of the other cats, the main cat among them. Those without a panel or a ground
// body are passed over, and a body counts only if its center lies in the area, so a cat mostly on
// a neighboring screen is no obstacle.
QList<DeskCatBody::Disc> CatRoster::obstacles(const QUuid& skipped, const Rect& area) const
{
    QList<DeskCatBody::Disc> discs;
    for (const DeskCatProfile& cat : cats()) {
        if (cat.id == skipped)
            continue;
        const DeskCat* found = stack(cat.id);
        if (!found || !found->panel())
            continue;
        const auto body = desk.ground().groundBody(cat.id, false);
        if (body && area.contains(Rect(body->origin, body->size).center())) {
            for (const DeskCatBody::Disc& disc : body->discs())
                discs.append(disc);
        }
    }
    return discs;
}

// Uses a CatPlace just for this one question; if it has no start to offer, the origin is the
// default point.
Point CatRoster::spawnPoint(const DeskCatProfile& profile)
{
    return placeOf(profile)->start(DeskCompanion::size(profile)).value_or(Point{});
}

// The lambdas hold a copy of the profile as it is now, and settle works out the size from it,
// ignoring the one it is handed. Once the roster is gone a target comes back unchanged.
std::unique_ptr<CatPlace> CatRoster::placeOf(const DeskCatProfile& profile)
{
    const QPointer<CatRoster> self(this);
    const auto changed = [self] {
        if (self)
            emit self->placementChanged();
    };
    return std::make_unique<CatPlace>(
        std::make_unique<CatPlaceRecord>(desk.records, profile.id, changed),
        CatPlace::Shape{
            .screens = desk.services.screens,
            .settle =
                [self, profile](Point target, Size, const Rect& area) {
                    return self ? self->settle(profile, target, area) : target;
                },
            .unkept = [self, profile](const ScreenInfo&,
                                      Size) { return self ? self->besideMainCat(profile) : Point{}; }});
}

Point CatRoster::settle(const DeskCatProfile& profile, Point target, const Rect& area) const
{
    DeskCatBody body;
    body.origin = target;
    body.size = DeskCompanion::size(profile);
    body.scale = profile.factor();
    // Named, because placement gets only a view of its data, which must live until the call
    // returns. The cat itself is left out, or it would block its own spot.
    const QList<DeskCatBody::Disc> discs = obstacles(profile.id, area);
    return DeskCatGround::placement(body, target, {discs.constData(), size_t(discs.size())}, area);
}

// Tries 28 spots around the main cat in a fixed order and takes the first that no cat on that
// screen occupies. Without a main panel or any screen it gives the default point.
Point CatRoster::besideMainCat(const DeskCatProfile& profile) const
{
    const Size size = DeskCompanion::size(profile);
    const double w = size.width;
    const double h = size.height;

    // Beside the main cat: the first free place of a grid around it.
    const DeskPetPanel* mainPanel = desk.mainCat->panel();
    if (!mainPanel)
        return {};
    const Rect m = mainPanel->frame();
    std::optional<ScreenInfo> screen = screenNear(m.center());
    if (!screen)
        screen = desk.services.screens->mainScreen();
    if (!screen)
        return {};
    const Rect& v = screen->visibleFrame;
    QList<Rect> occupied{m};
    for (const DeskCompanion* companion : companions) {
        const DeskPetPanel* panel = companion->panel();
        if (panel && companion->screen() == screen)
            occupied.append(panel->frame());
    }
    // Columns go outward on alternating sides, nearest first. Column 0 comes last, because in row
    // 0 it is the main cat's own spot. A whole row is tried before the next.
    static constexpr int columns[] = {1, -1, 2, -2, 3, -3, 0};
    static constexpr int rows[] = {0, 1, -1, 2};
    QList<Point> candidates;
    for (int row : rows) {
        for (int column : columns)
            candidates.append(
                DeskCatGround::bounded({m.midX() + column * 160 - w / 2, m.minY() + row * 115}, size, v));
    }
    // A spot is taken only if it is close both across and in height. Two frames 160 wide and 140
    // high clash when their centers are within 80 and their lower edges within 61.6, so neighbors
    // a full grid step of 160 or 115 apart do not.
    const auto conflicts = [&](Point c) {
        return std::any_of(occupied.cbegin(), occupied.cend(), [&](const Rect& f) {
            return std::abs(f.midX() - (c.x + w / 2)) <= (f.width() + w) * 0.25 &&
                   std::abs(f.minY() - c.y) <= (f.height() + h) * 0.22;
        });
    };
    const auto free = std::find_if_not(candidates.cbegin(), candidates.cend(), conflicts);
    // With no free spot the number of companions picks one, so that cats do not all pile onto the
    // first: four companions give index 4, column 3 of row 0. The index is capped at the last
    // candidate.
    const Point chosen = free != candidates.cend()
                             ? *free
                             : candidates.at(std::min<qsizetype>(companions.size(), candidates.size() - 1));
    // The grid compares whole frames; settle then adjusts the chosen spot against the other cats'
    // discs.
    return settle(profile, chosen, v);
}

// Goes through the ordered copy, so the companions are called out in list order.
void CatRoster::callCompanionsOut()
{
    for (const auto& [id, companion] : orderedCompanions())
        companion->leaveCorner(true, DeskCatCorner::Reason::recall);
}

// Each companion is judged by the screen it is on, so some may show while others hide. It also
// runs on the moved signal, which covers a cat that has changed screens.
void CatRoster::updateCompanionVisibility()
{
    for (DeskCompanion* companion : std::as_const(companions))
        companion->setVisible(desk.visibility().catsShowOn(companion->screen()));
}
