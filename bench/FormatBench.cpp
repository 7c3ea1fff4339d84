// A 4000 x 3000 PNG and JPEG read through their file-format plug-ins (the
// size query and the read into the transfer buffer, as a load makes them)
// against their library's own decode of the same file into a buffer of
// blue, green, red, alpha: libpng's simplified reader, libjpeg-turbo's
// scan lines. Reference and plug-in run in turn in each of at least 7
// rounds, so that both meet the same load; the counters are the median of
// the rounds' ratios (plug-in time over library time), their spread, and
// the spread of the reference (a run where it passes 20 % is to be
// repeated). `identical` is 1 when the plug-in gave the library's pixels.
//
// VELMORA_BENCH_PLUGINS names another plug-in folder (another build's, to
// compare).
#include <benchmark/benchmark.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "BenchResources.h"
#include "picture/FilePlugIn.h"

namespace {

constexpr int32_t kWidth = 4000, kHeight = 3000;
constexpr int kRounds = 7;

// A photograph's worth of detail: smooth gradients, a few edges and some
// grain.
uint8_t photoSample(int x, int y, int channel) {
  uint32_t grain = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ uint32_t(channel) * 977u;
  grain = (grain ^ grain >> 13) & 15;
  const int edge = ((x / 250 + y / 200) % 3) * 40;
  return uint8_t((x * (channel + 1) / 40 + y / (channel + 12) + edge + int(grain)) & 0xFF);
}

std::vector<uint8_t> photo() {
  std::vector<uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) rgb[(std::size_t(y) * kWidth + x) * 3 + c] = photoSample(x, y, c);
  return rgb;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool writeJpeg(const std::string& path, const std::vector<uint8_t>& rgb) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct encoder{};
  jpeg_error_mgr errors{};
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  jpeg_stdio_dest(&encoder, file);
  encoder.image_width = kWidth;
  encoder.image_height = kHeight;
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  jpeg_set_defaults(&encoder);
  jpeg_set_quality(&encoder, 90, TRUE);
  jpeg_start_compress(&encoder, TRUE);
  while (encoder.next_scanline < encoder.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + std::size_t(encoder.next_scanline) * kWidth * 3;
    jpeg_write_scanlines(&encoder, &row, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  return std::fclose(file) == 0;
}

// The two files in a folder of their own, and the plug-ins.
struct Files {
  Files() {
    char name[] = "/tmp/velmora-format-XXXXXX";
    if (!mkdtemp(name)) return;
    root = name;
    const std::vector<uint8_t> rgb = photo();
    if (!writePng(png(), rgb) || !writeJpeg(jpeg(), rgb)) root.clear();
    const char* other = std::getenv("VELMORA_BENCH_PLUGINS");
    filePlugInTable().load(other ? IString(other) + "/" : benchProgramFolder() + "/plugins/", "*.so");
  }
  ~Files() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::string png() const { return root + "/photo.png"; }
  std::string jpeg() const { return root + "/photo.jpg"; }

  PictureResources resources;
  std::string root;
};

Files& files() {
  static Files f;
  return f;
}

// libpng's own decode, rows from the top.
bool libpngDecode(const std::string& path, std::vector<uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

// libjpeg-turbo's own decode, rows from the top.
bool libjpegDecode(const std::string& path, std::vector<uint8_t>& pixels) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct decoder{};
  jpeg_error_mgr errors{};
  decoder.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decoder);
  jpeg_stdio_src(&decoder, file);
  jpeg_read_header(&decoder, TRUE);
  decoder.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&decoder);
  pixels.resize(std::size_t(decoder.output_width) * decoder.output_height * 4);
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW row = pixels.data() + std::size_t(decoder.output_scanline) * decoder.output_width * 4;
    jpeg_read_scanlines(&decoder, &row, 1);
  }
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  std::fclose(file);
  return true;
}

// The plug-in's read as a load makes it; false on failure.
bool plugInRead(const std::string& path, std::vector<uint8_t>& topDown) {
  const FilePlugIn* plugIn = FilePlugIn::findByFileName(path.c_str());
  if (!plugIn) return false;
  try {
    const FileImageInfo info = plugIn->getFileInfo(IString(path.c_str()));
    FileImageBuffer image(info.width, info.height, plugIn->interfaceVersion());
    int32_t resolution = info.resolution;
    plugIn->read(IString(path.c_str()), image, resolution, [](int32_t) { return true; });
    if (topDown.empty()) {
      topDown.resize(image.rowBytes() * std::size_t(image.height()));
      for (int32_t y = 0; y < image.height(); ++y)
        std::memcpy(topDown.data() + std::size_t(y) * image.rowBytes(), image.row(image.height() - 1 - y), image.rowBytes());
    }
    return true;
  } catch (...) {
    return false;
  }
}

template <class Reference>
void BM_ReadAgainstLibrary(benchmark::State& state, bool png, Reference reference) {
  const Files& f = files();
  if (f.root.empty()) {
    state.SkipWithError("no files");
    return;
  }
  const std::string path = png ? f.png() : f.jpeg();
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios, references;
  std::vector<uint8_t> library, mine;
  for (auto _ : state) {
    // A buffer of its own each time, as the plug-in's read has.
    std::vector<uint8_t>().swap(library);
    const Clock::time_point start = Clock::now();
    const bool referenceRead = reference(path, library);
    const Clock::time_point between = Clock::now();
    const bool plugInReadIt = plugInRead(path, mine);
    const Clock::time_point end = Clock::now();
    if (!referenceRead || !plugInReadIt) {
      state.SkipWithError("a read failed");
      return;
    }
    const double referenceSeconds = std::chrono::duration<double>(between - start).count();
    const double measured = std::chrono::duration<double>(end - between).count();
    state.SetIterationTime(measured);
    references.push_back(referenceSeconds);
    ratios.push_back(measured / referenceSeconds);
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(references.begin(), references.end());
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.counters["ratio_min"] = ratios.front();
  state.counters["ratio_max"] = ratios.back();
  state.counters["library_ms_median"] = references[references.size() / 2] * 1000;
  state.counters["library_spread"] = references.back() / references.front() - 1;
  state.counters["allowed_ratio"] = 1.3;
  state.counters["identical"] = library == mine ? 1 : 0;
}

BENCHMARK_CAPTURE(BM_ReadAgainstLibrary, png, true, libpngDecode)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAgainstLibrary, jpeg, false, libjpegDecode)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
