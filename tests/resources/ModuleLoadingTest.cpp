/*
 * Checks how modules are opened, shared and freed, first through the Dos and Win calls and then
 * through the two library classes. The calls report failure by a return code or the last error,
 * while the classes raise IAccessError, whose text names what could not be found. A handle stays
 * valid until it has been freed as often as it was loaded. The modules used lie in the program's
 * folder, so they must be built before the tests run.
 */
#include <gtest/gtest.h>

#include "platform/base/IDynamicLinkLibrary.h"
#include "platform/base/IResourceLibrary.h"
#include "platform/system/DosResource.h"
#include "platform/rc/ResourceExport.h"
#include "platform/system/WinError.h"

namespace {

const std::string kJpgDlg = std::string(VELMORA_BIN_DIR) + "/JPGDLG.dll";
const std::string kVLRes = std::string(VELMORA_BIN_DIR) + "/lang/en_us/VLRes.dll";

}  // namespace

TEST(DosLoadModule, OpensOnlyAbsolutePathsOfExistingModules) {
  // Starts at 99, so the 0 below shows that a failed load clears the handle.
  HMODULE module = 99;
  char failName[16] = "untouched";
  EXPECT_EQ(DosLoadModule(failName, sizeof failName, "VLRes.dll", &module), ERROR_INVALID_NAME);
  EXPECT_EQ(module, 0u);
  EXPECT_STREQ(failName, "VLRes.dll");
  EXPECT_EQ(DosLoadModule(nullptr, 0, "lang/en_us/VLRes.dll", &module), ERROR_INVALID_NAME);
  // A size of 8 leaves seven characters and the terminator.
  EXPECT_EQ(DosLoadModule(failName, 8, "/no/such/module.dll", &module), ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(failName, "/no/suc");  // cut to the buffer
  EXPECT_EQ(DosLoadModule(nullptr, 0, VELMORA_BIN_DIR, &module), ERROR_FILE_NOT_FOUND);  // a folder
  std::string notAModule = std::string(VELMORA_BIN_DIR) + "/lang/en_us/Velmora.msg";
  EXPECT_EQ(DosLoadModule(nullptr, 0, notAModule.c_str(), &module), ERROR_BAD_FORMAT);
}

TEST(DosLoadModule, SameModuleSameHandleUntilFreedAsOftenAsLoaded) {
  HMODULE first = 0, second = 0;
  ASSERT_EQ(DosLoadModule(nullptr, 0, kJpgDlg.c_str(), &first), NO_ERROR);
  ASSERT_EQ(DosLoadModule(nullptr, 0, kJpgDlg.c_str(), &second), NO_ERROR);
  EXPECT_EQ(first, second);
  uint32_t size = 0;
  EXPECT_EQ(DosQueryResourceSize(first, ResourceType::dialog, 100, &size), NO_ERROR);
  EXPECT_GT(size, 0u);
  EXPECT_EQ(DosFreeModule(first), NO_ERROR);
  const void* data = nullptr;
  EXPECT_EQ(DosGetResource(first, ResourceType::dialog, 100, &data), NO_ERROR);  // still loaded once
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(DosFreeModule(second), NO_ERROR);
  // data still holds the pointer from the last call, so the null below shows that a failure clears
  // it.
  EXPECT_EQ(DosGetResource(first, ResourceType::dialog, 100, &data), ERROR_INVALID_HANDLE);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(DosFreeModule(first), ERROR_INVALID_HANDLE);
}

TEST(DosLoadModule, TheProgramItselfHasNoTableHere) {
  const void* data = nullptr;
  EXPECT_EQ(DosGetResource(0, ResourceType::string, 1, &data), ERROR_RESOURCE_NOT_FOUND);
}

TEST(WinLoadString, CutsToTheBufferAndReportsFailures) {
  HMODULE module = 0;
  ASSERT_EQ(DosLoadModule(nullptr, 0, kVLRes.c_str(), &module), NO_ERROR);
  // Room for four characters and the terminator; the returned length is that of the cut text, 4,
  // not the 7 of the whole.
  char buffer[5];
  EXPECT_EQ(WinLoadString(0, module, 12295, sizeof buffer, buffer), 4);
  EXPECT_STREQ(buffer, "Velm");
  // Cleared first, so the error read below comes from the failing call.
  WinSetLastError(0);
  EXPECT_EQ(WinLoadString(0, module, 12345, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(WinGetLastError(), ERROR_RESOURCE_NOT_FOUND);
  DosFreeModule(module);
}

TEST(IResourceLibrary, MissingModuleRaisesAtTheFirstLoad) {
  IResourceLibrary library("/no/such/folder/VLRes.dll");  // naming it does not fail
  EXPECT_EQ(library.fileName(), IString("/no/such/folder/VLRes.dll"));
  try {
    library.loadString(12292);
    FAIL() << "a missing module loaded a string";
  } catch (const IAccessError& error) {
    EXPECT_EQ(error.errorId(), 21u);
    EXPECT_STREQ(error.text(1), "/no/such/folder/VLRes.dll");
  }
  EXPECT_THROW(IResourceLibrary("VLRes.dll").loadString(1), IAccessError);  // never a search-path lookup
}

TEST(IResourceLibrary, UserLibraryIsTheOneSetAtStartUp) {
  setUserResourceLibrary(kVLRes.c_str());
  EXPECT_EQ(userResourceLibrary().loadString(12295), IString("Velmora"));
  EXPECT_EQ(userResourceLibrary().fileName(), IString(kVLRes.c_str()));
}

TEST(IDynamicLinkLibrary, BindsExportsByNameAndRaisesForWhatIsMissing) {
  IDynamicLinkLibrary library(kJpgDlg.c_str());
  EXPECT_NE(library.procAddress(kResourceTableSymbol), nullptr);
  PFN function = nullptr;
  EXPECT_EQ(DosQueryProcAddr(library.handle(), 0, "noSuchExport", &function), ERROR_PROC_NOT_FOUND);
  // A name goes with ordinal 0; a non-zero ordinal together with a name is refused.
  EXPECT_EQ(DosQueryProcAddr(library.handle(), 3, kResourceTableSymbol, &function), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryProcAddr(12345, 0, kResourceTableSymbol, &function), ERROR_INVALID_HANDLE);
  EXPECT_EQ(function, nullptr);

  // Unlike IResourceLibrary, this class loads its module in the constructor, so a bad name raises
  // there.
  for (const char* name : {"VLRes.dll", "/no/such/module.dll"}) {
    try {
      IDynamicLinkLibrary missing(name);
      ADD_FAILURE() << name;
    } catch (const IAccessError& error) {
      EXPECT_EQ(error.errorId(), 21u);
      EXPECT_STREQ(error.text(1), name);
    }
  }
  try {
    library.procAddress("noSuchExport");
    ADD_FAILURE();
  } catch (const IAccessError& error) {
    EXPECT_EQ(error.errorId(), 21u);
    // Text 1 joins the module's path and the export's name with a space, so both can be read from
    // it.
    EXPECT_EQ(std::string(error.text(1)), kJpgDlg + " noSuchExport");
  }
}
