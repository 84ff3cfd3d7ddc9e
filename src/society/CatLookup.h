// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskCatRecords.h"

#include <QList>
#include <QUuid>

class DeskCat;

// The cats by id and who walks behind whom, as the society's areas ask them. `CatDirectory` answers it.
class CatLookup {
public:
    // The stack of the cat with this id, the main cat's or a companion's; none for an unknown id.
    virtual DeskCat* stack(const QUuid& cat) const = 0;
    virtual bool hasCompanions() const = 0;
    // The cats in list order, the main cat first.
    virtual QList<DeskCatProfile> cats() const = 0;
    // The cat walks behind a leader.
    virtual bool isFollowing(const QUuid& cat) const = 0;

protected:
    ~CatLookup() = default;
};
