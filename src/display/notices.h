// Notices laid over a screen: the low-battery warning and the hint to raise the antenna.
#pragma once

void drawLowBatteryNotice();
void drawAntennaHint();
