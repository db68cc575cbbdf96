// make_texts IN OUT: turns the player's text list (lines "kName = text",
// UTF-8) into a header of Shift-JIS byte arrays. Any line it cannot read or
// any text it cannot convert fails the build with the line number.
#include <iconv.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool ToShiftJis(const std::string& utf8, std::string& sjis) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  std::string out(utf8.size() * 2 + 1, '\0');
  char* dst = out.data();
  size_t outLeft = out.size();
  bool ok = iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  sjis.assign(out.data(), dst);
  return ok;
}

bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Every byte as an escape, so that no Shift-JIS byte is read as a quote or
// a backslash; the array keeps its NUL.
std::string EscapedLiteral(const std::string& bytes) {
  std::string literal = "\"";
  char escape[8];
  for (unsigned char byte : bytes) {
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    literal += escape;
    literal += "\" \"";
  }
  return literal + "\"";
}

bool ConvertLine(const std::string& line, std::ostringstream& header) {
  std::string text = Trim(line);
  if (text.empty() || text[0] == '#') return true;
  size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  std::string name = Trim(text.substr(0, equals));
  std::string sjis;
  if (!IsIdentifier(name) || !ToShiftJis(Trim(text.substr(equals + 1)), sjis)) return false;
  header << "inline constexpr char " << name << "[] = " << EscapedLiteral(sjis) << ";\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_texts TEXTS.txt HEADER.h\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::ostringstream header;
  header << "// Generated from scenario/texts.txt: the player's texts in Shift-JIS.\n#pragma once\n\n";
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!ConvertLine(line, header)) {
      std::cerr << argv[1] << ":" << number << ": not \"kName = text\" in convertible UTF-8\n";
      return 1;
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << header.str();
  return out ? 0 : 1;
}
