// The two notices of closing a work order from the detector's map display.
#pragma once

// "Press Send report to" with the work order being closed, its status and comment.
void drawCloseLeakQuestion();
// Why a leak without a number cannot be closed.
void drawCloseRefusal();
