// The JPEG plug-in: it reads through libjpeg, a row at a time straight into
// the host's rows, and writes through Qt's writer. Its quality dialog is
// dialog 100 of the resource-only module JPGDLG.dll in the program
// directory: the slider 102 of ten steps chooses the quality (step x 10),
// the static text 101 shows it. The chosen quality is kept in a file of the
// plug-in's own in the user's configuration folder and read again when the
// plug-in is next loaded.
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <jpeglib.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/fileformats/FileFormatPlugIn.h"
#include "platform/fileformats/FileHeaders.h"
#include "plugins/WinCalls.h"

// The window calls are the program's. Bound weakly, so that the plug-in
// also loads into a host that does not offer them; its dialog then fails.
#pragma weak WinDlgBox
#pragma weak WinDefDlgProc
#pragma weak WinDismissDlg
#pragma weak WinSendDlgItemMsg
#pragma weak WinSetDlgItemText
#pragma weak DosLoadModule
#pragma weak DosFreeModule

namespace {

using fileformat::Decoded;
using fileformat::kSinkRows;
using fileformat::RowSink;

constexpr uint32_t kQualityDialog = 100;
constexpr uint32_t kValueText = 101;
constexpr uint32_t kQualitySlider = 102;
constexpr int kDefaultQuality = 80;
constexpr int kStepsOfTen = 10;
constexpr MPARAM kArmByTick = SMA_SLIDERARMPOSITION | (MPARAM{SMA_INCREMENTVALUE} << 16);

QString qualityFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Velmora/JPEG.quality";
}

int readQuality() {
  QFile file(qualityFile());
  if (!file.open(QIODevice::ReadOnly)) return kDefaultQuality;
  bool isNumber = false;
  const int quality = file.read(16).trimmed().toInt(&isNumber);
  return isNumber && quality >= 1 && quality <= 100 ? quality : kDefaultQuality;
}

// The quality of this instance of the plug-in: the file's on first use,
// then the last one chosen.
std::atomic<int>& currentQuality() {
  static std::atomic<int> quality{readQuality()};
  return quality;
}

bool keepQuality(int quality) {
  currentQuality().store(quality);
  const QString path = qualityFile();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(quality) + "\n") > 0 && file.commit();
}

uint32_t tickOf(int quality) { return uint32_t(std::clamp((quality + 5) / 10, 1, kStepsOfTen) - 1); }
int qualityOf(uint32_t tick) { return (int(std::min<uint32_t>(tick, kStepsOfTen - 1)) + 1) * 10; }

void showQuality(HWND dialog, int quality) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", quality);
  WinSetDlgItemText(dialog, kValueText, text);
}

// The quality each open dialog sets, by its window: the entry points run on
// any thread. (Thread-local storage of a loaded module would do as well, but
// the leak checker of the tests trips over it when it scans the threads.)
std::mutex chosenLock;
std::map<HWND, int*> chosenByDialog;

int* chosenOf(HWND dialog) {
  std::lock_guard<std::mutex> guard(chosenLock);
  const auto found = chosenByDialog.find(dialog);
  return found == chosenByDialog.end() ? nullptr : found->second;
}

// The dialog's procedure; `createParams` is the quality, in and out.
MRESULT qualityProcedure(HWND dialog, uint32_t message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG: {
      int* chosen = reinterpret_cast<int*>(mp2);
      {
        std::lock_guard<std::mutex> guard(chosenLock);
        chosenByDialog[dialog] = chosen;
      }
      WinSendDlgItemMsg(dialog, kQualitySlider, SLM_SETSLIDERINFO, kArmByTick, tickOf(*chosen));
      showQuality(dialog, qualityOf(tickOf(*chosen)));
      return 0;
    }
    case WM_CONTROL: {
      const uint32_t code = uint32_t(mp1 >> 16);
      if ((mp1 & 0xFFFF) == kQualitySlider && (code == SLN_CHANGE || code == SLN_SLIDERTRACK))
        showQuality(dialog, qualityOf(uint32_t(WinSendDlgItemMsg(dialog, kQualitySlider, SLM_QUERYSLIDERINFO, kArmByTick, 0))));
      return 0;
    }
    case WM_COMMAND:
      if ((mp1 & 0xFFFF) == DID_OK) {
        if (int* chosen = chosenOf(dialog))
          *chosen = qualityOf(uint32_t(WinSendDlgItemMsg(dialog, kQualitySlider, SLM_QUERYSLIDERINFO, kArmByTick, 0)));
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}

int32_t showQualityDialog(uintptr_t ownerWindow, char* programDirectory) {
  if (!WinDlgBox || !WinDefDlgProc || !WinDismissDlg || !WinSendDlgItemMsg || !WinSetDlgItemText ||
      !DosLoadModule || !DosFreeModule || !programDirectory)
    return 1;
  std::string path(programDirectory, strnlen(programDirectory, FP_OPTION_BUFFER_SIZE));
  if (path.empty() || path.size() == FP_OPTION_BUFFER_SIZE || path[0] != '/') return 1;
  if (path.back() != '/') path += '/';
  path += "JPGDLG.dll";
  HMODULE module = 0;
  if (DosLoadModule(nullptr, 0, path.c_str(), &module) != 0) return 1;
  int quality = currentQuality().load();
  const uint32_t answer = WinDlgBox(HWND_DESKTOP, ownerWindow, qualityProcedure, module, kQualityDialog, &quality);
  {
    std::lock_guard<std::mutex> guard(chosenLock);
    std::erase_if(chosenByDialog, [&](const auto& entry) { return entry.second == &quality; });
  }
  DosFreeModule(module);
  if (answer == DID_ERROR) return 1;
  if (answer != DID_OK) return 0;
  return keepQuality(quality) ? 0 : 1;
}

int writerQuality() { return currentQuality().load(); }

// The decoder's error handler: back to the read's jump buffer, in silence.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void failed(j_common_ptr decoder) { std::longjmp(reinterpret_cast<JpegErrors*>(decoder->err)->jump, 1); }
void silent(j_common_ptr) {}

// The stream and the decoder, released however the read ends.
struct JpegRead {
  std::FILE* file = nullptr;
  jpeg_decompress_struct decoder{};
  JpegErrors errors{};
  bool created = false;
  ~JpegRead() {
    if (created) jpeg_destroy_decompress(&decoder);
    if (file) std::fclose(file);
  }
};

// The rows of one read; nothing with a destructor lives in the frame of
// the jump buffer. Grey, YCbCr and RGB files come out as blue, green, red
// and alpha 255 as Qt's reader gives them; the others are left to it.
Decoded readScanLines(JpegRead& read, const FileImageRecord& image, const RowSink& sink) {
  jpeg_decompress_struct& decoder = read.decoder;
  if (setjmp(read.errors.jump)) return Decoded::kFailed;
  jpeg_create_decompress(&decoder);
  read.created = true;
  jpeg_stdio_src(&decoder, read.file);
  if (jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK) return Decoded::kFailed;
  if (decoder.image_width != JDIMENSION(image.width) || decoder.image_height != JDIMENSION(image.height))
    return Decoded::kFailed;
  const J_COLOR_SPACE space = decoder.jpeg_color_space;
  if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB) return Decoded::kNotHandled;
  decoder.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&decoder);
  if (decoder.output_width != JDIMENSION(image.width) || decoder.output_components != 4) return Decoded::kFailed;
  const std::size_t rowBytes = std::size_t(image.width) * 4;
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW row = image.buffer + std::size_t(image.height - 1 - int32_t(decoder.output_scanline)) * rowBytes;
    if (jpeg_read_scanlines(&decoder, &row, 1) != 1) return Decoded::kFailed;
    const int32_t rows = int32_t(decoder.output_scanline);
    if (rows % kSinkRows == 0 && !sink(rows)) return Decoded::kFailed;
  }
  jpeg_finish_decompress(&decoder);
  return Decoded::kWhole;
}

Decoded decodeJpeg(const std::string& path, const FileImageRecord& image, const RowSink& sink) {
  JpegRead read;
  read.file = std::fopen(path.c_str(), "rb");
  if (!read.file) return Decoded::kFailed;
  read.decoder.err = jpeg_std_error(&read.errors.manager);
  read.errors.manager.error_exit = failed;
  read.errors.manager.output_message = silent;
  return readScanLines(read, image, sink);
}

}  // namespace

const fileformat::FileFormat& fileformat::fileFormat() {
  static const FileFormat format{"jpg jpeg", "JPEG", "JPEG pictures, written in 24 bits at the quality chosen",
                                 "JPEG file format", false, false, true, jpegResolution, jpegComplete, nullptr, writerQuality, showQualityDialog,
                                 decodeJpeg};
  return format;
}
