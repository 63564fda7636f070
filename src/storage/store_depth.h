// How deep a walk over the whole store goes. The instrument's own folders nest two deep
// (trace/<folder>/, map/<block>/); a PC may make folders far deeper, one at a time, and a walk
// that followed them all would spend the stack, the descriptors and the path length the
// system allows. Power-on's clean-up and the recordings' store checksum enter folders up to
// this many levels below the working directory and no deeper.
#pragma once

inline constexpr int kStoreWalkDepth = 16;
