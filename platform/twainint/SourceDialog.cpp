/*
 * Shows the device list as a modal dialog and keeps the user's answer in choice_. The window
 * procedure is static, so run() leaves the object in `running` before WinDlgBox and each message
 * finds it there. WM_INITDLG leads to fill(); OK or LN_ENTER leads to accept(), which reads the
 * controls back and dismisses the dialog.
 */
#include "platform/twainint/SourceDialog.h"

#include "plugins/DialogPlacement.h"

namespace {

constexpr uint32_t kDialogId = 100;
constexpr uint32_t kDeviceList = 101;
constexpr uint32_t kFeeder = 102;

// The dialog that is running; one at a time, on the thread that runs it.
SourceDialog* running = nullptr;

}  // namespace

bool SourceDialog::run(HMODULE module, HWND owner) {
  // A nested run would replace the pointer that the open dialog's messages go through.
  if (running) return false;
  running = this;
  const uint32_t result = WinDlgBox(HWND_DESKTOP, owner, &SourceDialog::procedure, module, kDialogId, this);
  running = nullptr;
  return result == DID_OK;
}

void SourceDialog::fill(HWND dialog) const {
  // Stays at 0, the first row, when no device has the remembered name.
  uint32_t selected = 0;
  for (uint32_t i = 0; i < devices_.size(); ++i) {
    WinSendDlgItemMsg(dialog, kDeviceList, LM_INSERTITEM, LIT_END,
                      reinterpret_cast<MPARAM>(devices_[i].description.c_str()));
    if (devices_[i].name == choice_.device) selected = i;
  }
  if (!devices_.empty()) WinSendDlgItemMsg(dialog, kDeviceList, LM_SELECTITEM, selected, 1);
  WinSendDlgItemMsg(dialog, kFeeder, BM_SETCHECK, choice_.feeder ? 1 : 0, 0);
}

void SourceDialog::accept(HWND dialog) {
  const MRESULT selected = WinSendDlgItemMsg(dialog, kDeviceList, LM_QUERYSELECTION, 0, 0);
  // Rows were appended in the order of devices_, so the row is its index; LIT_NONE keeps the
  // earlier device.
  if (selected != LIT_NONE && selected < devices_.size()) choice_.device = devices_[selected].name;
  choice_.feeder = WinSendDlgItemMsg(dialog, kFeeder, BM_QUERYCHECK, 0, 0) != 0;
  WinDismissDlg(dialog, DID_OK);
}

MRESULT SourceDialog::procedure(HWND dialog, uint32_t message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      running->fill(dialog);
      centreDialogOnScreen(dialog);
      return 0;
    case WM_CONTROL:
      // A double click or Enter on a device selects it.
      if ((mp1 & 0xFFFF) == kDeviceList && (mp1 >> 16) == LN_ENTER) running->accept(dialog);
      return 0;
    case WM_COMMAND:
      if ((mp1 & 0xFFFF) == DID_OK) {
        running->accept(dialog);
        return 0;
      }
      // Other commands skip accept(), so choice_ stays as it was.
      break;
    default:
      break;
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}
