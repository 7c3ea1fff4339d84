#pragma once
// The framework's standard file dialog: a non-native dialog, modal to its
// owner's frame, in its open or its save-as form. The constructor runs it;
// afterwards pressedOK and fileName tell the outcome.
//
// Threads: any; off the GUI thread it runs there while the caller waits.
#include "platform/base/IString.h"

class IWindow;

class IFileDialog {
public:
  struct Settings {
    // The initial file name, a mask such as "*.dav" or a path.
    IString fileName;
    bool saveAs = false;
    IString title;
  };

  IFileDialog(IWindow* owner, const Settings& settings);
  bool pressedOK() const { return pressedOK_; }
  // The chosen path; empty after Cancel.
  const IString& fileName() const { return fileName_; }

private:
  bool pressedOK_ = false;
  IString fileName_;
};
