#pragma once
// Planted: an area below the top floor includes it.
#include "app/hub/Hub.h"
