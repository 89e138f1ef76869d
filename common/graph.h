// The graphics library: the 640 x 480, 16-colour screen of the host, drawn with filled
// bars, outlined bars, lines, pixels, text in the stroked font and packed images. The
// calls and their argument conventions are those the game and the presenter were
// written against; the current colour, fill and text settings live in GraphState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace graph {

constexpr int kMaxX = 639;
constexpr int kMaxY = 479;

// The 16 drawing colours under their standard names: what each shows with the standard
// colours in every register (a program may reprogram the registers; its roles for the
// colours are its own).
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// Fill patterns.
constexpr int kEmptyFill = 0;       // the background colour, kBlack
constexpr int kSolidFill = 1;       // the fill colour
constexpr int kLtBkSlashFill = 6;   // thin back-slash hatch in the fill colour on kBlack

// Text justification.
constexpr int kLeftText = 0, kCenterText = 1, kRightText = 2;  // horizontal
constexpr int kBottomText = 0, kTopText = 2;                    // vertical (centre is 1)

constexpr int kSmallFont = 2;  // the one stroked font we link
constexpr int kHorizDir = 0;

// putimage modes; the programs use copy only.
constexpr int kCopyPut = 0, kXorPut = 1, kOrPut = 2, kAndPut = 3, kNotPut = 4;

struct GraphState {
  int colour = kWhite;  // lines, outlines, text
  int fillPattern = kSolidFill;
  int fillColour = kWhite;
  int textFont = kSmallFont;
  int textSize = 4;          // the stroked font's size
  int horizJustify = kLeftText;
  int vertJustify = kTopText;
  bool open = false;         // between initgraph and closegraph
};
extern GraphState Graph;

// ---- set-up ----
int registerdriver();  // the linked display driver; >= 0 means accepted
int registerfont();    // the linked stroked font; >= 0 means accepted
// Opens the 640 x 480 x 16 mode with the standard colours in every register. The driver
// and the path are not consulted: everything is linked in.
void initgraph(int& driver, int& mode, const char* path);
void closegraph();  // back to the text screen with its standard colours
int graphresult();
void setactivepage(int page);
void setvisualpage(int page);
void setbkcolor(int colour);

// ---- drawing settings ----
void setcolor(int colour);
int getcolor();
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int pattern, int colour);

// ---- drawing ----
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);             // both end points drawn
void rectangle(int x1, int y1, int x2, int y2);
void bar(int x1, int y1, int x2, int y2);              // filled, corners in either order
void bar3d(int x1, int y1, int x2, int y2, int depth, int top);  // bar plus outline
void cleardevice();

// ---- text ----
void settextstyle(int font, int direction, int size);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, std::string_view text);   // Kamenický bytes
int textwidth(std::string_view text);
int textheight(std::string_view text);

// ---- packed images (the layout: common/packed_image.h) ----
unsigned imagesize(int x1, int y1, int x2, int y2);
void getimage(int x1, int y1, int x2, int y2, void* image);
void putimage(int x, int y, const void* image, int mode);
// The same for a picture from a file, imageBytes long: a header that claims more rows
// than the bytes hold is drawn cut to the rows they hold, and nothing is read past them.
void putimage(int x, int y, const void* image, int mode, size_t imageBytes);

}  // namespace graph
