// Writes the palette "sample.plt" into the palette folder named by the
// argument: 256 records of blue, green, red and alpha as little-endian
// signed 32-bit numbers, swatch 0 first (32 swatches a row, the top row
// first). The top row runs from black to white; each row below runs once
// round the hue circle, from pale tints through the pure colours to dark
// and muted shades.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
constexpr int kColumns = 32;
constexpr int kRows = 8;

struct Rgb {
  int red, green, blue;
};

// Hue in turns (0 to 1), saturation and value 0 to 1.
Rgb fromHsv(double hue, double saturation, double value) {
  const double h = std::fmod(hue, 1.0) * 6.0;
  const int sector = int(h);
  const double f = h - sector;
  const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
  }
  return {int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255))};
}

void put(std::FILE* file, int value) {
  const uint32_t bits = uint32_t(value);
  const unsigned char bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
  std::fwrite(bytes, 1, 4, file);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: samplepalette <palette folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  mkdir(folder.c_str(), 0777);
  const std::string path = folder + "/sample.plt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::perror(path.c_str());
    return 1;
  }
  // Saturation and value of the hue rows, top first.
  const double shades[kRows - 1][2] = {{0.25, 1.0}, {0.5, 1.0}, {1.0, 1.0}, {1.0, 0.8},
                                       {1.0, 0.6}, {1.0, 0.4}, {0.45, 0.6}};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Rgb c;
      if (row == 0) {
        const int grey = int(std::lround(255.0 * column / (kColumns - 1)));
        c = {grey, grey, grey};
      } else {
        c = fromHsv(double(column) / kColumns, shades[row - 1][0], shades[row - 1][1]);
      }
      put(file, c.blue);
      put(file, c.green);
      put(file, c.red);
      put(file, 255);
    }
  }
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !written) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
