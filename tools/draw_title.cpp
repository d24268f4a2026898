// SPDX-License-Identifier: MIT
// draw_title OUTPUT.pcx
// Draws the title picture: the group's name in grey block letters standing out toward the
// lower right, outlined in white, a red word below and the artist's tag in cyan. Run it by hand
// after changing the drawing; the build embeds the committed assets/title.pcx as it stands.
//
// The file is a plain 256-colour PCX (version 5, 8 bits, one plane, 320 x 200) that image
// editors open: each scan line run-length coded on its own, no run of count 0, and the
// 768-byte palette trailer with every component a multiple of 4.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 200;

// The colour registers the drawing uses. The first 16 registers stay the 16 standard colours,
// so the picture's own shades of grey sit above them.
enum Colour : std::uint8_t {
  kBlack = 0,
  kCyan = 3,
  kRed = 4,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightCyan = 11,
  kLightRed = 12,
  kWhite = 15,
  kPaleGrey = 16,    // top of the letters' faces
  kMiddleGrey = 17,  // bottom of the faces
  kDeepGrey = 18,    // undersides of the extruded letters
};

struct Rgb {
  std::uint8_t red, green, blue;  // 0..63, as the colour registers take them
};

// The 16 standard colours, then the picture's greys; every other register is black.
constexpr std::array<Rgb, 19> kPaletteHead = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},
    {42, 0, 42},  {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63},
    {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21},
    {63, 63, 63}, {52, 52, 52}, {32, 32, 32}, {13, 13, 13},
}};

// A set of pixels of the picture.
class Mask {
 public:
  bool At(int x, int y) const {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight && bits_[Index(x, y)];
  }
  void Set(int x, int y, bool on = true) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) bits_[Index(x, y)] = on;
  }
  void Rect(int x0, int y0, int x1, int y1, bool on = true) {  // half-open
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, on);
  }
  // Fills (or clears) the pixels whose centres lie inside the polygon, by the even-odd rule.
  void Polygon(std::initializer_list<std::pair<double, double>> corners, bool on = true) {
    const std::vector<std::pair<double, double>> p(corners);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        bool inside = false;
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
          const auto [xi, yi] = p[i];
          const auto [xj, yj] = p[j];
          if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
        }
        if (inside) Set(x, y, on);
      }
  }

 private:
  static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y * kWidth + x); }
  std::vector<bool> bits_ = std::vector<bool>(kWidth * kHeight);
};

// The block letters, drawn into `face` with their top left corner at (x, y). Capitals are
// kCap rows high; the small letters stand on the same base line with a lower top.
constexpr int kCap = 42, kSmallTop = 14, kStem = 8, kBar = 7;

// Cuts a corner off at 45 degrees, `size` pixels along each edge; (cx, cy) is the corner and
// (dx, dy) points into the letter.
void Chamfer(Mask& face, int cx, int cy, int dx, int dy, int size) {
  const double x = cx, y = cy;
  face.Polygon({{x, y}, {x + dx * size, y}, {x, y + dy * size}}, false);
}

int DrawZ(Mask& face, int x, int y) {
  constexpr int w = 26;
  face.Rect(x, y, x + w, y + kBar);
  face.Rect(x, y + kCap - kBar, x + w, y + kCap);
  face.Polygon({{x + w - kStem - 4.0, y + kBar - 0.0},
                {x + w + 0.0, y + kBar - 0.0},
                {x + kStem + 4.0, y + kCap - kBar + 0.0},
                {x + 0.0, y + kCap - kBar + 0.0}});
  Chamfer(face, x, y, 1, 1, 4);
  Chamfer(face, x + w, y + kCap, -1, -1, 4);
  return w;
}

int DrawSmallA(Mask& face, int x, int y) {
  constexpr int w = 23;
  const int top = y + kSmallTop, base = y + kCap;
  face.Rect(x, top, x + w, top + kBar);         // top bar
  face.Rect(x + w - kStem, top, x + w, base);   // right stem
  face.Rect(x, top + 12, x + w, top + 12 + 6);  // bowl top
  face.Rect(x, top + 12, x + kStem, base);      // bowl left
  face.Rect(x, base - 6, x + w, base);          // bowl bottom
  face.Rect(x, top + kBar, x + w - kStem, top + 12, false);
  Chamfer(face, x, top, 1, 1, 4);
  Chamfer(face, x, base, 1, -1, 4);
  Chamfer(face, x + w, top, -1, 1, 4);
  return w;
}

int DrawR(Mask& face, int x, int y) {
  constexpr int w = 26;
  const int middle = y + 18;
  face.Rect(x, y, x + kStem, y + kCap);               // stem
  face.Rect(x, y, x + w, y + kBar);                   // top
  face.Rect(x + w - kStem, y, x + w, middle + kBar);  // bowl right
  face.Rect(x, middle, x + w, middle + kBar);         // bowl bottom
  face.Polygon({{x + w - kStem - 6.0, middle + kBar + 0.0},
                {x + w - 2.0, middle + kBar + 0.0},
                {x + w + 0.0, y + kCap + 0.0},
                {x + w - kStem + 0.0, y + kCap + 0.0}});  // leg
  Chamfer(face, x + w, y, -1, 1, 6);
  Chamfer(face, x + w, middle + kBar, -1, -1, 4);
  return w;
}

int DrawD(Mask& face, int x, int y) {
  constexpr int w = 26;
  face.Rect(x, y, x + kStem, y + kCap);
  face.Rect(x, y, x + w, y + kBar);
  face.Rect(x, y + kCap - kBar, x + w, y + kCap);
  face.Rect(x + w - kStem, y, x + w, y + kCap);
  Chamfer(face, x + w, y, -1, 1, 9);
  Chamfer(face, x + w, y + kCap, -1, -1, 9);
  // Keep the inner corners of the bowl square against the cut outer ones.
  face.Polygon({{x + w - kStem - 3.0, y + kBar + 0.0},
                {x + w - kStem + 0.0, y + kBar + 0.0},
                {x + w - kStem + 0.0, y + kBar + 3.0}});
  face.Polygon({{x + w - kStem - 3.0, y + kCap - kBar + 0.0},
                {x + w - kStem + 0.0, y + kCap - kBar + 0.0},
                {x + w - kStem + 0.0, y + kCap - kBar - 3.0}});
  return w;
}

int DrawSmallO(Mask& face, int x, int y) {
  constexpr int w = 23;
  const int top = y + kSmallTop, base = y + kCap;
  face.Rect(x, top, x + w, base);
  face.Rect(x + kStem, top + kBar, x + w - kStem, base - kBar, false);
  Chamfer(face, x, top, 1, 1, 6);
  Chamfer(face, x + w, top, -1, 1, 6);
  Chamfer(face, x, base, 1, -1, 6);
  Chamfer(face, x + w, base, -1, -1, 6);
  return w;
}

int DrawN(Mask& face, int x, int y) {
  constexpr int w = 28;
  face.Rect(x, y, x + kStem, y + kCap);
  face.Rect(x + w - kStem, y, x + w, y + kCap);
  face.Polygon({{x + 0.0, y + 0.0},
                {x + kStem + 3.0, y + 0.0},
                {x + w + 0.0, y + kCap + 0.0},
                {x + w - kStem - 3.0, y + kCap + 0.0}});
  Chamfer(face, x, y, 1, 1, 3);
  Chamfer(face, x + w, y + kCap, -1, -1, 3);
  return w;
}

int DrawSmallI(Mask& face, int x, int y) {
  constexpr int w = 9;
  face.Rect(x, y + kSmallTop, x + w, y + kCap);
  face.Rect(x, y, x + w, y + kSmallTop - 5);
  Chamfer(face, x + w, y, -1, 1, 3);
  Chamfer(face, x + w, y + kSmallTop, -1, 1, 3);
  return w;
}

// A small bitmap font for the words under the letters: rows of '#' and '.'.
struct Glyph {
  char letter;
  std::array<std::string_view, 7> rows;
};

constexpr std::array<Glyph, 9> kWordFont = {{
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
}};

constexpr std::array<Glyph, 2> kTagFont = {{
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#.", "", ""}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#", "", ""}},
}};

template <std::size_t N>
const Glyph& Find(const std::array<Glyph, N>& font, char letter) {
  for (const Glyph& glyph : font)
    if (glyph.letter == letter) return glyph;
  std::fprintf(stderr, "draw_title: no glyph for %c\n", letter);
  std::exit(1);
}

// Writes `text` with each font pixel as a scale x scale block; returns the width drawn.
template <std::size_t N>
int Lettering(Mask& mask, const std::array<Glyph, N>& font, std::string_view text, int x, int y,
              int scale, int spacing) {
  const int start = x;
  for (char letter : text) {
    const Glyph& glyph = Find(font, letter);
    const int width = static_cast<int>(glyph.rows[0].size());
    for (int row = 0; row < 7; ++row)
      for (int column = 0; column < static_cast<int>(glyph.rows[row].size()); ++column)
        if (glyph.rows[row][column] == '#')
          mask.Rect(x + column * scale, y + row * scale, x + (column + 1) * scale,
                    y + (row + 1) * scale);
    x += width * scale + spacing;
  }
  return x - spacing - start;
}

template <std::size_t N>
int LetteringWidth(const std::array<Glyph, N>& font, std::string_view text, int scale,
                   int spacing) {
  int width = 0;
  for (char letter : text)
    width += static_cast<int>(Find(font, letter).rows[0].size()) * scale + spacing;
  return width - spacing;
}

using Picture = std::array<std::uint8_t, kWidth * kHeight>;

void Paint(Picture& picture, const Mask& mask, std::uint8_t colour) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (mask.At(x, y)) picture[static_cast<std::size_t>(y * kWidth + x)] = colour;
}

// Paints a flat word with its shadow one pixel down and to the right.
void PaintWithShadow(Picture& picture, const Mask& word, std::uint8_t face, std::uint8_t shadow) {
  Mask dropped;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (word.At(x - 1, y - 1)) dropped.Set(x, y);
  Paint(picture, dropped, shadow);
  Paint(picture, word, face);
}

constexpr int kLeft = 61, kTop = 39, kDepth = 4, kGap = 3;

Picture Draw() {
  Picture picture{};

  Mask face;
  int x = kLeft;
  for (auto draw : {DrawZ, DrawSmallA, DrawR, DrawD, DrawSmallO, DrawN, DrawSmallI})
    x += draw(face, x, kTop) + kGap;
  const int logoRight = x - kGap - 1 + kDepth;

  // The letters stand out toward the lower right: each face pixel is pushed back kDepth
  // pixels. A side pixel takes the shade of the face edge it grows from: undersides darker
  // than right-hand sides, as if lit from the upper left.
  for (int y = 0; y < kHeight; ++y)
    for (int px = 0; px < kWidth; ++px) {
      if (face.At(px, y)) continue;
      for (int k = 1; k <= kDepth; ++k) {
        const int sx = px - k, sy = y - k;
        if (!face.At(sx, sy)) continue;
        int openBelow = 0, openRight = 0;
        for (int d = -1; d <= 1; ++d) {
          openBelow += face.At(sx + d, sy + 1) ? 0 : 1;
          openRight += face.At(sx + 1, sy + d) ? 0 : 1;
        }
        // Slanted edges count the same both ways and take the side shade all along, so that a
        // stepped edge does not turn into a chequer of the two shades.
        picture[static_cast<std::size_t>(y * kWidth + px)] =
            openBelow > openRight ? kDeepGrey : kDarkGrey;
        break;
      }
    }

  // Faces: pale at the top, shading to the middle grey at the base line, outlined in white.
  for (int y = 0; y < kHeight; ++y)
    for (int px = 0; px < kWidth; ++px) {
      if (!face.At(px, y)) continue;
      const bool edge =
          !face.At(px - 1, y) || !face.At(px + 1, y) || !face.At(px, y - 1) || !face.At(px, y + 1);
      const int height = y - kTop;
      const Colour shade =
          height < kCap * 2 / 5 ? kPaleGrey : (height < kCap * 3 / 4 ? kLightGrey : kMiddleGrey);
      picture[static_cast<std::size_t>(y * kWidth + px)] = edge ? kWhite : shade;
    }

  // The word below, centred under the letters.
  constexpr std::string_view kWord = "APPLICATIONS";
  constexpr int kWordScale = 2, kWordSpacing = 2, kWordTop = 94;
  Mask word;
  const int wordWidth = LetteringWidth(kWordFont, kWord, kWordScale, kWordSpacing);
  Lettering(word, kWordFont, kWord, (kLeft + logoRight + 1 - wordWidth) / 2, kWordTop, kWordScale,
            kWordSpacing);
  PaintWithShadow(picture, word, kLightRed, kRed);

  // The artist's tag at the lower right, its shadow on the last column and row of the drawing.
  constexpr std::string_view kTag = "VX";
  constexpr int kTagScale = 2, kTagSpacing = 2, kTagBottom = 117;
  Mask tag;
  const int tagWidth = LetteringWidth(kTagFont, kTag, kTagScale, kTagSpacing);
  Lettering(tag, kTagFont, kTag, logoRight - tagWidth, kTagBottom - 5 * kTagScale, kTagScale,
            kTagSpacing);
  PaintWithShadow(picture, tag, kLightCyan, kCyan);
  return picture;
}

// One scan line, coded on its own: runs of up to 63 equal pixels, a lone pixel below 192 as
// itself.
void EncodeLine(std::vector<std::uint8_t>& out, const std::uint8_t* line) {
  for (int x = 0; x < kWidth;) {
    const std::uint8_t value = line[x];
    int run = 1;
    while (x + run < kWidth && run < 63 && line[x + run] == value) ++run;
    if (run > 1 || value >= 192) out.push_back(static_cast<std::uint8_t>(192 | run));
    out.push_back(value);
    x += run;
  }
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::vector<std::uint8_t> EncodePcx(const Picture& picture) {
  std::vector<std::uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version: a 256-colour palette trailer follows the pixels
  out[2] = 1;   // run-length coded
  out[3] = 8;   // bits per pixel
  Put16(out, 8, kWidth - 1);
  Put16(out, 10, kHeight - 1);
  Put16(out, 12, kWidth);
  Put16(out, 14, kHeight);
  for (std::size_t i = 0; i < 16; ++i) {
    out[16 + 3 * i] = static_cast<std::uint8_t>(kPaletteHead[i].red * 4);
    out[17 + 3 * i] = static_cast<std::uint8_t>(kPaletteHead[i].green * 4);
    out[18 + 3 * i] = static_cast<std::uint8_t>(kPaletteHead[i].blue * 4);
  }
  out[65] = 1;  // planes
  Put16(out, 66, kWidth);
  Put16(out, 68, 1);  // palette info: colour
  Put16(out, 70, kWidth);
  Put16(out, 72, kHeight);
  for (int y = 0; y < kHeight; ++y) EncodeLine(out, picture.data() + y * kWidth);
  out.push_back(12);
  for (std::size_t reg = 0; reg < 256; ++reg) {
    const Rgb colour = reg < kPaletteHead.size() ? kPaletteHead[reg] : Rgb{0, 0, 0};
    for (std::uint8_t component : {colour.red, colour.green, colour.blue})
      out.push_back(static_cast<std::uint8_t>(component * 4));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_title OUTPUT.pcx\n");
    return 2;
  }
  const Picture picture = Draw();
  std::set<int> colours;
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t colour = picture[static_cast<std::size_t>(y * kWidth + x)];
      colours.insert(colour);
      if (colour == kBlack) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  const std::vector<std::uint8_t> file = EncodePcx(picture);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "draw_title: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu bytes, %zu colours, drawn in columns %d..%d, rows %d..%d\n", argv[1],
              file.size(), colours.size(), left, right, top, bottom);
  return 0;
}
