// The Spectrum scanner's list view: the span's channels and their level texts.
#pragma once

void drawListScreen();
