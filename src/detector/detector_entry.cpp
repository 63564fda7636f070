/*
 * Restarts the OFDM history through its position and wrap flag alone; the stored levels are not
 * erased.
 */
#include "detector/detector_entry.h"

#include "runtime/device_state.h"

void resetDetectorForModeEntry() {
    device.detector.ofdmHistoryPos = 0;
    device.detector.ofdmHistoryWrapped = 0;
}

void resetDetectorScreens() {
    device.detector.ismOn = device.settings.defaultIsmFsk;
    device.detector.bufferPercent = 0;
}
