#pragma once
// Pools and an application model for the tests of the tiled bitmaps, and a
// builder of hand-made blocks.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "imagestore/AppModelInterface.h"
#include "imagestore/PoolBitmap.h"
#include "imagestore/RgbaBitmap.h"

class TiledTest : public testing::Test {
protected:
  void SetUp() override {
    PoolBitmap::createPools(4194604);
    RgbaBitmap::createPools(16777216);
    installAppModel(&model_);
  }
  void TearDown() override {
    installAppModel(nullptr);
    RgbaBitmap::destroyPools();
    PoolBitmap::destroyPools();
  }
  void setInterpolation(uint8_t option) { model_.interpolation_ = option; }
  void setSse(bool on) { model_.sse_ = on ? 1 : 0; }

  SimpleAppModel model_;
};

// Little-endian bytes of a block, appended field by field.
class BlockBytes {
public:
  BlockBytes& u32(uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes_.push_back(char((v >> (8 * k)) & 255));
    return *this;
  }
  BlockBytes& raw(const void* data, std::size_t n) {
    bytes_.append(static_cast<const char*>(data), n);
    return *this;
  }
  BlockBytes& zeros(std::size_t n) {
    bytes_.append(n, '\0');
    return *this;
  }
  // The 60-byte header with geometry derived from the size; `nameBytes`
  // bytes of name field (16 or 32), `tail` bytes after it.
  BlockBytes& header(uint32_t w, uint32_t h, uint32_t fill, uint32_t stored, const char* name, std::size_t nameBytes) {
    const uint32_t across = (w + 63) >> 6, down = (h + 63) >> 6;
    u32(w).u32(h).u32(across).u32(down).u32(across * down).u32(fill).u32(stored);
    std::string field(nameBytes, '\0');
    std::memcpy(field.data(), name, std::min(std::strlen(name), nameBytes));
    bytes_ += field;
    return zeros(32 - nameBytes);
  }
  // A compressed record of `tile`.
  BlockBytes& compressedRecord(uint32_t index, const void* tile, std::size_t bytes) {
    std::vector<Bytef> out(compressBound(uLong(bytes)));
    uLongf length = uLongf(out.size());
    compress(out.data(), &length, static_cast<const Bytef*>(tile), uLong(bytes));
    u32(index).u32(uint32_t(length));
    return raw(out.data(), length);
  }
  char* at(std::size_t offset) { return bytes_.data() + offset; }
  const std::string& str() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

private:
  std::string bytes_;
};

inline uint32_t fieldAt(const std::string& bytes, std::size_t offset) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// Runs `read` and expects IAccessError with message `message` at `line`.
template <class Read>
void expectBlockFailure(Read read, uint32_t message, uint32_t line, const std::string& what) {
  try {
    read();
    ADD_FAILURE() << what << ": no exception";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), message) << what;
    ASSERT_GE(e.locationCount(), 1u) << what;
    EXPECT_EQ(e.locationAtIndex(0).lineNumber, line) << what;
    EXPECT_STREQ(e.errorCodeGroup(), "Velmora") << what;
  }
}

// An output buffer that takes `budget` bytes and then refuses.
class LimitedBuffer : public std::streambuf {
public:
  explicit LimitedBuffer(std::size_t budget) : budget_(budget) {}
  const std::string& bytes() const { return bytes_; }

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()) || bytes_.size() >= budget_) return traits_type::eof();
    bytes_.push_back(char(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t room = budget_ - std::min(budget_, bytes_.size());
    const std::size_t taken = std::min(room, std::size_t(n));
    bytes_.append(s, taken);
    return std::streamsize(taken);
  }

private:
  std::size_t budget_;
  std::string bytes_;
};

// `bytes` with the 32-bit field at `offset` replaced.
inline std::string withField(std::string bytes, std::size_t offset, uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, 4);
  return bytes;
}
