// SPDX-License-Identifier: GPL-3.0-or-later
#include "pet/model/Coat.h"

#include "pet/model/Look.h"
