/*
 * Builds small game files in memory by appending little-endian fields to a byte vector. Headers
 * and directories need offsets of data that follows them: the level and the program data build
 * their parts in separate buffers first and then add up the sizes, while the WAD writes its
 * directory last and patches the offset into its header. Much of the bulk is computed filler, so
 * offsets and sizes agree but those parts hold no meaningful records. Nothing is random, so equal
 * arguments give equal bytes.
 */
#include "game_files.h"

#include <bit>
#include <cmath>

namespace tools {
namespace {

void PutFloat(Bytes& out, float value) { PutLe32(out, std::bit_cast<uint32_t>(value)); }

// Writes exactly field bytes: a longer name is cut, a shorter one is padded with zeros. "spin1" in
// a field of 16 gets eleven zeros, while a name of 16 characters gets no terminator.
void PutName(Bytes& out, const std::string& name, size_t field) {
  PutText(out, name.substr(0, field));
  out.resize(out.size() + field - std::min(name.size(), field), 0);
}

// Filler that looks like packed records rather than a flat run.
void PutPattern(Bytes& out, size_t count, uint32_t step) {
  // Only the low eight bits are kept. With step 7, byte 9 is 63 ^ 1 = 62.
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>((i * step) ^ (i >> 3)));
}

}  // namespace

// The message goes between quotes unchanged, so it must not contain a double quote.
Bytes MakeLevel(const std::string& message, int rooms) {
  std::string entities = "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + message +
                         "\"\n\"wad\" \"gfx/base.wad\"\n}\n{\n\"classname\" \"info_player_start\"\n"
                         "\"origin\" \"0 0 24\"\n}\n";
  for (int i = 0; i < rooms; ++i)
    entities += "{\n\"classname\" \"light\"\n\"origin\" \"" + std::to_string(128 * i) + " 0 96\"\n}\n";
  Bytes lumps[15];
  PutText(lumps[0], entities);
  lumps[0].push_back(0);
  for (int i = 0; i < 8 * rooms; ++i) {  // vertices of the rooms' boxes
    // The low three bits of i pick the corner and i / 8 the room. For i = 13 that is room 1 with x
    // 128 + 64 = 192, y -64 and z 128.
    PutFloat(lumps[3], static_cast<float>(128 * (i / 8) + ((i & 1) ? 64 : -64)));
    PutFloat(lumps[3], (i & 2) ? 64.0f : -64.0f);
    PutFloat(lumps[3], (i & 4) ? 128.0f : 0.0f);
  }
  // Bytes per record of each lump. Lumps 0 and 3 are built above, so their zeros go unused; lump 2
  // falls back to 4 in the loop below.
  const size_t recordSizes[15] = {0, 20, 0, 0, 1, 24, 40, 20, 1, 8, 28, 2, 4, 4, 64};
  // Six records per room: lump 1 with two rooms gets 20 * 6 * 2 = 240 bytes. The changing step
  // gives the lumps different filler.
  for (int lump = 1; lump < 15; ++lump)
    if (lumps[lump].empty()) PutPattern(lumps[lump], (recordSizes[lump] ? recordSizes[lump] : 4) * 6 * rooms, 7 + lump);
  Bytes bsp;
  PutLe32(bsp, 29);
  // Data starts after the version and fifteen 8-byte directory entries, at byte 124. The lumps
  // must later be appended in this same order for the offsets to hold.
  uint32_t offset = 4 + 15 * 8;
  for (const Bytes& lump : lumps) {
    PutLe32(bsp, offset);
    PutLe32(bsp, static_cast<uint32_t>(lump.size()));
    offset += static_cast<uint32_t>(lump.size());
  }
  for (const Bytes& lump : lumps) bsp.insert(bsp.end(), lump.begin(), lump.end());
  return bsp;
}

Bytes MakeModel(int frames) {
  const float corners[5][3] = {{0, 0, 40}, {-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
  // Four sides around the apex, which is corner 0, then two triangles that close the base.
  const int triangles[6][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 3, 2}, {1, 4, 3}};
  Bytes mdl;
  PutText(mdl, "IDPO");
  PutLe32(mdl, 6);
  // Vertex bytes are (coordinate - origin) / scale: the pyramid turns within
  // x and y of +-28.3 and rises to z 40, all inside 0..255.
  const float scale = 0.25f;
  // For example, x 20 is stored as (20 + 30) / 0.25 = 200 and z 40 as 160. A larger pyramid needs
  // a new origin or scale, or its bytes would wrap.
  const float origins[3] = {-30.0f, -30.0f, 0.0f};
  for (int axis = 0; axis < 3; ++axis) PutFloat(mdl, scale);
  for (float origin : origins) PutFloat(mdl, origin);
  PutFloat(mdl, 34.0f);  // bounding radius
  for (float eye : {0.0f, 0.0f, 30.0f}) PutFloat(mdl, eye);
  // One skin of 32 by 32, then vertex, triangle and frame counts. The 5 and 6 must match the
  // corner and triangle arrays, since a reader uses them to find where each table ends.
  for (uint32_t field : {1u, 32u, 32u, 5u, 6u, static_cast<uint32_t>(frames), 0u, 0u}) PutLe32(mdl, field);
  PutFloat(mdl, 40.0f);  // average triangle size
  PutLe32(mdl, 0);       // single skin
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) mdl.push_back(static_cast<uint8_t>(((x / 4 + y / 4) % 2) ? 0x45 : 0x4B));
  for (const auto& corner : corners) {
    PutLe32(mdl, 0);
    // Halving -20..20 and adding 16 gives skin positions 6 to 26, inside the 32-pixel skin.
    PutLe32(mdl, static_cast<uint32_t>(16 + corner[0] / 2));
    PutLe32(mdl, static_cast<uint32_t>(16 + corner[1] / 2));
  }
  for (const auto& triangle : triangles) {
    PutLe32(mdl, 1);
    for (int v : triangle) PutLe32(mdl, static_cast<uint32_t>(v));
  }
  for (int frame = 0; frame < frames; ++frame) {
    PutLe32(mdl, 0);
    // The frame's bounds span the full byte range, so they hold at every angle without being
    // computed.
    PutBytes(mdl, {0, 0, 0, 0, 255, 255, 255, 0});
    PutName(mdl, "spin" + std::to_string(frame + 1), 16);
    for (const auto& corner : corners) {
      // Each frame turns 0.3 radians further about the vertical axis; frame 0 is unturned.
      double angle = frame * 0.3;
      double x = corner[0] * std::cos(angle) - corner[1] * std::sin(angle);
      double y = corner[0] * std::sin(angle) + corner[1] * std::cos(angle);
      const double coordinates[3] = {x, y, corner[2]};
      for (int axis = 0; axis < 3; ++axis)
        mdl.push_back(static_cast<uint8_t>(std::lround((coordinates[axis] - origins[axis]) / scale)));
      mdl.push_back(0);
    }
  }
  return mdl;
}

Bytes MakeSprite(int size, int frames) {
  Bytes spr;
  PutText(spr, "IDSP");
  PutLe32(spr, 1);
  PutLe32(spr, 0);  // faces the viewer
  // Slightly under half the diagonal of the square, which is about 0.707 times its side.
  PutFloat(spr, static_cast<float>(size) * 0.7f);
  PutLe32(spr, static_cast<uint32_t>(size));
  PutLe32(spr, static_cast<uint32_t>(size));
  PutLe32(spr, static_cast<uint32_t>(frames));
  PutFloat(spr, 0.0f);
  PutLe32(spr, 0);
  for (int frame = 0; frame < frames; ++frame) {
    PutLe32(spr, 0);
    // The left edge is negative, -16 for size 32; the cast keeps its two's complement bits.
    PutLe32(spr, static_cast<uint32_t>(-size / 2));
    PutLe32(spr, static_cast<uint32_t>(size / 2));
    PutLe32(spr, static_cast<uint32_t>(size));
    PutLe32(spr, static_cast<uint32_t>(size));
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Distance from the centre as a fraction of the ball's radius, which shrinks by a pixel
        // per frame: size 32 has radius 16, then 15. The frame number must stay below size / 2, or
        // the divisor reaches zero.
        double d = std::hypot(x - size / 2.0, y - size / 2.0) / (size / 2.0 - frame);
        // The index falls from 0xF0 at the centre to 0xE1 near the rim; 255 fills everything
        // outside.
        spr.push_back(d >= 1 ? 255 : static_cast<uint8_t>(0xF0 - 15 * d));
      }
  }
  return spr;
}

Bytes MakeProgramData() {
  const std::string strings[] = {"", "worldspawn", "player", "info_player_start", "light", "door", "button",
                                 "trigger_once", "think", "touch", "use", "health", "origin", "velocity"};
  Bytes text;
  for (const std::string& s : strings) {
    PutText(text, s);
    text.push_back(0);
  }
  Bytes sections[6];
  PutPattern(sections[0], 8 * 96, 13);   // statements
  PutPattern(sections[1], 8 * 40, 5);    // global definitions
  PutPattern(sections[2], 8 * 24, 3);    // field definitions
  PutPattern(sections[3], 36 * 12, 11);  // functions
  sections[4] = text;
  PutPattern(sections[5], 4 * 64, 1);    // globals
  // These count records, except for the strings, which are counted in bytes. They must match the
  // multipliers above: 96 statements of 8 bytes fill 768 bytes, so the second section starts at 56
  // + 768 = 824.
  const uint32_t counts[6] = {96, 40, 24, 12, static_cast<uint32_t>(text.size()), 64};
  Bytes dat;
  PutLe32(dat, 6);
  PutLe32(dat, 5927);  // header checksum
  uint32_t offset = 8 + 6 * 8;
  for (int i = 0; i < 6; ++i) {
    PutLe32(dat, offset);
    PutLe32(dat, counts[i]);
    offset += static_cast<uint32_t>(sections[i].size());
  }
  for (const Bytes& section : sections) dat.insert(dat.end(), section.begin(), section.end());
  return dat;
}

Bytes MakeWad() {
  struct Lump {
    std::string name;
    int width, height;
  };
  const Lump lumps[] = {{"conchars", 32, 32}, {"disc", 24, 24}, {"pause", 64, 24}, {"sb_health", 24, 24}};
  Bytes wad;
  PutText(wad, "WAD2");
  PutLe32(wad, 4);
  // Holds the place of the directory offset at byte 8 until the pictures are written.
  PutLe32(wad, 0);
  std::vector<uint32_t> positions, sizes;
  for (const Lump& lump : lumps) {
    positions.push_back(static_cast<uint32_t>(wad.size()));
    PutLe32(wad, static_cast<uint32_t>(lump.width));
    PutLe32(wad, static_cast<uint32_t>(lump.height));
    PutPattern(wad, static_cast<size_t>(lump.width) * lump.height, 3);
    // The size includes the two dimension fields: 32 by 32 gives 8 + 1024 = 1032.
    sizes.push_back(static_cast<uint32_t>(wad.size()) - positions.back());
  }
  StoreLe32(wad, 8, static_cast<uint32_t>(wad.size()));
  // The 4 here and the count in the header must both equal the number of lumps.
  for (size_t i = 0; i < 4; ++i) {
    PutLe32(wad, positions[i]);
    // Stored size and unpacked size, equal because nothing is compressed.
    PutLe32(wad, sizes[i]);
    PutLe32(wad, sizes[i]);
    PutBytes(wad, {0x42, 0, 0, 0});  // picture, not compressed
    PutName(wad, lumps[i].name, 16);
  }
  return wad;
}

Bytes MakeRecordedDemo(int blocks) {
  Bytes dem;
  PutText(dem, "-1\n");
  for (int block = 0; block < blocks; ++block) {
    // Lengths vary from 24 to 83; block 2 gets 24 + 74 % 60 = 38. The minimum keeps length - 5
    // below from wrapping.
    size_t length = 24 + (block * 37) % 60;
    PutLe32(dem, static_cast<uint32_t>(length));
    for (float angle : {0.0f, static_cast<float>(block * 3 % 360), 0.0f}) PutFloat(dem, angle);
    dem.push_back(7);  // time update
    PutFloat(dem, 0.1f * static_cast<float>(block));
    // The 5 bytes already written are the type byte and the time; the view angles don't count
    // towards length.
    PutPattern(dem, length - 5, static_cast<uint32_t>(block) + 3);
  }
  return dem;
}

}  // namespace tools
