/*
 * Holds the program's one scenario record, zero-initialised and so inactive until filled.
 */
#include "world/scenario.h"

Scenario scenario{};
