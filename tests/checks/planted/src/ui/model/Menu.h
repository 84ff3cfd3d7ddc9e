#pragma once

#include "pet/model/Record.h"
