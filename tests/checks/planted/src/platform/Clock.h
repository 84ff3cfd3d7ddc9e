#pragma once

#include "platform/qt/Panel.h"
