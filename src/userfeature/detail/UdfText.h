#pragma once

// The tagged texts of user-defined features: numbers written and read whatever the host's
// locale, and a reader of whitespace-separated tokens from an open stream that bounds each
// token and remembers the first fault it met.

#include <cstdio>
#include <string>

namespace fr::userfeature {

// Bounds on what the texts may hold. Tokens: the longest tag is 19 characters and a number
// written exactly 24; the template file's own tokens are type names. Graphs: a template's
// graph has tens of nodes; these bound what a damaged or hostile text can make us allocate.
constexpr std::size_t kMaxTextToken = 63;
constexpr std::size_t kMaxContainerToken = 31;
// The template body's tags, and the one token that may be longer: a feature's name.
constexpr std::size_t kMaxTagToken = 31;
constexpr std::size_t kMaxNameToken = 99;
constexpr int kMaxGraphNodes = 100000;
constexpr int kMaxGraphArcs = 400000;

// Six decimals in fixed notation ("1.570796"), the form of the listings.
std::string FormatFixed6(double value);
// The same when it reads back as the same double, else the shortest text that does: what
// is read back keeps every bit (a right angle stays one).
std::string FormatExact(double value);

// Whole-token numbers: 1 with the value, 0 (value untouched) for anything else, an int
// beyond range or a double that is not finite included.
int ParseInt(const std::string& token, int& value);
int ParseDouble(const std::string& token, double& value);

class TokenReader {
 public:
  // The stream is not owned; reading stops at maxLength characters a token.
  TokenReader(std::FILE* f, std::size_t maxLength);
  TokenReader(const TokenReader&) = delete;
  TokenReader& operator=(const TokenReader&) = delete;

  // The next token; false at the end of the input or after an over-long token (a fault).
  // Nothing past the token's end is consumed.
  bool Next(std::string& token);
  // The bound from the next token on; answers the previous one.
  std::size_t SetMaxLength(std::size_t maxLength);
  // The token comes back with the next Next.
  void PutBack(const std::string& token);

  // A number then one token passed over (its closing tag). A token that is not a number
  // is left for the next read, and the value untouched: both are faults, as is the end.
  void ReadInt(int& value, const char* what);
  void ReadDouble(double& value, const char* what);

  // The first fault met; later ones are not recorded.
  void Fault(const std::string& what);
  bool Faulty() const { return !m_fault.empty(); }
  const std::string& FaultText() const { return m_fault; }
  bool AtEnd() const { return m_end; }
  // Tokens read so far, for bounds on what a text may hold.
  long TokensRead() const { return m_count; }
  // The line (from 1, counted from where the reader started) of the token the first fault
  // was met at; 0 without a fault.
  int FaultLine() const { return m_faultLine; }

 private:
  std::FILE* m_file;
  std::size_t m_max;
  std::string m_back;
  bool m_hasBack = false;
  bool m_end = false;
  long m_count = 0;
  std::string m_fault;
  int m_line = 1;
  int m_tokenLine = 1;
  int m_faultLine = 0;
};

}  // namespace fr::userfeature
