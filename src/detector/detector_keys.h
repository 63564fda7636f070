// Keys of the detector's measurement screens: Level, Signal and Graph, and the exit question.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

// ModeScreen 3: every code but 101, in the order of the common steps.
HandlerResult measurementKeys(KeyCode code);
HandlerResult levelScreenKeys(KeyCode code);
HandlerResult signalScreenKeys(KeyCode code);
HandlerResult graphScreenKeys(KeyCode code);

// The exit question's answer: "Yes" leaves the mode, "No" shows the screen again with what
// was pending under the question; it takes every code.
HandlerResult exitQuestionKeys(KeyCode code);
