// The service access code of the manual calibration page, kept in the file store.
#pragma once

// The code the manual page asks for when serv/access_code gives none.
inline constexpr const char* kDefaultAccessCode = "4682 ";
inline constexpr const char* kAccessCodePath = "serv/access_code";

// Reads the service access code from serv/access_code (its first five characters up to a line
// end); without a usable file the built-in default applies.
void loadAccessCode();
