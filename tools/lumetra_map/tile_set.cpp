/*
 * Sorts pieces of objects into per-tile buffers and turns each tile's pile into one encoded file.
 * addObject clips an object against the boxes of the tiles near it and appends each piece as a
 * record; once the buffered total passes the bound, all buffers move to one spill file per tile.
 * writeTiles joins a tile's spilled and buffered records, ranks them, keeps those within the
 * limits and hands over the encoded result. It empties the buffers and deletes the spill files as
 * it goes, so it runs once, after the last addObject.
 */
#include "tile_set.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "map/map_math.h"
#include "runtime/map_state.h"
#include "tile_encoding.h"

namespace {

// Which pieces a full tile keeps first: streets by class (class 1 first), then water,
// parks, land use and buildings. The tile lists them the other way round, so that the
// streets are drawn last, over the outlines.
uint8_t rankOf(const TileObject& object) {
    // The class itself is the rank, so a street stays ahead of the outlines only while its class
    // is below 16.
    if (object.isRoad) return object.classOrKind;
    switch (object.classOrKind) {
        case 2: return 16;  // water
        case 3: return 17;  // park
        case 5: return 18;  // land use
        default: return 19;
    }
}

void appendRecord(std::vector<uint8_t>& out, uint8_t rank, const std::vector<uint8_t>& object) {
    out.push_back(rank);
    const uint32_t n = static_cast<uint32_t>(object.size());
    // The length goes low byte first, as writeTiles reads it back: 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), object.begin(), object.end());
}

std::string spillPath(const TileSet& set, const std::pair<int64_t, int64_t>& key) {
    return set.spillFolder + "/" + std::to_string(key.first) + "_" + std::to_string(key.second);
}

bool spillAll(TileSet& set, std::string& error) {
    for (auto& [key, bytes] : set.held) {
        if (bytes.empty()) continue;
        const std::string path = spillPath(set, key);
        // Appending keeps what earlier spills wrote for this tile, so the file holds its pieces in
        // order of arrival.
        FILE* f = std::fopen(path.c_str(), "ab");
        const bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // The file is closed even after a short write, and a failing close counts as a failed
        // write because buffered bytes may reach the disk only then.
        if ((f != nullptr && std::fclose(f) != 0) || !ok) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        set.spilled[key] = true;
        // The emptied entry stays in the map: writeTiles finds its tiles by walking `held`,
        // spilled ones included.
        bytes.clear();
        bytes.shrink_to_fit();
    }
    set.heldBytes = 0;
    return true;
}

void holdPiece(TileSet& set, const std::pair<int64_t, int64_t>& key, const TileObject& piece) {
    std::vector<uint8_t> bytes;
    appendTileObject(bytes, piece, key.first * kTileMetres, key.second * kTileMetres);
    std::vector<uint8_t>& tile = set.held[key];
    const size_t before = tile.size();
    appendRecord(tile, rankOf(piece), bytes);
    set.heldBytes += tile.size() - before;
}

struct Record {
    uint8_t rank;
    size_t offset;  // of the object's bytes in the tile's record bytes
    size_t size;
};

bool readSpill(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t chunk[1 << 16];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; only the stream's error flag tells them
    // apart, and it must be read before the close.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    std::remove(path.c_str());
    if (failed) error = "cannot read " + path;
    return !failed;
}

}  // namespace

bool addObject(TileSet& set, const TileObject& object, std::string& error) {
    if (object.xs.size() < 2) return true;
    PointRun run(object.xs.size());
    int64_t x0 = object.xs[0], x1 = x0, y0 = object.ys[0], y1 = y0;
    for (size_t i = 0; i < object.xs.size(); ++i) {
        run[i] = {object.xs[i], object.ys[i]};
        x0 = std::min(x0, object.xs[i]);
        x1 = std::max(x1, object.xs[i]);
        y0 = std::min(y0, object.ys[i]);
        y1 = std::max(y1, object.ys[i]);
    }
    // A street that returns to its start is still cut as a line, since clipRing would add
    // stretches along the box's edge that are no street.
    const bool closed = !object.isRoad && run.front() == run.back();
    // The range is widened by the reach, so neighbouring tiles share pieces near their border.
    // With 10000 m tiles and a reach of, say, 500, an object from x = 9700 to 9900 gives
    // floorDiv(9200) = 0 to floorDiv(10400) = 1, two columns.
    for (int64_t tx = floorDiv(x0 - kTileReachMetres, kTileMetres);
         tx <= floorDiv(x1 + kTileReachMetres, kTileMetres); ++tx) {
        for (int64_t ty = floorDiv(y0 - kTileReachMetres, kTileMetres);
             ty <= floorDiv(y1 + kTileReachMetres, kTileMetres); ++ty) {
            MetreBox box{tx * kTileMetres - kTileReachMetres, ty * kTileMetres - kTileReachMetres,
                         (tx + 1) * kTileMetres + kTileReachMetres,
                         (ty + 1) * kTileMetres + kTileReachMetres};
            if (set.bounded && !intersectBoxes(box, set.bounds, box)) continue;
            std::vector<PointRun> pieces;
            if (closed) {
                PointRun part = clipRing(run, box);
                if (!part.empty()) pieces.push_back(std::move(part));
            } else {
                pieces = clipLine(run, box);
            }
            for (const PointRun& piece : pieces) {
                for (const PointRun& part : splitRun(piece, kMaxObjectPoints)) {
                    TileObject cut;
                    cut.isRoad = object.isRoad;
                    cut.classOrKind = object.classOrKind;
                    cut.name = object.name;
                    for (const MetrePoint& p : part) {
                        cut.xs.push_back(p.x);
                        cut.ys.push_back(p.y);
                    }
                    holdPiece(set, {tx, ty}, cut);
                }
            }
        }
    }
    // Checked once per object, so the held bytes can pass the bound by the pieces of one object.
    if (set.heldBytes > set.spillBytes) return spillAll(set, error);
    return true;
}

bool writeTiles(TileSet& set, const TileWriter& write, TileSetCounts& counts, std::string& error) {
    std::map<std::string, std::pair<int64_t, int64_t>> byPath;
    for (const auto& [key, bytes] : set.held) {
        if (!bytes.empty() || set.spilled.count(key) != 0) {
            byPath[tilePath(key.first * kTileMetres, key.second * kTileMetres)] = key;
        }
    }
    for (const auto& [path, key] : byPath) {
        std::vector<uint8_t> records;
        if (set.spilled.count(key) != 0 && !readSpill(spillPath(set, key), records, error)) {
            return false;
        }
        std::vector<uint8_t>& rest = set.held[key];
        // Spilled records are older than the buffered ones, so adding these behind them keeps the
        // order of arrival.
        records.insert(records.end(), rest.begin(), rest.end());
        rest.clear();
        rest.shrink_to_fit();

        std::vector<Record> all;
        // Each step skips the 5-byte prefix and the object: a 12-byte object at 0 puts the next
        // record at 17.
        for (size_t at = 0; at + 5 <= records.size();) {
            uint32_t n = 0;
            for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(records[at + 1 + i]) << (8 * i);
            all.push_back({records[at], at + 5, n});
            at += 5 + n;
        }
        // Stability keeps pieces of equal rank in order of arrival, so the earlier ones get the
        // room first.
        std::stable_sort(all.begin(), all.end(),
                         [](const Record& a, const Record& b) { return a.rank < b.rank; });
        // What the instrument holds of one tile.
        std::vector<Record> kept;
        int64_t points = 0;
        int64_t nameBytes = 0;
        for (const Record& r : all) {
            const int64_t nameLength = records[r.offset + 3];
            const int64_t pointCount = records[r.offset + 4];
            // A piece that does not fit is passed over without ending the search: with room for 10
            // points, one of 12 is left out and a later one of 8 can still be kept.
            if (static_cast<int64_t>(kept.size()) < kMaxMapObjects &&
                points + pointCount <= kMaxMapPoints && nameBytes + nameLength <= kMaxMapNameBytes) {
                kept.push_back(r);
                points += pointCount;
                nameBytes += nameLength;
                counts.roads += records[r.offset + 1] == 1;
            } else {
                ++counts.leftOut;
            }
        }
        std::vector<uint8_t> objects;
        for (auto r = kept.rbegin(); r != kept.rend(); ++r) {
            objects.insert(objects.end(), records.begin() + static_cast<std::ptrdiff_t>(r->offset),
                           records.begin() + static_cast<std::ptrdiff_t>(r->offset + r->size));
        }
        counts.objects += static_cast<int64_t>(kept.size());
        ++counts.tiles;
        if (!write(path,
                   encodeTile(key.first * kTileMetres, key.second * kTileMetres,
                              static_cast<int32_t>(kept.size()), objects),
                   error)) {
            return false;
        }
    }
    return true;
}
