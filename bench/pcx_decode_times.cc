// celbind-pcx-decode-times ARCHIVE [ROUNDS]: decodes every sprite the
// contact sheet draws, as the sheet decodes it (the graphic file restored,
// checked, then decoded by the image library), best of ROUNDS rounds
// (default 5), and prints the pixels and the nanoseconds a pixel of
// processor time: the C++ side of bench/viewer_bench.sh.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "archive/archive_reader.h"
#include "pictures/sheet_sprites.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: celbind-pcx-decode-times ARCHIVE [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  celbind::ArchiveContents archive;
  std::string error;
  if (!celbind::readArchiveFile(argv[1], &archive, &error)) {
    std::fprintf(stderr, "celbind-pcx-decode-times: %s\n", error.c_str());
    return 2;
  }
  const celbind::SheetSprites sprites(archive);
  double best = 1e300;
  long long pixels = 0;
  for (int round = 0; round < rounds; ++round) {
    pixels = 0;
    const std::clock_t start = std::clock();
    for (const celbind::SheetSprite& sprite : sprites.sprites()) {
      celbind::SpritePicture picture;
      if (sprite.linkTarget >= 0 || !sprites.decode(sprite, picture)) continue;
      pixels += int64_t{picture.image.width} * picture.image.height;
    }
    best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  }
  std::printf("%lld pixels, %.2f ns a pixel\n", pixels, pixels > 0 ? best * 1e9 / static_cast<double>(pixels) : 0.0);
  return 0;
}
