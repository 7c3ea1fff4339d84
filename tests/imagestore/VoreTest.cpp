/*
 * Tests the utility functions one area at a time: colour conversion, zoom steps, text checks,
 * memory allocation, message texts, long names of files and the error log. The tests that need
 * files make them in a TempDir of their own. The message file, the memory flags and the current
 * directory belong to the whole process, so a test that changes one sets it back as its last step.
 */
#include "imagestore/Vore.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/system/DosMemory.h"
#include "platform/testing/OrdinaryUser.h"
#include "platform/testing/TempDir.h"

namespace {
// A sixth of a turn in radians, so hues below read as sectors: 2 * k is green, 4 * k is blue.
// EXPECT_DOUBLE_EQ tolerates only a few units in the last place, so the constant must stay rounded
// just like this; a more exact value would break the hue comparisons.
constexpr double k = 1.04719755;

struct Rgb { uint8_t r, g, b; };
bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// The int casts make failure messages show numbers; a uint8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& out, Rgb c) { return out << int(c.r) << "," << int(c.g) << "," << int(c.b); }

Rgb toRgb(double h, double s, double v) {
  Rgb c{};
  hsvToRgb(h, s, v, c.r, c.g, c.b);
  return c;
}
}  // namespace

TEST(Vore, RgbToHsv) {
  struct Case { Rgb in; double hue, saturation, value; };
  // Grey has no hue, and zero is expected for it. In the last case blue exceeds green by 1 of a
  // spread of 255, which puts the hue k / 255 below zero; a whole turn is added to keep it from
  // being negative.
  for (const Case& c : {Case{{255, 0, 0}, 0.0, 1.0, 255.0}, Case{{0, 0, 255}, 4 * k, 1.0, 255.0},
                        Case{{0, 255, 0}, 2 * k, 1.0, 255.0}, Case{{128, 128, 128}, 0.0, 0.0, 128.0},
                        Case{{255, 0, 1}, 2 * 3.14159265 - k / 255, 1.0, 255.0}}) {
    double h, s, v;
    rgbToHsv(c.in.r, c.in.g, c.in.b, h, s, v);
    EXPECT_DOUBLE_EQ(h, c.hue) << c.in;
    EXPECT_DOUBLE_EQ(s, c.saturation) << c.in;
    EXPECT_DOUBLE_EQ(v, c.value) << c.in;
  }
}

TEST(Vore, HsvToRgb) {
  struct Case { double h, s, v; Rgb out; };
  // Halfway through the first sector green has half of the value: 200 gives 100. The value 200.9
  // ends as 200, so fractions are dropped, not rounded. At 5.5 * k with saturation 0.5, green
  // falls to 100 * 0.5 = 50 and blue to 100 * (1 - 0.5 * 0.5) = 75.
  for (const Case& c : {Case{k / 2, 1.0, 200.0, {200, 100, 0}}, Case{2 * k, 1.0, 255.0, {0, 255, 0}},
                        Case{0.0, 0.0, 200.9, {200, 200, 200}}, Case{4 * k, 1.0, 255.0, {0, 0, 255}},
                        Case{5.5 * k, 0.5, 100.0, {100, 50, 75}},
                        // Hue beyond the sixth sector takes the first sector's row.
                        Case{6.5 * k, 1.0, 100.0, {100, 50, 0}}}) {
    EXPECT_EQ(toRgb(c.h, c.s, c.v), c.out) << c.h;
  }
}

TEST(Vore, ZoomScale) {
  double x = 100.0, y = 10.0;
  // Step 7 multiplies both sides by 0.75, and step 0 by one eighth: 80 becomes 10.
  zoomScale(7, x, y);
  EXPECT_DOUBLE_EQ(x, 75.0);
  EXPECT_DOUBLE_EQ(y, 7.5);
  zoomScale(kZoomOneToOne, x, y);
  EXPECT_DOUBLE_EQ(x, 75.0);
  x = 80.0;
  zoomScale(0, x, y);
  EXPECT_DOUBLE_EQ(x, 10.0);
}

TEST(Vore, Validators) {
  struct Case { const char* text; bool fileName, decimal; };
  // The two checks are independent: an empty text passes as a file name but not as a number. A
  // lone minus sign counts as a number, while a second point or an exponent does not.
  for (const Case& c : {Case{"", true, false}, Case{"a:b", false, false}, Case{"-", true, true},
                        Case{"12.5", true, true}, Case{"1.2.3", true, false}, Case{"-7", true, true},
                        Case{"a|b", false, false}, Case{"x\\y", false, false}, Case{"\xe6\x97\xa5.dav", true, false},
                        Case{"1e5", true, false}}) {
    EXPECT_EQ(isValidFileName(c.text), c.fileName) << c.text;
    EXPECT_EQ(isDecimalNumber(c.text), c.decimal) << c.text;
  }
}

TEST(Vore, AllocMemIsZeroedAndRetriesWithoutHighMemory) {
  setVirtualMemoryFlag(OBJ_ANY);
  // With high memory rejected the request made under OBJ_ANY cannot succeed, so a non-null pointer
  // shows that a second attempt was made.
  setRejectHighMemoryForTesting(true);
  unsigned char* p = static_cast<unsigned char*>(allocMem(4096, true));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(p[i], 0);
  DosFreeMem(p);
  setRejectHighMemoryForTesting(false);
  setVirtualMemoryFlag(0);
}

TEST(Vore, AllocMemRefusesAnOverflowingSize) {
  // The product of the two arguments does not fit in size_t. It has to be refused before
  // multiplying, or a wrapped size would be allocated.
  EXPECT_THROW(allocMem(SIZE_MAX / 2, 4, false), IOutOfMemory);
  try {
    allocMem(SIZE_MAX, 2, true);
  } catch (const IOutOfMemory& error) {
    EXPECT_EQ(error.errorId(), 8u);
    EXPECT_STREQ(error.errorCodeGroup(), "Velmora");
  }
}

TEST(Vore, MessageTextsWithInserts) {
  TempDir dir;
  // A line holds the message number and its text, with %1 and %2 as places for the inserts. Number
  // 21 serves buildApiErrorText, which puts in the function's name and the error code.
  setMessageFile(dir.write("m.msg", "2 Cannot open %1.\n21 %1 failed: %2\n"));
  EXPECT_EQ(buildMessageText(2, {"a.dav"}), IString("Cannot open a.dav."));
  EXPECT_EQ(buildApiErrorText("DosAllocMem", 87), IString("DosAllocMem failed: 87"));
  // Number 3 is not in the file, so the fixed fallback text comes back instead of an exception.
  EXPECT_EQ(buildMessageText(3), IString("Unable to load text from message file."));
  try {
    throwMessage<IAccessError>(2, ILOCATION("Unit", "f()"), {"b.dav"});
  } catch (const IAccessError& error) {
    EXPECT_STREQ(error.text(), "Cannot open b.dav.");
    EXPECT_EQ(error.errorId(), 2u);
  }
  setMessageFile("");
}

TEST(Vore, LongNameFromAttributeOrPath) {
  TempDir dir;
  std::string plain = dir.write("plain.dav", "x");
  EXPECT_EQ(getLongName(plain.c_str()), IString("plain.dav"));
  EXPECT_THROW(getLongName(dir.file("missing.dav").c_str()), IAccessError);

  std::string named = dir.write("named.dav", "x");
  const char title[] = "My holiday picture";
  // The length leaves out the terminating null, so the stored value is not a C string and the
  // reader has to end it itself.
  if (setxattr(named.c_str(), "user.LONGNAME", title, std::strlen(title), 0) != 0)
    GTEST_SKIP() << "the temporary folder does not keep user attributes";
  EXPECT_EQ(getLongName(named.c_str()), IString(title));
}

TEST(Vore, AnAttributeThisUserMayNotReadMeansNoLongName) {
  TempDir dir;
  // The ordinary user must be able to pass through the folder, or the file itself would be out of
  // reach and not just its attribute.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string secret = dir.write("secret.dav", "x");
  const char title[] = "Not for everyone";
  ::setxattr(secret.c_str(), "user.LONGNAME", title, std::strlen(title), 0);
  // Root's file is closed to the other user by 0600. When the test already runs as an ordinary
  // user, that user owns the file, so the owner's permission has to go too.
  ASSERT_EQ(::chmod(secret.c_str(), ::geteuid() == 0 ? 0600 : 0), 0);
  OrdinaryUser user;
  if (!user.active()) GTEST_SKIP() << "root could not act as an ordinary user";
  EXPECT_THROW(getLongName(dir.file("missing.dav").c_str()), IAccessError);
  char value[64];
  // Only EACCES proves the case under test. If the attribute could not be set earlier, the read
  // fails with another error and the test is skipped.
  if (::getxattr(secret.c_str(), "user.LONGNAME", value, sizeof value) >= 0 || errno != EACCES)
    GTEST_SKIP() << "this file system does not refuse the attribute's read";
  EXPECT_EQ(getLongName(secret.c_str()), IString("secret.dav"));
}

TEST(Vore, LongNameOfAPathWithoutFolderIsItself) {
  TempDir dir;
  std::string file = dir.write("x.dav", "x");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  EXPECT_EQ(getLongName("x.dav"), IString("x.dav"));
  ASSERT_EQ(chdir(previous), 0);
}

namespace {
// Runs `body` with the temporary folder as the current directory.
template <class F>
void inFolder(const TempDir& dir, F body) {
  // The log functions take no path and use the current directory. An ASSERT that fails here leaves
  // only this helper, not the calling test.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  body();
  ASSERT_EQ(chdir(previous), 0);
}
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(Vore, ErrorLogIsAPrivateRegularFile) {
  TempDir dir;
  inFolder(dir, [] {
    openErrorLog();
    errorLog() << "old run\n";
    closeErrorLog();
    // The second opening must empty the file, so that "old run" is gone from the text compared
    // below.
    openErrorLog();  // each run starts the log afresh
    errorLog() << "Exception 2\n";
    closeErrorLog();
  });
  EXPECT_EQ(readFile(dir.file("error.log")), "Exception 2\n");
  struct stat info;
  ASSERT_EQ(stat(dir.file("error.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Vore, ErrorLogNeverFollowsALink) {
  TempDir dir;
  std::string target = dir.write("precious.txt", "keep me");
  ASSERT_EQ(symlink(target.c_str(), dir.file("error.log").c_str()), 0);
  inFolder(dir, [] {
    openErrorLog();
    errorLog() << "Exception 1\n";
    closeErrorLog();
  });
  EXPECT_EQ(readFile(target), "keep me");
}
