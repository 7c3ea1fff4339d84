/*
 * Exercises the construction and destruction of AppModel against a ProgramFolder, then its colours
 * and its list of open pictures. Every test declares the folder before the model, because the
 * constructor already reads the paths, environment and stored settings, and reverse destruction
 * then ends the model first. Tests of saved values end the model in an inner scope and read the
 * settings file afterwards. Process-wide state, such as theAppModel, the locale and the undo
 * limit, is checked along the way.
 */
#include "app/AppModel.h"

#include <langinfo.h>
#include <sys/stat.h>

#include <clocale>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "imagestore/AppModelInterface.h"
#include "picture/Picture.h"
#include "picture/UndoHistory.h"
#include "tests/app/ProgramFolder.h"
#include "tools/BrushContainer.h"

namespace {

uint32_t modeOf(const std::string& path) {
  struct stat status;
  // A failed stat gives a value that no mode masked with 07777 can equal, so a missing path fails
  // the comparison instead of passing as some permission.
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0xFFFFFFFF;
}

TEST(AppModelTest, FirstStartSetsUpThePathsAndTheSettings) {
  ProgramFolder folder;
  {
    AppModel model;
    EXPECT_EQ(theAppModel, &model);
    EXPECT_EQ(appModelInterface(), &model);
    EXPECT_EQ(theBrushContainer, &model.brushContainer());
    EXPECT_EQ(model.programDirectory(), IString(folder.directory()));
    EXPECT_EQ(model.languageDirectory(), IString(folder.directory() + "lang/en_us/"));
    EXPECT_EQ(model.settingsFile(), IString(folder.settingsFile()));
    EXPECT_EQ(model.messageFileName(), IString(folder.directory() + "lang/en_us/Velmora.msg"));
    EXPECT_EQ(model.applicationName(), "Velmora");
    EXPECT_EQ(modeOf(folder.settingsFolder()), 0700u);
    EXPECT_EQ(modeOf(folder.settingsFolder() + "/Shortcut"), 0700u);
    EXPECT_EQ(modeOf(folder.settingsFile()), 0600u);
    EXPECT_EQ(model.resolution(), 120);
    EXPECT_EQ(model.sseFlag(), 0u);
    EXPECT_EQ(maxUndoNo(), 20);
    EXPECT_EQ(folder.settings().integerWithKey("Resolution"), 120);  // written at once
    // This key is absent while the model lives and reads 0 after the scope ends, so it is the
    // destructor that stores it, unlike Resolution.
    EXPECT_FALSE(folder.settings().containsKeyName("SSE2Check"));
    // Numbers keep their decimal point whatever the user's conventions.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  }
  EXPECT_EQ(theAppModel, nullptr);
  // The interface pointer stays usable without a model, whereas theAppModel and theBrushContainer
  // go back to null.
  EXPECT_NE(appModelInterface(), nullptr);
  EXPECT_EQ(theBrushContainer, nullptr);
  EXPECT_EQ(folder.settings().integerWithKey("SSE2Check"), 0);
}

TEST(AppModelTest, StoredSettingsAreReadAndWrittenBack) {
  ProgramFolder folder;
  folder.settings()
      .addOrReplaceElementWithKey("SSE2Check", 5)
      .addOrReplaceElementWithKey("Resolution", 300)
      .addOrReplaceElementWithKey("MaxUndoNo", 7)
      .addOrReplaceElementWithKey("VertualMemory", 1024);
  {
    AppModel model;
    // The stored 5 is reduced to a flag of 1, and 1 is what goes back to the file.
    EXPECT_EQ(model.sseFlag(), 1u);
    EXPECT_EQ(model.resolution(), 300);
    EXPECT_EQ(model.highMemoryFlag(), 1024u);
    EXPECT_EQ(maxUndoNo(), 7);
    model.setResolution(72);
  }
  // The limit is set through a free function, not the model, so the 7 loaded above is replaced
  // before later tests in the same process run.
  setMaxUndoNo(kMaxUndoDepth);
  EXPECT_EQ(folder.settings().integerWithKey("SSE2Check"), 1);
  EXPECT_EQ(folder.settings().integerWithKey("Resolution"), 72);
}

TEST(AppModelTest, TheLanguageFollowsTheLocaleAndFallsBackToEnglish) {
  struct Case {
    const char* locale;
    bool folderC;  // a "lang/C/" beside "lang/en_us/"
    const char* expected;
    bool switched;
  };
  // Plain "C" takes English even when lang/C/ exists. "C.UTF-8" looks for "C", without the
  // character set; if that folder is missing, the messages locale is switched along with the
  // folder.
  const Case cases[] = {
      {"C", true, "lang/en_us/", false},
      {"C.UTF-8", false, "lang/en_us/", true},
      {"C.UTF-8", true, "lang/C/", false},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    if (c.folderC) {
      // A language folder of its own, with the English library in it.
      const std::string lang = folder.directory() + "mylang";
      mkdir(lang.c_str(), 0700);
      symlink((std::string(VELMORA_BIN_DIR) + "/lang/en_us").c_str(), (lang + "/C").c_str());
      symlink((std::string(VELMORA_BIN_DIR) + "/lang/en_us").c_str(), (lang + "/en_us").c_str());
      // unlink removes only the link, not the folder it leads to. It has to come before the
      // rename, since a directory cannot be renamed onto a name held by a link.
      unlink((folder.directory() + "lang").c_str());
      rename(lang.c_str(), (folder.directory() + "lang").c_str());
    }
    // LC_ALL outranks the other locale variables, so the case holds whatever the user's
    // environment says. It must be set before the model is constructed.
    ScopedEnvironment all("LC_ALL", c.locale);
    AppModel model;
    EXPECT_EQ(model.languageDirectory(), IString(folder.directory() + c.expected)) << c.locale;
    // Copied into a string because a later setlocale call may overwrite the returned text.
    const std::string messages = std::setlocale(LC_MESSAGES, nullptr);
    EXPECT_EQ(messages != c.locale, c.switched) << c.locale << " became " << messages;
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    if (c.switched) {
      EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8") << c.locale;  // the character set stays
    }
  }
}

TEST(AppModelTest, AFailedStartLeavesNoModelInstalled) {
  ProgramFolder folder;
  // The settings folder cannot be queried below a plain file.
  const std::string file = folder.root() + "/plain";
  std::ofstream(file) << "x";
  {
    ScopedEnvironment config("XDG_CONFIG_HOME", file.c_str());
    try {
      AppModel model;
      ADD_FAILURE() << "constructed";
    } catch (const IAccessError& error) {
      // Message 21: the message file is not known yet.
    EXPECT_EQ(error.errorId(), 21u);
    EXPECT_STREQ(error.locationAtIndex(0).functionName, "AppModel::AppModel()");
    }
  }
  EXPECT_EQ(theAppModel, nullptr);
  // The model's interface has been replaced by an object of another class or by null; the cast
  // tells either from a leftover AppModel.
  EXPECT_EQ(dynamic_cast<AppModel*>(appModelInterface()), nullptr);
  AppModel again{};  // the pools and the clipboard were released
  EXPECT_EQ(theAppModel, &again);
}

class ColorCounter : public IObserver {
public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.is(NotifyColorChange)) ++count;
    return *this;
  }
  int count = 0;
};

TEST(AppModelTest, SwapColorsExchangesThePairItNames) {
  ProgramFolder folder;
  AppModel model;
  ColorCounter counter;
  counter.handleNotificationsFor(model);
  const PixelColor fore{1, 0, 0, 255}, back{2, 0, 0, 255}, third{3, 0, 0, 255};
  struct Case {
    uint32_t which;
    PixelColor fore, back, third;
  };
  // The expected colours are listed in the order fore, back, third. From 1, 2, 3, selector 0 gives
  // 2, 1, 3; selector 1 gives 3, 2, 1; selector 7 gives 1, 3, 2.
  for (const Case& c : {Case{0, back, fore, third}, Case{1, third, back, fore}, Case{7, fore, third, back}}) {
    model.setForeColor(fore);
    model.setBackColor(back);
    model.setThirdColor(third);
    // Cleared after the three setters so that only notifications from swapColors are counted.
    counter.count = 0;
    model.swapColors(c.which);
    EXPECT_EQ(model.foreColor(), c.fore) << c.which;
    EXPECT_EQ(model.backColor(), c.back) << c.which;
    EXPECT_EQ(model.thirdColor(), c.third) << c.which;
    EXPECT_EQ(counter.count, 1) << c.which;
  }
  // The counter is destroyed before the model, so it must be detached first.
  counter.stopHandlingNotificationsFor(model);
}

// The caller owns the result until addPicture accepts it.
Picture* newPicture(const char* name) {
  Picture* picture = new Picture(ISize(4, 4), 120, kColorMode8, false);
  picture->setName(name);
  return picture;
}

TEST(AppModelTest, TheOpenPictureListHoldsTenAndFindsNamesExactly) {
  ProgramFolder folder;
  AppModel model;
  Picture* upper = newPicture("/pics/A.png");
  Picture* lower = newPicture("/pics/a.png");
  EXPECT_EQ(model.addPicture(upper), upper);
  EXPECT_EQ(model.findPicture("/pics/a.png"), nullptr);
  EXPECT_EQ(model.addPicture(lower), lower);
  EXPECT_EQ(model.findPicture("/pics/a.png"), lower);
  EXPECT_EQ(model.findPicture("/pics/A.png"), upper);
  for (int i = 2; i < 10; ++i) model.addPicture(newPicture(("/pics/" + std::to_string(i)).c_str()));
  // A refused picture stays with the caller, hence the unique_ptr; the two above and the eight
  // from the loop already fill the list.
  std::unique_ptr<Picture> eleventh(newPicture("/pics/11"));
  EXPECT_EQ(model.addPicture(eleventh.get()), nullptr);
  EXPECT_EQ(model.pictureCount(), 10u);
  EXPECT_EQ(model.pictureAt(1), lower);
  EXPECT_EQ(model.pictureAt(10), nullptr);
  EXPECT_EQ(model.removePicture(upper), upper);
  // The argument comes back whether or not it was listed, so the result does not tell if anything
  // was removed. Removal does not delete the picture, which is why the test does so below.
  EXPECT_EQ(model.removePicture(upper), upper);  // not there: nothing happens
  EXPECT_EQ(model.pictureAt(0), lower);
  delete upper;
  // The tool-bar switch reaches every open picture.
  model.setToolLock(true);
  EXPECT_TRUE(model.toolLock());
  for (std::size_t i = 0; i < model.pictureCount(); ++i) EXPECT_TRUE(model.pictureAt(i)->maskMode()) << i;
  EXPECT_FALSE(eleventh->maskMode());
  // The model deletes the nine still open.
}

}  // namespace
