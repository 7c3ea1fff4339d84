#pragma once
// The library's source dialog (template 100 of its own module): the local
// devices in a list, the remembered one selected, and whether to scan from
// a document feeder. It runs on the calling thread through the program's C
// window calls.
#include <string>
#include <vector>

#include "platform/twainint/SaneDevice.h"
#include "plugins/WinCalls.h"

// The device to scan from (empty: the first one found) and its source.
struct SourceChoice {
  std::string device;
  bool feeder = false;
};

class SourceDialog {
public:
  SourceDialog(const std::vector<SaneDeviceName>& devices, const SourceChoice& choice)
      : devices_(devices), choice_(choice) {}

  // Shows the dialog modally to `owner`; true when the user selected a
  // source, which choice() then holds.
  bool run(HMODULE module, HWND owner);
  const SourceChoice& choice() const { return choice_; }

private:
  static MRESULT procedure(HWND dialog, uint32_t message, MPARAM mp1, MPARAM mp2);
  void fill(HWND dialog) const;
  void accept(HWND dialog);

  const std::vector<SaneDeviceName>& devices_;
  SourceChoice choice_;
};
