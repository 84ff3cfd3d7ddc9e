#include "platform/Log.h"

Q_LOGGING_CATEGORY(lcDesktop, MEWLIN_APP_ID ".desktop")
Q_LOGGING_CATEGORY(lcPlatform, MEWLIN_APP_ID ".platform")
Q_LOGGING_CATEGORY(lcUpdates, MEWLIN_APP_ID ".updates")
