// What every fuzz target shares: an instrument record reset for each input, no shell (frames
// go nowhere, timers never run), and a private file store the input is written into.
#pragma once

#include <cstddef>
#include <cstdint>

// Empties the private store (the working directory, with the instrument's folders, made
// before the first input), resets the instrument record, registers no shell and
// readies the palette and the drawing state.
void prepareInstrument();

// Writes `size` bytes of `data` as the file `path` of the store, replacing what was there
// and making its folders.
void putStoreFile(const char* path, const uint8_t* data, size_t size);

// Stops the run with a crash report when an invariant of the instrument does not hold.
void require(bool holds, const char* what);

// Stops the run when a list the device files fill counts more than its capacity, or less
// than nothing.
void requireListCounts();
