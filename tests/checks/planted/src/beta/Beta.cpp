#include "beta/Beta.h"

#include "alpha/Alpha.h"
#include "ui/views/Card.h"
