/*
 * Turns the text of a turn-profile file into definitions that own their segments and names. The
 * file is read whole into memory and cut into tokens that are views of that text; an outer loop
 * looks for the start of a definition and hands the same token stream to a reader for its body.
 * Both advance one shared position, so after a fault the outer loop goes on from where the reader
 * stopped. A definition joins the caller's list just when its body was read to the end, and faults
 * gather in a separate list with their lines.
 */
#include "turn/FRTurnProfileDef.h"

#include "base/values/DuplicateString.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

FRTurnProfileDef::~FRTurnProfileDef() {
  FreeNames();
  for (int i = 0; i < segments.num_entry(); ++i) delete segments[i];
  segments.clear();
}

// Counts by heldNames, the size of the array in hand, as numNames may already be that of the next
// one. The null pointer and zero count left behind make a second call harmless.
void FRTurnProfileDef::FreeNames() {
  for (int i = 0; i < heldNames; ++i) delete[] names[i];
  delete[] names;
  names = nullptr;
  heldNames = 0;
}

// SetNumNames must come first, since it fixes how many texts are read. The old names are freed
// before the new ones are copied, so texts must not point into them. A null text is stored as an
// empty string.
void FRTurnProfileDef::SetNames(const char* const* texts) {
  if (!texts || numNames <= 0) return;
  FreeNames();
  names = new char*[numNames];
  for (int i = 0; i < numNames; ++i) names[i] = fr::values::DuplicateString(texts[i] ? texts[i] : "");
  heldNames = numNames;
}

namespace fr::turn {
namespace {

// The text is a view into the buffer being read and is valid no longer than that buffer.
struct Token {
  std::string_view text;
  int line = 0;
  bool tooLong = false;
};

// Whitespace-separated tokens with the line each starts on.
class Tokens {
 public:
  Tokens(const char* text, std::size_t size) : m_text(text, size) {}

  // False at the end of the text.
  bool Next(Token& out) {
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) {
      // Lines are counted while white space is skipped, so the count is that of the token about to
      // start.
      if (m_text[m_pos] == '\n') ++m_line;
      ++m_pos;
    }
    if (m_pos >= m_text.size()) return false;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !IsSpace(m_text[m_pos])) ++m_pos;
    out.text = m_text.substr(start, m_pos - start);
    out.line = m_line;
    // An overlong token is still taken and returned; the flag leaves the decision to the caller.
    out.tooLong = out.text.size() > kMaxTokenLength;
    return true;
  }
  // The next token without taking it.
  bool Peek(Token& out) {
    // Position and line are put back together; otherwise the line breaks before the token would be
    // counted again by the next read.
    const std::size_t pos = m_pos;
    const int line = m_line;
    const bool got = Next(out);
    m_pos = pos;
    m_line = line;
    return got;
  }
  int Line() const { return m_line; }

 private:
  static bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_line = 1;
};

// Just the token is raised to capitals, so word must be given in capitals. The conversion covers a
// to z and does not depend on the locale.
bool SameWordAnyCase(std::string_view token, const char* word) {
  const std::size_t n = std::strlen(word);
  if (token.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = token[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

// A finite double in the C notation (a leading + allowed), the whole token.
bool ReadDouble(std::string_view token, double& value) {
  // from_chars does not take a leading plus, so one is removed here. A second one is refused, as
  // in "++5".
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  if (token.empty() || token[0] == '+') return false;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v,
                                         std::chars_format::general);
  // The number must fill the token: "1.5mm" stops at the m and is refused. The words for infinity
  // and not-a-number can be read by from_chars, so the finite test is needed to keep them out. The
  // caller's value changes on success alone.
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// A decimal integer, the whole token.
bool ReadInt(std::string_view token, long long& value) {
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  if (token.empty() || token[0] == '+') return false;
  long long v = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  // "1.0" stops at the point and is no integer, and a number too large for the type is refused
  // too.
  if (ec != std::errc() || end != token.data() + token.size()) return false;
  value = v;
  return true;
}

// One definition's body, read up to END_PRF_DEF. The reader stops at the first fault.
class DefinitionReader {
 public:
  DefinitionReader(Tokens& tokens, std::vector<TurnProfileProblem>& problems)
      : m_tokens(tokens), m_problems(problems) {}

  // The definition, or null after a fault (reported).
  std::unique_ptr<FRTurnProfileDef> Read(int startLine) {
    auto def = std::make_unique<FRTurnProfileDef>();
    std::vector<std::string> names;
    int segments = 0;
    Token t;
    for (;;) {
      // Looked at before it is taken, so that a START_PRF_DEF can stay in the stream.
      if (!m_tokens.Peek(t)) {
        return Fail(startLine, "definition cut short by the end of the file");
      }
      if (SameWordAnyCase(t.text, "START_PRF_DEF")) {
        // Left for the caller, which starts the next definition with it.
        return Fail(startLine, "definition not ended before the next START_PRF_DEF");
      }
      (void)m_tokens.Next(t);
      if (t.tooLong) return Fail(t.line, "token longer than 259 characters");
      if (SameWordAnyCase(t.text, "END_PRF_DEF")) break;
      if (SameWordAnyCase(t.text, "NAME")) {
        Token name;
        if (!Word(name, "a name after NAME")) return nullptr;
        // NAME and NAMES both replace what was read before, so the last of them in a definition
        // holds.
        names.assign(1, std::string(name.text));
      } else if (SameWordAnyCase(t.text, "NAMES")) {
        Token count;
        if (!Word(count, "a name count after NAMES")) return nullptr;
        long long n = 0;
        // The count is checked before any name is read. Zero is allowed and leaves the definition
        // without names.
        if (!ReadInt(count.text, n) || n < 0 || n > kMaxProfileNames) {
          return Fail(count.line, "name count is not a whole number from 0 to 256");
        }
        names.clear();
        for (long long i = 0; i < n; ++i) {
          Token name;
          if (!Word(name, "a name")) return nullptr;
          names.emplace_back(name.text);
        }
      } else if (SameWordAnyCase(t.text, "LINE") || SameWordAnyCase(t.text, "ARC")) {
        if (++segments > kMaxProfileSegments) return Fail(t.line, "more than 4096 segments");
        const bool arc = SameWordAnyCase(t.text, "ARC");
        auto segment = arc ? Arc() : Line();
        if (!segment) return nullptr;
        // GetSegments gives a copy of the list, so the longer list is written back; from then on
        // the definition owns the segment.
        AFRList<FRGenericProfileSegmentDef*> list;
        def->GetSegments(list);
        list.push(segment.release());
        def->SetSegments(list);
      }
      // Any other token is skipped.
    }
    if (!names.empty()) {
      std::vector<const char*> texts;
      for (const std::string& n : names) texts.push_back(n.c_str());
      // The number goes in before the texts because SetNames reads it. The pointers lead into the
      // local strings, which live until the copies are made.
      def->SetNumNames(static_cast<int>(texts.size()));
      def->SetNames(texts.data());
    }
    return def;
  }

 private:
  // The null result converts to an empty pointer of either kind, so a reader can report and leave
  // in one statement.
  std::nullptr_t Fail(int line, const char* what) {
    m_problems.push_back({line, what});
    return nullptr;
  }

  // The next token, which must exist and be within the length limit.
  bool Word(Token& out, const char* what) {
    if (!m_tokens.Next(out)) {
      (void)Fail(m_tokens.Line(), (std::string("end of the file where ") + what + " is due").c_str());
      return false;
    }
    if (out.tooLong) {
      (void)Fail(out.line, "token longer than 259 characters");
      return false;
    }
    return true;
  }

  // Stops at the first bad token and reports it here, so Line and Arc just return null.
  bool Numbers(double* values, int n) {
    for (int i = 0; i < n; ++i) {
      Token t;
      if (!Word(t, "a number")) return false;
      if (!ReadDouble(t.text, values[i])) {
        (void)Fail(t.line, "not a number");
        return false;
      }
    }
    return true;
  }

  std::unique_ptr<FRGenericProfileSegmentDef> Line() {
    double v[4];
    Token trim;
    // The trim word has to be present, even when there is no trim point, because one token is
    // taken for it whatever it says.
    if (!Numbers(v, 4) || !Word(trim, "a trim-point word")) return nullptr;
    auto s = std::make_unique<FRGenericProfileSegmentDef>();
    s->SetStartPos(FRPosition(v[0], v[1], 0.0));
    s->SetEndPos(FRPosition(v[2], v[3], 0.0));
    s->SetSegmentType(0);
    // Any other word stands for no trim point.
    if (trim.text == "TRIM_POINT_LOCATION_START") {
      s->SetTrimPointLocation(1);
    } else if (trim.text == "TRIM_POINT_LOCATION_END") {
      s->SetTrimPointLocation(2);
    }
    // The flag is optional: a token that is no integer is the next keyword.
    Token flag;
    long long value = 1;
    if (m_tokens.Peek(flag) && !flag.tooLong && ReadInt(flag.text, value)) {
      (void)m_tokens.Next(flag);
      if (value == 0) s->SetIgnoreLength(1);
    }
    return s;
  }

  std::unique_ptr<FRGenericProfileSegmentDef> Arc() {
    double v[5];
    Token word;
    if (!Numbers(v, 5) || !Word(word, "CONVEX or CONCAVE")) return nullptr;
    int convexity = 0;
    // Compared as written, without change of case. Unlike an unknown trim word, an unknown word
    // here drops the definition.
    if (word.text == "CONVEX") {
      convexity = 1;
    } else if (word.text != "CONCAVE") {
      (void)Fail(word.line, "arc convexity is neither CONVEX nor CONCAVE");
      return nullptr;
    }
    auto s = std::make_unique<FRGenericProfileSegmentDef>();
    s->SetStartPos(FRPosition(v[0], v[1], 0.0));
    s->SetEndPos(FRPosition(v[2], v[3], 0.0));
    s->SetSegmentType(1);
    s->SetRadius(v[4]);
    s->SetConvexity(convexity);
    return s;
  }

  Tokens& m_tokens;
  std::vector<TurnProfileProblem>& m_problems;
};

}  // namespace

int ReadTurnProfileText(const char* text, std::size_t size, AFRList<FRTurnProfileDef*>& defs,
                        std::vector<TurnProfileProblem>& problems) {
  if (!text) return 0;
  Tokens tokens(text, size);
  Token t;
  bool started = false;
  while (!started && tokens.Next(t)) started = SameWordAnyCase(t.text, "START_PRF_DEFS");
  int added = 0;
  while (started && tokens.Next(t)) {
    // Skips whatever stands between definitions. This is also how reading recovers after a fault:
    // the rest of the dropped body is passed over up to the next START_PRF_DEF.
    if (!SameWordAnyCase(t.text, "START_PRF_DEF")) continue;
    // Dropped definitions do not count towards the limit. The first start beyond it is reported
    // once and ends the reading.
    if (added >= kMaxProfileDefinitions) {
      problems.push_back({t.line, "more than 4096 definitions: the rest is not read"});
      break;
    }
    DefinitionReader reader(tokens, problems);
    std::unique_ptr<FRTurnProfileDef> def = reader.Read(t.line);
    if (def) {
      defs.push(def.release());
      ++added;
    }
  }
  return added;
}

int ReadTurnProfileFile(const char* path, AFRList<FRTurnProfileDef*>& defs,
                        std::vector<TurnProfileProblem>& problems) {
  if (!path || !*path) return 0;
  // The deleter closes the file on each way out, including the refusal below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file) return 0;
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    if (text.size() + got > kMaxProfileFileSize) {
      problems.push_back({0, "file larger than 16 MiB: not read"});
      return 0;
    }
    text.append(buffer, got);
  }
  // The text outlives this call, which the token views need; the definitions keep their own copies
  // of the names.
  return ReadTurnProfileText(text.data(), text.size(), defs, problems);
}

void DeleteTurnProfileDefs(AFRList<FRTurnProfileDef*>& defs) {
  for (int i = 0; i < defs.num_entry(); ++i) delete defs[i];
  defs.clear();
}

}  // namespace fr::turn
