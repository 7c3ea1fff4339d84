#pragma once
// The spooler's test printers, a home folder and a spool folder of the
// test's own, a job thread, and the PDF tools that read what was printed.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/print/PrinterDC.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/GuiThread.h"

// An environment variable set for the object's life.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The names in a folder, sorted.
inline std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The spooler's files in a folder (Qt may keep a runtime folder there).
inline std::vector<std::string> spoolFilesIn(const std::string& folder) {
  std::vector<std::string> names = filesIn(folder);
  std::erase_if(names, [](const std::string& name) { return name.rfind("vlprint-", 0) != 0; });
  return names;
}

class PrintTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    setTestPrintersForTesting(true, "Laser");
  }
  void TearDown() override {
    setTestPrintersForTesting(false);
    UiTest::TearDown();
  }
  std::vector<std::string> spoolFiles() const { return spoolFilesIn(spool_.path()); }

  TempDir home_;
  TempDir spool_;
  ScopedEnv homeVariable_{"HOME", home_.path()};
  ScopedEnv spoolVariable_{"TMPDIR", spool_.path()};
};

// Runs `work` on a thread of its own while this (the GUI) thread serves
// the hand-over.
inline void onJobThread(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread job([&] {
    work();
    done = true;
  });
  serveUntil([&] { return done.load(); });
  job.join();
}

// A queued context on `queue` as a print job opens it.
inline HDC openQueued(const char* queue, const char* driver, const DRIVDATA* properties = nullptr,
                      const char* parameters = "COP=1") {
  const DEVOPENSTRUC data{queue, driver, properties, "PM_Q_STD", "a comment", nullptr, parameters, nullptr, nullptr};
  return DevOpenDC(OD_QUEUED, "*", 7, &data, nullptr);
}

inline int32_t startDocument(HDC dc, const std::string& name) {
  return DevEscape(dc, DEVESC_STARTDOC, int32_t(name.size()), name.data(), nullptr, nullptr);
}
inline int32_t escape(HDC dc, int32_t code) { return DevEscape(dc, code, 0, nullptr, nullptr, nullptr); }

// What a command writes to its standard output.
inline std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[256];
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, got);
    pclose(pipe);
  }
  return out;
}

// The value of one "Name: value" line of pdfinfo.
inline std::string pdfInfo(const std::string& pdf, const std::string& field) {
  const std::string info = commandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
  const std::size_t at = info.find(field + ":");
  if (at == std::string::npos) return std::string();
  std::size_t start = info.find_first_not_of(' ', at + field.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

// The first page rasterised at `dpi`, saved as `name`.png in the test
// output folder.
inline Screenshot rasterise(const std::string& pdf, int dpi, const std::string& name) {
  const std::string folder = VELMORA_TEST_OUTPUT;
  std::filesystem::create_directories(folder);
  const std::string stem = folder + "/" + name;
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -png -singlefile -f 1 -l 1 '" + pdf + "' '" +
                              stem + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return readPng((stem + ".png").c_str());
}
