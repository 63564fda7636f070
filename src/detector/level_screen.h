// The Level screen: a row per band with its field strength in large digits.
#pragma once

void drawLevelScreen();
