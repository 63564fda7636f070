// data/access_code.txt: the service access code of the manual calibration page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The code as the bytes of "serv/access_code"; false (with a message) on a faulty source.
bool readAccessCode(const std::string& path, std::vector<uint8_t>& bytes);
