#pragma once
// Pools, an application model and a small picture for the tests of the
// native document file.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../imagestore/SheetFixture.h"
#include "imagestore/Group.h"
#include "imagestore/PathSheet.h"
#include "picture/NativeDocument.h"
#include "platform/testing/TempDir.h"

class DocumentTest : public SheetTest {
protected:
  void SetUp() override {
    SheetTest::SetUp();
    PathSheet::createPool();
    // Thumbnails go to the test's own cache.
    ::setenv("XDG_CACHE_HOME", cache_.path().c_str(), 1);
  }
  void TearDown() override {
    PathSheet::deletePool();
    SheetTest::TearDown();
  }

  TempDir cache_;
};

// A picture that owns what its source names.
struct TestPicture {
  explicit TestPicture(const ISize& size) : display(size, Sheet::kFillColor) {
    source.size = size;
    source.resolution = 150;
    source.display = &display;
    source.linkedGroup = &linked;
  }
  ~TestPicture() {
    for (Sheet* s : source.sheets) delete s;
    for (Channel* c : source.channels) delete c;
    for (Group* g : source.groups) delete g;
  }
  Sheet* addSheet(const char* name, SheetType type = kRasterSheet) {
    Sheet* sheet = type == kPathSheet ? new PathSheet(source.size, kColorMode8) : new Sheet(source.size, kColorMode8);
    sheet->setName(name, true);
    sheet->setVisible(true);
    source.sheets.push_back(sheet);
    return sheet;
  }
  Channel* addChannel(const char* name, uint8_t fill) {
    Channel* channel = new Channel(source.size, fill, IString(name));
    source.channels.push_back(channel);
    return channel;
  }
  Group* addGroup(const char* name) {
    Group* group = new Group;
    group->setName(name, true);
    source.groups.push_back(group);
    return group;
  }
  std::string bytes() const {
    std::ostringstream out;
    writeDocument(out, source);
    return out.str();
  }

  RgbaBitmap display;
  Group linked;
  DocumentSource source;
};

// Reads `bytes`; the message of the IAccessError raised, or 0.
inline uint32_t readFails(const std::string& bytes, LoadedDocument& into) {
  std::istringstream in(bytes);
  try {
    readDocument(in, into, newEmptySheet);
  } catch (const IAccessError& e) {
    return e.errorId();
  }
  return 0;
}

// The same opened from the file `path`, as the program opens documents.
inline uint32_t openFails(const std::string& path, LoadedDocument& into) {
  try {
    loadDocument(path.c_str(), into, newEmptySheet);
  } catch (const IAccessError& e) {
    return e.errorId();
  }
  return 0;
}

