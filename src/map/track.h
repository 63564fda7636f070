// The track log and its drawing.
#pragma once

// Stores the current GPS position and time as the next track-log entry.
void logTrackPoint();
// Every logged entry in the visible area as a dot, the newest as the position icon.
void drawTrack();
