#pragma once

#include "app/model/Record.h"
