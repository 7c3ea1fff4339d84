#pragma once
// The scanner interface library "TWAININT.dll" of the program directory,
// bound for the life of the object, and the program's identity that it is
// handed (plugins/TwainInterface.h has the calls and records).
#include "platform/base/IDynamicLinkLibrary.h"
#include "platform/base/IString.h"
#include "plugins/TwainInterface.h"

class TwainLibrary {
public:
  static constexpr const char* kModuleName = "TWAININT";
  // Loads programDirectory + "TWAININT.dll" (an absolute path, ending in
  // "/"), refusing a file that others could have changed, binds the twelve
  // entry points by name and becomes theTwainLibrary. Raises IAccessError
  // (message 21) when the file is missing, refused or lacks an entry.
  explicit TwainLibrary(const IString& programDirectory);
  ~TwainLibrary();
  TwainLibrary(const TwainLibrary&) = delete;
  TwainLibrary& operator=(const TwainLibrary&) = delete;

  // The identity record handed to DcaInitialize; it lives as long as the
  // library, which may keep its address.
  TW_IDENTITY& identity() { return identity_; }

private:
  IDynamicLinkLibrary library_;
  TW_IDENTITY identity_;

public:
  decltype(&::DcaInitialize) DcaInitialize;
  decltype(&::DcaProcessDCMessage) DcaProcessDCMessage;
  decltype(&::DcaQueryPendingImages) DcaQueryPendingImages;
  decltype(&::DcaEnableDS) DcaEnableDS;
  decltype(&::DcaQueryPalette) DcaQueryPalette;
  decltype(&::DcaGetNativeImage) DcaGetNativeImage;
  decltype(&::DcaOpenDSM) DcaOpenDSM;
  decltype(&::DcaSelectDS) DcaSelectDS;
  decltype(&::DcaAcquire) DcaAcquire;
  decltype(&::DcaGetMemImage) DcaGetMemImage;
  decltype(&::DcaDestroyMemXfer) DcaDestroyMemXfer;
  decltype(&::DcaQueryImageInfo) DcaQueryImageInfo;
};

// The program's identity: Id 0, version 1.0 "TWAIN Sample All 1.0" for US
// English, protocol 1.6, the control and image groups, product family and
// name "Velmora".
TW_IDENTITY programIdentity();

// The bytes of the buffer an image needs: ((bits per pixel x width + 7) x
// length) / 8; 0 for an image without pixels, UINT64_MAX for one whose
// size overflows.
uint64_t scanBufferSize(const TW_IMAGEINFO& info);

// The library while it is loaded; null otherwise.
extern TwainLibrary* theTwainLibrary;
