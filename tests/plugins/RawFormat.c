/* A file-format plug-in for the tests: a tiny raw format. A file is "VRAW",
 * then width, height, resolution and the channel count (3 or 4) as 32-bit
 * little-endian integers, then the rows from the bottom up, blue, green, red
 * (and alpha) a pixel, with no padding. The header is reported as it stands.
 * RAW_ANSWER sets the version check's answer (the interface version),
 * RAW_WORDS the extension words, RAW_NULL_TEXTS leaves the info record's
 * texts null, RAW_NO_OPTION leaves FpOption out. */
#include <stdio.h>
#include <string.h>

#include "plugins/PlugInInterface.h"

#ifndef RAW_ANSWER
#define RAW_ANSWER 1
#endif
#ifndef RAW_WORDS
#define RAW_WORDS "VRAW"
#endif

#define RAW_OPTION_ANSWER 7

static char lastOption[FP_OPTION_BUFFER_SIZE];

/* The text FpOption received last. */
VL_PLUGIN_EXPORT const char* RawLastOption(void) { return lastOption; }

static int readHeader(FILE* file, int32_t header[4]) {
  char magic[4];
  return fread(magic, 1, 4, file) == 4 && memcmp(magic, "VRAW", 4) == 0 && fread(header, 4, 4, file) == 4;
}

static int32_t bytesPerPixel(int32_t version) { return version == FP_VERSION_RGB ? 3 : 4; }

static size_t stride(int32_t width, int32_t version) {
  return ((size_t)width * (size_t)bytesPerPixel(version) * 8 + 31) / 32 * 4;
}

int32_t FpVersionCheck(int32_t hostVersion, int32_t* version) {
  if (hostVersion < 1) return 1;
  *version = RAW_ANSWER;
  return 0;
}

int32_t FpGetPlugInInfo(int32_t version, FilePlugInInfo* info, int32_t* size) {
  (void)version;
  if (!info) {
    *size = (int32_t)sizeof(FilePlugInInfo);
    return 0;
  }
#ifdef RAW_NULL_TEXTS
  memset(info, 0, sizeof *info);
#else
  info->extensions = RAW_WORDS;
  info->format = "Raw pixels";
  info->version = "1.0";
  info->description = "Raw test format";
  info->copyright = "Velmora tests";
  info->name = "Raw";
#endif
  return 0;
}

int32_t FpGetFileInfo(int32_t version, FileImageRecord* image) {
  (void)version;
  FILE* file = fopen(image->fileName, "rb");
  if (!file) return 1;
  int32_t header[4];
  int ok = readHeader(file, header);
  fclose(file);
  if (!ok) return 1;
  image->width = header[0];
  image->height = header[1];
  image->resolution = header[2];
  return 0;
}

int32_t FpRead(int32_t version, FileImageRecord* image) {
  FILE* file = fopen(image->fileName, "rb");
  if (!file) return 1;
  int32_t header[4];
  int ok = readHeader(file, header) && header[0] == image->width && header[1] == image->height &&
           (header[3] == 3 || header[3] == 4);
  int32_t out = bytesPerPixel(version);
  for (int32_t y = 0; ok && y < image->height; ++y) {
    uint8_t* row = image->buffer + (size_t)y * stride(image->width, version);
    for (int32_t x = 0; ok && x < image->width; ++x) {
      uint8_t pixel[4] = {0, 0, 0, 255};
      ok = fread(pixel, 1, (size_t)header[3], file) == (size_t)header[3];
      memcpy(row + (size_t)x * (size_t)out, pixel, (size_t)out);
    }
  }
  fclose(file);
  if (!ok) return 1;
  image->resolution = header[2];
  return 0;
}

int32_t FpWrite(int32_t version, const FileImageRecord* image) {
  FILE* file = fopen(image->fileName, "wb");
  if (!file) return 1;
  int32_t channels = bytesPerPixel(version);
  int32_t header[4] = {image->width, image->height, image->resolution, channels};
  int ok = fwrite("VRAW", 1, 4, file) == 4 && fwrite(header, 4, 4, file) == 4;
  for (int32_t y = 0; ok && y < image->height; ++y) {
    const uint8_t* row = image->buffer + (size_t)y * stride(image->width, version);
    ok = fwrite(row, (size_t)channels, (size_t)image->width, file) == (size_t)image->width;
  }
  return fclose(file) == 0 && ok ? 0 : 1;
}

#ifndef RAW_NO_OPTION
int32_t FpOption(int32_t version, uintptr_t ownerWindow, char* programDirectory) {
  (void)version;
  (void)ownerWindow;
  memcpy(lastOption, programDirectory, sizeof lastOption);
  lastOption[sizeof lastOption - 1] = '\0';
  return RAW_OPTION_ANSWER;
}
#endif
