// The map for people: the 10 x 10 grid with each place's name, a thumbnail of its picture,
// its exits as arrows (one-way ones in red), the items lying there at the start, the start
// place and the deadly places; a legend below. Written as a PNG with libpng.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "common/font.h"
#include "common/packed_image.h"
#include "engine/world/constants.h"
#include "engine/world/formats.h"
#include "kit/cli/commands.h"
#include "kit/source/files.h"
#include "kit/analysis/game.h"
#include "kit/source/pictures.h"
#include "platform/codepage.h"

namespace kit {
namespace {

// Draws the start state of a game's map into an RGB canvas in memory and writes it as a PNG.
// MapCommand loads the game, fills a WorldState from its map file and goes through the grid cell
// by cell, laying background, thumbnail, texts, marks and exit arrows over one another in that
// order. The legend comes last, then RgbPng encodes the pixels. Everything is drawn through
// Canvas, whose Dot does the clipping.
constexpr int kCell = 140, kCellH = 120, kMargin = 20, kLegend = 60;
// 40 + 1400 gives a width of 1440 pixels, 40 + 1200 + 60 a height of 1300.
constexpr int kWidth = kMargin * 2 + kCell * 10, kHeight = kMargin * 2 + kCellH * 10 + kLegend;

// Pixels lie row by row, three bytes each, and start out white. pen is the colour for Segment,
// whose arguments carry none.
struct Canvas {
  std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t(kWidth) * kHeight * 3, 255);
  Rgb8 pen{0, 0, 0};
  void Dot(int x, int y, Rgb8 c) {
    // Points outside are dropped here, so the other drawing methods need no bounds checks of their
    // own.
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  void Fill(int x1, int y1, int x2, int y2, Rgb8 c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Dot(x, y, c);
  }
  void Line(int x1, int y1, int x2, int y2, Rgb8 c) {
    // Steps along the longer axis, both ends included: from (0,0) to (4,2) n is 4 and y runs 0, 0,
    // 1, 1, 2. When both ends are the same point n is 0, and the test below avoids dividing by it.
    const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= n; ++i) Dot(x1 + (n ? (x2 - x1) * i / n : 0), y1 + (n ? (y2 - y1) * i / n : 0), c);
  }
  void Frame(int x1, int y1, int x2, int y2, Rgb8 c, int width) {
    // Each further ring lies one pixel inside the last, so a thicker frame keeps its outer size.
    for (int w = 0; w < width; ++w) {
      Line(x1 + w, y1 + w, x2 - w, y1 + w, c);
      Line(x1 + w, y2 - w, x2 - w, y2 - w, c);
      Line(x1 + w, y1 + w, x1 + w, y2 - w, c);
      Line(x2 - w, y1 + w, x2 - w, y2 - w, c);
    }
  }
  static void Segment(void* context, int x1, int y1, int x2, int y2) {
    auto* c = static_cast<Canvas*>(context);
    c->Line(x1, y1, x2, y2, c->pen);
  }
  // Kamenický text, cut to a width.
  void Text(std::string text, int x, int y, int size, Rgb8 c, int width) {
    while (!text.empty() && graph::font::TextWidth(text, size) > width) text.pop_back();
    // Must be set before DrawText, which draws the letters by calling Segment.
    pen = c;
    graph::font::DrawText(text, x, y, size, Segment, this);
  }
};

const Rgb8 kBlack{0, 0, 0}, kGrey{200, 200, 200}, kRed{210, 30, 30}, kGreen{30, 150, 50}, kGold{240, 190, 0},
    kBlue{40, 60, 200}, kField{235, 240, 250};

// The canvas as an 8-bit RGB PNG file's bytes.
std::string RgbPng(const std::vector<uint8_t>& rgb, const std::string& shown) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  std::string bytes;
  // The first call has no buffer and only reports the size needed; the second writes into bytes,
  // which is then cut to the size actually used.
  bool encoded = png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), kWidth * 3, nullptr);
  if (encoded) {
    bytes.resize(size);
    encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), kWidth * 3, nullptr);
    bytes.resize(size);
  }
  // Comes before Fail, which throws and would skip it.
  png_image_free(&image);
  if (!encoded) Fail({shown}, "cannot encode the PNG picture");
  return bytes;
}

}  // namespace

int MapCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (args.size() != 2) return Usage(err, "map takes DISK or SRC and OUT.png");
  const LoadedGame game = LoadGame(args[0]);
  const FileSet& files = game.built.files;
  auto tables = GameTables(files);
  world::WorldState w;
  if (!StartMap(files, w)) Fail({JoinPath(args[0], world::kMapFile)}, "missing or shorter than 1100 bytes: there is no map to draw");
  Canvas c;
  const auto palette = PaletteColours(Palette::Play);
  // Directions 0 to 3 are up, right, down and left, with y growing downwards; direction d belongs
  // to bit 1 << d of a place's exits.
  static const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
  for (int x = 1; x <= 10; ++x) {
    for (int y = 1; y <= 10; ++y) {
      const int i = world::MapIndex(x, y);
      // Places count from 1: (3, 2) starts at left 20 + 2 * 140 = 300 and top 20 + 120 = 140.
      const int left = kMargin + (x - 1) * kCell, top = kMargin + (y - 1) * kCellH;
      const auto& cell = w.Map[size_t(i)];
      const std::string& name = tables->PlaceNames[size_t(i)];
      const bool used = !name.empty() || (cell.exits & 15) || std::any_of(cell.slots.begin(), cell.slots.end(), [](uint8_t s) { return s; });
      c.Fill(left + 6, top + 6, left + kCell - 7, top + kCellH - 7, used ? kField : Rgb8{248, 248, 248});
      c.Frame(left + 6, top + 6, left + kCell - 7, top + kCellH - 7, kGrey, 1);
      if (!used) continue;
      // The thumbnail: every second pixel of the location picture.
      const std::string* picture = files.Find(world::LocationPictureFile(tables->PictureNumbers[size_t(i)]));
      // UnpackImage is told the full picture size, so a shorter file must not reach it; the place
      // is then drawn without a thumbnail.
      if (picture && picture->size() >= world::kLocationPictureSize) {
        graph::PictureSize size;
        const auto pixels = graph::UnpackImage(reinterpret_cast<const uint8_t*>(picture->data()), world::kLocationPictureSize, size);
        // At most 98 x 48 dots, taken from the top left 196 x 96 pixels of the picture. The mask
        // keeps the index within 16 colours.
        for (int py = 0; py + 1 < size.height && py / 2 < 48; py += 2)
          for (int px = 0; px + 1 < size.width && px / 2 < 98; px += 2)
            c.Dot(left + 21 + px / 2, top + 38 + py / 2, palette[pixels[size_t(py) * size.width + px] & 15]);
      }
      c.Text(name, left + 10, top + 8, 4, kBlack, kCell - 20);
      std::string items;
      // Slots number the items from 1, with 0 for an empty slot, while ItemNames counts from 0.
      // Numbers past the table and items without a name are skipped.
      for (uint8_t s : cell.slots)
        if (s && s <= world::kItemCount && tables->ItemNames[s - 1])
          items += (items.empty() ? "" : ", ") + *tables->ItemNames[s - 1];
      c.Text(items, left + 10, top + 88, 3, kBlue, kCell - 20);
      // Gold is 4 wide and the red drawn after it 3, so a place that is both would keep one gold
      // ring inside the red.
      if (world::Place{uint8_t(x), uint8_t(y)} == game::kStartPlace) c.Frame(left + 6, top + 6, left + kCell - 7, top + kCellH - 7, kGold, 4);
      for (const auto& d : game::kDeadlyPlaces)
        if (d.place == world::Place{uint8_t(x), uint8_t(y)}) {
          c.Frame(left + 6, top + 6, left + kCell - 7, top + kCellH - 7, kRed, 3);
          c.Line(left + kCell - 30, top + 10, left + kCell - 12, top + 28, kRed);
          c.Line(left + kCell - 12, top + 10, left + kCell - 30, top + 28, kRed);
        }
      // Exits: an arrow across the edge; red when the way back is closed.
      for (int d = 0; d < 4; ++d) {
        if (!(cell.exits & (1 << d))) continue;
        const int nx = x + dx[d], ny = y + dy[d];
        // The range test comes first, so that MapIndex is not asked for a place off the grid; an
        // exit leading there counts as one-way. (d + 2) % 4 is the opposite direction: right 1
        // looks for left 3.
        const bool back = nx >= 1 && nx <= 10 && ny >= 1 && ny <= 10 &&
                          (w.Map[size_t(world::MapIndex(nx, ny))].exits & (1 << ((d + 2) % 4)));
        const Rgb8 colour = back ? kGreen : kRed;
        // An arrow to the right starts at left + 126, 14 pixels inside the cell, and ends 22
        // further on, 8 past its border. Two-way arrows are moved 8 pixels aside, the same way in
        // both cells, so the pair shares one line.
        const int cx = left + kCell / 2 + (d == 1 ? kCell / 2 - 14 : d == 3 ? -kCell / 2 + 14 : (back ? -8 : 0));
        const int cy = top + kCellH / 2 + (d == 2 ? kCellH / 2 - 14 : d == 0 ? -kCellH / 2 + 14 : (back ? -8 : 0));
        const int tx = cx + dx[d] * 22, ty = cy + dy[d] * 22;
        // Three strokes side by side make the shaft 3 pixels thick; the offset t goes across the
        // direction of the arrow.
        for (int t = -1; t <= 1; ++t) c.Line(cx + (dy[d] ? t : 0), cy + (dx[d] ? t : 0), tx + (dy[d] ? t : 0), ty + (dx[d] ? t : 0), colour);
        // The head is two strokes from the tip, 7 back and 6 to either side: for an arrow to the
        // right they end at (tx - 7, ty + 6) and (tx - 7, ty - 6).
        c.Line(tx, ty, tx - dx[d] * 7 + dy[d] * 6, ty - dy[d] * 7 + dx[d] * 6, colour);
        c.Line(tx, ty, tx - dx[d] * 7 - dy[d] * 6, ty - dy[d] * 7 - dx[d] * 6, colour);
      }
    }
  }
  // 20 + 1200 + 14 = 1234, so the samples, 20 high, fit in the strip kept below the grid. They
  // repeat the colours used above and must change with them.
  const int ly = kMargin + kCellH * 10 + 14;
  c.Frame(kMargin, ly, kMargin + 30, ly + 20, kGold, 4);
  c.Text("start", kMargin + 40, ly, 4, kBlack, 200);
  c.Frame(kMargin + 200, ly, kMargin + 230, ly + 20, kRed, 3);
  c.Text("deadly place", kMargin + 240, ly, 4, kBlack, 200);
  c.Fill(kMargin + 420, ly + 9, kMargin + 450, ly + 11, kGreen);
  c.Text("exit with a way back", kMargin + 460, ly, 4, kBlack, 250);
  c.Fill(kMargin + 720, ly + 9, kMargin + 750, ly + 11, kRed);
  c.Text("one-way exit", kMargin + 760, ly, 4, kBlack, 200);
  c.Text(platform::Utf8ToKamenicky("items at the start"), kMargin + 960, ly, 3, kBlue, 300);
  // Written beside OUT.png and renamed over it: never through a link planted at its name.
  WriteFileAtomically(args[1], RgbPng(c.rgb, args[1]));
  std::fprintf(out, "drew the map of %s into %s\n", args[0].c_str(), args[1].c_str());
  return kExitOk;
}

}  // namespace kit
