/* A tablet library for the driver's tests: the device's answers and ranges
   and the packet are set by the test through FakeTabSet; FakeTabCalls
   counts the opens and closes. Built without TabOpen when FAKE_NO_OPEN is
   defined. */
#include <stdint.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static int32_t openAnswer;
static int32_t specAnswer;
static int32_t queryAnswer;
static int32_t spec[45];
static unsigned char packet[64];
static int32_t opens;
static int32_t closes;

EXPORT void FakeTabSet(int32_t open, int32_t specResult, int32_t maxX, int32_t maxY, int32_t maxPressure,
                       int32_t query, const void* answerPacket) {
  openAnswer = open;
  specAnswer = specResult;
  memset(spec, 0, sizeof spec);
  spec[3] = maxX;
  spec[4] = maxY;
  spec[5] = maxPressure;
  queryAnswer = query;
  memcpy(packet, answerPacket, sizeof packet);
  opens = 0;
  closes = 0;
}

EXPORT int32_t FakeTabCalls(int32_t* closeCount) {
  *closeCount = closes;
  return opens;
}

#ifndef FAKE_NO_OPEN
EXPORT int32_t TabOpen(void) {
  ++opens;
  return openAnswer;
}
#endif

EXPORT int32_t TabQueryDeviceSpec(void* record) {
  if (specAnswer == 0) memcpy(record, spec, sizeof spec);
  return specAnswer;
}

EXPORT int32_t TabQuery(void* answer) {
  if (queryAnswer == 0) memcpy(answer, packet, sizeof packet);
  return queryAnswer;
}

EXPORT int32_t TabClose(void) {
  ++closes;
  return 0;
}
