// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pet/model/records/DeskRecordSupport.h"

#include <QList>
#include <QString>

// The sections of the preference sidebar, in sidebar order; the raw value is the Chinese title.
enum class DeskPreferenceSection {
    desktop,
    activity,
    sound,
    integration,
    vocabulary,
    workProps,
    petVisibility,
    keyboard,
    tablet,
    broadcast,
    displays,
    reload,
    about
};
QString rawValue(DeskPreferenceSection section);
QString symbol(DeskPreferenceSection section);
// True for the sections whose controls store preferences at once; the pane then says so.
bool savesPreferences(DeskPreferenceSection section);
template <> QList<DeskPreferenceSection> allCases<DeskPreferenceSection>();
