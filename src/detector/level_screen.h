// The Level screen: a row per band with its field strength in large digits.
#pragma once

void drawLevelScreen();

// The second step of the tick redraws the Level screen only where that changes the frame.
// The tick's redraw marks the frame it draws (markLevelTickFrame); the second step's redraw
// would repeat it pixel for pixel while that frame is the one presented last (no key was
// taken and nothing else presented meanwhile) and no band is measured as OFDM or pilot (only
// those change between the two steps): then levelTickFrameShown is true, once.
void markLevelTickFrame();
bool levelTickFrameShown();

// The second step of the tick redraws the Level screen only where that changes the frame.
// The tick's redraw marks the frame it draws (markLevelTickFrame); the second step's redraw
// would repeat it pixel for pixel while that frame is the one presented last (no key was
// taken and nothing else presented meanwhile) and no band is measured as OFDM or pilot (only
// those change between the two steps): then levelTickFrameShown is true, once.
void markLevelTickFrame();
bool levelTickFrameShown();
