/*
 * Reads JSON text into a tree of values by recursive descent, then answers lookups on that tree
 * and writes it back as text. One offset moves forward through the text, and a parsing failure
 * throws, so a half-built tree never leaves Parse, which turns the exception into a missing value.
 * Lookups that find nothing yield one shared missing value, so a chain of them can run past an
 * absent key or index without a check at each step.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fr::kernel_test {

class JsonParser {
 public:
  explicit JsonParser(const std::string& text) : m_text(text) {}

  Json Document() {
    Json value = Value();
    // Whitespace after the value, such as a final newline, is skipped first so that only real
    // trailing text is refused.
    SkipSpace();
    if (m_at != m_text.size()) Fail("text after the document");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " at offset " + std::to_string(m_at));
  }
  void SkipSpace() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' ||
                                    m_text[m_at] == '\t' || m_text[m_at] == '\r')) {
      ++m_at;
    }
  }
  // Skips whitespace and returns the next character without consuming it. It throws at the end of
  // the text, so callers may advance by one afterwards.
  char Peek() {
    SkipSpace();
    if (m_at >= m_text.size()) Fail("unexpected end");
    return m_text[m_at];
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++m_at;
  }
  // Moves the offset only on a match, so the caller can try another word at the same place. It
  // skips no whitespace itself; Value has already done so through Peek.
  bool Literal(const char* word) {
    const std::string w(word);
    if (m_text.compare(m_at, w.size(), w) != 0) return false;
    m_at += w.size();
    return true;
  }

  Json Value() {
    Json value;
    const char c = Peek();
    if (c == '{') {
      value.m_kind = Json::Kind::object;
      ++m_at;
      // The empty object is settled here because the loop below demands a member on each pass,
      // which also makes a comma before the closing brace an error.
      if (Peek() == '}') {
        ++m_at;
        return value;
      }
      while (true) {
        std::string key = StringText();
        Expect(':');
        value.m_members.emplace_back(std::move(key), Value());
        if (Peek() == ',') {
          ++m_at;
          continue;
        }
        Expect('}');
        return value;
      }
    }
    if (c == '[') {
      value.m_kind = Json::Kind::array;
      ++m_at;
      if (Peek() == ']') {
        ++m_at;
        return value;
      }
      while (true) {
        value.m_items.push_back(Value());
        if (Peek() == ',') {
          ++m_at;
          continue;
        }
        Expect(']');
        return value;
      }
    }
    if (c == '"') {
      value.m_kind = Json::Kind::string;
      value.m_string = StringText();
      return value;
    }
    if (Literal("true") || Literal("false")) {
      value.m_kind = Json::Kind::boolean;
      // The offset is already past the word, so the four characters before it are "true" or, for
      // false, "alse".
      value.m_boolean = m_text.compare(m_at - 4, 4, "true") == 0;
      return value;
    }
    if (Literal("null")) {
      value.m_kind = Json::Kind::null;
      return value;
    }
    // The number's end is wherever strtod stops; if it consumed nothing, no kind of value starts
    // here.
    const char* start = m_text.c_str() + m_at;
    char* end = nullptr;
    value.m_number = std::strtod(start, &end);
    if (end == start) Fail("no value");
    m_at += static_cast<size_t>(end - start);
    value.m_kind = Json::Kind::number;
    return value;
  }

  std::string StringText() {
    Expect('"');
    std::string out;
    while (true) {
      // Reads the text directly rather than through Peek, since whitespace inside a string is
      // content.
      if (m_at >= m_text.size()) Fail("unterminated string");
      const char c = m_text[m_at++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (m_at >= m_text.size()) Fail("unterminated escape");
      const char e = m_text[m_at++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (m_at + 4 > m_text.size()) Fail("short \\u escape");
          const unsigned code = std::stoul(m_text.substr(m_at, 4), nullptr, 16);
          m_at += 4;
          // The host writes only ASCII through \u; anything else is kept as its code.
          out += code < 0x80 ? static_cast<char>(code) : '?';
          break;
        }
        default:
          // A quote, backslash or slash stands for itself; an unknown escape also keeps its
          // letter.
          out += e;
          break;
      }
    }
  }

  // A reference, not a copy: the text must outlive the parser.
  const std::string& m_text;
  size_t m_at = 0;
};

namespace {
const Json& Missing() {
  // Lives until the program ends, so references to it stay valid.
  static const Json missing;
  return missing;
}
}  // namespace

Json Json::Parse(const std::string& text, std::string* error) {
  try {
    return JsonParser(text).Document();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return Json();
  }
}

size_t Json::size() const {
  if (m_kind == Kind::array) return m_items.size();
  if (m_kind == Kind::object) return m_members.size();
  return 0;
}

const Json& Json::operator[](size_t index) const {
  return m_kind == Kind::array && index < m_items.size() ? m_items[index] : Missing();
}

const Json& Json::operator[](const std::string& key) const {
  if (m_kind == Kind::object) {
    // With duplicate keys the first member wins; FindAll returns them all.
    for (const auto& member : m_members) {
      if (member.first == key) return member.second;
    }
  }
  return Missing();
}

std::vector<double> Json::Numbers() const {
  std::vector<double> out;
  // NaN holds the place of an item that is no number, so positions still match the array's.
  for (const Json& item : m_items) out.push_back(item.m_kind == Kind::number ? item.m_number : NAN);
  return out;
}

// The pointers lead into this tree and are valid only while it lives unchanged. A match comes
// before matches nested in it: for key a, {"a":{"a":1}} gives the inner object, then 1.
std::vector<const Json*> Json::FindAll(const std::string& key) const {
  std::vector<const Json*> out;
  for (const auto& member : m_members) {
    if (member.first == key) out.push_back(&member.second);
    const std::vector<const Json*> inner = member.second.FindAll(key);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  for (const Json& item : m_items) {
    const std::vector<const Json*> inner = item.FindAll(key);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

std::string Json::Text() const {
  switch (m_kind) {
    case Kind::missing:
      return "";
    case Kind::null:
      return "null";
    case Kind::boolean:
      return m_boolean ? "true" : "false";
    case Kind::number: {
      char buffer[40];
      // Seventeen significant digits bring back the same double: 0.1 is written
      // 0.10000000000000001, while 4 stays 4.
      std::snprintf(buffer, sizeof buffer, "%.17g", m_number);
      return buffer;
    }
    case Kind::string:
      return "\"" + m_string + "\"";
    case Kind::array: {
      std::string out = "[";
      for (size_t i = 0; i < m_items.size(); ++i) out += (i ? "," : "") + m_items[i].Text();
      return out + "]";
    }
    case Kind::object: {
      std::string out = "{";
      for (size_t i = 0; i < m_members.size(); ++i)
        out += (i ? ",\"" : "\"") + m_members[i].first + "\":" + m_members[i].second.Text();
      return out + "}";
    }
  }
  return "";
}

}  // namespace fr::kernel_test
