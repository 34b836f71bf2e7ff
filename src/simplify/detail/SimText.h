#pragma once

// Writing and reading the one-line texts of simplified geometry records. The texts are
// stored on the model and read back later, possibly by another process, so they must not
// depend on the host's locale: numbers are written and read with the C conventions
// whatever the global locale says.

#include <string>
#include <string_view>

namespace fr::simplify {

// Builds a record text: the kind code, then each value after one blank.
class SimTextWriter {
 public:
  explicit SimTextWriter(int code);

  // " %d".
  SimTextWriter& Int(int value);
  // " %.16lf": fixed notation, sixteen decimals, every digit of any magnitude.
  SimTextWriter& Real(double value);

  // A new array of exactly the text's length plus the terminating zero, which the caller
  // releases with delete[].
  [[nodiscard]] char* Release() const;
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

// Reads a text the way "%d" and "%lf" conversions do: white space before each field is
// skipped, and the first field that cannot be read ends the reading, so that later fields
// are not read either and keep what their caller had.
class SimTextReader {
 public:
  // A null text reads nothing.
  explicit SimTextReader(const char* text);

  // Each answers whether the field was read; the output is written only then.
  bool Int(int& value);
  bool Real(double& value);

 private:
  void SkipSpace();

  std::string_view m_rest;
  bool m_failed;
};

}  // namespace fr::simplify
