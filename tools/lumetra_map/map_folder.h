// The store's map/ folder replaced whole: the new tiles go into a folder beside it, which
// takes its place only once every tile and the .inf file are written, so a conversion that
// fails or is stopped leaves the old map as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MapFolder {
    std::string store;
    std::string fresh;  // store/map.new-PID, the new map while it is written
    std::string spill;  // fresh/.spill, the tile set's spill files
};

// Makes the folder beside the store's map/; false with `error` set when the store is no
// folder or cannot be written.
bool beginMapFolder(const std::string& store, MapFolder& folder, std::string& error);
// Writes one file of the new map, by its path under the store ("map/<block>/<tile>.map").
bool writeMapFile(const MapFolder& folder, const std::string& path,
                  const std::vector<uint8_t>& bytes, std::string& error);
// Writes "<name>.inf", then puts the new map in the old one's place and removes the old.
bool finishMapFolder(const MapFolder& folder, const std::string& name, std::string& error);
// Removes the new map's folder, leaving the old map.
void abandonMapFolder(const MapFolder& folder);
