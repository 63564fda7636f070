// The scanner's marker on the graph view.
#pragma once

// The marker symbol, readout and name; eraseOld first restores what the last symbol covered.
void drawMarker(bool eraseOld);
