#include "PartDamage.h"

#include <cctype>
#include <vector>

namespace fr::kernel_test {
namespace {

// Values a damaged number may take: overflowing, denormal, zero, beyond a double, beyond an
// int; most in the form a STEP real needs, some not.
const char* const kExtremes[] = {"1.E308",  "-1.E308",     "1.E-320", "4.9E-324", "1.E400",
                                 "0.",      "-0.",         "1.E20",   "-2147483649",
                                 "2147483648", "99999999999999999999", "1E308", "0"};

size_t below(std::mt19937& rng, size_t n) {
  return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

// Spans [begin, end) of the text that match: numbers (digits with an optional sign, point and
// exponent, not part of a name or an entity reference) or entity references (#digits).
std::vector<std::pair<size_t, size_t>> spans(const std::string& t, bool references) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < t.size(); ++i) {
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
    if (j == digits) continue;
    if (j < t.size() && (t[j] == 'E' || t[j] == 'e')) {
      ++j;
      if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
      while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
    }
    out.emplace_back(i, j);
    i = j - 1;
  }
  return out;
}

// Replaces up to n of the spans, chosen at random, with what make gives.
template <typename Make>
std::string replaceSome(const std::string& text, const std::vector<std::pair<size_t, size_t>>& all,
                        size_t n, std::mt19937& rng, Make&& make) {
  if (all.empty()) return text;
  std::vector<bool> chosen(all.size(), false);
  for (size_t k = 0; k < n; ++k) chosen[below(rng, all.size())] = true;
  std::string out;
  size_t at = 0;
  for (size_t k = 0; k < all.size(); ++k) {
    if (!chosen[k]) continue;
    out.append(text, at, all[k].first - at);
    out += make();
    at = all[k].second;
  }
  out.append(text, at, std::string::npos);
  return out;
}

std::string damageOnce(const std::string& text, std::mt19937& rng, std::string& how) {
  if (text.empty()) return text;
  switch (below(rng, 6)) {
    case 0:
      how += "cut ";
      return text.substr(0, below(rng, text.size()));
    case 1: {
      how += "bytes ";
      std::string out = text;
      const size_t n = 1 + below(rng, 20);
      for (size_t k = 0; k < n; ++k) out[below(rng, out.size())] = static_cast<char>(below(rng, 256));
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
        const size_t choice = below(rng, 4);
        const size_t target = choice == 0 ? 0 : choice == 1 ? 1 : choice == 2 ? below(rng, count / 20) : 999999999;
        return "#" + std::to_string(target);
      });
    }
    default: {
      const bool drop = below(rng, 2) == 0;
      how += drop ? "dropped-lines " : "repeated-lines ";
      std::vector<std::string> lines;
      size_t at = 0;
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
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), lines[i]);
        }
      }
      std::string out;
      for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
      return out;
    }
  }
}

}  // namespace

Damage damagePart(const std::string& text, std::mt19937& rng) {
  Damage d{text, ""};
  const size_t n = 1 + below(rng, 3);
  for (size_t k = 0; k < n; ++k) d.text = damageOnce(d.text, rng, d.how);
  if (!d.how.empty()) d.how.pop_back();
  return d;
}

}  // namespace fr::kernel_test
