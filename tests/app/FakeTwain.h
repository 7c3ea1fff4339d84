/* The stand-in scanner library that the scanner tests load as
 * "TWAININT.dll": what the test scripts, and what the library records. */
#ifndef VELMORA_FAKE_TWAIN_H
#define VELMORA_FAKE_TWAIN_H

#include "plugins/TwainInterface.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FakeTwainScript {
  TW_UINT16 openDsm;  /* DcaOpenDSM's answer */
  uint32_t images;    /* images of each acquisition */
  TW_IMAGEINFO info;  /* of every image */
  uint8_t fill;       /* the byte every delivered byte holds */
  uint32_t consume;   /* a message id that DcaProcessDCMessage consumes */
  uint32_t done;      /* posted to the main frame once no image is pending */
} FakeTwainScript;

/* The script, all zero at load. */
FakeTwainScript* fakeTwainScript(void);
/* The calls so far, each name followed by a blank ("DcaEnableDS(0) ",
 * "DcaGetMemImage(668) " with the size), and "ready " for each DCA_READY
 * posted, "none " for a DCA_TRANSFEREND posted for an acquisition without
 * images. DcaProcessDCMessage is not listed. */
const char* fakeTwainCalls(void);
/* The identity and frame of DcaInitialize, and the window last given. */
const TW_IDENTITY* fakeTwainIdentity(void);
HWND fakeTwainFrame(void);
HWND fakeTwainWindow(void);
/* Messages offered to DcaProcessDCMessage. */
uint32_t fakeTwainOffered(void);

#ifdef __cplusplus
}
#endif

#endif
