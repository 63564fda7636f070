/*
 * Describes the shut-down question as a table of overlays, and looks there for anything open.
 */
#include "instrument/instrument_overlays.h"

#include "instrument/shutdown_question.h"

namespace {

constexpr Overlay kInstrumentOverlays[] = {
    {shutdownQuestionOpen, drawShutdownQuestion, shutdownQuestionKeys, closeShutdownQuestion, true},
};

}  // namespace

OverlayTable instrumentOverlays() {
    return kInstrumentOverlays;
}

// Null means nothing in the table is open.
bool instrumentCovered() {
    return topOverlay(kInstrumentOverlays) != nullptr;
}
