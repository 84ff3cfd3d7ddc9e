#pragma once

#include "known/Delta.h"
