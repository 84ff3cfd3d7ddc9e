#include "known/Delta.h"

#include "alpha/Alpha.h"
#include "known/Gamma.h"
