// What the detector's fields start from when a mode is entered.
#pragma once

// Part of every mode's entry reset: the OFDM level history starts over.
void resetDetectorForModeEntry();
// Entry to the Leakage detector itself: ISM flag from its setting, buffer gauge empty.
void resetDetectorScreens();
