// The Work order mode's keys: the download question, the connection and the screen.
#pragma once

#include "runtime/key_codes.h"

// ModeScreen 0: "Download" / "work order list?".
HandlerResult workOrderQuestionKeys(KeyCode code);
// ModeScreen 2: the connection steps and the end of the download.
HandlerResult workOrderConnectionKeys(KeyCode code);
// ModeScreen 3: the work-order screen.
HandlerResult workOrderScreenKeys(KeyCode code);

// What the work-order screen opens over its map, each taking the codes while it is the top
// one open (work_order_overlays.h): the list with its selection, the report and the details
// box; the details box, which moves the selection and closes on "Back"; the status or
// comment drop-down of the selected work order.
HandlerResult workOrderListKeys(KeyCode code);
HandlerResult workOrderInfoBoxKeys(KeyCode code);
HandlerResult workOrderDropDownKeys(KeyCode code);
