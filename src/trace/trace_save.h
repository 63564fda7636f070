// Saving the screen as a trace: the question over the screen, its answer, then the file.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

// Draws "Do you want" / "to save file?" over the screen and freezes the index plane, so the
// trace is the screen as it was when "Save" was pressed.
void askSaveTrace();
// The question's answer while it is open (the index plane frozen): KeyF1 redraws the screen
// without the question and saves it into trace folder `folder` (1..3), KeyF4 redraws it;
// any other key leaves the question as it is. False, and nothing done, when no question is
// open.
bool saveQuestionKeys(KeyCode code, uint8_t folder, void (*redraw)());
// Writes the index plane into `folder` under the next trace name.
void saveTrace(const char* folder);
