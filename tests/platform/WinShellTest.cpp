/*
 * Checks how icons and titles are attached to files, and the replacement file that is written
 * beside its target and takes its place on commit. For thumbnails, a small icon is built in
 * memory, described by an ICONINFO, and the PNG in a temporary cache is searched for the expected
 * text entries. The replacement file is opened, filled through its stream and by blocks at given
 * places, and committed; without a commit the target stays as it was. Failures set with
 * setFailureForTesting apply beyond a single object, so each test that sets one also clears it.
 */
#include "platform/shell/WinShell.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/ReplacementFile.h"
#include "platform/system/WinError.h"
#include "platform/testing/TempDir.h"

namespace {
// Copies in the machine's byte order. The caller makes sure that four bytes from `at` lie inside
// the data.
void put32(std::vector<uint8_t>& d, std::size_t at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); }

// A W x W icon of palette entry 1 (red) in the single-icon form.
std::vector<uint8_t> redIcon(uint32_t w) {
  // Rows are padded to a multiple of 4 bytes. For w = 120 a mask row takes 151 / 32 = 4 words, 16
  // bytes, and a color row 991 / 32 = 30 words, 120 bytes.
  const uint32_t maskRow = (w + 31) / 32 * 4, colorRow = (8 * w + 31) / 32 * 4;
  // Headers and palettes come first, then the mask with 2 * w rows, then the color rows. For w =
  // 120 this is 1188 + 3840 + 14400 = 19428 bytes.
  std::vector<uint8_t> d(1188 + 2 * w * maskRow + w * colorRow, 0);
  // The mask's header is at 0 and the color one at 86, after 14 + 64 bytes of header and a palette
  // of two 4-byte entries. The color palette starts at 86 + 78 = 164, and its 256 entries end at
  // 1188, where the pixels begin.
  for (std::size_t at : {std::size_t(0), std::size_t(86)}) {
    d[at] = 'C';
    d[at + 1] = 'I';
    put32(d, at + 2, 78);
  }
  put32(d, 14, 64);
  put32(d, 18, w);
  // The mask is twice as high as the icon because it holds two masks, one above the other.
  put32(d, 22, 2 * w);
  d[26] = 1;
  d[28] = 1;
  std::memset(d.data() + 82, 255, 3);
  put32(d, 100, 64);
  put32(d, 104, w);
  put32(d, 108, w);
  d[112] = 1;
  d[114] = 8;
  // Palette entries are stored blue, green, red, so the third byte is the red one.
  d[164 + 4 + 2] = 255;  // entry 1: red
  // Each color pixel is a one-byte index, here 1. The mask rows stay zero.
  std::memset(d.data() + 1188 + 2 * w * maskRow, 1, w * colorRow);
  return d;
}

// The record only points at the bytes, so the vector must outlive it and must not be resized while
// it is in use.
ICONINFO infoOf(const std::vector<uint8_t>& data) {
  return ICONINFO{sizeof(ICONINFO), ICON_DATA, nullptr, 0, 0, uint32_t(data.size()), data.data()};
}

class WinShellTest : public testing::Test {
protected:
  // Each test starts with an empty cache and does not touch the user's own thumbnails.
  void SetUp() override { ::setenv("XDG_CACHE_HOME", cache_.path().c_str(), 1); }
  TempDir cache_;
  TempDir files_;
};
}  // namespace

TEST_F(WinShellTest, IconBecomesTheFilesThumbnail) {
  const std::string file = files_.write("My picture.dav", "document");
  const std::vector<uint8_t> icon = redIcon(120);
  const ICONINFO info = infoOf(icon);
  ASSERT_TRUE(WinSetFileIcon(file.c_str(), &info));
  const IString path = queryThumbnailPath(file.c_str());
  EXPECT_EQ(path.str().rfind(cache_.path() + "/thumbnails/normal/", 0), 0u);
  // 19 is the length of "/thumbnails/normal/", 32 that of the hash in hex digits, and 4 that of
  // ".png".
  EXPECT_EQ(path.str().size(), cache_.path().size() + 19 + 32 + 4);
  const std::string png = fileBytes(path.str());
  ASSERT_GT(png.size(), 8u);
  // The first byte of a PNG signature is not a letter; the name follows it.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string uri = "file://" + files_.path() + "/My%20picture.dav";
  // A zero byte separates key and value in a PNG text entry. It is built as a string of length 1
  // because a literal would end at it.
  EXPECT_NE(png.find("Thumb::URI" + std::string(1, '\0') + uri), std::string::npos);
  struct stat st {};
  ::stat(file.c_str(), &st);
  EXPECT_NE(png.find("Thumb::MTime" + std::string(1, '\0') + std::to_string(st.st_mtime)), std::string::npos);
  struct stat thumb {};
  ::stat(path.c_str(), &thumb);
  EXPECT_EQ(thumb.st_mode & 0777, 0600u);
}

// An entry made for a file not yet in place shows only once committed,
// none is left when it is dropped, and the steps go only in order.
TEST_F(WinShellTest, PendingThumbnailShowsOnceCommitted) {
  const std::vector<uint8_t> icon = redIcon(120);
  const ICONINFO info = infoOf(icon);
  const std::vector<uint8_t> image = thumbnailImage(&info);
  ASSERT_FALSE(image.empty());
  const std::string file = files_.file("later.dav");
  {
    // Leaves the scope after a successful write but without a commit; the count of cache entries
    // further down shows that nothing stayed behind.
    PendingThumbnail dropped;
    ASSERT_TRUE(dropped.open(file));
    ASSERT_TRUE(dropped.write(1234, 99, image));
  }
  PendingThumbnail entry;
  // Writing needs an open entry, and committing needs a written one. After the refused commit the
  // entry is opened again before it is written.
  EXPECT_FALSE(entry.write(1234, 99, image));
  ASSERT_TRUE(entry.open(file));
  EXPECT_FALSE(entry.commit());
  ASSERT_TRUE(entry.open(file));
  // Time and size are given by the caller, as the file does not exist yet. The file made next has
  // 8 bytes, so the 99 found later can only come from here.
  ASSERT_TRUE(entry.write(1234, 99, image));
  files_.write("later.dav", "document");
  const IString path = queryThumbnailPath(file.c_str());
  EXPECT_TRUE(fileBytes(path.str()).empty());
  ASSERT_TRUE(entry.commit());
  const std::string png = fileBytes(path.str());
  const std::string zero(1, '\0');
  EXPECT_NE(png.find("Thumb::URI" + zero + "file://" + files_.path() + "/later.dav"), std::string::npos);
  EXPECT_NE(png.find("Thumb::MTime" + zero + "1234"), std::string::npos);
  EXPECT_NE(png.find("Thumb::Size" + zero + "99"), std::string::npos);
  // One entry in the folder means that neither the dropped thumbnail nor a temporary file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache_.path() + "/thumbnails/normal"), {}), 1);
  EXPECT_FALSE(entry.commit());
  ASSERT_TRUE(entry.open(file));
  // An empty image is refused even when the entry is open.
  EXPECT_FALSE(entry.write(0, 0, {}));
}

TEST_F(WinShellTest, RefusedIconsLeaveNoThumbnail) {
  const std::string file = files_.write("a.dav", "document");
  const std::vector<uint8_t> good = redIcon(16);
  std::vector<uint8_t> eightBitMask = good;
  // Byte 28 is the mask's bit count, which redIcon sets to 1.
  eightBitMask[28] = 8;
  // Thumbnails in the normal folder are at most 128 pixels wide and high, so 130 is too large
  // though the data is well formed.
  std::vector<uint8_t> tooLarge = redIcon(130);
  struct Case {
    const char* name;
    const char* file;
    ICONINFO info;
    uint32_t error;
  };
  ICONINFO wrongSize = infoOf(good);
  wrongSize.cb = 24;
  ICONINFO truncated = infoOf(good);
  // One byte less than the headers call for.
  truncated.cbIconData -= 1;
  const Case cases[] = {
      {"record size", file.c_str(), wrongSize, PMERR_INVALID_PARAMETER},
      {"missing file", "/nonexistent/a.dav", infoOf(good), PMERR_FILE_NOT_FOUND},
      {"truncated data", file.c_str(), truncated, PMERR_INVALID_ICON_DATA},
      {"mask of 8 bits", file.c_str(), infoOf(eightBitMask), PMERR_INVALID_ICON_DATA},
      {"larger than the cache's thumbnails", file.c_str(), infoOf(tooLarge), PMERR_INVALID_ICON_DATA},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WinSetFileIcon(c.file, &c.info)) << c.name;
    EXPECT_EQ(WinGetLastError(), c.error) << c.name;
  }
  EXPECT_TRUE(fileBytes(queryThumbnailPath(file.c_str()).str()).empty());
}

TEST_F(WinShellTest, TitleIsTheLongNameAttribute) {
  const std::string file = files_.write("a.dav", "document");
  // Not every file system keeps user attributes, so a harmless one is tried first.
  if (::setxattr(file.c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user attributes here";
  ASSERT_TRUE(WinSetObjectData(file.c_str(), "TITLE=Summer \xc3\xa9"));
  char value[64] = {};
  // The accented letter takes two bytes in UTF-8: 7 + 2 = 9.
  EXPECT_EQ(::getxattr(file.c_str(), "user.LONGNAME", value, sizeof value), 9);
  EXPECT_STREQ(value, "Summer \xc3\xa9");
  EXPECT_FALSE(WinSetObjectData(file.c_str(), "ICONFILE=x"));
  EXPECT_FALSE(WinSetObjectData(files_.file("missing").c_str(), "TITLE=x"));
  EXPECT_EQ(WinGetLastError(), PMERR_FILE_NOT_FOUND);
}

TEST(ReplacementFile, ReplacesWithTheTargetsModeOrLeavesItAlone) {
  TempDir folder;
  const std::string target = folder.write("t", "old");
  ::chmod(target.c_str(), 0640);
  {
    // Goes out of scope without a commit, so the text is dropped and the target keeps its bytes.
    ReplacementFile file;
    ASSERT_TRUE(file.open(target));
    file.stream() << "abandoned";
  }
  EXPECT_EQ(fileBytes(target), "old");
  ReplacementFile file;
  ASSERT_TRUE(file.open(target));
  const std::string temporary = file.temporaryPath();
  // The temporary file lies in the target's own folder, and so on the same file system, which a
  // rename into place needs.
  EXPECT_EQ(temporary.rfind(folder.path() + "/.t.", 0), 0u);
  file.stream() << std::string(3 << 20, 'x');  // beyond the buffer
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(fileBytes(target), std::string(3 << 20, 'x'));
  struct stat st {};
  ::stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_NE(::access(temporary.c_str(), F_OK), 0);
}

// A block filled in last lands over its reserved or skipped bytes, in the
// buffer or already in the file; a failing write fails the commit.
TEST(ReplacementFile, WritesABlockKnownLastAtItsPlace) {
  TempDir folder;
  const std::string target = folder.file("t");
  ReplacementFile file;
  ASSERT_TRUE(file.open(target));
  // The dots fill bytes 0 to 1048575, and "tail" the four after them.
  file.stream() << std::string(1 << 20, '.') << "tail";
  ASSERT_TRUE(file.writeAt(2, "head", 4));
  file.stream() << "end";
  // This is the first byte of "end", which followed "tail" because writeAt does not move the
  // stream's position. The result reads "!nd".
  ASSERT_TRUE(file.writeAt((1 << 20) + 4, "!", 1));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(fileBytes(target), ".." + std::string("head") + std::string((1 << 20) - 6, '.') + "tail!nd");

  ASSERT_TRUE(file.open(target));
  file.stream() << "short";
  // Only the block write meets the failure. It is cleared before the commit, which must still fail
  // because the file remembers the error, and the target keeps its 1048576 + 7 bytes from before.
  ReplacementFile::setFailureForTesting("write", ENOSPC);
  EXPECT_FALSE(file.writeAt(0, "x", 1));
  ReplacementFile::setFailureForTesting(nullptr, 0);
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.error(), ENOSPC);
  EXPECT_EQ(fileBytes(target).size(), std::size_t((1 << 20) + 7));

  // Skipped bytes are filled in place; those never filled read as zeros.
  ASSERT_TRUE(file.open(target));
  file.stream() << "ab";
  // "ab" is at 0 and 1, the gap at 2 to 7, and "cd" at 8 and 9. The block fills 2 to 5, so 6 and 7
  // stay zero.
  ASSERT_TRUE(file.skip(6));
  file.stream() << "cd";
  ASSERT_TRUE(file.writeAt(2, "1234", 4));
  ASSERT_TRUE(file.commit());
  // The length is given because the text contains zero bytes.
  EXPECT_EQ(fileBytes(target), std::string("ab1234\0\0cd", 10));
}

// The file made on a helper thread while the caller writes: pieces kept
// before it exists, a reserved block and what goes beyond the memory kept
// land in order; a file that cannot be made fails as open does.
TEST(ReplacementFile, WritesWhileTheFileIsMade) {
  TempDir folder;
  const std::string target = folder.write("t", "old");
  ::chmod(target.c_str(), 0640);
  // Five bytes more than is kept in memory before the file exists, so the second pass goes past
  // that limit.
  const std::string beyond(ReplacementFile::kEarlyBytes + 5, 'x');
  for (const bool large : {false, true}) {
    ReplacementFile file;
    file.openSoon(target);
    file.stream() << "ab";
    ASSERT_TRUE(file.skip(4));
    file.stream() << "cd";
    if (large) file.stream() << beyond;
    ASSERT_TRUE(file.writeAt(2, "1234", 4));
    file.stream() << "end";
    // The temporary path is read only after this answer, since the helper thread may still be
    // making the file before it.
    ASSERT_TRUE(file.opened());
    EXPECT_EQ(file.temporaryPath().rfind(folder.path() + "/.t.", 0), 0u);
    ASSERT_TRUE(file.commit()) << large;
    EXPECT_TRUE(fileBytes(target) == "ab1234cd" + (large ? beyond : "") + "end") << large;
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
  {
    ReplacementFile file;
    // The folder does not exist. Writing to the stream is still possible, and the failure shows in
    // opened and commit.
    file.openSoon(folder.file("none/t"));
    file.stream() << "ab";
    EXPECT_FALSE(file.opened());
    EXPECT_EQ(file.error(), ENOENT);
    EXPECT_FALSE(file.commit());
  }
  // Set before openSoon and cleared only after the commit, because the helper thread may try to
  // open the file at any moment between.
  ReplacementFile::setFailureForTesting("open", EMFILE);
  ReplacementFile file;
  file.openSoon(target);
  file.stream() << "ab";
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.error(), EMFILE);
  ReplacementFile::setFailureForTesting(nullptr, 0);
  // The target still holds what the second, large pass of the loop wrote.
  EXPECT_EQ(fileBytes(target), "ab1234cd" + beyond + "end");
}

// A block written from another thread into its reserved place, while the
// file is still being made or after; a failed one fails the commit.
TEST(ReplacementFile, WritesABlockFromAnotherThread) {
  TempDir folder;
  const std::string target = folder.file("t");
  for (const bool soon : {true, false}) {
    ReplacementFile file;
    if (soon) file.openSoon(target);
    else ASSERT_TRUE(file.open(target));
    file.stream() << "ab";
    // The gap is reserved before the thread starts, so the stream goes on at byte 6 while the
    // thread fills bytes 2 to 5. The thread is joined before the commit, which must not run beside
    // it.
    ASSERT_TRUE(file.skip(4));
    bool placed = false;
    std::thread beside([&] { placed = file.writeBeside(2, "1234", 4); });
    file.stream() << "cd";
    beside.join();
    EXPECT_TRUE(placed) << soon;
    ASSERT_TRUE(file.commit()) << soon;
    EXPECT_EQ(fileBytes(target), "ab1234cd") << soon;
  }
  ReplacementFile file;
  file.openSoon(target);
  file.stream() << "ab";
  ASSERT_TRUE(file.skip(4));
  // Settles that the file is made, so the failure set next meets the block and not the making of
  // the file.
  ASSERT_TRUE(file.opened());
  ReplacementFile::setFailureForTesting("write", EIO);
  // Starts as true, so that the false below must come from the thread.
  bool placed = true;
  std::thread([&] { placed = file.writeBeside(2, "1234", 4); }).join();
  ReplacementFile::setFailureForTesting(nullptr, 0);
  EXPECT_FALSE(placed);
  // The failure is cleared by now, but the file keeps the error of the block. The target holds the
  // result of the loop above.
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.error(), EIO);
  EXPECT_EQ(fileBytes(target), "ab1234cd");
  // Without a file there is nothing to write into.
  ReplacementFile none;
  none.openSoon(folder.file("none/t"));
  EXPECT_FALSE(none.writeBeside(0, "x", 1));
  EXPECT_FALSE(none.commit());
}

TEST(ReplacementFile, ANewFileNeverReplacesOne) {
  TempDir folder;
  const std::string taken = folder.write("taken", "old");
  ReplacementFile file;
  ASSERT_TRUE(file.open(taken));
  file.stream() << "new";
  // With false the commit refuses to replace an existing file. This shows only here; opening for a
  // taken name succeeds.
  EXPECT_FALSE(file.commit(false));
  EXPECT_EQ(file.error(), EEXIST);
  EXPECT_EQ(fileBytes(taken), "old");

  // The same object can be opened again after a failed commit.
  ASSERT_TRUE(file.open(folder.file("free")));
  file.stream() << "new";
  ASSERT_TRUE(file.commit(false));
  EXPECT_EQ(fileBytes(folder.file("free")), "new");
}
