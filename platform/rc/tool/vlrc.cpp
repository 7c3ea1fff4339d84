// vlrc: checks a resource script and compiles it into a C++ source file that
// defines the module's resource table.
//
//   vlrc <script.rc> -o <table.cpp> [-d <depfile>]
//
// A fault in the script is reported as "file:line: message" on stderr and
// ends vlrc with 1; nothing is written then.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/rc/ResourceScript.h"

namespace {

int usage() {
  std::fputs("usage: vlrc <script.rc> -o <table.cpp> [-d <depfile>]\n", stderr);
  return 2;
}

// Make-style path: blanks and '#' escaped with a backslash, '$' doubled.
std::string depPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script, output, depfile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "-o" || arg == "-d") && i + 1 < argc) {
      (arg == "-o" ? output : depfile) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
      script = arg;
    } else {
      return usage();
    }
  }
  if (script.empty() || output.empty()) return usage();

  CompiledScript compiled;
  try {
    compiled = compileResourceScript(script);
  } catch (const ScriptError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  if (!writeFile(output, resourceTableSource(compiled.table, script))) {
    std::fprintf(stderr, "vlrc: cannot write %s\n", output.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string deps = depPath(output) + ":";
    for (const std::string& file : compiled.files) deps += " \\\n  " + depPath(file);
    deps += "\n";
    if (!writeFile(depfile, deps)) {
      std::fprintf(stderr, "vlrc: cannot write %s\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
