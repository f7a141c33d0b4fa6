// celbind-mkpcx: makes PCX fixtures for the example, the end-to-end tests
// and the benchmarks, with the project's own encoder (testing/pcx_codec.h).

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/platform_files.h"
#include "common/standard_streams.h"
#include "testing/gif_probe.h"
#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace {

using celbind::fixture::PcxImage;

constexpr const char kUsage[] =
    "usage: celbind-mkpcx OUT.pcx WIDTHxHEIGHT [--depth 8|24 | --kind BxP] [--border N]\n"
    "                     [--box X,Y,W,H] [--seed S] [--palette-seed P] [--zero]\n"
    "                     [--png KIND [--damage HOW] [--rotate-palette R]\n"
    "                      [--transparent-index T]] [--shape]\n"
    "       celbind-mkpcx --batch DIR COUNT (MINSIDE MAXSIDE | WIDTHxHEIGHT)\n"
    "                     [--border N] [--seed S]\n"
    "                     [--depth 8|24] [--palette-seed P] [--png KIND]\n"
    "       celbind-mkpcx --gif-frames FILE.gif\n"
    "\n"
    "Writes a PCX version 5 file (RLE, 8-bit with a 256-colour palette, or\n"
    "24-bit as three planes). Every pixel of the content is non-zero (in 24-bit\n"
    "every channel is), drawn from a deterministic pattern of horizontal runs\n"
    "of random length; different seeds give different bytes. Pixels outside\n"
    "the content are zero.\n"
    "\n"
    "  --depth 8|24        bits per pixel (default 8)\n"
    "  --kind BxP          B bits per pixel in each of P planes, a kind without\n"
    "                      palette trailer: 1x1, 2x1, 4x1, 1x4 (16 colours) or\n"
    "                      8x4 (R,G,B,A); every pixel of the content has a\n"
    "                      non-zero value in every plane\n"
    "  --border N          N rows/columns of zeros on every side (default 0);\n"
    "                      a border that leaves no room makes an all-zero image\n"
    "  --box X,Y,W,H       only this rectangle holds content (must lie inside the\n"
    "                      image; combined with --border, their intersection)\n"
    "  --seed S            pattern seed (default 1)\n"
    "  --palette-seed P    palette derived from P; 0 (default) is the fixed\n"
    "                      palette: entry i = (i, 255-i, i*7 mod 256)\n"
    "  --zero              every pixel zero\n"
    "  --shape             content as a sprite's: only inside the ellipse that\n"
    "                      fills the content rectangle, with about one pixel in\n"
    "                      sixteen of noise (8-bit only)\n"
    "  --png KIND          write the 8-bit image as a PNG instead: indexed1,\n"
    "                      indexed2, indexed4, indexed8, grey1, grey2, grey4,\n"
    "                      grey8 (indices folded into the depth's range, 0\n"
    "                      kept), rgb (each index its colour), rgba (index 0\n"
    "                      fully transparent), rgb16 (16 bits a channel)\n"
    "  --rotate-palette R  indexed PNG kinds: the same picture with palette\n"
    "                      entries 1 up rotated by R places (index 0 stays)\n"
    "  --transparent-index T  indexed PNG kinds: a tRNS chunk making index T\n"
    "                      (after any rotation) fully transparent, the ones\n"
    "                      before it opaque\n"
    "  --damage HOW        damage the PNG: truncated (cut inside the image\n"
    "                      data), bad-crc (wrong IDAT checksum), huge (header\n"
    "                      says 20000x20000), bad-index (PLTE cut to 2 entries\n"
    "                      under larger indices; indexed kinds), zero-width\n"
    "  --batch             write COUNT files DIR/s000000.pcx, s000001.pcx, ...\n"
    "                      (.png with --png)\n"
    "                      (DIR is created), sizes chosen deterministically from\n"
    "                      the seed, square-ish, each side in MINSIDE..MAXSIDE,\n"
    "                      or every one WIDTHxHEIGHT\n"
    "  --gif-frames        read an animated GIF back with the GIF library's\n"
    "                      decoder and print, for the tests, each frame's delay\n"
    "                      (hundredths of a second) and a digest of the picture\n"
    "                      shown after it, so that equal pictures read alike\n"
    "\n"
    "Width is 1..65534, height 1..65535, at most 67108864 pixels in all.\n"
    "Errors: a message on stderr and exit status 2.\n";

// Ends the process at once with status 2. Callers rely on it not returning: the code after a
// failed check goes on as if the value were good.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "celbind-mkpcx: %s\n(run celbind-mkpcx --help for usage)\n", message.c_str());
  std::exit(2);
}

// splitmix64: cheap, well mixed, and any seed (0 included) is fine.
struct Rng {
  // The state is all there is, so equal seeds give equal sequences. Adding, removing or reordering
  // a draw changes every value after it and with it the bytes of the generated files.
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed) {}
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform enough in [0, n) for fixtures.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>((next() >> 32) % n); }
};

// Joins two numbers into one seed. Multiplying `a` first keeps the two from being interchangeable,
// so seed 1 with file 2 does not start like seed 2 with file 1.
uint64_t mix(uint64_t a, uint64_t b) {
  Rng rng(a * 0x2545F4914F6CDD1Dull ^ b);
  rng.next();
  return rng.next();
}

// Reads a whole decimal number from min to max, both included. `*value` is written on success and
// left alone otherwise.
bool parseInt(const std::string& text, long long min, long long max, long long* value) {
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise look like a new one.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The end pointer must reach the end of the text, which refuses "12abc".
  if (errno != 0 || end != text.c_str() + text.size() || v < min || v > max) return false;
  // strtoll itself skips leading spaces and takes a plus sign; this refuses " 5" and "+5".
  if (!(text[0] >= '0' && text[0] <= '9') && text[0] != '-') return false;
  *value = v;
  return true;
}

// Takes the full unsigned 64-bit range, which parseInt() can't hold. The first character must be a
// digit because strtoull accepts "-1" and wraps it to a huge number.
uint64_t parseSeed(const std::string& option, const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') fail(option + " wants a non-negative integer, got '" + text + "'");
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size())
    fail(option + " wants a non-negative integer, got '" + text + "'");
  return v;
}

// A rectangle whose right and bottom edges lie just outside it, so its width is x1 - x0. The edges
// may cross: a border of 6 in an image 10 wide runs from 6 to 4, which counts as empty.
struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// What the command line asked for; the defaults describe a plain 8-bit PCX. In a batch the same
// object serves every file, with a new seed each time.
struct Options {
  int depth = 8;
  int kindBits = 0;  // with kindPlanes: --kind, else 0
  int kindPlanes = 0;
  int border = 0;
  bool hasBox = false;
  Rect box;
  uint64_t seed = 1;
  uint64_t paletteSeed = 0;
  bool zero = false;
  bool shape = false;
  bool png = false;
  celbind::fixture::PngKind pngKind = celbind::fixture::PngKind::kIndexed8;
  celbind::fixture::PngDamage damage = celbind::fixture::PngDamage::kNone;
  unsigned rotatePalette = 0;
  // -1 stands for no tRNS chunk, as 0 is an index one may ask for.
  int transparentIndex = -1;
};

std::array<uint8_t, 768> paletteFor(uint64_t paletteSeed) {
  if (paletteSeed == 0) return celbind::fixture::defaultPalette();
  std::array<uint8_t, 768> palette{};
  Rng rng(mix(paletteSeed, 0x70A1E77Eull));
  // Each draw fills eight bytes, lowest byte first, so 96 draws fill the palette. Shifting the
  // bits out gives the same bytes on machines of either byte order.
  for (size_t i = 0; i < palette.size(); i += 8) {
    uint64_t bits = rng.next();
    for (size_t k = 0; k < 8 && i + k < palette.size(); ++k, bits >>= 8)
      palette[i + k] = static_cast<uint8_t>(bits);
  }
  return palette;
}

// Fills `area` with non-zero content: horizontal runs of random length, and
// now and then a row repeating the one above, so RLE sees realistic data.
void drawContent(PcxImage& image, const Rect& area, uint64_t seed) {
  // A border or box that leaves no room ends here, and the image keeps its zeros.
  if (area.empty()) return;
  Rng rng(mix(seed, 0xC0A7E47ull));
  // Depths 8 and 24 use the full byte, while a kind is limited by its bits per plane: 4 bits give
  // values from 1 to 15, and 1 bit leaves just the value 1.
  const bool byteKind = image.depth == 8 || image.depth == 24;
  const size_t channels = image.depth == 8 ? 1 : image.depth == 24 ? 3 : static_cast<size_t>(image.planes);
  const uint32_t largest = byteKind ? 255 : (1u << image.bitsPerPlane) - 1;
  // The pixel buffer spends one byte on each channel, even for kinds whose planes have fewer than
  // eight bits.
  const size_t rowBytes = static_cast<size_t>(image.width) * channels;
  const size_t segment = static_cast<size_t>(area.x1 - area.x0) * channels;
  for (int y = area.y0; y < area.y1; ++y) {
    uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * rowBytes +
                   static_cast<size_t>(area.x0) * channels;
    // About one row in four repeats the row above. The first row can't, since the row above it
    // lies outside the area or even before the buffer; the test of y must come first, as it also
    // keeps that row from using up a draw.
    if (y > area.y0 && rng.below(4) == 0) {
      std::memcpy(row, row - rowBytes, segment);
      continue;
    }
    int x = area.x0;
    while (x < area.x1) {
      // One run in eight may be up to 96 pixels long, the others up to 12, so long and short runs
      // are mixed.
      int run = rng.below(8) == 0 ? 1 + static_cast<int>(rng.below(96))
                                  : 1 + static_cast<int>(rng.below(12));
      // Cuts the last run at the area's right edge, so the border stays zero.
      if (run > area.x1 - x) run = area.x1 - x;
      // One draw of 64 bits serves up to four channels, 16 bits each. The remainder plus 1 can't
      // be zero: 65535 % 255 is 0 and gives 1, and the highest remainder, 254, gives 255.
      const uint64_t bits = rng.next();
      uint8_t value[4];
      for (size_t c = 0; c < channels; ++c)
        value[c] = static_cast<uint8_t>(1 + ((bits >> (16 * c)) & 0xFFFF) % largest);
      uint8_t* p = row + static_cast<size_t>(x - area.x0) * channels;
      if (channels == 1) {
        std::memset(p, value[0], static_cast<size_t>(run));
      } else {
        for (int i = 0; i < run; ++i, p += channels) std::memcpy(p, value, channels);
      }
      x += run;
    }
  }
}

// Makes the content look like a drawn sprite rather than a full block:
// zero outside the ellipse inscribed in `area`, and inside it about one
// pixel in sixteen replaced by a random non-zero value (shading, dithering).
void shapeContent(PcxImage& image, const Rect& area, uint64_t seed) {
  // Works on content that drawContent() has already put down, and needs one byte per pixel;
  // checkPngOptions() refuses --shape for other images.
  if (area.empty()) return;
  // Uses another constant than drawContent(), so the noise does not follow the same sequence as
  // the runs.
  Rng rng(mix(seed, 0x5BA7Eull));
  const double cx = (area.x0 + area.x1) / 2.0, cy = (area.y0 + area.y1) / 2.0;
  const double rx = (area.x1 - area.x0) / 2.0, ry = (area.y1 - area.y0) / 2.0;
  for (int y = area.y0; y < area.y1; ++y) {
    uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
    // Measures from pixel centres, hence the 0.5. In a 10 by 10 area row 0 has dy = -0.9 and half
    // = 5 * sqrt(0.19), about 2.18, so pixels 3 to 6 stay and the rest of the row is cleared.
    const double dy = (y + 0.5 - cy) / ry;
    const double half = dy * dy < 1 ? rx * std::sqrt(1 - dy * dy) : 0;
    for (int x = area.x0; x < area.x1; ++x) {
      const double dx = x + 0.5 - cx;
      if (dx * dx > half * half) {
        row[x] = 0;
      } else if (rng.below(16) == 0) {
        // The new value is 1 to 255, so noise makes no holes in the shape.
        row[x] = static_cast<uint8_t>(1 + rng.below(255));
      }
    }
  }
}

// Builds the picture in a fixed order: the empty image, its palette, the runs, then the ellipse
// cut out of them. The size must have been checked before, as the pixels are allocated here.
PcxImage buildImage(int width, int height, const Options& options) {
  PcxImage image = options.kindBits != 0
                       ? celbind::fixture::makeKindImage(width, height, options.kindBits, options.kindPlanes)
                       : celbind::fixture::makeImage(width, height, options.depth);
  // Kinds and 24-bit images keep what the make function gave them; --palette-seed has no effect on
  // them.
  if (options.kindBits == 0 && options.depth == 8) image.palette = paletteFor(options.paletteSeed);
  // Comes after the palette is set, so an all-zero 8-bit image still carries the palette asked
  // for.
  if (options.zero) return image;
  // Starts from the border and narrows to the box. With a 20 by 20 image, --border 2 and --box
  // 0,0,10,10, the content covers 2 to 9 both ways.
  Rect area{options.border, options.border, width - options.border, height - options.border};
  if (options.hasBox) {
    area.x0 = std::max(area.x0, options.box.x0);
    area.y0 = std::max(area.y0, options.box.y0);
    area.x1 = std::min(area.x1, options.box.x1);
    area.y1 = std::min(area.y1, options.box.y1);
  }
  drawContent(image, area, options.seed);
  if (options.shape) shapeContent(image, area, options.seed);
  return image;
}

// The product is taken in long long, since 65534 times 65535 does not fit in a 32-bit int.
void checkSize(long long width, long long height) {
  if (width * height > celbind::fixture::kPcxMaxPixels)
    fail("image of " + std::to_string(width) + "x" + std::to_string(height) +
         " has more than 67108864 pixels");
}

// Gives the bytes of the file. For a PNG the steps depend on their order: the palette is rotated
// first, so --transparent-index counts in the rotated palette, and the damage is done last, to the
// finished description.
std::vector<uint8_t> encodeImage(const PcxImage& image, const Options& options) {
  if (!options.png) return celbind::fixture::encodePcx(image);
  celbind::fixture::PngFixture png = celbind::fixture::pngFromImage(image, options.pngKind);
  celbind::fixture::rotatePalette(png, options.rotatePalette);
  if (options.transparentIndex >= 0) {
    // Index 3 gives the entries 255, 255, 255, 0. Palette entries past the end of a tRNS chunk are
    // opaque, so none need to follow.
    png.trns.assign(static_cast<size_t>(options.transparentIndex) + 1, 255);
    png.trns.back() = 0;
  }
  return celbind::fixture::damagedPng(png, options.damage);
}

void writeImage(const std::string& path, const PcxImage& image, const Options& options) {
  const std::vector<uint8_t> bytes = encodeImage(image, options);
  // Checked before the file is opened, so a picture that can't be encoded does not touch an
  // existing file.
  if (bytes.empty()) fail("cannot encode " + path);
  // Through the tool's own file calls, which take UTF-8 names everywhere.
  celbind::FileInfo info;
  const int fd = celbind::openForWriting(path, info);
  celbind::WritePiece piece = {bytes.data(), bytes.size()};
  const bool written = fd >= 0 && celbind::writePieces(fd, &piece, 1);
  // closeFile() stands before the test of `written`, so the descriptor is closed after a failed
  // write too. A failing close counts as a failed write.
  if (fd < 0 || !celbind::closeFile(fd) || !written) fail("cannot write " + path + ": " + std::strerror(errno));
}

// Parses the options shared by both modes; positionals are collected.
void parseArgs(int argc, char** argv, int first, Options* options,
               std::vector<std::string>* positionals) {
  // Options and positionals may come in any order. Checks that need several options together wait
  // for checkPngOptions(), once all are read.
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool inlineValue = false;
    // Tests for "--" at the very start. Anything else is a positional, including words with a
    // single dash.
    if (arg.rfind("--", 0) == 0) {
      // Splits at the first '=', so "--seed=5" means the same as "--seed 5".
      const size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        inlineValue = true;
      }
    } else {
      positionals->push_back(arg);
      continue;
    }
    // Moves `i` on when the value is the next argument, so an option must call it exactly once; a
    // second call would swallow the argument after it.
    auto takeValue = [&]() -> std::string {
      if (inlineValue) return value;
      if (i + 1 >= argc) fail(arg + " wants a value");
      return argv[++i];
    };
    long long v = 0;
    if (arg == "--zero") {
      // "--zero=1" is refused here instead of having its value dropped silently.
      if (inlineValue) fail("--zero takes no value");
      options->zero = true;
    } else if (arg == "--shape") {
      if (inlineValue) fail("--shape takes no value");
      options->shape = true;
    } else if (arg == "--depth") {
      const std::string text = takeValue();
      if (!parseInt(text, 8, 24, &v) || (v != 8 && v != 24)) fail("--depth wants 8 or 24, got '" + text + "'");
      options->depth = static_cast<int>(v);
    } else if (arg == "--kind") {
      const std::string text = takeValue();
      const size_t x = text.find('x');
      long long bits = 0, planes = 0;
      // "1x4" splits into 1 bit and 4 planes. The last condition leaves 8x4 as the one kind with 8
      // bits, because the other 8-bit forms are asked for with --depth.
      if (x == std::string::npos || !parseInt(text.substr(0, x), 1, 8, &bits) ||
          !parseInt(text.substr(x + 1), 1, 4, &planes) ||
          !celbind::fixture::isKnownKind(static_cast<int>(bits), static_cast<int>(planes)) ||
          (bits == 8 && planes != 4))
        fail("--kind wants 1x1, 2x1, 4x1, 1x4 or 8x4, got '" + text + "'");
      options->kindBits = static_cast<int>(bits);
      options->kindPlanes = static_cast<int>(planes);
    } else if (arg == "--border") {
      const std::string text = takeValue();
      if (!parseInt(text, 0, 65535, &v)) fail("--border wants 0..65535, got '" + text + "'");
      options->border = static_cast<int>(v);
    } else if (arg == "--box") {
      const std::string text = takeValue();
      long long n[4];
      size_t start = 0;
      for (int k = 0; k < 4; ++k) {
        // The fourth number runs to the end of the text, so with "1,2,3,4,5" it reads "4,5" and
        // parseInt() refuses it.
        const size_t comma = k < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos ||
            !parseInt(text.substr(start, comma - start), k < 2 ? 0 : 1, 65535, &n[k]))
          fail("--box wants X,Y,W,H (X,Y >= 0, W,H >= 1), got '" + text + "'");
        start = comma + 1;
      }
      options->hasBox = true;
      // Turns a position and size into edges: 2,3,4,5 becomes x from 2 to 6 and y from 3 to 8. The
      // largest sum, 131070, fits in an int.
      options->box = Rect{static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[0] + n[2]),
                          static_cast<int>(n[1] + n[3])};
    } else if (arg == "--png") {
      const std::string text = takeValue();
      if (!celbind::fixture::parsePngKind(text, options->pngKind)) fail("--png: unknown kind '" + text + "'");
      options->png = true;
    } else if (arg == "--damage") {
      const std::string text = takeValue();
      if (!celbind::fixture::parsePngDamage(text, options->damage)) fail("--damage: unknown way '" + text + "'");
    } else if (arg == "--rotate-palette") {
      const std::string text = takeValue();
      if (!parseInt(text, 0, 254, &v)) fail("--rotate-palette wants 0..254, got '" + text + "'");
      options->rotatePalette = static_cast<unsigned>(v);
    } else if (arg == "--transparent-index") {
      const std::string text = takeValue();
      if (!parseInt(text, 0, 255, &v)) fail("--transparent-index wants 0..255, got '" + text + "'");
      options->transparentIndex = static_cast<int>(v);
    } else if (arg == "--seed") {
      options->seed = parseSeed(arg, takeValue());
    } else if (arg == "--palette-seed") {
      options->paletteSeed = parseSeed(arg, takeValue());
    } else {
      fail("unknown option " + arg);
    }
  }
}

// Refuses combinations that have no meaning. Both modes call it after parsing and before any file
// is written.
void checkPngOptions(const Options& options) {
  if (options.shape && (options.depth != 8 || options.kindBits != 0)) fail("--shape wants an 8-bit image");
  if (options.png && options.depth != 8) fail("--png is made from an 8-bit image: leave out --depth 24");
  if (!options.png && options.damage != celbind::fixture::PngDamage::kNone) fail("--damage wants --png");
  // Relies on the order of PngKind: the indexed kinds must come first, with kIndexed8 the last of
  // them. A new kind put in the wrong place would change which options are allowed.
  const bool indexedPng = options.png && options.pngKind <= celbind::fixture::PngKind::kIndexed8;
  if (options.rotatePalette != 0 && !indexedPng) fail("--rotate-palette wants an indexed --png kind");
  if (options.transparentIndex >= 0 && !indexedPng) fail("--transparent-index wants an indexed --png kind");
  if (options.damage == celbind::fixture::PngDamage::kBadIndex && options.pngKind > celbind::fixture::PngKind::kIndexed8)
    fail("--damage bad-index wants an indexed kind");
}

// Splits at the first 'x' or 'X'. In "640x480x2" the height would be "480x2", which parseInt()
// refuses.
void parseSize(const std::string& size, long long* width, long long* height) {
  const size_t x = size.find_first_of("xX");
  if (x == std::string::npos || !parseInt(size.substr(0, x), 1, 65534, width) ||
      !parseInt(size.substr(x + 1), 1, 65535, height))
    fail("size wants WIDTHxHEIGHT with WIDTH 1..65534 and HEIGHT 1..65535, got '" + size + "'");
}

// Writes one file. Everything is checked before the picture is built, so a bad option leaves no
// file behind.
int runSingle(int argc, char** argv) {
  Options options;
  std::vector<std::string> positionals;
  parseArgs(argc, argv, 1, &options, &positionals);
  if (positionals.size() != 2) fail("want OUT.pcx and WIDTHxHEIGHT");
  const std::string& path = positionals[0];
  const std::string& size = positionals[1];
  long long width = 0, height = 0;
  parseSize(size, &width, &height);
  checkSize(width, height);
  // The box's edges lie just outside it, so x1 may equal the width: 0,0,10,10 fits a 10x10 image.
  if (options.hasBox && (options.box.x1 > width || options.box.y1 > height))
    fail("--box does not fit in a " + size + " image");
  checkPngOptions(options);
  writeImage(path, buildImage(static_cast<int>(width), static_cast<int>(height), options), options);
  return 0;
}

// Writes a numbered series of files. Parsing starts at the third argument, as the second is
// "--batch" itself, and the number of positionals tells a fixed size from a range.
int runBatch(int argc, char** argv) {
  Options options;
  std::vector<std::string> positionals;
  parseArgs(argc, argv, 2, &options, &positionals);
  if (positionals.size() != 3 && positionals.size() != 4)
    fail("--batch wants DIR COUNT MINSIDE MAXSIDE or DIR COUNT WIDTHxHEIGHT");
  if (options.hasBox) fail("--box is not available with --batch");
  if (options.zero) fail("--zero is not available with --batch");
  if (options.damage != celbind::fixture::PngDamage::kNone) fail("--damage is not available with --batch");
  checkPngOptions(options);
  const std::string& dir = positionals[0];
  long long count = 0, minSide = 0, maxSide = 0, fixedWidth = 0, fixedHeight = 0;
  if (!parseInt(positionals[1], 0, 100000000, &count))
    fail("COUNT wants 0..100000000, got '" + positionals[1] + "'");
  if (positionals.size() == 3) {
    parseSize(positionals[2], &fixedWidth, &fixedHeight);
    // Makes the range one value wide, so the draws for the size in the loop still happen and their
    // results are replaced. File i thus gets the same pattern seed as in a batch with a range.
    minSide = maxSide = 1;
    checkSize(fixedWidth, fixedHeight);
  } else {
    if (!parseInt(positionals[2], 1, 65534, &minSide))
      fail("MINSIDE wants 1..65534, got '" + positionals[2] + "'");
    if (!parseInt(positionals[3], minSide, 65534, &maxSide))
      fail("MAXSIDE wants MINSIDE..65534, got '" + positionals[3] + "'");
    // Tests the largest picture the range allows, so a batch can't fail on its size halfway
    // through.
    checkSize(maxSide, maxSide);
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // An existing folder is no error; the second test catches a path that is there but is not a
  // folder.
  if (ec || !std::filesystem::is_directory(dir)) fail("cannot create directory " + dir);

  // Kept aside because the loop overwrites options.seed for each file.
  const uint64_t batchSeed = options.seed;
  const uint32_t span = static_cast<uint32_t>(maxSide - minSide + 1);
  char name[32];
  for (long long i = 0; i < count; ++i) {
    // Each file starts its own sequence from the batch seed and its number, so file 7 is the same
    // in a batch of 10 as in one of 1000.
    Rng rng(mix(batchSeed, static_cast<uint64_t>(i)));
    long long width = minSide + rng.below(span);
    // Height within about -25%..+33% of width, kept in range.
    long long height = width * (75 + rng.below(59)) / 100;
    // With sides from 50 to 100, a width of 50 at 75 percent gives 37, raised to 50, and a width
    // of 100 at 133 percent gives 133, cut to 100.
    if (height < minSide) height = minSide;
    if (height > maxSide) height = maxSide;
    if (fixedWidth > 0) {
      width = fixedWidth;
      height = fixedHeight;
    }
    // Taken after the draws for the size, so size and pattern come from different values.
    options.seed = rng.next();
    // Six digits are a minimum; the highest number, 99999999, has eight and still fits the buffer.
    std::snprintf(name, sizeof name, options.png ? "s%06lld.png" : "s%06lld.pcx", i);
    writeImage(dir + "/" + name, buildImage(static_cast<int>(width), static_cast<int>(height), options),
               options);
  }
  return 0;
}

}  // namespace

// FNV-1a over the pixels shown: equal pictures, equal digests.
uint32_t pictureDigest(const celbind::fixture::ShownPicture& picture) {
  uint32_t hash = 2166136261u;
  for (const uint32_t pixel : picture) {
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((pixel >> shift) & 0xff)) * 16777619u;
  }
  return hash;
}

int printGifFrames(const std::string& path) {
  celbind::fixture::GifAnimation gif;
  std::string error;
  if (!celbind::fixture::decodeGifFile(path, gif, &error)) fail(path + ": " + error);
  const std::vector<celbind::fixture::ShownPicture> shown = celbind::fixture::composeFrames(gif);
  int total = 0;
  std::printf("%s: %dx%d, %zu frames, loops %d\n", path.c_str(), gif.width, gif.height, gif.frames.size(), gif.loops);
  for (size_t k = 0; k < gif.frames.size(); ++k) {
    total += gif.frames[k].delay;
    std::printf("frame %zu: delay %d, shows %08x\n", k, gif.frames[k].delay, pictureDigest(shown[k]));
  }
  std::printf("a loop: %d hundredths\n", total);
  return 0;
}

int main(int argc, char** argv) {
  celbind::useBinaryStandardStreams();
  celbind::useUtf8Console();
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--batch") return runBatch(argc, argv);
  if (first == "--gif-frames") {
    if (argc != 3) fail("--gif-frames takes one GIF file");
    return printGifFrames(argv[2]);
  }
  return runSingle(argc, argv);
}
