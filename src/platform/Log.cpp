// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Log.h"

// Routine events are debug output, shown only when a rule turns it on
// (QT_LOGGING_RULES="org.mewlin.*.debug=true"); information and warnings show by default.
Q_LOGGING_CATEGORY(lcDesktop, MEWLIN_APP_ID ".desktop", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, MEWLIN_APP_ID ".platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdates, MEWLIN_APP_ID ".updates", QtInfoMsg)
