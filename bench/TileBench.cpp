// The colour bitmap block writer and reader on a fully painted 4096 x 4096
// bitmap against zlib on the same 4096 tiles, one thread and as many
// threads as there are cores; and the SSE gradient dab against the plain one.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchResources.h"
#include "MemoryStreams.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"
#include "platform/base/IThread.h"

namespace {
// One pass over the bitmap covers 4096 * 4096 pixels of 4 bytes, 64 MiB, the amount setBytes
// reports.
constexpr int32_t kSide = 4096;
constexpr std::size_t kTileBytes = RgbaBitmap::kTileBytes;

// Gradients plus noise, as badly compressible as a noisy photograph.
struct Picture {
  // Paints the bitmap, then keeps it saved as one block and as one zlib stream per tile, so that
  // the reading benchmarks have their input ready before their timing starts.
  Picture() {
    bitmap = std::make_unique<RgbaBitmap>(ISize(kSide, kSide), 0);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        // The seed is fixed and the unsigned product wraps, so each run paints the same pixels.
        noise = noise * 1664525u + 1013904223u;
        const uint32_t n = (noise >> 24) & 31;
        // The mask wraps a sum past 255 instead of clamping it: at x = 4095 the gradient gives
        // 254, and with n = 31 the sum 285 becomes 29.
        const uint32_t r = (uint32_t(x) * 255 / kSide + n) & 255;
        const uint32_t g = (uint32_t(y) * 255 / kSide + (n >> 1)) & 255;
        const uint32_t b = (uint32_t(x + y) * 127 / kSide + n) & 255;
        bitmap->setPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
      }
    }
    StringOut out;
    std::ostream stream(&out);
    bitmap->saveBitmap(stream);
    block = std::move(out.bytes);
    compressed.resize(bitmap->tileCount());
    for (uint32_t k = 0; k < bitmap->tileCount(); ++k) {
      std::vector<uint8_t> buffer(32768);
      // Goes in as the buffer's capacity and comes back as the compressed size, to which the
      // buffer is then cut.
      uLongf length = uLongf(buffer.size());
      compress(buffer.data(), &length, reinterpret_cast<const Bytef*>(bitmap->tile(k)), kTileBytes);
      buffer.resize(length);
      compressed[k] = std::move(buffer);
    }
  }

  // Declared before the bitmap, so it is constructed first and destroyed after it; keep this
  // order.
  BenchPools pools;
  std::unique_ptr<RgbaBitmap> bitmap;
  std::string block;
  std::vector<std::vector<uint8_t>> compressed;
};

// Built on the first call, which the benchmarks make ahead of their timed loops.
Picture& picture() {
  static Picture p;
  return p;
}

uint32_t cores() { return IThread::processorCount(); }

// Runs job(k) for every tile on `threads` threads.
template <class Job>
void onThreads(uint32_t threads, uint32_t tiles, Job job) {
  // Each fetch_add hands out an index once, so no tile is done twice. Every thread stops at its
  // first index past the end: 4096 tiles on 8 threads leave the counter at 4104.
  std::atomic<uint32_t> next{0};
  auto work = [&] {
    for (uint32_t k; (k = next.fetch_add(1)) < tiles;) job(k);
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too; with one thread none is spawned.
  for (uint32_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The threads use next and job by reference, so they must end before this returns.
  for (auto& t : pool) t.join();
}

void setBytes(benchmark::State& state) {
  // Counts uncompressed bytes for writer, reader and zlib alike, which makes their rates
  // comparable. The cast comes first because 32 iterations already exceed 32 bits signed.
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_BlockWriter(benchmark::State& state) {
  Picture& p = picture();
  StringOut out;
  out.bytes.reserve(p.block.size());
  for (auto _ : state) {
    out.bytes.clear();
    std::ostream stream(&out);
    p.bitmap->saveBitmap(stream);
  }
  // Each iteration clears the output, so this checks the last one, outside the timing.
  if (out.bytes != p.block) state.SkipWithError("the writer's bytes changed");
  setBytes(state);
}

void compressAll(benchmark::State& state, uint32_t threads) {
  Picture& p = picture();
  // One buffer per tile, allocated before the timing, lets the threads write without a lock.
  std::vector<std::vector<uint8_t>> out(p.bitmap->tileCount(), std::vector<uint8_t>(32768));
  for (auto _ : state) {
    onThreads(threads, p.bitmap->tileCount(), [&](uint32_t k) {
      // Set anew for each tile, since compress overwrites it with the result's size.
      uLongf length = 32768;
      compress(out[k].data(), &length, reinterpret_cast<const Bytef*>(p.bitmap->tile(k)), kTileBytes);
    });
  }
  setBytes(state);
}

void BM_ZlibCompressOneThread(benchmark::State& state) { compressAll(state, 1); }
void BM_ZlibCompressAllCores(benchmark::State& state) { compressAll(state, cores()); }

void BM_BlockReader(benchmark::State& state) {
  Picture& p = picture();
  for (auto _ : state) {
    BytesIn in(p.block);
    std::istream stream(&in);
    // A fresh bitmap each time, so its construction and destruction are part of the measured time.
    RgbaBitmap read;
    read.loadBitmap(stream, "050000");
    benchmark::DoNotOptimize(read.tile(0));
  }
  setBytes(state);
}

void uncompressAll(benchmark::State& state, uint32_t threads) {
  Picture& p = picture();
  std::vector<std::vector<uint8_t>> out(p.bitmap->tileCount(), std::vector<uint8_t>(kTileBytes));
  for (auto _ : state) {
    onThreads(threads, p.bitmap->tileCount(), [&](uint32_t k) {
      uLongf length = kTileBytes;
      uncompress(out[k].data(), &length, p.compressed[k].data(), uLong(p.compressed[k].size()));
    });
  }
  setBytes(state);
}

void BM_ZlibUncompressOneThread(benchmark::State& state) { uncompressAll(state, 1); }
void BM_ZlibUncompressAllCores(benchmark::State& state) { uncompressAll(state, cores()); }

// A dab of diameter 256 in a fully present 512 x 512 plane.
void drawDabs(benchmark::State& state, bool sse) {
  // Called only for its effect: the shared pools exist before the plane is made, even when this
  // benchmark runs alone.
  picture();
  BenchAppModel model;
  model.sse_ = sse ? 1 : 0;
  PoolBitmap plane(ISize(512, 512), 255);
  // Creating the tiles here keeps that cost out of the timed dabs.
  for (uint32_t k = 0; k < plane.tileCount(); ++k) plane.createTile(k);
  // 16.16 fixed point: 256.3 becomes 16796876, a centre that lies between whole pixels.
  const GradientDab dab{int32_t(256.3 * 65536), int32_t(255.6 * 65536), 256 << 16};
  for (auto _ : state) benchmark::DoNotOptimize(plane.drawGradientDab(dab, IRectangle(0, 0, 512, 512)));
  state.SetItemsProcessed(int64_t(state.iterations()) * 258 * 260);
}

void BM_GradientDabSse(benchmark::State& state) { drawDabs(state, true); }
void BM_GradientDabPlain(benchmark::State& state) { drawDabs(state, false); }
}  // namespace

// Wall-clock time, because the main thread's CPU time would leave out the work of spawned threads.
BENCHMARK(BM_BlockWriter)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressAllCores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompressOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockReader)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompressAllCores)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompressOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientDabSse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GradientDabPlain)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
