#pragma once
// Resource scripts (*.rc) and their compilation into a resource table.
//
// A script is UTF-8 text of statements; '#' starts a comment to the end of
// the line. Numbers are decimal or 0x hexadecimal, texts are in double quotes
// with the escapes \" \\ \n and \t. Resource ids run from 1 to 65535 and are
// unique within their type. File names are relative to the script that
// names them.
//
//   include "other.rc"                  the statements of another script
//   strings { 6657 "Ready" ... }        string table
//   menu 6912 {                         menu; items, separators, submenus
//     submenu 7168 "~File" {            "~" marks the mnemonic
//       item 7169 "~New..."
//       separator
//       item 7185 "E~xit" checked disabled
//     }
//   }
//   accelerators 4128 {                 key, command, modifiers and kind
//     "n" 7169 ctrl                     a character key
//     F1 0 help                         a virtual key (see VirtualKey)
//     F4 0x8004 alt syscommand
//   }
//   dialog 100 "Title" 20 20 200 90 titlebar sysmenu dialogborder {
//     control slider 102 "" 10 40 180 24 tabstop steps=10
//     control "VLCANVAS" 103 "" 10 10 20 20     a private window class
//   }                                   position and size in dialog units;
//                                       controls in tab order
//   bitmap 4097 "about.bmp"             BMP or PNG files
//   icon 4096 "velmora.png"
//   pointer 5000 "hand.png"
//   helptable 8192 {                    window id, extended help panel,
//     window 4096 1 { 7169 10 }         then control or command id, panel
//   }
//   data 300 "table.bin"                raw bytes from a file, or
//   data 301 { "abc" 0 255 }            listed as texts and byte values
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A fault in a script: the file, the line and what is wrong.
class ScriptError : public std::runtime_error {
public:
  ScriptError(const std::string& file, uint32_t line, const std::string& message);
  const std::string& file() const { return file_; }
  uint32_t line() const { return line_; }

private:
  std::string file_;
  uint32_t line_;
};

struct CompiledScript {
  std::vector<uint8_t> table;
  // Every file read: the scripts and the files they name.
  std::vector<std::string> files;
};

// Reads and checks the script and every file it names; raises ScriptError.
CompiledScript compileResourceScript(const std::string& path);

// C++ source that defines the module's exported table (see ResourceExport.h).
std::string resourceTableSource(const std::vector<uint8_t>& table, const std::string& scriptName);
