// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plan store lives with the planner's records.
#include "planner/model/DeskPlan.h"
