#pragma once
// The one application model: the program's paths and settings file, the
// language resource library, the object pools, the clipboard, the brush
// set, the open pictures, the three current colours, the display gamma and
// the options every window shares. main creates it early and destroys it
// last but one; everything reaches it through theAppModel. Its observers
// are told of colour changes ("NotifyColorChange").
//
// Threads: used on the main thread. Job threads read the colours, the
// interpolation option and the high-memory flag without a lock; those
// change only on the main thread while no job runs.
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "imagestore/AppModelInterface.h"
#include "imagestore/LookupTable.h"
#include "imagestore/PixelColor.h"
#include "platform/base/INotifier.h"
#include "platform/base/IProfile.h"
#include "platform/base/IString.h"

class BrushContainer;
class Clipboard;
class Picture;

inline constexpr INotificationId NotifyColorChange = "NotifyColorChange";

class AppModel : public INotifier, public AppModelInterface {
public:
  static constexpr std::size_t kMaxPictures = 10;

  // Raises what the paths, the settings file, the pools and the brush set
  // raise; the model is then not installed.
  AppModel();
  // Writes "Resolution" and "SSE2Check" (and the brush set its keys). A
  // destructor cannot raise: the first failure is kept for
  // takeDestructionFailure, and the rest of the sequence still runs.
  ~AppModel() override;
  AppModel(const AppModel&) = delete;
  AppModel& operator=(const AppModel&) = delete;

  IString loadString(uint32_t id) const;
  // String 12295: the default application of the settings file.
  IString applicationName() const;
  // The language directory and string 12292.
  IString messageFileName() const;
  // The settings file, opened with the application name as default.
  IProfile openSettings() const;

  const PixelColor& foreColor() const { return foreColor_; }
  const PixelColor& backColor() const { return backColor_; }
  const PixelColor& thirdColor() const { return thirdColor_; }
  void setForeColor(const PixelColor& color);
  void setBackColor(const PixelColor& color);
  void setThirdColor(const PixelColor& color);
  // 0 foreground and background, 1 foreground and third, any other value
  // background and third.
  void swapColors(uint32_t which);

  double displayGamma() const { return displayGamma_; }
  int32_t gammaOffset() const { return gammaOffset_; }
  int32_t gammaEnable() const { return gammaEnable_; }
  const LookupTable& displayLookupTable() const { return displayLookupTable_; }
  // Recomputes the display lookup table; no notification.
  void setDisplayGamma(double gamma, int32_t offset, int32_t enable);

  // The file-format plug-ins, then the filter plug-ins.
  void loadPlugIns();

  // Null, and nothing added, while kMaxPictures are open.
  Picture* addPicture(Picture* picture);
  Picture* removePicture(Picture* picture);
  // Null outside the list.
  Picture* pictureAt(std::size_t position) const;
  std::size_t pictureCount() const { return pictures_.size(); }
  // The first picture whose file name is `fileName`, compared exactly as
  // the file system does.
  Picture* findPicture(const IString& fileName) const;
  // "NotifyRefresh" from every open picture, in list order.
  void refreshPictures();
  void setToolLock(bool on);
  bool toolLock() const { return toolLock_; }
  void setTransformMode(bool on);

  // AppModelInterface.
  uint8_t interpolation() const override { return interpolation_; }
  uint32_t sseFlag() const override { return sseFlag_; }
  IString programDirectory() const override { return programDirectory_; }
  IString languageDirectory() const override { return languageDirectory_; }

  void setInterpolation(uint8_t option) { interpolation_ = option; }
  void setSseFlag(uint32_t flag) { sseFlag_ = flag ? 1 : 0; }
  const IString& settingsFile() const { return settingsFile_; }
  const IString& shortcutDirectory() const { return shortcutDirectory_; }
  uint32_t highMemoryFlag() const { return highMemoryFlag_; }
  uint32_t bubbleHelpDelay() const { return bubbleHelpDelay_; }
  void setBubbleHelpDelay(uint32_t milliseconds) { bubbleHelpDelay_ = milliseconds; }
  // The option "ComboCheck": nonzero while a click on a combo box opens and
  // closes its list (ComboBox reads it at every click).
  int32_t comboCheck() const { return comboCheck_; }
  void setComboCheck(int32_t on) { comboCheck_ = on; }
  int32_t resolution() const { return resolution_; }
  void setResolution(int32_t resolution) { resolution_ = resolution; }
  Clipboard& clipboard() const { return *clipboard_; }
  BrushContainer& brushContainer() const { return *brushContainer_; }

  // Keeps the first failure of the settings writes at exit.
  static void noteDestructionFailure(std::exception_ptr failure);
  // The failure kept while the model was destroyed, or null; once.
  static std::exception_ptr takeDestructionFailure();

  // The user's folder of the settings file and the short-cut folder:
  // $XDG_CONFIG_HOME (an absolute path), else ~/.config, then "Velmora/".
  static IString settingsDirectory();

private:
  void setUpPaths();
  void chooseLanguageDirectory();
  void readSettings();
  void notifyColorChange();

  std::vector<Picture*> pictures_;
  double displayGamma_ = 1.0;
  int32_t gammaOffset_ = -1;
  LookupTable displayLookupTable_;
  int32_t gammaEnable_ = 0;
  PixelColor foreColor_;
  PixelColor backColor_;
  PixelColor thirdColor_;
  uint8_t interpolation_ = 1;
  IString programDirectory_;
  IString settingsFile_;
  IString languageDirectory_;
  IString shortcutDirectory_;
  std::unique_ptr<Clipboard> clipboard_;
  uint32_t highMemoryFlag_ = 0;
  uint32_t bubbleHelpDelay_ = 300;
  int32_t comboCheck_ = 1;
  bool toolLock_ = false;
  int32_t resolution_ = 120;
  std::unique_ptr<BrushContainer> brushContainer_;
  uint32_t sseFlag_ = 0;
  bool poolsCreated_ = false;
};

// The one application model; null outside its life.
extern AppModel* theAppModel;
