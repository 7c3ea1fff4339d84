/*
 * Tests the records that wrap file format plug-ins, the table that searches them by file name and
 * the buffer in which pixels pass between program and plug-in. The fixture gives a test its own
 * library folder, data folder and table, and add() ties the first and the last together. A
 * transfer takes the sides from getFileInfo(), builds a buffer with them and the record's
 * interface version, and passes it to read() or write(). One test works on the program-wide table
 * instead and therefore counts from what it finds there. Failures are told apart by the error id
 * of the exception.
 */
#include "picture/FilePlugIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "PlugInFolder.h"

namespace {

// Returns 0 when the call raises nothing, so an expected nonzero id also proves that something was
// raised. An exception of a type other than E is not caught here and fails the test.
template <class E>
uint32_t errorIdOf(auto&& call) {
  try {
    call();
  } catch (const E& error) {
    return error.errorId();
  }
  return 0;
}

// Members are destroyed in reverse order, so the table and its records go first, while the folder
// with their libraries still exists.
class FilePlugInTest : public ::testing::Test {
protected:
  // A record of test plug-in `library`, added to `table`.
  FilePlugIn& add(const std::string& library) {
    // The current count becomes part of the file name, so adding one library twice gives two
    // files: the first "raw2" is stored as raw20.so.
    table.add(std::make_unique<FilePlugIn>(IString(folder.add(library, library + std::to_string(table.count()) + ".so"))));
    return *table.at(table.count() - 1);
  }

  PlugInFolder folder;
  TempDir files;
  FilePlugInTable table;
};

}  // namespace

TEST_F(FilePlugInTest, NamesAreClassifiedByTheNativeMaskThenTheExtensionWords) {
  struct Case {
    const char* name;
    FileKind empty;  // with no plug-in
    FileKind kind;   // with JPG JPEG and TIFF TIF DAV
  } const cases[] = {
      {"/home/u/picture.dav", kNativeFile, kNativeFile},  // the native mask wins over DAV
      {"/home/u/picture.DaV", kNativeFile, kNativeFile},
      {"/home/u/picture.Jpeg", kUnknownFile, kPlugInFile},
      {"/home/u/picture.JPG", kUnknownFile, kPlugInFile},
      {"/home/u/picture.jpeg.bak", kUnknownFile, kUnknownFile},
      {"/home/u/picture.tif", kUnknownFile, kPlugInFile},
      {"/home/u/picture", kUnknownFile, kUnknownFile},
      {"/home/u/jpeg", kUnknownFile, kUnknownFile},
  };
  // The first pass runs on the empty table, where just the native mask can match. The same names
  // are tried again after two libraries have been added.
  for (const Case& c : cases) EXPECT_EQ(table.getFileKind(c.name, "*.dav"), c.empty) << c.name;
  EXPECT_EQ(table.getMaskList(), "");

  add("jpeg");
  add("tiff_dav");
  for (const Case& c : cases) EXPECT_EQ(table.getFileKind(c.name, "*.dav"), c.kind) << c.name;
  // The words appear in table order and, within a record, in the order it lists them. Each starts
  // with a semicolon, so the list can be appended directly to another mask.
  EXPECT_EQ(table.getMaskList(), ";*.JPG;*.JPEG;*.TIFF;*.TIF;*.DAV");
  EXPECT_EQ(table.findByFileName("a.jpeg"), table.at(0));
  EXPECT_EQ(table.findByFileName("a.dav"), table.at(1));
  EXPECT_EQ(table.findByFileName("a.png"), nullptr);
}

TEST_F(FilePlugInTest, TheLowerTablePositionWinsForAWordTwoRecordsList) {
  // Both orders are tried so that the result can only come from the position. TIF is listed by
  // both records and goes to position 0; TIFF is listed by tiff_dav alone, which stands at 1 in
  // the first order and at 0 in the second.
  for (auto order : {std::pair{"tif", "tiff_dav"}, {"tiff_dav", "tif"}}) {
    FilePlugInTable both;
    both.add(std::make_unique<FilePlugIn>(IString(folder.add(order.first, std::string("a") + order.first + ".so"))));
    both.add(std::make_unique<FilePlugIn>(IString(folder.add(order.second, std::string("b") + order.second + ".so"))));
    EXPECT_EQ(both.findByFileName("scan.TIF"), both.at(0));
    EXPECT_EQ(both.findByFileName("scan.tiff"), both.at(order.first == std::string("tif") ? 1 : 0));
  }
}

TEST_F(FilePlugInTest, TheLoaderKeepsVersionsOneAndTwoAndSkipsTheRest) {
  for (const char* library : {"raw1", "raw2", "raw_answer0", "raw_answer3", "raw_no_option", "raw_null_texts", "filter"})
    folder.add(library, std::string(library) + ".so");
  table.load(folder.directory(), "*.so");

  // Keyed by the file name without folder and extension, so the test does not depend on the order
  // in which the folder was read.
  std::map<std::string, const FilePlugIn*> loaded;
  for (std::size_t i = 0; i < table.count(); ++i)
    loaded[std::filesystem::path(table.at(i)->fileName().str()).stem()] = table.at(i);
  ASSERT_EQ(loaded.size(), 3u);
  // Checked before the map is indexed: operator[] would insert a null pointer for a missing name,
  // and the lines below dereference what they get.
  ASSERT_TRUE(loaded.count("raw1") && loaded.count("raw2") && loaded.count("raw_null_texts"));

  EXPECT_EQ(loaded["raw1"]->interfaceVersion(), 1);
  EXPECT_EQ(loaded["raw2"]->interfaceVersion(), 2);
  const FilePlugIn& raw = *loaded["raw2"];
  EXPECT_EQ(raw.extensionWords(), "VR2 VRAW");
  EXPECT_EQ(raw.formatText(), "Raw pixels");
  EXPECT_EQ(raw.versionText(), "1.0");
  EXPECT_EQ(raw.descriptionText(), "Raw test format");
  EXPECT_EQ(raw.copyrightText(), "Velmora tests");
  EXPECT_EQ(raw.nameText(), "Raw");
  const FilePlugIn& blank = *loaded["raw_null_texts"];
  for (const IString* text : {&blank.extensionWords(), &blank.formatText(), &blank.versionText(),
                              &blank.descriptionText(), &blank.copyrightText(), &blank.nameText()})
    EXPECT_TRUE(text->isEmpty());
  // An empty extension must not match an empty word list, or this record would claim names that
  // end in a dot.
  EXPECT_FALSE(blank.matches("a."));
}

TEST_F(FilePlugInTest, StartUpLoadsThePlugInFolderOfTheProgramDirectory) {
  // The subfolder has to exist before add() puts a library into it.
  std::filesystem::create_directory(folder.file("plugins"));
  folder.add("raw2", "plugins/raw.so");
  // Other suites may have filled the program's table before.
  const std::size_t before = filePlugInTable().count();
  {
    ProgramFolders program(folder);
    FilePlugIn::loadPlugIn();
  }

  ASSERT_EQ(filePlugInTable().count(), before + 1);
  EXPECT_EQ(filePlugInTable().at(before)->fileName(), folder.file("plugins/raw.so").c_str());
  // Tested as an ending, because words of records that were in the table before come first in the
  // list.
  EXPECT_TRUE(FilePlugIn::getMaskList().str().ends_with(";*.VR2;*.VRAW"));
  EXPECT_EQ(FilePlugIn::getFileKind("/a/picture.vraw"), kPlugInFile);
  EXPECT_EQ(FilePlugIn::getFileKind("/a/picture.dav"), kNativeFile);
  EXPECT_EQ(FilePlugIn::getFileKind("/a/picture.png"), kUnknownFile);
  EXPECT_NE(FilePlugIn::findByFileName("/a/picture.VR2"), nullptr);
}

// Sides from 1 to 32767 are accepted and anything outside raises error 2, as does a missing file.
// The resolution never causes a refusal: it is brought into 0 to 2000, so -7 becomes 0 and 5000
// becomes 2000.
TEST_F(FilePlugInTest, FileInfoChecksTheSidesAndClampsTheResolution) {
  const FilePlugIn& raw = add("raw2");
  struct {
    int32_t width, height, resolution;
    bool accepted;
    int32_t resolutionOut;
  } const cases[] = {
      {3, 2, 300, true, 300},     {1, 32767, 0, true, 0},    {32767, 1, -7, true, 0},
      {5, 5, 5000, true, 2000},   {0, 2, 72, false, 0},      {2, 0, 72, false, 0},
      {32768, 1, 72, false, 0},   {-1, 5, 72, false, 0},     {1, INT32_MIN, 72, false, 0},
  };
  for (const auto& c : cases) {
    // The file has a header and no pixels at all, so getFileInfo() must manage without the pixel
    // data.
    std::string name = files.write("info.vraw", rawFile(c.width, c.height, c.resolution, 4, ""));
    if (c.accepted) {
      FileImageInfo info = raw.getFileInfo(name.c_str());
      EXPECT_EQ(info.width, c.width);
      EXPECT_EQ(info.height, c.height);
      EXPECT_EQ(info.resolution, c.resolutionOut);
    } else {
      EXPECT_EQ(errorIdOf<IAccessError>([&] { raw.getFileInfo(name.c_str()); }), 2u) << c.width << " x " << c.height;
    }
  }
  EXPECT_EQ(errorIdOf<IAccessError>([&] { raw.getFileInfo(files.file("missing.vraw").c_str()); }), 2u);
}

TEST(FileImageBuffer, RowsArePaddedToFourBytes) {
  // Version 1 takes three bytes a pixel, rounded up to a multiple of four: 5 pixels are 15 bytes
  // and make a row of 16, and 32767 pixels are 98301 and make 98304. Version 2 takes four bytes a
  // pixel and needs no padding.
  struct {
    int32_t width, version;
    std::size_t rowBytes;
  } const cases[] = {{1, 1, 4}, {3, 1, 12}, {4, 1, 12}, {5, 1, 16}, {3, 2, 12}, {1, 2, 4}, {32767, 1, 98304}, {32767, 2, 131068}};
  for (const auto& c : cases) EXPECT_EQ(FileImageBuffer::rowBytes(c.width, c.version), c.rowBytes) << c.width;

  FileImageBuffer buffer(3, 2, 1);
  EXPECT_EQ(buffer.row(1) - buffer.row(0), 12);
  // The refused values are a side of 0, a side one above the limit, a negative side and an unknown
  // version.
  for (auto [width, height, version] : {std::tuple{0, 1, 1}, {1, 32768, 1}, {-3, 1, 2}, {1, 1, 3}})
    EXPECT_EQ(errorIdOf<IAccessError>([&] { FileImageBuffer(width, height, version); }), 5u);
}

TEST_F(FilePlugInTest, PicturesMakeTheRoundTripInBothVersions) {
  for (const char* library : {"raw1", "raw2"}) {
    SCOPED_TRACE(library);
    const FilePlugIn& raw = add(library);
    const int32_t version = raw.interfaceVersion();
    FileImageBuffer out(3, 2, version);
    // The byte values differ within a row and between the rows: a version-2 row holds 1 to 12, the
    // next 41 to 52. A shifted or exchanged row therefore cannot pass.
    for (int32_t y = 0; y < 2; ++y)
      for (std::size_t i = 0; i < 3 * out.bytesPerPixel(); ++i) out.row(y)[i] = uint8_t(40 * y + i + 1);
    std::string name = files.file(std::string("round.") + library);
    raw.write(name.c_str(), out, 300);

    FileImageInfo info = raw.getFileInfo(name.c_str());
    EXPECT_EQ(info.width, 3);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.resolution, 300);

    FileImageBuffer in(info.width, info.height, version);
    std::memset(in.data(), 0xEE, in.rowBytes() * 2);  // the padding is the plug-in's to leave
    // Starts at a value other than the stored 300, so read() must have set it.
    int32_t resolution = 120;
    raw.read(name.c_str(), in, resolution);
    EXPECT_EQ(resolution, 300);
    for (int32_t y = 0; y < 2; ++y)
      EXPECT_EQ(0, std::memcmp(in.row(y), out.row(y), 3 * out.bytesPerPixel())) << "row " << y;
  }
}

TEST_F(FilePlugInTest, AVersionOneReadOfAFileWithAlphaTakesThreeBytesAPixel) {
  const FilePlugIn& raw = add("raw1");
  // The escapes are octal, so the file holds the bytes 1 to 12 as three pixels of four. Dropping
  // the fourth of each leaves 1 2 3, 5 6 7 and 9 10 11, nine bytes, and three bytes of padding
  // complete the row. The expected string needs its explicit length because it ends in zero bytes.
  std::string name = files.write("alpha.vraw", rawFile(3, 1, 0, 4, std::string("\1\2\3\4\5\6\7\10\11\12\13\14", 12)));
  FileImageBuffer in(3, 1, 1);
  int32_t resolution = 120;
  raw.read(name.c_str(), in, resolution);
  EXPECT_EQ(resolution, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(in.data()), 12), std::string("\1\2\3\5\6\7\11\12\13\0\0\0", 12));
}

TEST_F(FilePlugInTest, FailedTransfersRaiseTheReadAndWriteErrors) {
  const FilePlugIn& raw = add("raw2");
  FileImageBuffer buffer(2, 2, 2);
  // The record has interface version 2, so this buffer does not fit it and both directions must
  // refuse it. The file small.vraw holds the full 16 bytes for 2 x 2 pixels, which leaves the
  // buffer as the reason for the failed read.
  FileImageBuffer otherVersion(2, 2, 1);
  int32_t resolution = 0;
  std::string name = files.write("small.vraw", rawFile(2, 2, 0, 4, std::string(16, 'x')));
  EXPECT_EQ(errorIdOf<IAccessError>([&] { raw.read(files.file("missing.vraw").c_str(), buffer, resolution); }), 4u);
  EXPECT_EQ(errorIdOf<IAccessError>([&] { raw.read(name.c_str(), otherVersion, resolution); }), 4u);
  EXPECT_EQ(errorIdOf<IAccessError>([&] { raw.write(files.file("no/such/folder.vraw").c_str(), buffer, 0); }), 3u);
  EXPECT_EQ(errorIdOf<IAccessError>([&] { raw.write(files.file("out.vraw").c_str(), otherVersion, 0); }), 3u);
  // The refused write must not leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(files.file("out.vraw")));
}

TEST_F(FilePlugInTest, TheOptionsDialogGetsTheProgramDirectoryWhenItFits) {
  FilePlugIn& raw = add("raw2");
  // Opens the library a second time to reach a function the record does not offer. This relies on
  // both handles sharing one loaded copy, so that the function sees the text showOption() passed.
  IDynamicLinkLibrary library(raw.fileName());
  auto lastOption = library.entryPoint<const char* (*)()>("RawLastOption");

  EXPECT_EQ(raw.showOption(0, "/opt/velmora/"), 7);
  EXPECT_STREQ(lastOption(), "/opt/velmora/");
  // 255 characters and the terminator make 256 bytes, the longest text that is passed on. With one
  // more the result is 1 in place of the plug-in's 7, and the plug-in still reports the earlier
  // text, which shows it was not called.
  IString longest(std::string(255, 'd'));
  EXPECT_EQ(raw.showOption(0, longest), 7);
  EXPECT_STREQ(lastOption(), longest.c_str());
  EXPECT_EQ(raw.showOption(0, longest + "/"), 1);  // no room for the terminator: not called
  EXPECT_STREQ(lastOption(), longest.c_str());
}
