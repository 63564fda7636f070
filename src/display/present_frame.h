// Handing the finished frame to the shell.
#pragma once

// Lays the low-battery notice over the frame while the instrument is on and the charge is
// below 25, and hands the frame to the shell.
void presentFrame();
