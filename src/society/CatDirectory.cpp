// SPDX-License-Identifier: GPL-3.0-or-later
#include "society/CatDirectory.h"

#include "pet/cat/CatRecords.h"
#include "pet/cat/DeskCat.h"
#include "settings/views/DeskSettingsModel.h"

// Answers lookups by id: stack tries the main cat, then the companions, and gives null for an
// unknown id; leader reads the follower table; cats asks the settings on each call.
DeskCat* CatDirectory::stack(const QUuid& cat) const
{
    if (mainCat.id() == cat)
        return &mainCat;
    return companions.value(cat);
}

std::optional<QUuid> CatDirectory::leader(const QUuid& follower) const
{
    const auto found = leaders.constFind(follower);
    return found == leaders.cend() ? std::nullopt : std::optional<QUuid>(*found);
}

QList<DeskCatProfile> CatDirectory::cats() const
{
    return records.settings()->cats();
}
