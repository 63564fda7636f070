/*
 * Builds small map extracts in memory, writes them as OSM files, runs the converter on them
 * through the shell and decodes the tiles that come out. The ids that node() and way() return feed
 * later way and relation calls, so an extract is built from nodes upwards before it is written.
 * Decoding goes through a byte cursor that remembers a short read, which lets readTile report a
 * damaged file once, at its end.
 */
#include "map_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <osmium/builder/attr.hpp>
#include <osmium/io/any_output.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

int64_t TestExtract::node(double lat, double lon) {
    // Ids start at 1, so negating one in write() always gives a different id. Ways and relations
    // count separately.
    const int64_t id = static_cast<int64_t>(nodes.size()) + 1;
    nodes.push_back({id, lat, lon});
    return id;
}

int64_t TestExtract::way(const std::vector<int64_t>& nodeIds,
                         const std::vector<std::pair<std::string, std::string>>& tags) {
    const int64_t id = static_cast<int64_t>(ways.size()) + 1;
    ways.push_back({id, nodeIds, tags});
    return id;
}

void TestExtract::relation(const std::vector<Member>& members,
                           const std::vector<std::pair<std::string, std::string>>& tags) {
    relations.push_back({static_cast<int64_t>(relations.size()) + 1, members, tags});
}

void TestExtract::write(const fs::path& path, bool negative) const {
    // The sign goes on references as well as ids: with negative set, node 3 is written as -3 and
    // ways refer to -3.
    const int64_t sign = negative ? -1 : 1;
    using namespace osmium::builder::attr;  // NOLINT: the builder's attribute words
    osmium::memory::Buffer buffer{1 << 16, osmium::memory::Buffer::auto_grow::yes};
    for (const Node& n : nodes) {
        // Location takes the longitude first, the reverse of node().
        osmium::builder::add_node(buffer, _id(sign * n.id), _version(1),
                                  _location(osmium::Location{n.lon, n.lat}));
    }
    for (const Way& w : ways) {
        std::vector<osmium::object_id_type> refs;
        for (const int64_t n : w.nodes) refs.push_back(sign * n);
        osmium::builder::add_way(buffer, _id(sign * w.id), _version(1), _nodes(refs), _tags(w.tags));
    }
    for (const Relation& r : relations) {
        std::vector<member_type> members;
        for (const Member& m : r.members) {
            // The member keeps only a pointer to the role, which stays valid because m refers to
            // the extract's own string.
            members.emplace_back(osmium::item_type::way, sign * m.way, m.role.c_str());
        }
        osmium::builder::add_relation(buffer, _id(sign * r.id), _version(1), _members(members),
                                      _tags(r.tags));
    }
    osmium::io::Writer writer{path.string(), osmium::io::overwrite::allow};
    writer(std::move(buffer));
    // An explicit close lets a write error throw here; the destructor would swallow it.
    writer.close();
}

namespace {

struct Bytes {
    const std::vector<uint8_t>& v;
    size_t at = 0;
    bool ok = true;

    // Reads n bytes (at most 4), lowest first: 34 12 gives 0x1234. A short read returns 0, leaves
    // the position alone and clears ok for good.
    uint32_t take(int n) {
        if (at + static_cast<size_t>(n) > v.size()) {
            ok = false;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < n; ++i) value |= static_cast<uint32_t>(v[at + i]) << (8 * i);
        at += static_cast<size_t>(n);
        return value;
    }
    int32_t i32() { return static_cast<int32_t>(take(4)); }
    int64_t coordinate() {
        const int16_t short_ = static_cast<int16_t>(take(2));
        // 0x7FFF marks a 32-bit value that follows: FF 7F 40 9C 00 00 reads as 40000.
        return short_ == 0x7FFF ? i32() : short_;
    }
};

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ReadTile readTile(const fs::path& path) {
    const std::vector<uint8_t> bytes = fileBytes(path);
    Bytes b{bytes};
    ReadTile tile{};
    tile.xmin = b.i32();
    tile.ymin = b.i32();
    tile.xmax = b.i32();
    tile.ymax = b.i32();
    tile.reserved = b.i32();
    const int32_t count = b.i32();
    // Testing ok stops a damaged file with a huge count from looping on.
    for (int32_t i = 0; i < count && b.ok; ++i) {
        ReadObject o{};
        o.kind = static_cast<uint8_t>(b.take(1));
        o.isRoad = static_cast<uint8_t>(b.take(1));
        o.roadClass = static_cast<uint8_t>(b.take(1));
        const uint32_t nameLength = b.take(1);
        const uint32_t pointCount = b.take(1);
        for (uint32_t k = 0; k < nameLength; ++k) o.name += static_cast<char>(b.take(1));
        for (uint32_t k = 0; k < pointCount; ++k) {
            // Points are stored relative to the tile's minimum corner. Separate statements fix the
            // order, x before y.
            const int64_t x = b.coordinate() + tile.xmin;
            const int64_t y = b.coordinate() + tile.ymin;
            o.points.emplace_back(x, y);
        }
        tile.objects.push_back(o);
    }
    EXPECT_TRUE(b.ok) << path << " ends before its " << count << " objects";
    EXPECT_EQ(b.at, bytes.size()) << path << " holds bytes after its objects";
    return tile;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> folderFiles(const fs::path& folder) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    if (!fs::exists(folder)) return files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files.emplace_back(fs::relative(e.path(), folder).string(), fileBytes(e.path()));
        }
    }
    // Directory order is unspecified; sorting makes two listings comparable.
    std::sort(files.begin(), files.end());
    return files;
}

ProgramRun runMap(const fs::path& folder, const std::vector<std::string>& args) {
    std::string command = "cd '" + folder.string() + "' && '" LUMETRA_MAP_PATH "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(command.c_str());
    // Exit code 2 arrives as raw status 512; -1 means the shell did not exit normally.
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText(folder / "out.txt"),
                   fileText(folder / "err.txt")};
    // Removed so that a later folderFiles() on this folder doesn't list the captured output.
    fs::remove(folder / "out.txt");
    fs::remove(folder / "err.txt");
    return run;
}

fs::path freshFolder(const std::string& name) {
    // The process id keeps test processes running in parallel apart.
    const fs::path folder = fs::temp_directory_path() /
                            ("lumetra-map-test-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}
