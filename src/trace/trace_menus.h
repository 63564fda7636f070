// The Trace group's folder list and file list screens.
#pragma once

void drawTraceMenu();
void drawTraceFileList();
