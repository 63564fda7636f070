// The heading-up vector map: projection, tiles, view, drawing and the track log, for the
// screens that show it.
//
// A screen that shows the map sets its window once (setMapWindow), then on every redraw:
//     updateHeadingAndFollow();
//     prepareMapView();
//     drawMap();   // objects, labels, furniture, the track and the flags
// Keys: zoomIn, zoomOut, panMap; a selected work order: centreOn.
#pragma once

#include "map/map_backdrop.h"
#include "map/map_draw.h"
#include "map/map_marks.h"
#include "map/map_projection.h"
#include "map/map_tiles.h"
#include "map/map_turn.h"
#include "map/map_view.h"
#include "map/track.h"
