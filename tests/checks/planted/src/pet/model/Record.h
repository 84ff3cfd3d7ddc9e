#pragma once

#include "ui/model/Menu.h"
