#pragma once

#include "platform/qt/Panel.h"
#include "ui/model/Menu.h"
