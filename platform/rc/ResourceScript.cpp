#include "platform/rc/ResourceScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "platform/rc/ResourceTable.h"

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr uint64_t kMaxResourceId = 65535;

enum class TokenKind { word, number, text, open, close, equals, end };

struct Token {
  TokenKind kind = TokenKind::end;
  std::string text;  // word or text
  int64_t number = 0;
  uint32_t line = 0;
};

std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::word: return "'" + token.text + "'";
    case TokenKind::number: return "the number " + std::to_string(token.number);
    case TokenKind::text: return "a text";
    case TokenKind::open: return "'{'";
    case TokenKind::close: return "'}'";
    case TokenKind::equals: return "'='";
    case TokenKind::end: return "the end of the file";
  }
  return "a token";
}

bool readFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

class Lexer {
public:
  Lexer(std::string file, std::string source) : file_(std::move(file)), source_(std::move(source)) {}

  std::vector<Token> tokens() {
    std::vector<Token> result;
    for (;;) {
      Token token = next();
      result.push_back(token);
      if (token.kind == TokenKind::end) return result;
    }
  }

private:
  [[noreturn]] void fail(const std::string& message) const { throw ScriptError(file_, line_, message); }

  Token next() {
    skipBlanks();
    Token token;
    token.line = line_;
    if (pos_ >= source_.size()) return token;
    char c = source_[pos_];
    if (c == '{' || c == '}' || c == '=') {
      ++pos_;
      token.kind = c == '{' ? TokenKind::open : c == '}' ? TokenKind::close : TokenKind::equals;
      return token;
    }
    if (c == '"') return text(token);
    if (c == '-' || (c >= '0' && c <= '9')) return number(token);
    if (isWordStart(c)) {
      token.kind = TokenKind::word;
      while (pos_ < source_.size() && isWordChar(source_[pos_])) token.text += source_[pos_++];
      return token;
    }
    fail(std::string("unexpected character '") + c + "'");
  }

  static bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static bool isWordChar(char c) { return isWordStart(c) || (c >= '0' && c <= '9'); }

  void skipBlanks() {
    while (pos_ < source_.size()) {
      char c = source_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < source_.size() && source_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  Token& text(Token& token) {
    token.kind = TokenKind::text;
    ++pos_;
    for (;;) {
      if (pos_ >= source_.size() || source_[pos_] == '\n') fail("text without its closing quote");
      char c = source_[pos_++];
      if (c == '"') return token;
      if (c == '\\') {
        if (pos_ >= source_.size()) fail("text without its closing quote");
        char e = source_[pos_++];
        switch (e) {
          case '"': token.text += '"'; break;
          case '\\': token.text += '\\'; break;
          case 'n': token.text += '\n'; break;
          case 't': token.text += '\t'; break;
          default: fail(std::string("unknown escape '\\") + e + "'");
        }
        continue;
      }
      token.text += c;
    }
  }

  Token& number(Token& token) {
    token.kind = TokenKind::number;
    bool negative = source_[pos_] == '-';
    if (negative) ++pos_;
    int base = 10;
    if (pos_ + 1 < source_.size() && source_[pos_] == '0' && (source_[pos_ + 1] == 'x' || source_[pos_ + 1] == 'X')) {
      base = 16;
      pos_ += 2;
    }
    uint64_t value = 0;
    std::size_t digits = 0;
    while (pos_ < source_.size() && isWordChar(source_[pos_])) {
      char c = source_[pos_++];
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
      if (digit >= base) fail("malformed number");
      value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
      if (value > 0xFFFFFFFFull) fail("number out of range");
      ++digits;
    }
    if (digits == 0) fail("malformed number");
    token.number = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return token;
  }

  std::string file_;
  std::string source_;
  std::size_t pos_ = 0;
  uint32_t line_ = 1;
};

struct Location {
  std::string file;
  uint32_t line;
};

class Compiler {
public:
  void compileFile(const std::string& path, const Location* includedFrom, int depth) {
    std::string source;
    if (!readFile(path, source)) {
      if (includedFrom) throw ScriptError(includedFrom->file, includedFrom->line, "cannot read the script \"" + path + "\"");
      throw ScriptError(path, 0, "cannot read the script");
    }
    files_.push_back(path);
    Parser parser(*this, path, Lexer(path, std::move(source)).tokens(), depth);
    parser.script();
  }

  CompiledScript finish() {
    std::vector<std::string> files;
    for (const std::string& file : files_)
      if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    return {writer_.write(), files};
  }

private:
  class Parser {
  public:
    Parser(Compiler& compiler, std::string file, std::vector<Token> tokens, int depth)
        : c_(compiler), file_(std::move(file)), tokens_(std::move(tokens)), depth_(depth) {}

    void script() {
      while (peek().kind != TokenKind::end) statement();
    }

  private:
    const Token& peek() const { return tokens_[pos_]; }
    const Token& take() {
      const Token& token = tokens_[pos_];
      if (token.kind != TokenKind::end) ++pos_;
      return token;
    }
    [[noreturn]] void fail(const Token& at, const std::string& message) const {
      throw ScriptError(file_, at.line, message);
    }
    const Token& expect(TokenKind kind, const char* what) {
      const Token& token = take();
      if (token.kind != kind) fail(token, std::string("expected ") + what + ", found " + describe(token));
      return token;
    }
    bool isWord(const char* word) const { return peek().kind == TokenKind::word && peek().text == word; }

    int64_t number(const char* what, int64_t low, int64_t high) {
      const Token& token = expect(TokenKind::number, what);
      if (token.number < low || token.number > high)
        fail(token, std::string(what) + " " + std::to_string(token.number) + " out of range");
      return token.number;
    }
    int32_t coordinate() { return static_cast<int32_t>(number("a dialog coordinate", -32768, 32767)); }
    uint32_t resourceId() { return static_cast<uint32_t>(number("a resource id", 1, kMaxResourceId)); }
    std::string text(const char* what) { return expect(TokenKind::text, what).text; }

    std::string path(const std::string& name) const {
      std::filesystem::path p(name);
      if (p.is_absolute()) return name;
      return (std::filesystem::path(file_).parent_path() / p).lexically_normal().string();
    }

    void add(ResourceType type, uint32_t id, uint32_t line, std::vector<uint8_t> payload) {
      auto key = std::make_pair(type, id);
      auto found = c_.defined_.find(key);
      if (found != c_.defined_.end())
        throw ScriptError(file_, line,
                          std::string("duplicate ") + resourceTypeName(type) + " id " + std::to_string(id) +
                              " (first defined at " + found->second.file + ":" + std::to_string(found->second.line) + ")");
      c_.defined_.emplace(key, Location{file_, line});
      c_.writer_.add(type, id, std::move(payload));
    }

    std::vector<uint8_t> fileBytes(const Token& at, const std::string& name) {
      std::string full = path(name);
      std::error_code error;
      std::string bytes;
      if (!std::filesystem::is_regular_file(full, error) || !readFile(full, bytes))
        fail(at, "cannot read the file \"" + full + "\"");
      c_.files_.push_back(full);
      return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    void statement() {
      const Token& keyword = expect(TokenKind::word, "a statement");
      const std::string& word = keyword.text;
      if (word == "include") include(keyword);
      else if (word == "strings") strings();
      else if (word == "menu") menu(keyword);
      else if (word == "accelerators") accelerators(keyword);
      else if (word == "dialog") dialog(keyword);
      else if (word == "bitmap") image(keyword, ResourceType::bitmap);
      else if (word == "icon") image(keyword, ResourceType::icon);
      else if (word == "pointer") image(keyword, ResourceType::pointer);
      else if (word == "helptable") helpTable(keyword);
      else if (word == "data") data(keyword);
      else fail(keyword, "unknown statement '" + word + "'");
    }

    void include(const Token& keyword) {
      const Token& name = expect(TokenKind::text, "the name of the script to include");
      if (depth_ >= kMaxIncludeDepth) fail(keyword, "includes nested too deeply");
      Location from{file_, name.line};
      c_.compileFile(path(name.text), &from, depth_ + 1);
    }

    void strings() {
      expect(TokenKind::open, "'{'");
      while (peek().kind != TokenKind::close) {
        uint32_t line = peek().line;
        uint32_t id = resourceId();
        std::string value = text("the text of the string");
        add(ResourceType::string, id, line, std::vector<uint8_t>(value.begin(), value.end()));
      }
      take();
    }

    void menuItems(std::vector<MenuItem>& items, std::set<int32_t>& ids) {
      expect(TokenKind::open, "'{'");
      while (peek().kind != TokenKind::close) {
        const Token& keyword = expect(TokenKind::word, "'item', 'submenu' or 'separator'");
        MenuItem item;
        if (keyword.text == "separator") {
          item.flags = kMenuSeparator;
          items.push_back(std::move(item));
          continue;
        }
        if (keyword.text != "item" && keyword.text != "submenu")
          fail(keyword, "expected 'item', 'submenu' or 'separator', found " + describe(keyword));
        const Token& idToken = peek();
        item.id = static_cast<int32_t>(number("a menu item id", 1, kMaxResourceId));
        if (!ids.insert(item.id).second) fail(idToken, "duplicate menu item id " + std::to_string(item.id));
        item.text = text("the text of the menu item");
        while (isWord("checked") || isWord("disabled")) item.flags |= take().text == "checked" ? kMenuChecked : kMenuDisabled;
        if (keyword.text == "submenu") {
          item.flags |= kMenuSubmenu;
          menuItems(item.items, ids);
        }
        items.push_back(std::move(item));
      }
      take();
    }

    void menu(const Token& keyword) {
      uint32_t id = resourceId();
      MenuTemplate menu;
      std::set<int32_t> ids;
      menuItems(menu.items, ids);
      add(ResourceType::menu, id, keyword.line, encodeMenu(menu));
    }

    void accelerators(const Token& keyword) {
      uint32_t id = resourceId();
      AccelTemplate table;
      expect(TokenKind::open, "'{'");
      while (peek().kind != TokenKind::close) {
        const Token& key = take();
        AccelEntry entry;
        if (key.kind == TokenKind::text) {
          if (key.text.size() != 1) fail(key, "a character key is one character");
          entry.key = static_cast<uint8_t>(key.text[0]);
          entry.flags = kAccelChar;
        } else if (key.kind == TokenKind::word) {
          std::optional<uint32_t> vk = virtualKeyByName(key.text);
          if (!vk) fail(key, "unknown key '" + key.text + "'");
          entry.key = *vk;
          entry.flags = kAccelVirtualKey;
        } else {
          fail(key, "expected a key, found " + describe(key));
        }
        entry.command = static_cast<uint32_t>(number("a command id", 0, 0xFFFF));
        for (;;) {
          if (isWord("shift")) entry.flags |= kAccelShift;
          else if (isWord("ctrl")) entry.flags |= kAccelCtrl;
          else if (isWord("alt")) entry.flags |= kAccelAlt;
          else if (isWord("syscommand")) entry.flags |= kAccelSysCommand;
          else if (isWord("help")) entry.flags |= kAccelHelp;
          else break;
          take();
        }
        for (const AccelEntry& other : table.entries)
          if (other.key == entry.key && (other.flags & ~(kAccelSysCommand | kAccelHelp)) ==
                                            (entry.flags & ~(kAccelSysCommand | kAccelHelp)))
            fail(key, "the key is already in this table");
        table.entries.push_back(entry);
      }
      take();
      add(ResourceType::accelTable, id, keyword.line, encodeAccelTable(table));
    }

    // Style names and, for a control, name=value properties, up to the
    // next 'control', '{' or '}'.
    void attributes(uint32_t& style, DialogControl* control) {
      while (peek().kind == TokenKind::word && !isWord("control")) {
        const Token& name = take();
        if (peek().kind == TokenKind::equals) {
          if (!control) fail(name, "a dialog frame has no properties");
          take();
          int32_t value = static_cast<int32_t>(number("a property value", INT32_MIN, INT32_MAX));
          if (control->property(name.text)) fail(name, "property '" + name.text + "' given twice");
          control->properties.emplace_back(name.text, value);
          continue;
        }
        std::optional<uint32_t> bit = dialogStyleByName(name.text);
        if (!bit) fail(name, "unknown style '" + name.text + "'");
        style |= *bit;
      }
    }

    void dialog(const Token& keyword) {
      uint32_t id = resourceId();
      DialogTemplate dialog;
      dialog.title = text("the title of the dialog");
      dialog.x = coordinate();
      dialog.y = coordinate();
      dialog.cx = coordinate();
      dialog.cy = coordinate();
      attributes(dialog.style, nullptr);
      expect(TokenKind::open, "'{'");
      std::set<int32_t> ids;
      while (peek().kind != TokenKind::close) {
        const Token& word = expect(TokenKind::word, "'control'");
        if (word.text != "control") fail(word, "expected 'control', found " + describe(word));
        DialogControl control;
        const Token& cls = take();
        if (cls.kind == TokenKind::text && !cls.text.empty()) {
          control.className = cls.text;
        } else if (cls.kind == TokenKind::word) {
          auto names = controlClassNames();
          if (std::find(names.begin(), names.end(), cls.text) == names.end())
            fail(cls, "unknown control class '" + cls.text + "'");
          control.className = cls.text;
        } else {
          fail(cls, "expected a control class, found " + describe(cls));
        }
        const Token& idToken = peek();
        control.id = static_cast<int32_t>(number("a control id", -1, 0xFFFF));
        // -1 is the id that static texts share.
        if (control.id != -1 && !ids.insert(control.id).second)
          fail(idToken, "duplicate control id " + std::to_string(control.id));
        control.text = text("the text of the control");
        control.x = coordinate();
        control.y = coordinate();
        control.cx = coordinate();
        control.cy = coordinate();
        attributes(control.style, &control);
        dialog.controls.push_back(std::move(control));
      }
      take();
      add(ResourceType::dialog, id, keyword.line, encodeDialog(dialog));
    }

    void image(const Token& keyword, ResourceType type) {
      uint32_t id = resourceId();
      const Token& name = expect(TokenKind::text, "the name of the image file");
      std::vector<uint8_t> bytes = fileBytes(name, name.text);
      if (!imageFormatOf(bytes)) fail(name, "\"" + name.text + "\" is neither a BMP nor a PNG file");
      add(type, id, keyword.line, std::move(bytes));
    }

    void helpTable(const Token& keyword) {
      uint32_t id = resourceId();
      HelpTable table;
      expect(TokenKind::open, "'{'");
      while (peek().kind != TokenKind::close) {
        const Token& word = expect(TokenKind::word, "'window'");
        if (word.text != "window") fail(word, "expected 'window', found " + describe(word));
        HelpWindow window;
        window.windowId = static_cast<uint32_t>(number("a window id", 1, 0xFFFF));
        for (const HelpWindow& other : table.windows)
          if (other.windowId == window.windowId) fail(word, "duplicate help window " + std::to_string(window.windowId));
        window.extendedPanel = static_cast<uint32_t>(number("a help panel", 0, 0xFFFF));
        expect(TokenKind::open, "'{'");
        while (peek().kind != TokenKind::close) {
          const Token& itemToken = peek();
          uint32_t item = static_cast<uint32_t>(number("a control or command id", 1, 0xFFFF));
          uint32_t panel = static_cast<uint32_t>(number("a help panel", 1, 0xFFFF));
          for (const auto& other : window.items)
            if (other.first == item) fail(itemToken, "duplicate help item " + std::to_string(item));
          window.items.emplace_back(item, panel);
        }
        take();
        table.windows.push_back(std::move(window));
      }
      take();
      add(ResourceType::helpTable, id, keyword.line, encodeHelpTable(table));
    }

    void data(const Token& keyword) {
      uint32_t id = resourceId();
      std::vector<uint8_t> bytes;
      if (peek().kind == TokenKind::text) {
        const Token& name = take();
        bytes = fileBytes(name, name.text);
      } else {
        expect(TokenKind::open, "'{' or a file name");
        while (peek().kind != TokenKind::close) {
          if (peek().kind == TokenKind::text) {
            const std::string& value = take().text;
            bytes.insert(bytes.end(), value.begin(), value.end());
          } else {
            bytes.push_back(static_cast<uint8_t>(number("a byte value", 0, 255)));
          }
        }
        take();
      }
      add(ResourceType::data, id, keyword.line, std::move(bytes));
    }

    Compiler& c_;
    std::string file_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_;
  };

  ResourceTableWriter writer_;
  std::map<std::pair<ResourceType, uint32_t>, Location> defined_;
  std::vector<std::string> files_;
};

}  // namespace

ScriptError::ScriptError(const std::string& file, uint32_t line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file_(file), line_(line) {}

CompiledScript compileResourceScript(const std::string& path) {
  Compiler compiler;
  compiler.compileFile(path, nullptr, 0);
  return compiler.finish();
}

std::string resourceTableSource(const std::vector<uint8_t>& table, const std::string& scriptName) {
  std::ostringstream out;
  out << "// Generated by vlrc from " << scriptName << "; do not edit.\n"
      << "#include \"platform/rc/ResourceExport.h\"\n\n"
      << "namespace {\n"
      << "alignas(8) const unsigned char table[" << std::max<std::size_t>(table.size(), 1) << "] = {";
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i % 16 == 0) out << "\n ";
    out << ' ' << static_cast<unsigned>(table[i]) << ',';
  }
  out << "\n};\n}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"))) const VlResourceTableRef vlResourceTable = {"
      << table.size() << "u, table};\n";
  return out.str();
}
