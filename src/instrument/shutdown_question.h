// The shut-down question, over every mode's screen at once, and the notice its "Yes" shows.
#pragma once

#include "runtime/key_codes.h"

// Opens the question over whatever is shown: it keeps the frame it covers and the F-key
// state, and turns the soft-key menu off. A question already open stays as it was opened.
void openShutdownQuestion();
bool shutdownQuestionOpen();
// Its answer: "Yes" saves the settings and powers off, "No" puts back the frame and the
// F-key state it found and asks the screen under it for a redraw; any other code shows the
// question again.
HandlerResult shutdownQuestionKeys(KeyCode code);
// Clears its flag without drawing.
void closeShutdownQuestion();
void drawShutdownQuestion();
void drawSavingNotice();
