// Settings page 1: the general page with its sub-pages "Sound" and "About me".
#pragma once

#include "runtime/key_codes.h"

void drawGeneralPage();
HandlerResult generalKeys(KeyCode code);
void drawSoundPage();
HandlerResult soundKeys(KeyCode code);
void drawAboutPage();
HandlerResult aboutKeys(KeyCode code);
