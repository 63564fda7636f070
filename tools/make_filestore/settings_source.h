// The settings a new instrument starts with, "serv/settings", from data/settings.txt.
#pragma once

#include <string>

#include "channel_plan.h"
#include "runtime/settings_block.h"

// Reads "key = value" lines into `settings` (every field not named stays zero). Channel
// fields are resolved against the plan of the file's tvStandard: "140 MHz" is the first
// channel that the detector rounds to 140 MHz, "last" the plan's last channel; "auto"
// harmonics follow the band's OFDM channel.
bool readSettingsSource(const std::string& path, const ChannelPlan (&plans)[kStandardCount],
                        SettingsBlock& settings);
