/*
 * Checks how a locale name is turned into a language folder below the program's. The part after a
 * dot is dropped, and the rest must name an existing folder, or the English one is used and the
 * fallback reported. The locale C leads to English without counting as a fallback.
 */
#include "platform/base/LanguageDirectory.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/testing/TempDir.h"

TEST(LanguageDirectory, ChoosesTheLocaleFolderOrFallsBackToEnglish) {
  TempDir dir;
  IString program = IString(dir.path()) + "/";
  for (const char* name : {"lang", "lang/en_us", "lang/ja_JP", "lang/C", "lang/de_DE@euro"})
    ASSERT_EQ(mkdir(dir.file(name).c_str(), 0700), 0);
  dir.write("lang/fr_FR", "a file, not a folder");
  // A folder of this name does exist, so the fallback must come from the length of the name.
  std::string tooLong(32, 'x');
  ASSERT_EQ(mkdir(dir.file("lang/" + tooLong).c_str(), 0700), 0);

  struct Case {
    const char* locale;
    const char* folder;
    bool fellBack;
  } cases[] = {
      {"C", "en_us", false},  // even though lang/C exists
      {"ja_JP.IBM-943", "ja_JP", false},
      {"ja_JP", "ja_JP", false},
      {"de_DE@euro", "de_DE@euro", false},
      {"pt_BR.UTF-8", "en_us", true},  // no such folder
      {"fr_FR", "en_us", true},        // not a folder
      {"", "en_us", true},
      {"..", "en_us", true},
      {"../../etc", "en_us", true},
      {"ja_JP/../../x", "en_us", true},
      {tooLong.c_str(), "en_us", true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that never sets it fails the test.
    bool fellBack = !c.fellBack;
    EXPECT_EQ(languageDirectoryFor(program, c.locale, &fellBack), program + "lang/" + c.folder + "/") << c.locale;
    EXPECT_EQ(fellBack, c.fellBack) << c.locale;
  }
  // A null locale is accepted, and the flag may be left out.
  EXPECT_EQ(languageDirectoryFor(program, nullptr), program + "lang/en_us/");
}
