// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "society/CatLookup.h"

#include <QHash>

#include <optional>

class CatRecords;

// The cats on the desktop by id: the main cat's stack, and each companion's, which the roster enters as it
// makes a companion and takes out as the companion goes; and who walks behind whom, which the walks set.
// Made before the society, so every area of it holds it by reference.
class CatDirectory final : public CatLookup {
public:
    CatDirectory(DeskCat& mainCat, CatRecords& records) : mainCat(mainCat), records(records) {}

    DeskCat* stack(const QUuid& cat) const override;
    bool hasCompanions() const override { return !companions.isEmpty(); }
    QList<DeskCatProfile> cats() const override;
    bool isFollowing(const QUuid& cat) const override { return leaders.contains(cat); }
    std::optional<QUuid> leader(const QUuid& follower) const;
    QList<QUuid> followers(const QUuid& leader) const { return leaders.keys(leader); }
    bool anyFollowing() const { return !leaders.isEmpty(); }

    // The roster's: a companion's stack comes and goes.
    void enter(const QUuid& cat, DeskCat& stack) { companions.insert(cat, &stack); }
    void leave(const QUuid& cat) { companions.remove(cat); }
    // The walks': a cat starts or stops walking behind a leader.
    void follow(const QUuid& follower, const QUuid& leader) { leaders.insert(follower, leader); }
    void stopFollowing(const QUuid& follower) { leaders.remove(follower); }

private:
    DeskCat& mainCat;
    CatRecords& records;
    QHash<QUuid, DeskCat*> companions;
    QHash<QUuid, QUuid> leaders; // follower -> leader
};
