// Handing the finished frame to the shell.
#pragma once

// Lays the low-battery notice over the frame when needed and hands the frame to the shell.
void presentFrame();
