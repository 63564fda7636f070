// The Graph screen: each band's level over the last 50 seconds.
#pragma once

void drawLevelHistory();
void drawHistoryAxes();
