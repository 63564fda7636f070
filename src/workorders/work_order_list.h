// The work-order list: taking a download into it, its item texts, and the report of it.
#pragma once

#include <cstdint>

#include "runtime/leak_record.h"

// workOrderCount bounded by the list's capacity: the number of records that may be read.
int32_t workOrdersHeld();
// The selected work order, or nullptr when the selection lies outside the list.
LeakRecord* selectedWorkOrderRecord();

// The work order the detector's map display is closing, or nullptr when none is being
// closed or its record has left the list.
LeakRecord* closingWorkOrderRecord();
// Ends the closing of a work order: nothing is being closed any more.
void endClosingWorkOrder();

// Turns the download buffer into the work-order list: every record matched to its band
// channels, "Open" (or "Closed no leak" where the server marks status 4), no comment.
void takeDownload();
// "n." and the strongest band's field strength of every work order, right-aligned.
void buildWorkOrderTexts();
// Fills the report: in the detector the work order being closed, which moves to the sent
// leaks; in every other mode all work orders.
void buildReport();
