#include "simplify/detail/SimText.h"

#include "base/values/DuplicateString.h"

#include <charconv>
#include <climits>
#include <system_error>

namespace fr::simplify {

SimTextWriter::SimTextWriter(int code) { m_text = std::to_string(code); }

SimTextWriter& SimTextWriter::Int(int value) {
  m_text += ' ';
  m_text += std::to_string(value);
  return *this;
}

SimTextWriter& SimTextWriter::Real(double value) {
  // The largest double in fixed notation has 309 integer digits; with sign, point and
  // sixteen decimals it fits in 330 characters.
  char buffer[400];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 16);
  m_text += ' ';
  if (r.ec == std::errc()) m_text.append(buffer, r.ptr);
  return *this;
}

char* SimTextWriter::Release() const { return fr::values::DuplicateString(m_text.c_str()); }

SimTextReader::SimTextReader(const char* text)
    : m_rest(text ? std::string_view(text) : std::string_view()), m_failed(text == nullptr) {}

void SimTextReader::SkipSpace() {
  // The C locale's white space: blank, tab, newline, vertical tab, form feed, return.
  std::size_t i = 0;
  while (i < m_rest.size() && (m_rest[i] == ' ' || (m_rest[i] >= '\t' && m_rest[i] <= '\r'))) {
    ++i;
  }
  m_rest.remove_prefix(i);
}

bool SimTextReader::Int(int& value) {
  if (m_failed) return false;
  SkipSpace();
  std::string_view s = m_rest;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Digits only after the sign: from_chars would accept a second sign.
  if (s.empty() || s[0] < '0' || s[0] > '9') {
    m_failed = true;
    return false;
  }
  long long magnitude = 0;
  const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  const long long signed_value = negative ? -magnitude : magnitude;
  if (r.ec != std::errc() || signed_value < INT_MIN || signed_value > INT_MAX) {
    // A number that does not fit an int is not a field of these texts.
    m_failed = true;
    return false;
  }
  value = static_cast<int>(signed_value);
  m_rest.remove_prefix(static_cast<std::size_t>(r.ptr - m_rest.data()));
  return true;
}

bool SimTextReader::Real(double& value) {
  if (m_failed) return false;
  SkipSpace();
  std::string_view s = m_rest;
  // from_chars takes a minus sign but not a plus sign.
  if (s.size() >= 2 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  double parsed = 0.0;
  const std::from_chars_result r =
      std::from_chars(s.data(), s.data() + s.size(), parsed, std::chars_format::general);
  if (r.ec != std::errc()) {
    m_failed = true;
    return false;
  }
  value = parsed;
  m_rest.remove_prefix(static_cast<std::size_t>(r.ptr - m_rest.data()));
  return true;
}

}  // namespace fr::simplify
