// The backdrop of a screen that shows the map: the cleared screen, the battery, the title and
// the map's fixed part (objects, labels, arrows). The map redraws every second, but the view
// changes far less often: while nothing the backdrop is drawn from has changed, the pixels it
// left are put back instead of drawn again, and so is what the drawing leaves in the record.
#pragma once

// Draws (or puts back) the backdrop with `title`, the map's view as prepareMapView left it.
void drawMapBackdrop(const char* title);
