// Test support for the host program: run corvala-widget as a child process
// and read what it prints, and a small strict JSON reader for its --json
// output. Header only; included by the tests of tests/host.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace HostTest {

struct RunResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with the arguments; `environment` entries ("NAME=value")
// are added to the test's own environment. Standard input is /dev/null.
inline RunResult runHost(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}) {
  char outPath[] = "/tmp/corvala-host-out-XXXXXX";
  char errPath[] = "/tmp/corvala-host-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  RunResult result;
  if (outFd < 0 || errFd < 0) return result;

  std::vector<std::string> argvStrings = {CORVALA_HOST_EXE};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execv(argv[0], argv.data());
    _exit(127);
  }
  int waitStatus = 0;
  if (pid > 0 && waitpid(pid, &waitStatus, 0) == pid && WIFEXITED(waitStatus))
    result.status = WEXITSTATUS(waitStatus);
  close(outFd);
  close(errFd);
  result.out = readWholeFile(outPath);
  result.err = readWholeFile(errPath);
  unlink(outPath);
  unlink(errPath);
  return result;
}

// A JSON value. Objects keep their keys in the order read.
struct Json {
  enum class Type { null, boolean, number, string, array, object };
  Type type = Type::null;
  bool boolean = false;
  double number = 0.0;
  std::string string;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  bool has(const std::string& key) const {
    for (const auto& member : members)
      if (member.first == key) return true;
    return false;
  }
  const Json& operator[](const std::string& key) const {
    for (const auto& member : members)
      if (member.first == key) return member.second;
    throw std::runtime_error("no key " + key);
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.first);
    return names;
  }
};

// Reads one JSON value filling the whole text (surrounding white space
// allowed); throws std::runtime_error on anything else.
class JsonReader {
 public:
  static Json parse(const std::string& text) {
    JsonReader reader(text);
    Json value = reader.value();
    reader.skipSpace();
    if (reader._pos != text.size()) reader.fail("text after the value");
    return value;
  }

 private:
  explicit JsonReader(const std::string& text) : _text(text) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(_pos));
  }
  void skipSpace() {
    while (_pos < _text.size() && std::isspace(static_cast<unsigned char>(_text[_pos]))) ++_pos;
  }
  bool literal(const char* word) {
    const std::string w = word;
    if (_text.compare(_pos, w.size(), w) != 0) return false;
    _pos += w.size();
    return true;
  }
  Json value() {
    skipSpace();
    if (_pos >= _text.size()) fail("unexpected end");
    Json v;
    const char c = _text[_pos];
    if (c == '{') {
      v.type = Json::Type::object;
      ++_pos;
      skipSpace();
      if (_pos < _text.size() && _text[_pos] == '}') {
        ++_pos;
        return v;
      }
      for (;;) {
        skipSpace();
        if (_pos >= _text.size() || _text[_pos] != '"') fail("key expected");
        std::string key = stringBody();
        skipSpace();
        if (_pos >= _text.size() || _text[_pos++] != ':') fail("':' expected");
        v.members.emplace_back(key, value());
        skipSpace();
        if (_pos < _text.size() && _text[_pos] == ',') {
          ++_pos;
          continue;
        }
        if (_pos < _text.size() && _text[_pos] == '}') {
          ++_pos;
          return v;
        }
        fail("',' or '}' expected");
      }
    }
    if (c == '[') {
      v.type = Json::Type::array;
      ++_pos;
      skipSpace();
      if (_pos < _text.size() && _text[_pos] == ']') {
        ++_pos;
        return v;
      }
      for (;;) {
        v.items.push_back(value());
        skipSpace();
        if (_pos < _text.size() && _text[_pos] == ',') {
          ++_pos;
          continue;
        }
        if (_pos < _text.size() && _text[_pos] == ']') {
          ++_pos;
          return v;
        }
        fail("',' or ']' expected");
      }
    }
    if (c == '"') {
      v.type = Json::Type::string;
      v.string = stringBody();
      return v;
    }
    if (literal("true")) {
      v.type = Json::Type::boolean;
      v.boolean = true;
      return v;
    }
    if (literal("false")) {
      v.type = Json::Type::boolean;
      return v;
    }
    if (literal("null")) return v;
    // A number in JSON's grammar.
    const std::size_t start = _pos;
    if (_text[_pos] == '-') ++_pos;
    auto digits = [&] {
      const std::size_t from = _pos;
      while (_pos < _text.size() && std::isdigit(static_cast<unsigned char>(_text[_pos]))) ++_pos;
      return _pos > from;
    };
    if (_pos < _text.size() && _text[_pos] == '0')
      ++_pos;
    else if (!digits())
      fail("value expected");
    if (_pos < _text.size() && _text[_pos] == '.') {
      ++_pos;
      if (!digits()) fail("digits expected after '.'");
    }
    if (_pos < _text.size() && (_text[_pos] == 'e' || _text[_pos] == 'E')) {
      ++_pos;
      if (_pos < _text.size() && (_text[_pos] == '+' || _text[_pos] == '-')) ++_pos;
      if (!digits()) fail("digits expected in exponent");
    }
    v.type = Json::Type::number;
    v.number = std::strtod(_text.substr(start, _pos - start).c_str(), nullptr);
    return v;
  }
  std::string stringBody() {
    ++_pos;  // opening quote
    std::string out;
    while (_pos < _text.size()) {
      const char c = _text[_pos++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (_pos >= _text.size()) break;
      const char e = _text[_pos++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (_pos + 4 > _text.size()) fail("short \\u escape");
          const unsigned code = std::stoul(_text.substr(_pos, 4), nullptr, 16);
          _pos += 4;
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default: fail("bad escape");
      }
    }
    fail("unterminated string");
  }

  const std::string& _text;
  std::size_t _pos = 0;
};

}  // namespace HostTest
