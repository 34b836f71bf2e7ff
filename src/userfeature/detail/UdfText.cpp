/*
 * Turns numbers into text and back without the locale, and splits a stream into blank-separated
 * tokens. The reader carries one shared state through a whole text: a token put back, the end
 * flag, the current line and the first fault. Callers can therefore read a run of values and ask
 * once at the end whether it was sound.
 */
#include "userfeature/detail/UdfText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace fr::userfeature {

namespace {

std::string ToChars(double value, bool fixed6) {
  char buffer[64];
  const std::to_chars_result r =
      fixed6 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6)
             : std::to_chars(buffer, buffer + sizeof buffer, value);
  if (r.ec != std::errc()) return "0.000000";
  return std::string(buffer, r.ptr);
}

}  // namespace

std::string FormatFixed6(double value) { return ToChars(value, true); }

// 0.15 stays "0.150000" because that reads back equal, while 3.14159265358979 would come back as
// 3.141593 and so takes the shortest exact text. A value too large for the fixed buffer, such as
// 1e300, fails the same comparison and takes that path as well.
std::string FormatExact(double value) {
  const std::string fixed = ToChars(value, true);
  double back = 0.0;
  if (ParseDouble(fixed, back) && back == value) return fixed;
  return ToChars(value, false);
}

int ParseInt(const std::string& token, int& value) {
  const char* first = token.data();
  const char* last = first + token.size();
  // from_chars accepts no leading plus sign, so it is stepped over first.
  if (first != last && *first == '+') ++first;
  int v = 0;
  const std::from_chars_result r = std::from_chars(first, last, v);
  // Comparing r.ptr with last refuses trailing characters: "12mm" is no number, although its
  // digits parse.
  if (r.ec != std::errc() || r.ptr != last || first == last) return 0;
  value = v;
  return 1;
}

int ParseDouble(const std::string& token, double& value) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::general);
  // from_chars accepts "inf" and "nan", hence the separate test for a finite value.
  if (r.ec != std::errc() || r.ptr != last || first == last || !std::isfinite(v)) return 0;
  value = v;
  return 1;
}

TokenReader::TokenReader(std::FILE* f, std::size_t maxLength) : m_file(f), m_max(maxLength) {
  if (!m_file) m_end = true;
}

bool TokenReader::Next(std::string& token) {
  // Tested before the end flag, so a token put back after the last read is still delivered; it is
  // not counted twice.
  if (m_hasBack) {
    m_hasBack = false;
    token = m_back;
    return true;
  }
  token.clear();
  if (m_end) return false;
  int c = std::fgetc(m_file);
  while (c != EOF && std::isspace(static_cast<unsigned char>(c))) {
    if (c == '\n') ++m_line;
    c = std::fgetc(m_file);
  }
  // Set after the leading blanks are passed, so a fault names the line on which the token starts.
  m_tokenLine = m_line;
  while (c != EOF && !std::isspace(static_cast<unsigned char>(c))) {
    // The test comes before the append: with a bound of 31, a token of 31 characters passes and
    // the 32nd character is the fault. Setting the end flag stops further reading from the stream.
    if (token.size() >= m_max) {
      Fault("a token longer than " + std::to_string(m_max) + " characters");
      m_end = true;
      token.clear();
      return false;
    }
    token.push_back(static_cast<char>(c));
    c = std::fgetc(m_file);
  }
  // The blank that ended the token stays in the stream, as formatted input leaves it.
  if (c != EOF) (void)std::ungetc(c, m_file);
  if (token.empty()) {
    m_end = true;
    return false;
  }
  ++m_count;
  return true;
}

std::size_t TokenReader::SetMaxLength(std::size_t maxLength) {
  const std::size_t previous = m_max;
  m_max = maxLength;
  return previous;
}

void TokenReader::PutBack(const std::string& token) {
  m_back = token;
  m_hasBack = true;
}

// The token after the number is consumed without being compared with a tag.
void TokenReader::ReadInt(int& value, const char* what) {
  std::string token;
  if (!Next(token)) {
    Fault(std::string("the text ends before the value of ") + what);
    return;
  }
  if (!ParseInt(token, value)) {
    // Putting the token back lets the caller see it again, for instance a closing tag that stood
    // where the value was expected.
    Fault(std::string("\"") + token + "\" is not a whole number, for " + what);
    PutBack(token);
    return;
  }
  std::string closing;
  (void)Next(closing);
}

void TokenReader::ReadDouble(double& value, const char* what) {
  std::string token;
  if (!Next(token)) {
    Fault(std::string("the text ends before the value of ") + what);
    return;
  }
  if (!ParseDouble(token, value)) {
    Fault(std::string("\"") + token + "\" is not a finite number, for " + what);
    PutBack(token);
    return;
  }
  std::string closing;
  (void)Next(closing);
}

void TokenReader::Fault(const std::string& what) {
  // Faulty tests for a non-empty text, so what must not be empty.
  if (!m_fault.empty()) return;
  m_fault = what;
  m_faultLine = m_tokenLine;
}

}  // namespace fr::userfeature
