// Power-on values of the settings pages' state.
#pragma once

// Text entry at its power-on values, no question or record edit open, and the service access
// code read from the file store.
void settingsPowerOn();
// A mode starts with no record of the connection pages being added or asked to delete.
void resetConnectionEdits();
