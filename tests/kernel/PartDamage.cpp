/*
 * Spoils the text of a part file in two ways. damagePart puts one to three rounds of coarse damage
 * on it through damageOnce, each round working on what the last one left. damageSlightly makes at
 * most one small change, at a place at or after the body's start. Numbers, references and slight
 * damage are found first as [begin, end) byte offsets, then picked with the caller's generator.
 * The number and order of draws is therefore part of the result: a draw added or moved changes
 * what follows it for the same seed. Offsets hold only for the text they were found in.
 */
#include "PartDamage.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fr::kernel_test {
namespace {

// Values a damaged number may take: overflowing, denormal, zero, beyond a double, beyond an
// int; most in the form a STEP real needs, some not.
const char* const kExtremes[] = {"1.E308",
                                 "-1.E308",
                                 "1.E-320",
                                 "4.9E-324",
                                 "1.E400",
                                 "0.",
                                 "-0.",
                                 "1.E20",
                                 "-2147483649",
                                 "2147483648",
                                 "99999999999999999999",
                                 "1E308",
                                 "0"};

// A random index in 0..n-1. With n zero, n - 1 would wrap to the largest size_t, so 0 comes back
// and nothing is drawn. That 0 is no valid index into an empty container, so callers that index
// check for empty first. How the distribution maps draws to values is up to the standard library,
// so a seed may give other damage under another library.
size_t below(std::mt19937& rng, size_t n) {
  return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

// Spans [begin, end) of the text that match: numbers (digits with an optional sign, point and
// exponent, not part of a name or an entity reference) or entity references (#digits).
std::vector<std::pair<size_t, size_t>> spans(const std::string& t, bool references) {
  // In #12=P(-1.5E-05) the numbers are just -1.5E-05 and the references just #12.
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < t.size(); ++i) {
    // The byte before decides whether a number may start here: it keeps the digits of #12 or of A1
    // out, and a minus that follows a letter or digit.
    const bool after = i > 0 && (std::isalnum(static_cast<unsigned char>(t[i - 1])) ||
                                 t[i - 1] == '_' || t[i - 1] == '#' || t[i - 1] == '.');
    if (references) {
      if (t[i] != '#') continue;
      size_t j = i + 1;
      while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
      if (j > i + 1) out.emplace_back(i, j);
      i = j - 1;
      continue;
    }
    if (after || !(std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '-')) continue;
    size_t j = i + (t[i] == '-' ? 1 : 0);
    const size_t digits = j;
    while (j < t.size() && (std::isdigit(static_cast<unsigned char>(t[j])) || t[j] == '.')) ++j;
    // A minus with neither digit nor point after it is no number.
    if (j == digits) continue;
    if (j < t.size() && (t[j] == 'E' || t[j] == 'e')) {
      ++j;
      if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
      while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
    }
    out.emplace_back(i, j);
    // Goes on behind the span, so spans come out in ascending order without overlapping, which
    // replaceSome relies on.
    i = j - 1;
  }
  return out;
}

// Replaces up to n of the spans, chosen at random, with what make gives.
template <typename Make>
std::string replaceSome(const std::string& text, const std::vector<std::pair<size_t, size_t>>& all,
                        size_t n, std::mt19937& rng, Make&& make) {
  if (all.empty()) return text;
  // The same span may be drawn more than once, so fewer than n can change.
  std::vector<bool> chosen(all.size(), false);
  for (size_t k = 0; k < n; ++k) chosen[below(rng, all.size())] = true;
  std::string out;
  size_t at = 0;
  // Copies the text between chosen spans and puts make's result in place of each. The offsets
  // refer to the untouched input, so a replacement may be longer or shorter than its span.
  for (size_t k = 0; k < all.size(); ++k) {
    if (!chosen[k]) continue;
    out.append(text, at, all[k].first - at);
    out += make();
    at = all[k].second;
  }
  out.append(text, at, std::string::npos);
  return out;
}

// One round of damage, its kind added to how with a space after it. An empty text, as an earlier
// cut can leave, comes back with nothing drawn or named. The default case takes two of the six
// draws and halves them, so dropped and repeated lines are each as likely as the other kinds: 2/6
// x 1/2 = 1/6.
std::string damageOnce(const std::string& text, std::mt19937& rng, std::string& how) {
  if (text.empty()) return text;
  switch (below(rng, 6)) {
    case 0:
      how += "cut ";
      // Keeps 0 to size - 1 bytes, so at least one is lost.
      return text.substr(0, below(rng, text.size()));
    case 1: {
      how += "bytes ";
      std::string out = text;
      const size_t n = 1 + below(rng, 20);
      // An assignment's right side is evaluated first, so each turn draws the byte's value and
      // then its place, in a fixed order.
      for (size_t k = 0; k < n; ++k)
        out[below(rng, out.size())] = static_cast<char>(below(rng, 256));
      return out;
    }
    case 2:
      how += "numbers ";
      return replaceSome(text, spans(text, false), 1 + below(rng, 10), rng, [&] {
        return std::string(kExtremes[below(rng, sizeof(kExtremes) / sizeof(kExtremes[0]))]);
      });
    case 3: {
      how += "references ";
      const size_t count = text.size();
      return replaceSome(text, spans(text, true), 1 + below(rng, 10), rng, [&] {
        // The third choice scales with the text: 2000 bytes give targets 0 to 99. Under 20 bytes
        // the range is empty and below gives 0.
        const size_t choice = below(rng, 4);
        const size_t target = choice == 0   ? 0
                              : choice == 1 ? 1
                              : choice == 2 ? below(rng, count / 20)
                                            : 999999999;
        return "#" + std::to_string(target);
      });
    }
    default: {
      const bool drop = below(rng, 2) == 0;
      how += drop ? "dropped-lines " : "repeated-lines ";
      std::vector<std::string> lines;
      size_t at = 0;
      // With <=, a text ending in a newline yields a last empty line, so joining the lines again
      // restores that newline: "a\nb\n" splits into a, b and an empty one.
      while (at <= text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
      }
      const size_t n = 1 + below(rng, 10);
      for (size_t k = 0; k < n && !lines.empty(); ++k) {
        const size_t i = below(rng, lines.size());
        if (drop) {
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          // The copy lands next to its original. A vector's insert allows a reference to one of
          // its own elements.
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), lines[i]);
        }
      }
      std::string out;
      for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
      return out;
    }
  }
}

// Where the entities of a STEP text begin (after DATA;), or of a BRep text's shapes (after
// TShapes); 0 when there is no such mark.
size_t bodyStart(const std::string& t) {
  // The offset is that of the mark itself, so a line starting with the mark still counts as body.
  // With 0 the whole text does.
  for (const char* mark : {"DATA;", "TShapes"}) {
    const size_t at = t.find(mark);
    if (at != std::string::npos) return at;
  }
  return 0;
}

bool isStep(const std::string& t) { return t.find("ISO-10303-21") != std::string::npos; }

// A real number (a point or an exponent) moved by a relative step between 1e-7 and 1e-2, or
// by an absolute one as small where it is zero, written back as its format needs.
std::string nudged(const std::string& number, bool step, std::mt19937& rng) {
  const double value = std::strtod(number.c_str(), nullptr);
  // A draw of 0.4 gives 10^(-7 + 2) = 1e-5, so 2.0 moves to 2.00002 or 1.99998. Zero needs the
  // absolute step because scaling would leave it zero.
  const double size = std::pow(10.0, -7.0 + 5.0 * std::uniform_real_distribution<double>()(rng));
  const double sign = below(rng, 2) ? 1.0 : -1.0;
  const double moved = value == 0.0 ? sign * size : value * (1.0 + sign * size);
  char text[64];
  // A STEP real needs its point: 1.5E-05, never 1E-05.
  std::snprintf(text, sizeof text, step ? "%.15E" : "%.17g", moved);
  return text;
}

// The lines, as [begin, end) spans without their newline.
std::vector<std::pair<size_t, size_t>> lineSpans(const std::string& t) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t at = 0;
  while (at < t.size()) {
    size_t end = t.find('\n', at);
    if (end == std::string::npos) end = t.size();
    out.emplace_back(at, end);
    at = end + 1;
  }
  return out;
}

// Lines of STEP entities written over several lines, but their first: [begin, end) of each,
// the newline included.
std::vector<std::pair<size_t, size_t>> entityInnerLines(const std::string& t) {
  std::vector<std::pair<size_t, size_t>> out;
  bool inEntity = false, quoted = false;
  const size_t from = bodyStart(t);
  for (const auto& [begin, end] : lineSpans(t)) {
    if (begin < from) continue;
    // A line counts when its entity was already open at the line's start. Of "#5=A(", "(#6)," and
    // ".T.);" the last two are taken, the closing one included.
    const bool wasIn = inEntity;
    for (size_t i = begin; i < end; ++i) {
      const char c = t[i];
      if (c == '\'') quoted = !quoted;
      // A # or ; inside a string opens or closes nothing. The quote state carries over line ends,
      // and a doubled quote toggles twice and so changes nothing.
      if (quoted) continue;
      if (c == '#' && !inEntity) {
        size_t j = i + 1;
        while (j < end && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
        while (j < end && t[j] == ' ') ++j;
        if (j > i + 1 && j < end && t[j] == '=') inEntity = true;
      } else if (c == ';') {
        inEntity = false;
      }
    }
    if (wasIn) out.emplace_back(begin, std::min(end + 1, t.size()));
  }
  return out;
}

}  // namespace

// Makes one change of the given kind at a randomly picked candidate. An empty how in the result
// tells the caller that there was no candidate and the text is unchanged.
Damage damageSlightly(const std::string& text, SlightDamage kind, std::mt19937& rng) {
  const bool step = isStep(text);
  const size_t from = bodyStart(text);
  Damage d{text, ""};
  switch (kind) {
    case SlightDamage::nudgeNumber: {
      std::vector<std::pair<size_t, size_t>> reals;
      for (const auto& span : spans(text, false)) {
        const std::string number = text.substr(span.first, span.second - span.first);
        // Only numbers with a point or an exponent qualify, so plain integers such as counts,
        // indices and entity numbers stay as they are.
        if (span.first >= from && number.find_first_of(".Ee") != std::string::npos)
          reals.push_back(span);
      }
      if (reals.empty()) return d;
      const auto [begin, end] = reals[below(rng, reals.size())];
      d.text.replace(begin, end - begin, nudged(text.substr(begin, end - begin), step, rng));
      d.how = "nudged-number";
      return d;
    }
    case SlightDamage::flipSense: {
      std::vector<size_t> flags;
      for (const auto& [begin, end] : lineSpans(text)) {
        if (begin < from) continue;
        // A BRep shape's sub-shapes are a line of signed numbers ending in *.
        size_t last = end;
        while (last > begin && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
        // Only BRep lines need the closing *; in STEP text every body line is searched. In "+3 0
        // -2 0 *" the signs at offsets 0 and 5 are candidates.
        if (!step && (last == begin || text[last - 1] != '*')) continue;
        for (size_t i = begin; i + 2 < end; ++i) {
          if (step) {
            if (text[i] == '.' && (text[i + 1] == 'T' || text[i + 1] == 'F') && text[i + 2] == '.')
              flags.push_back(i + 1);
          } else if ((text[i] == '+' || text[i] == '-') &&
                     std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
                     (i == begin || text[i - 1] == ' ')) {
            flags.push_back(i);
          }
        }
      }
      if (flags.empty()) return d;
      const size_t at = flags[below(rng, flags.size())];
      char& c = d.text[at];
      // One character replaces another, so the text keeps its length. The last branch can only
      // meet a minus, as no other character was collected.
      c = c == 'T' ? 'F' : c == 'F' ? 'T' : c == '+' ? '-' : '+';
      d.how = "flipped-sense";
      return d;
    }
    case SlightDamage::repeatEntityLine:
    case SlightDamage::dropEntityLine: {
      const std::vector<std::pair<size_t, size_t>> lines = entityInnerLines(text);
      if (lines.empty()) return d;
      const auto [begin, end] = lines[below(rng, lines.size())];
      if (kind == SlightDamage::repeatEntityLine) {
        // The span includes its newline, so the copy stands as a line of its own before the
        // original.
        d.text.insert(begin, text, begin, end - begin);
        d.how = "repeated-entity-line";
      } else {
        d.text.erase(begin, end - begin);
        d.how = "dropped-entity-line";
      }
      return d;
    }
  }
  return d;
}

// Names the kinds in the order applied, also one that found nothing to replace. Only an empty
// input leaves how empty, which is why the trailing space is removed under a check.
Damage damagePart(const std::string& text, std::mt19937& rng) {
  Damage d{text, ""};
  const size_t n = 1 + below(rng, 3);
  for (size_t k = 0; k < n; ++k) d.text = damageOnce(d.text, rng, d.how);
  if (!d.how.empty()) d.how.pop_back();
  return d;
}

}  // namespace fr::kernel_test
