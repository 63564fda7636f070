// Keys of the detector's map display (displayType 3) and of what it opens over itself.
#pragma once

#include "runtime/key_codes.h"

HandlerResult mapDisplayKeys(KeyCode code);
// "Send report" / "Back" of the close-leak question.
HandlerResult closeLeakQuestionKeys(KeyCode code);
// "Back" of the refusal to close a leak without a number; it takes every code.
HandlerResult closeRefusalKeys(KeyCode code);
// The status and then the comment drop-down of the work order being closed.
HandlerResult closeLeakDropDownKeys(KeyCode code);
