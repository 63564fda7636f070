// The program's own version, as the About box shows it and recordings note it.
#pragma once

inline constexpr const char* kProgramVersion = "1.0";
