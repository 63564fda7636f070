// The start-up image: the name "Lumetra" under a cable whose leak sends out signal arcs.
#pragma once

#include "canvas.h"

// Leaves x 110..180, y 195..215 in the plain background colour: the instrument writes its
// version text "LM~6.1.8" at (110, 199) in its dark red-brown ink over the picture.
Canvas paintLogo();
