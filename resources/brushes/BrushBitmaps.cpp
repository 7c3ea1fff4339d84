// Draws the shipped bitmap brushes and texture maps: 8-bit palette BMP files
// with a grey ramp, each grey level the coverage (255 paints fully).
//
//   brushbitmaps <program directory>
// writes Brush/brush1.bmp .. brush32.bmp and Texture/canvas.bmp, paper.bmp.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One byte a pixel without padding: pixel (x, y) is at y * width + x. The bottom row comes first,
// as in a BMP of positive height, so writeBmp copies the rows in order.
struct Image {
  int width;
  int height;
  std::vector<uint8_t> pixels;  // rows from the bottom
};

// Low byte first, as BMP wants it, whatever the byte order of the machine.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

bool writeBmp(const std::string& path, const Image& image) {
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives 8, a width of 24 stays 24.
  const uint32_t stride = (uint32_t(image.width) + 3) & ~3u;
  // The file header, the info header and 256 palette entries of 4 bytes: 1078.
  const uint32_t pixelOffset = 14 + 40 + 256 * 4;
  const uint32_t imageSize = stride * uint32_t(image.height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, pixelOffset + imageSize);
  put32(out, 0);
  put32(out, pixelOffset);
  put32(out, 40);
  put32(out, uint32_t(image.width));
  put32(out, uint32_t(image.height));
  put16(out, 1);
  put16(out, 8);
  put32(out, 0);  // uncompressed
  put32(out, imageSize);
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, 256);
  put32(out, 0);
  // Written low byte first, each entry is blue, green, red and a zero, so index i shows as grey i.
  for (uint32_t i = 0; i < 256; ++i) put32(out, i << 16 | i << 8 | i);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) out.push_back(image.pixels[size_t(y) * size_t(image.width) + size_t(x)]);
    for (uint32_t pad = uint32_t(image.width); pad < stride; ++pad) out.push_back(0);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose stands first so that the file is closed even after a short write; its own failure, such
  // as a last flush that does not fit on the disk, counts as well.
  return std::fclose(file) == 0 && written;
}

// A small deterministic generator, so that every build draws the same files.
struct Random {
  uint32_t state;
  double next() {
    // The product wraps at 32 bits. The upper 24 bits become the result, from 0 to just below 1;
    // the low bits of such a generator repeat too soon to be of use. Each call moves the state on,
    // so adding or dropping a call changes everything drawn after it.
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 24);
  }
};

// Coverage 0 .. 1 at (u, v), each from -1 to 1 across the image, v upwards.
using Shape = std::function<double(double u, double v)>;

// Averages 4 x 4 samples a pixel.
Image draw(int width, int height, const Shape& shape) {
  Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double sum = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // Samples sit in the middle of their quarter pixels: in an image 5 wide the first is at
          // 0.125 / 5 * 2 - 1 = -0.95.
          const double u = ((x + (sx + 0.5) / 4) / width) * 2 - 1;
          const double v = ((y + (sy + 0.5) / 4) / height) * 2 - 1;
          sum += std::clamp(shape(u, v), 0.0, 1.0);
        }
      // sum runs from 0 to 16. A pixel half covered has 8, which is 127.5 and rounds to 128.
      image.pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(std::lround(sum / 16 * 255));
    }
  return image;
}

double inside(bool b) { return b ? 1.0 : 0.0; }
double radius(double u, double v) { return std::sqrt(u * u + v * v); }

// A regular star or polygon: `points` tips, inner radius `inner` (1 gives a
// polygon's corners on the unit circle).
double star(double u, double v, int points, double inner, double rotation = kPi / 2) {
  const double r = radius(u, v);
  double a = std::atan2(v, u) - rotation;
  const double sector = 2 * kPi / points;
  // The inner fmod can be negative, hence the added sector and the second one. The direction
  // `rotation` ends up at -sector/2, midway between two tips: five points with the default 90
  // degrees have tips at 54, 126, 198, 270 and 342 degrees.
  a = std::fmod(std::fmod(a, sector) + sector, sector) - sector / 2;  // -sector/2 .. sector/2
  const double t = std::abs(a) / (sector / 2);                          // 0 at a tip, 1 between tips
  // The edge runs linearly with the angle, from 0.95 at a tip to 0.95 * inner between tips; with
  // inner 0.45 that is about 0.43.
  const double edge = 0.95 * (1 - t) + 0.95 * inner * t;
  return inside(r <= edge);
}

// Round dots at random places inside the unit disc.
Shape splatter(uint32_t seed, int count, double minSize, double maxSize) {
  struct Dot {
    double u, v, r;
  };
  std::vector<Dot> dots;
  Random random{seed};
  // Dots that would cross the rim are thrown away and drawn again, so the loop ends only if
  // minSize leaves room within 0.98. Dots may overlap.
  while (int(dots.size()) < count) {
    const double u = random.next() * 2 - 1, v = random.next() * 2 - 1;
    const double r = minSize + random.next() * (maxSize - minSize);
    if (radius(u, v) + r <= 0.98) dots.push_back({u, v, r});
  }
  // The dots are captured by value because the shape is called after this function has returned.
  return [dots](double u, double v) {
    for (const Dot& d : dots)
      if (radius(u - d.u, v - d.v) <= d.r) return 1.0;
    return 0.0;
  };
}

// Random grain inside a disc whose density falls towards the rim.
Image grainDisc(int size, uint32_t seed, double density) {
  Image image = draw(size, size, [](double u, double v) { return inside(radius(u, v) <= 0.95); });
  Random random{seed};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t& p = image.pixels[size_t(y) * size_t(size) + size_t(x)];
      const double u = (x + 0.5) / size * 2 - 1, v = (y + 0.5) / size * 2 - 1;
      // With density 0.8 a pixel at the centre is kept with a chance of 0.8, one at radius 0.95
      // with 0.34.
      const double keep = density * (1 - 0.6 * radius(u, v));
      // A kept pixel gets 0.6 to 1.0 of its coverage and uses a second random number; a dropped
      // one becomes 0. Pixels outside the disc draw numbers too, but stay 0.
      p = uint8_t(p * (random.next() < keep ? 0.6 + 0.4 * random.next() : 0.0));
    }
  return image;
}

std::vector<Image> brushes() {
  std::vector<Image> set;
  // The place in the set decides the file number in main, so inserting or moving a shape renames
  // those after it.
  auto add = [&](int w, int h, const Shape& shape) { set.push_back(draw(w, h, shape)); };
  // 1 to 8: small plain shapes.
  add(5, 5, [](double u, double v) { return inside(std::abs(u) <= 0.8 && std::abs(v) <= 0.8); });
  add(9, 9, [](double u, double v) { return inside(std::abs(u) <= 0.9 && std::abs(v) <= 0.9); });
  add(11, 11, [](double u, double v) { return inside(std::abs(u) + std::abs(v) <= 0.95); });
  add(15, 15, [](double u, double v) { return inside(radius(u, v) <= 0.95 && radius(u, v) >= 0.6); });
  add(17, 17, [](double u, double v) { return star(u, v, 5, 0.45); });
  // A plus sign: the smaller distance keeps to the two bars, the larger one limits their length.
  add(13, 13, [](double u, double v) { return inside(std::min(std::abs(u), std::abs(v)) <= 0.25 && std::max(std::abs(u), std::abs(v)) <= 0.95); });
  // A triangle with its tip at v = 0.85 and a half width of about 0.9 at its base.
  add(16, 16, [](double u, double v) { return inside(v >= -0.85 && std::abs(u) <= (0.85 - v) / 1.8 * 0.95); });
  // cos(30 degrees) is where the middle of a hexagon's side lies, so this star becomes a hexagon.
  add(19, 19, [](double u, double v) { return star(u, v, 6, std::cos(kPi / 6), 0); });
  // 9 to 13: strokes and bars for lettering.
  add(24, 12, [](double u, double v) { return inside(u * u + v * v <= 0.9); });
  add(20, 20, [](double u, double v) { return inside(std::abs(u - v) <= 0.2 && std::abs(u + v) <= 1.7); });
  add(20, 20, [](double u, double v) { return inside(std::abs(u + v) <= 0.2 && std::abs(u - v) <= 1.7); });
  add(24, 6, [](double u, double v) { return inside(std::abs(u) <= 0.95 && std::abs(v) <= 0.7); });
  add(6, 24, [](double u, double v) { return inside(std::abs(u) <= 0.7 && std::abs(v) <= 0.95); });
  // 14 to 18: textured tips.
  add(32, 32, splatter(14, 18, 0.05, 0.18));
  // The random tips take their own brush number as the seed.
  add(28, 28, splatter(15, 40, 0.03, 0.06));
  set.push_back(grainDisc(24, 16, 0.8));
  add(30, 30, [](double u, double v) {
    // The sine repeats its absolute value 11 times across the width, giving the bristles; the
    // inner sine makes them waver with the height.
    const double strand = std::abs(std::sin((u + 0.03 * std::sin(v * 7)) * 5.5 * kPi));
    return inside(radius(u, v) <= 0.95) * inside(strand > 0.45);
  });
  add(32, 32, [](double u, double v) { return inside(radius(u, v) <= 0.95) * inside(std::fmod(std::abs(u + v) * 4, 1.0) < 0.45); });
  // 19 to 24: figures and soft tips.
  add(40, 40, [](double u, double v) { return star(u, v, 6, 0.5); });
  add(32, 32, [](double u, double v) {
    const double x = u * 1.15, y = v * 1.15 + 0.15;
    const double a = x * x + y * y - 0.55;
    // The implicit curve of a heart; 0.55 sets its size and the 0.15 above moves it down.
    return inside(a * a * a - x * x * y * y * y <= 0);
  });
  add(36, 36, [](double u, double v) {
    const double x = (u + v) / std::sqrt(2.0), y = (v - u) / std::sqrt(2.0);  // along the diagonal
    // An ellipse with half axes of about 0.92 and 0.35, and a midrib at half coverage: a leaf.
    return inside(x * x / 0.85 + y * y / 0.12 <= 1) * (std::abs(y) < 0.03 ? 0.5 : 1.0);
  });
  // A crescent: the disc without a smaller circle set to the right and down.
  add(30, 30, [](double u, double v) { return inside(radius(u, v) <= 0.95 && radius(u - 0.35, v + 0.15) > 0.7); });
  add(26, 26, [](double u, double v) { return 1 - std::max(std::abs(u), std::abs(v)); });
  add(48, 48, [](double u, double v) { return std::exp(-4 * (u * u + v * v)) * inside(radius(u, v) <= 1); });
  // 25 to 32: large tips.
  add(44, 44, [](double u, double v) { const double r = radius(u, v); return inside((r <= 0.95 && r >= 0.8) || (r <= 0.55 && r >= 0.4)); });
  add(36, 36, [](double u, double v) {
    // Adding 1 keeps the argument of fmod from going negative. The cells are 0.4 wide, so there
    // are 5 x 5 dots, each at the middle of its cell.
    const double fu = std::fmod(u + 1, 0.4) - 0.2, fv = std::fmod(v + 1, 0.4) - 0.2;
    return inside(radius(fu, fv) <= 0.11);
  });
  add(48, 48, [](double u, double v) {
    const double r = radius(u, v), a = std::atan2(v, u);
    // A spiral that makes two turns out to radius 1. The 8 * kPi keeps the value positive for any
    // angle; 2.2 of each 6.28 is painted.
    const double turn = std::fmod(r * 4 * kPi - a + 8 * kPi, 2 * kPi);
    return inside(r <= 0.95 && turn < 2.2);
  });
  add(56, 56, [](double u, double v) {
    double best = 0;
    for (int arm = 0; arm < 6; ++arm) {
      // Turns the point so that each of the six arms in its turn lies along the positive x axis.
      const double a = arm * kPi / 3, x = u * std::cos(a) + v * std::sin(a), y = -u * std::sin(a) + v * std::cos(a);
      const bool spine = x >= 0 && x <= 0.95 && std::abs(y) <= 0.05;
      // The twigs leave the spine at x = 0.55 and run outwards; the absolute value of y gives one
      // on either side.
      const double bx = x - 0.55, twig = std::abs(std::abs(y) - std::abs(bx) * 0.9);
      const bool branch = bx >= 0 && bx <= 0.3 && twig <= 0.05;
      best = std::max(best, inside(spine || branch));
    }
    return best;
  });
  set.push_back(grainDisc(64, 29, 0.55));
  add(40, 40, [](double u, double v) {
    // The added 2 keeps u - v from going negative, where abs would mirror the stripes. Times 3 it
    // is a whole 6, so it shifts nothing.
    const bool a = std::fmod(std::abs(u + v) * 3, 1.0) < 0.3, b = std::fmod(std::abs(u - v + 2) * 3, 1.0) < 0.3;
    return inside(radius(u, v) <= 0.95 && (a || b));
  });
  add(64, 64, [](double u, double v) { return star(u, v, 8, 0.4); });
  add(64, 64, splatter(32, 30, 0.04, 0.2));
  return set;
}

// A woven canvas and a grained paper, tiled across the picture by the dabs.
Image canvasMap() {
  Image image{64, 64, std::vector<uint8_t>(64 * 64)};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Squares of 8 pixels alternate between the two thread directions. There are 8 in a row, an
      // even number, so the pattern continues across the edges of the tile.
      const bool warp = ((x / 8) + (y / 8)) % 2 == 0;
      // The sine rounds each thread: the levels run from 127 at its sides to 251 near its middle.
      const double thread = warp ? std::sin((x % 8 + 0.5) / 8 * kPi) : std::sin((y % 8 + 0.5) / 8 * kPi);
      image.pixels[size_t(y) * 64 + size_t(x)] = uint8_t(96 + 159 * thread);
    }
  return image;
}

Image paperMap() {
  Image image{128, 128, std::vector<uint8_t>(128 * 128)};
  Random random{6665};
  for (uint8_t& p : image.pixels) p = uint8_t(150 + 105 * random.next());
  // A soft blur so that the grain has a size of a few pixels; wraps around
  // so the map tiles without seams.
  Image soft = image;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      int sum = 0;
      // The added 128 keeps the index positive: x = 0 with dx = -1 reads column 127. Reading from
      // image and writing to soft keeps blurred values out of later sums.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += image.pixels[size_t((y + dy + 128) % 128) * 128 + size_t((x + dx + 128) % 128)];
      soft.pixels[size_t(y) * 128 + size_t(x)] = uint8_t(sum / 9);
    }
  return soft;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: brushbitmaps <program directory>\n");
    return 2;
  }
  const std::string root = argv[1];
  // The result is not looked at: the directory may exist already, and if it cannot be made,
  // writeBmp fails below.
  mkdir((root + "/Brush").c_str(), 0755);
  mkdir((root + "/Texture").c_str(), 0755);
  const std::vector<Image> set = brushes();
  if (set.size() != 32) {
    std::fprintf(stderr, "brushbitmaps: %zu brushes instead of 32\n", set.size());
    return 1;
  }
  // Below, writeBmp stands to the left of && so that the remaining files are still written after
  // one has failed.
  bool ok = true;
  for (size_t n = 0; n < set.size(); ++n)
    ok = writeBmp(root + "/Brush/brush" + std::to_string(n + 1) + ".bmp", set[n]) && ok;
  ok = writeBmp(root + "/Texture/canvas.bmp", canvasMap()) && ok;
  ok = writeBmp(root + "/Texture/paper.bmp", paperMap()) && ok;
  if (!ok) std::fprintf(stderr, "brushbitmaps: cannot write into %s\n", root.c_str());
  return ok ? 0 : 1;
}
