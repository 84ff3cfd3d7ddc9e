// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <QList>
#include <QString>

// The toys; the raw value is the name the cat's page receives.
enum class DeskToy { feather, ribbon, bell, yarn, mouse, fish, laser };
QString rawValue(DeskToy toy);
QString title(DeskToy toy);
QString symbol(DeskToy toy);
template <> QList<DeskToy> allCases<DeskToy>();
