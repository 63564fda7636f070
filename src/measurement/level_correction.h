// The measurement's correction of the receiver's front end. The table itself is a fact of
// the device, kept beneath the receiver model, which puts in what the measurement takes out.
#pragma once

#include "runtime/level_correction.h"
