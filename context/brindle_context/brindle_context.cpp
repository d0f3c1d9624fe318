#include "brindle_context.h"
