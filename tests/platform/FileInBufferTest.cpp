/*
 * Checks a stream buffer over a file by comparing what comes out with the known bytes that went
 * in. A std::istream placed on the buffer exercises sequential reads, seeks and end of file, while
 * readAt is called directly and leaves the stream's position alone. The buffers are given small
 * sizes, so that reads and seeks have to cross their ends.
 */
#include "platform/system/FileInBuffer.h"

#include <cerrno>
#include <istream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"

namespace {
// Letters that shift by one every 26 bytes, so the text repeats only after 676: byte 0 is 'a' and
// byte 26 is 'b'. A read from a slightly wrong offset therefore shows up as different bytes.
std::string numbered(std::size_t bytes) {
  std::string s(bytes, '\0');
  for (std::size_t k = 0; k < bytes; ++k) s[k] = char('a' + (k * 7 + k / 26) % 26);
  return s;
}

// Cuts the result to gcount, so a read past the end returns only what was left. Such a short read
// also sets eofbit and failbit, after which further reads give nothing until the stream is
// cleared.
std::string take(std::istream& in, std::size_t count) {
  std::string s(count, '\0');
  in.read(s.data(), std::streamsize(count));
  s.resize(std::size_t(in.gcount()));
  return s;
}
}  // namespace

// A buffer far smaller than the file: reads of every size, across its
// ends and past it, give the file's bytes in order.
TEST(FileInBufferTest, StreamReadsGiveTheFileInOrder) {
  const TempDir dir;
  const std::string bytes = numbered(1000);
  FileInBuffer file(16);
  ASSERT_TRUE(file.open(dir.write("f", bytes).c_str()));
  std::istream in(&file);
  std::string read;
  // 1 and 15 use up the 16-byte buffer exactly, so the 2 starts on a fresh one; 40 and 300 span
  // several buffers.
  for (std::size_t count : {1u, 15u, 2u, 16u, 40u, 3u, 300u, 17u})
    read += take(in, count);
  read += char(in.get());
  EXPECT_EQ(read, bytes.substr(0, read.size()));
  in.ignore(100);
  // The counts add up to 394 and get() makes it 395, so this read starts at 495 and the next at
  // 505, where 495 bytes remain of the 2000 asked for.
  EXPECT_EQ(take(in, 10), bytes.substr(read.size() + 100, 10));
  EXPECT_EQ(take(in, 2000), bytes.substr(read.size() + 110));
  EXPECT_TRUE(in.eof());
}

TEST(FileInBufferTest, SeeksAndTellsTheFilePosition) {
  const TempDir dir;
  const std::string bytes = numbered(500);
  FileInBuffer file(64);
  ASSERT_TRUE(file.open(dir.write("f", bytes).c_str()));
  std::istream in(&file);
  EXPECT_EQ(take(in, 10), bytes.substr(0, 10));
  EXPECT_EQ(in.tellg(), std::streampos(10));
  struct Case { std::streamoff offset; std::ios::seekdir from; std::streamoff expected; };
  const Case cases[] = {
      {20, std::ios::cur, 30},   // inside the buffer
      {-25, std::ios::cur, 13},  // back inside it, after the 8 read
      {400, std::ios::beg, 400}, // beyond it
      {-50, std::ios::end, 450},
      {3, std::ios::beg, 3},
  };
  // The cases depend on their order, because cur offsets count from the end of the previous 8-byte
  // read: 30 + 8 - 25 = 13.
  for (const Case& c : cases) {
    in.seekg(c.offset, c.from);
    ASSERT_TRUE(in) << c.offset;
    EXPECT_EQ(in.tellg(), std::streampos(c.expected)) << c.offset;
    EXPECT_EQ(take(in, 8), bytes.substr(std::size_t(c.expected), 8)) << c.offset;
  }
  in.seekg(-1, std::ios::beg);
  EXPECT_FALSE(in);
}

// Positional reads from several threads while the stream reads: each gets
// its own bytes, short at the end of the file.
TEST(FileInBufferTest, ReadsAtOffsetsBesideTheStream) {
  const TempDir dir;
  const std::string bytes = numbered(64 * 1024);
  FileInBuffer file(4096);
  ASSERT_TRUE(file.open(dir.write("f", bytes).c_str()));
  std::vector<std::thread> readers;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&, t] {
      std::vector<char> piece(1000);
      // Together the threads visit each multiple of 997. Pieces of 1000 bytes overlap by 3, so the
      // whole file is covered; the last piece starts at 64805 and is 731 bytes long.
      for (std::size_t at = std::size_t(t) * 997; at < bytes.size(); at += 4 * 997) {
        const std::ptrdiff_t n = file.readAt(at, piece.data(), piece.size());
        const std::size_t expected = std::min<std::size_t>(piece.size(), bytes.size() - at);
        // Each thread counts in its own element, so no lock is needed; the counts are read only
        // after the joins.
        if (n != std::ptrdiff_t(expected) || bytes.compare(at, expected, piece.data(), expected) != 0) ++wrong[t];
      }
    });
  std::istream in(&file);
  EXPECT_EQ(take(in, bytes.size()), bytes);
  for (std::thread& reader : readers) reader.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << t;
  char c = 0;
  // Reading exactly at the end gives 0, which callers can tell from the -1 of a file that is not
  // open.
  EXPECT_EQ(file.readAt(bytes.size(), &c, 1), 0);
}

TEST(FileInBufferTest, MissingFileFailsWithItsError) {
  const TempDir dir;
  FileInBuffer file;
  EXPECT_FALSE(file.open(dir.file("missing").c_str()));
  EXPECT_EQ(file.error(), ENOENT);
  EXPECT_FALSE(file.isOpen());
  char c = 0;
  EXPECT_EQ(file.readAt(0, &c, 1), -1);
  std::istream in(&file);
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}
