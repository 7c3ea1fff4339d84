// Saving and opening (from memory and from a file) a 4000 x 3000 document
// of 8 painted sheets, beside zlib on one thread over the same tiles and
// beside plain compress and uncompress loops over those tiles on every
// core (run under taskset to compare core counts), and the first open in a
// fresh process on 1 and 8 processors beside the loop. The one-thread run assembles the document as a
// sequential writer would, and the writer's bytes must equal it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchResources.h"
#include "MemoryStreams.h"
#include "imagestore/Channel.h"
#include "imagestore/ParallelTiles.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "imagestore/Sheet.h"
#include "imagestore/SheetRecord.h"
#include "imagestore/TileGeometry.h"
#include "picture/NativeDocument.h"
#include "picture/PicturePools.h"

namespace {
constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int kSheets = 8;
constexpr std::size_t kTileBytes = RgbaBitmap::kTileBytes;

struct Document {
  Document() : display(ISize(kWidth, kHeight), Sheet::kFillColor) {
    source.size = ISize(kWidth, kHeight);
    source.resolution = 300;
    source.display = &display;
    uint32_t noise = 12345;
    for (int s = 0; s < kSheets; ++s) {
      Sheet* sheet = new Sheet(source.size, kColorMode8);
      sheet->setName(("Sheet " + std::to_string(s + 1)).c_str(), true);
      // Gradients plus noise, like a photograph.
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
          noise = noise * 1664525u + 1013904223u;
          const uint32_t n = (noise >> 24) & 31;
          const uint32_t r = (uint32_t(x + 97 * s) * 255 / kWidth + n) & 255;
          const uint32_t g = (uint32_t(y) * 255 / kHeight + (n >> 1)) & 255;
          const uint32_t b = (uint32_t(x + y) * 127 / kWidth + n) & 255;
          sheet->bitmap().setPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
      source.sheets.push_back(sheet);
    }
    StringOut out;
    std::ostream stream(&out);
    writeDocument(stream, source);
    bytes = std::move(out.bytes);
  }
  ~Document() {
    for (Sheet* s : source.sheets) delete s;
  }

  BenchAppModel model;
  RgbaBitmap display;
  DocumentSource source;
  std::string bytes;
};

Document& document() {
  static BenchPools pools;
  static Document d;
  return d;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * kSheets * kWidth * kHeight * 4);
}

void put(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

// The document as a writer that compresses one tile after the other.
std::string sequentialDocument(const Document& d) {
  StringOut head;
  std::ostream stream(&head);
  DocumentHeader header;
  header.width = kWidth;
  header.height = kHeight;
  header.resolution = d.source.resolution;
  header.sheetCount = kSheets;
  uint8_t fields[DocumentHeader::kSize];
  header.write(fields);
  std::string out(reinterpret_cast<const char*>(fields), sizeof fields);
  savePreview(stream, *d.source.display, d.source.size);
  out += head.bytes;
  std::vector<uint8_t> buffer(compressBound(kTileBytes));
  for (std::size_t k = d.source.sheets.size(); k-- > 0;) {
    const Sheet& sheet = *d.source.sheets[k];
    const RgbaBitmap& bitmap = sheet.bitmap();
    out.push_back(char(kRasterSheet));
    SheetRecord record;
    record.width = sheet.width();
    record.height = sheet.height();
    record.opacity = sheet.opacity();
    record.visible = sheet.isVisible();
    std::strcpy(record.name, sheet.rawName());
    StringOut recordBytes;
    std::ostream recordStream(&recordBytes);
    record.write(recordStream);
    out += recordBytes.bytes;
    uint32_t present = 0;
    for (uint32_t t = 0; t < bitmap.tileCount(); ++t) present += bitmap.tile(t) != nullptr;
    for (uint32_t v : {bitmap.width(), bitmap.height(), bitmap.tilesAcross(), bitmap.tilesDown(), bitmap.tileCount(),
                       bitmap.fillColor(), present})
      put(out, v);
    std::string name(32, '\0');
    std::memcpy(name.data(), bitmap.name(), std::min<std::size_t>(std::strlen(bitmap.name()), 16));
    name[16] = 1;  // the byte order
    out += name;
    for (uint32_t t = 0; t < bitmap.tileCount(); ++t) {
      if (!bitmap.tile(t)) continue;
      uLongf length = uLongf(buffer.size());
      compress(buffer.data(), &length, reinterpret_cast<const Bytef*>(bitmap.tile(t)), kTileBytes);
      put(out, t);
      put(out, uint32_t(length));
      out.append(reinterpret_cast<const char*>(buffer.data()), length);
    }
  }
  return out;
}

void BM_SaveDocument(benchmark::State& state) {
  Document& d = document();
  StringOut out;
  out.bytes.reserve(d.bytes.size());
  for (auto _ : state) {
    out.bytes.clear();
    std::ostream stream(&out);
    writeDocument(stream, d.source);
  }
  if (out.bytes != d.bytes) state.SkipWithError("the writer's bytes changed");
  setBytes(state);
}

void BM_ZlibSequentialWriterOneThread(benchmark::State& state) {
  Document& d = document();
  std::string out;
  for (auto _ : state) out = sequentialDocument(d);
  if (out != d.bytes) state.SkipWithError("the writer's bytes differ from a sequential writer's");
  setBytes(state);
}

// A file in a temporary folder of its own, both removed at the end.
class SavedFile {
public:
  SavedFile() {
    if (::mkdtemp(folder_)) name_ = std::string(folder_) + "/document.vlm";
  }
  ~SavedFile() {
    if (name_.empty()) return;
    std::remove(name_.c_str());
    ::rmdir(folder_);
  }
  // Empty when no folder could be made.
  const std::string& name() const { return name_; }

private:
  char folder_[32] = "/tmp/velmora-bench-XXXXXX";
  std::string name_;
};

void BM_OpenDocument(benchmark::State& state) {
  Document& d = document();
  for (auto _ : state) {
    BytesIn in(d.bytes);
    std::istream stream(&in);
    LoadedDocument read;
    readDocument(stream, read, [](SheetType) { return new Sheet; });
    benchmark::DoNotOptimize(read.sheets.data());
  }
  setBytes(state);
}

// The tile records of the document, in file order.
std::vector<std::pair<const Bytef*, uLong>> tileRecords(const Document& d) {
  std::vector<std::pair<const Bytef*, uLong>> records;
  std::size_t at = DocumentHeader::kSize + 64 + previewRowLength(512) * 384;
  for (int s = 0; s < kSheets; ++s) {
    at += 1 + SheetRecord::kCurrentSize;
    const uint32_t present = readField(reinterpret_cast<const uint8_t*>(d.bytes.data()), at + 24);
    at += kBlockHeaderSize;
    for (uint32_t t = 0; t < present; ++t) {
      const uint32_t length = readField(reinterpret_cast<const uint8_t*>(d.bytes.data()), at + 4);
      records.emplace_back(reinterpret_cast<const Bytef*>(d.bytes.data() + at + 8), length);
      at += 8 + length;
    }
  }
  return records;
}

// Every tile record of the document expanded on one thread.
void BM_ZlibUncompressOneThread(benchmark::State& state) {
  Document& d = document();
  const auto records = tileRecords(d);
  std::vector<uint8_t> tile(kTileBytes);
  for (auto _ : state) {
    for (const auto& [data, length] : records) {
      uLongf size = kTileBytes;
      uncompress(tile.data(), &size, data, length);
    }
  }
  setBytes(state);
}

// Every tile record expanded into a tile of its own, on every core.
void uncompressAllTiles(const std::vector<std::pair<const Bytef*, uLong>>& records, std::vector<uint8_t>& tiles) {
  forEachIndexInParallel(uint32_t(records.size()), [&](uint32_t k) {
    uLongf size = kTileBytes;
    uncompress(tiles.data() + std::size_t(k) * kTileBytes, &size, records[k].first, records[k].second);
  });
  benchmark::ClobberMemory();
}

void BM_ZlibUncompressAllCores(benchmark::State& state) {
  Document& d = document();
  const auto records = tileRecords(d);
  std::vector<uint8_t> tiles(records.size() * kTileBytes);
  for (auto _ : state) uncompressAllTiles(records, tiles);
  setBytes(state);
}

// The document in a file (in the page cache after the first read), opened
// as the program opens it.
class DocumentFile {
public:
  DocumentFile() {
    const Document& d = document();
    if (file_.name().empty()) return;
    std::FILE* out = std::fopen(file_.name().c_str(), "wb");
    if (!out) return;
    written_ = std::fwrite(d.bytes.data(), 1, d.bytes.size(), out) == d.bytes.size();
    written_ = std::fclose(out) == 0 && written_;
  }
  // Null when the file could not be written.
  const char* name() const { return written_ ? file_.name().c_str() : nullptr; }

private:
  SavedFile file_;
  bool written_ = false;
};

void openDocumentFile(const char* name) {
  LoadedDocument read;
  loadDocument(name, read, [](SheetType) { return new Sheet; });
  benchmark::DoNotOptimize(read.sheets.data());
}

void BM_OpenDocumentFromFile(benchmark::State& state) {
  const DocumentFile file;
  if (!file.name()) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (auto _ : state) openDocumentFile(file.name());
  setBytes(state);
}

// Runs `reference` and then `measured` in every iteration, so that both
// meet the same load of a shared machine: their summed times.
struct TimesInTurn {
  double reference = 0;
  double measured = 0;
};
template <class Reference, class Measured>
TimesInTurn timeInTurn(benchmark::State& state, Reference reference, Measured measured) {
  using Clock = std::chrono::steady_clock;
  Clock::duration first{}, second{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    reference();
    const Clock::time_point between = Clock::now();
    measured();
    second += Clock::now() - between;
    first += between - start;
  }
  return TimesInTurn{double(first.count()), double(second.count())};
}

// The document in a file, its tile records and the plain loop's tiles.
struct OpenAgainstLoop {
  // False, the benchmark's error set, when the file could not be written.
  bool ready(benchmark::State& state) const {
    if (!file.name()) state.SkipWithError("no temporary file");
    return file.name() != nullptr;
  }
  const char* name() const { return file.name(); }
  void loop() { uncompressAllTiles(records, tiles); }

  const DocumentFile file;
  const std::vector<std::pair<const Bytef*, uLong>> records = tileRecords(document());
  std::vector<uint8_t> tiles = std::vector<uint8_t>(records.size() * kTileBytes);
};

// The open from the file and the plain loop in turn in every iteration, so
// both meet the same load of a shared machine: the counter is the open's
// speed as a share of the loop's, from their summed times.
void BM_OpenDocumentAgainstUncompress(benchmark::State& state) {
  OpenAgainstLoop in;
  if (!in.ready(state)) return;
  const TimesInTurn times =
      timeInTurn(state, [&] { in.loop(); }, [&] { openDocumentFile(in.name()); });
  state.counters["open_speed_per_uncompress"] = times.reference / times.measured;
}

// ---- The first open in a fresh process: this program run again with
// kFreshOpen and the file (its pools new, no tile of it ever touched)
// opens the document once and writes the seconds it took to its output.
// Each round runs the plain loop (warm, into tiles touched before) and
// then the fresh open, both on the first `cores` processors.
constexpr const char* kFreshOpen = "--fresh-open";
constexpr int kRounds = 7;

// The child's side: answers the process's exit status.
int openInFreshProcess(const char* name) {
  BenchPools pools;
  BenchAppModel model;
  LoadedDocument read;
  const auto start = std::chrono::steady_clock::now();
  loadDocument(name, read, [](SheetType) { return new Sheet; });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (read.sheets.size() != std::size_t(kSheets)) return 1;
  std::printf("%.9f\n", seconds);
  return 0;
}

// Holds the calling thread (and the threads it starts) to the first
// `cores` processors it may use while it lives.
class FirstCores {
public:
  explicit FirstCores(int cores) {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &first);
        ++taken;
      }
    sched_setaffinity(0, sizeof first, &first);
  }
  ~FirstCores() { sched_setaffinity(0, sizeof before_, &before_); }
  FirstCores(const FirstCores&) = delete;
  FirstCores& operator=(const FirstCores&) = delete;

private:
  cpu_set_t before_;
};

// The fresh open's seconds, or a negative number when it failed.
double freshOpen(const char* name) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    execl("/proc/self/exe", "bench_DocumentBench", kFreshOpen, name, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  char text[64] = {};
  std::size_t got = 0;
  for (ssize_t n; got + 1 < sizeof text && (n = read(ends[0], text + got, sizeof text - 1 - got)) > 0;)
    got += std::size_t(n);
  close(ends[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return got ? std::atof(text) : -1;
}

double timedLoop(OpenAgainstLoop& in) {
  const auto start = std::chrono::steady_clock::now();
  in.loop();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
double spread(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end()) - *std::min_element(values.begin(), values.end());
}

// The fresh open's speed over the loop's on the first `cores` processors.
void BM_FreshOpenAgainstUncompress(benchmark::State& state) {
  OpenAgainstLoop in;
  if (!in.ready(state)) return;
  const FirstCores cores(int(state.range(0)));
  std::vector<double> ratios, opens, loops;
  for (auto _ : state) {
    loops.push_back(timedLoop(in));
    opens.push_back(freshOpen(in.name()));
    if (opens.back() <= 0) {
      state.SkipWithError("the fresh open failed");
      return;
    }
    ratios.push_back(loops.back() / opens.back());
    state.SetIterationTime(opens.back());
  }
  state.counters["open_ms"] = median(opens) * 1e3;
  state.counters["loop_ms"] = median(loops) * 1e3;
  state.counters["loop_spread"] = *std::max_element(loops.begin(), loops.end()) / *std::min_element(loops.begin(), loops.end()) - 1;
  state.counters["speed_per_loop"] = median(ratios);
  state.counters["speed_per_loop_spread"] = spread(ratios);
}
BENCHMARK(BM_FreshOpenAgainstUncompress)->Arg(1)->Arg(8)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

// The fresh open's gain from 1 to 8 processors over the loop's gain, each
// round timing all four in turn.
void BM_FreshOpenGainAgainstUncompress(benchmark::State& state) {
  OpenAgainstLoop in;
  if (!in.ready(state)) return;
  std::vector<double> shares, openGains, loopGains;
  for (auto _ : state) {
    double loop[2], open[2];
    for (int k = 0; k < 2; ++k) {
      const FirstCores cores(k ? 8 : 1);
      loop[k] = timedLoop(in);
      open[k] = freshOpen(in.name());
    }
    if (open[0] <= 0 || open[1] <= 0) {
      state.SkipWithError("the fresh open failed");
      return;
    }
    openGains.push_back(open[0] / open[1]);
    loopGains.push_back(loop[0] / loop[1]);
    shares.push_back(openGains.back() / loopGains.back());
    state.SetIterationTime(open[1]);
  }
  state.counters["open_gain"] = median(openGains);
  state.counters["loop_gain"] = median(loopGains);
  state.counters["gain_share"] = median(shares);
  state.counters["gain_share_spread"] = spread(shares);
}
BENCHMARK(BM_FreshOpenGainAgainstUncompress)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every present tile of every sheet compressed into a buffer of its own,
// on every core.
void BM_ZlibCompressAllCores(benchmark::State& state) {
  Document& d = document();
  std::vector<const void*> tiles;
  for (const Sheet* sheet : d.source.sheets)
    for (uint32_t t = 0; t < sheet->bitmap().tileCount(); ++t)
      if (sheet->bitmap().tile(t)) tiles.push_back(sheet->bitmap().tile(t));
  const std::size_t bound = compressBound(kTileBytes);
  std::vector<uint8_t> out(tiles.size() * bound);
  for (auto _ : state) {
    forEachIndexInParallel(uint32_t(tiles.size()), [&](uint32_t k) {
      uLongf length = uLongf(bound);
      compress(out.data() + std::size_t(k) * bound, &length, static_cast<const Bytef*>(tiles[k]), kTileBytes);
    });
    benchmark::ClobberMemory();
  }
  setBytes(state);
}
// A 1000 x 1000 document of one sheet saved to a file as the program saves
// (a replacement file, the title and the icon), against compressing its
// tiles on every core: what a small document pays beyond the compression.
struct SmallDocument {
  static constexpr int32_t kSide = 1000;
  SmallDocument() : display(ISize(kSide, kSide), Sheet::kFillColor), sheet(ISize(kSide, kSide), kColorMode8) {
    source.size = ISize(kSide, kSide);
    source.resolution = 300;
    source.display = &display;
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        sheet.bitmap().setPixel(x, y, 0xFF000000u | uint32_t(x * 255 / kSide) << 16 | uint32_t((x ^ y) & 31) << 8 | 40);
    source.sheets.push_back(&sheet);
    source.visiblePixel = [this](const IPoint& p, PixelColor& out) { sheet.getPixel(p, out, true); };
  }
  RgbaBitmap display;
  Sheet sheet;
  DocumentSource source;
};

SmallDocument& smallDocument() {
  document();  // the pools
  static SmallDocument d;
  return d;
}

// The small document's tiles compressed on every core into `out`.
void compressSmallTiles(const RgbaBitmap& bitmap, std::vector<uint8_t>& out) {
  const std::size_t bound = compressBound(kTileBytes);
  out.resize(bitmap.tileCount() * bound);
  forEachIndexInParallel(bitmap.tileCount(), [&](uint32_t k) {
    uLongf length = uLongf(bound);
    compress(out.data() + std::size_t(k) * bound, &length, reinterpret_cast<const Bytef*>(bitmap.tile(k)), kTileBytes);
  });
  benchmark::ClobberMemory();
}

void BM_SaveSmallDocumentToFile(benchmark::State& state) {
  SmallDocument& d = smallDocument();
  const SavedFile file;
  if (file.name().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) saveDocument(file.name().c_str(), d.source);
}

// The save and its reference in turn in every iteration, so that both meet
// the same load of a shared machine: the counter is the ratio of their
// summed times.
void BM_SaveSmallDocumentAgainstCompress(benchmark::State& state) {
  SmallDocument& d = smallDocument();
  const SavedFile file;
  if (file.name().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::vector<uint8_t> out;
  const TimesInTurn times = timeInTurn(state, [&] { compressSmallTiles(d.sheet.bitmap(), out); },
                                       [&] { saveDocument(file.name().c_str(), d.source); });
  state.counters["save_per_compress"] = times.measured / times.reference;
}
BENCHMARK(BM_SaveSmallDocumentAgainstCompress)->UseRealTime()->Unit(benchmark::kMillisecond);

// The small document saved once, then opened and its tiles expanded by the
// plain loop in turn in every iteration: the counter is the ratio of their
// summed times.
void BM_OpenSmallDocumentAgainstUncompress(benchmark::State& state) {
  SmallDocument& d = smallDocument();
  const SavedFile file;
  if (file.name().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  saveDocument(file.name().c_str(), d.source);
  // The file's tile records: every tile is present, compressed as the
  // writer compresses it.
  const RgbaBitmap& bitmap = d.sheet.bitmap();
  const std::size_t bound = compressBound(kTileBytes);
  std::vector<uint8_t> streams(bitmap.tileCount() * bound);
  std::vector<std::pair<const Bytef*, uLong>> records;
  for (uint32_t k = 0; k < bitmap.tileCount(); ++k) {
    uLongf length = uLongf(bound);
    Bytef* at = streams.data() + std::size_t(k) * bound;
    compress(at, &length, reinterpret_cast<const Bytef*>(bitmap.tile(k)), kTileBytes);
    records.emplace_back(at, length);
  }
  std::vector<uint8_t> tiles(records.size() * kTileBytes);
  const TimesInTurn times = timeInTurn(state, [&] { uncompressAllTiles(records, tiles); },
                                       [&] { openDocumentFile(file.name().c_str()); });
  state.counters["open_per_uncompress"] = times.measured / times.reference;
}
BENCHMARK(BM_OpenSmallDocumentAgainstUncompress)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WriteSmallDocumentToMemory(benchmark::State& state) {
  SmallDocument& d = smallDocument();
  for (auto _ : state) {
    StringOut out;
    std::ostream stream(&out);
    writeDocument(stream, d.source);
  }
}
BENCHMARK(BM_WriteSmallDocumentToMemory)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ZlibCompressSmallAllCores(benchmark::State& state) {
  SmallDocument& d = smallDocument();
  std::vector<uint8_t> out;
  for (auto _ : state) compressSmallTiles(d.sheet.bitmap(), out);
}
}  // namespace

BENCHMARK(BM_SaveSmallDocumentToFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressSmallAllCores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibSequentialWriterOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocumentFromFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocumentAgainstUncompress)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompressOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressAllCores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompressAllCores)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kFreshOpen) == 0) return openInFreshProcess(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
