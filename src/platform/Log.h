// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

#ifndef MEWLIN_APP_ID
#define MEWLIN_APP_ID "org.mewlin.Mewlin"
#endif

// One category per subsystem under the application id.
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
