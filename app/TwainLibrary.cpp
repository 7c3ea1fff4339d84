/*
 * Binds the scanner library's calls to function pointers and keeps a global pointer to the bound
 * object. Construction loads the module, fills in the identity, looks up the entries and only then
 * publishes the object; destruction withdraws it. The two free functions need no loaded library.
 */
#include "app/TwainLibrary.h"

#include <cstring>

TwainLibrary* theTwainLibrary = nullptr;

namespace {

// The field comes by reference so that sizeof gives the array's size. Zeroing first and copying
// one byte less keeps the text terminated, cutting a longer one.
void copyText(TW_STR32& field, const char* text) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, text, sizeof field - 1);
}

}  // namespace

TW_IDENTITY programIdentity() {
  TW_IDENTITY identity{};
  identity.Id = 0;
  identity.Version.MajorNum = 1;
  identity.Version.MinorNum = 0;
  identity.Version.Language = TWLG_USA;
  identity.Version.Country = TWCY_USA;
  copyText(identity.Version.Info, "TWAIN Sample All 1.0");
  identity.ProtocolMajor = 1;
  identity.ProtocolMinor = 6;
  identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
  copyText(identity.Manufacturer, "The Velmora developers");
  copyText(identity.ProductFamily, "Velmora");
  copyText(identity.ProductName, "Velmora");
  return identity;
}

// Rows count as bits + 7 and the division comes last, so the result can exceed byte-rounded rows:
// 1 bit x 8 wide x 8 rows gives 15 x 8 / 8 = 15.
uint64_t scanBufferSize(const TW_IMAGEINFO& info) {
  if (info.BitsPerPixel <= 0 || info.ImageWidth <= 0 || info.ImageLength <= 0) return 0;
  // Bits a row: below 2^47, so the sum cannot overflow.
  const uint64_t rowBits = uint64_t(info.BitsPerPixel) * uint64_t(info.ImageWidth) + 7;
  uint64_t bits = 0;
  if (__builtin_mul_overflow(rowBits, uint64_t(info.ImageLength), &bits)) return UINT64_MAX;
  return bits / 8;
}

TwainLibrary::TwainLibrary(const IString& programDirectory)
    : library_(programDirectory + kModuleName + ".dll", true),
      identity_(programIdentity()),
      DcaInitialize(library_.entryPoint<decltype(DcaInitialize)>("DcaInitialize")),
      DcaProcessDCMessage(library_.entryPoint<decltype(DcaProcessDCMessage)>("DcaProcessDCMessage")),
      DcaQueryPendingImages(library_.entryPoint<decltype(DcaQueryPendingImages)>("DcaQueryPendingImages")),
      DcaEnableDS(library_.entryPoint<decltype(DcaEnableDS)>("DcaEnableDS")),
      DcaQueryPalette(library_.entryPoint<decltype(DcaQueryPalette)>("DcaQueryPalette")),
      DcaGetNativeImage(library_.entryPoint<decltype(DcaGetNativeImage)>("DcaGetNativeImage")),
      DcaOpenDSM(library_.entryPoint<decltype(DcaOpenDSM)>("DcaOpenDSM")),
      DcaSelectDS(library_.entryPoint<decltype(DcaSelectDS)>("DcaSelectDS")),
      DcaAcquire(library_.entryPoint<decltype(DcaAcquire)>("DcaAcquire")),
      DcaGetMemImage(library_.entryPoint<decltype(DcaGetMemImage)>("DcaGetMemImage")),
      DcaDestroyMemXfer(library_.entryPoint<decltype(DcaDestroyMemXfer)>("DcaDestroyMemXfer")),
      DcaQueryImageInfo(library_.entryPoint<decltype(DcaQueryImageInfo)>("DcaQueryImageInfo")) {
  // Reached only when every lookup succeeded; a constructor that throws leaves the global as it
  // was.
  theTwainLibrary = this;
}

TwainLibrary::~TwainLibrary() {
  // A library constructed later may have taken the slot, which must then stay.
  if (theTwainLibrary == this) theTwainLibrary = nullptr;
}
