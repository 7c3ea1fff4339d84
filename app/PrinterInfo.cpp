/*
 * Makes the record sole owner of its job-properties block, freed on replacement or destruction.
 */
#include "app/PrinterInfo.h"

#include "platform/system/DosMemory.h"

PrinterInfo::PrinterInfo(const IString& name, void* jobProperties, int32_t red, int32_t green, int32_t blue)
    : queueName(name), sliderRed(red), sliderGreen(green), sliderBlue(blue), jobProperties_(jobProperties) {}

PrinterInfo::~PrinterInfo() {
  if (jobProperties_) DosFreeMem(jobProperties_);
}

void PrinterInfo::setJobProperties(void* block) {
  // Freeing first would leave the record holding a freed block.
  if (block == jobProperties_) return;
  if (jobProperties_) DosFreeMem(jobProperties_);
  jobProperties_ = block;
}
