/*
 * Checks the string class and the integer formatting that returns one. Tables of positions and
 * lengths pin down how out-of-range arguments are treated, and the other cases concentrate on
 * operations whose source is the string being changed. Results are converted by S to std::string
 * before they are compared as text.
 */
#include "base/values/FRLogUtil.h"
#include "base/values/FRString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Copies length() characters rather than stopping at the terminator, so a length that disagrees
// with the text makes the comparison fail.
std::string S(const FRString& s) {
  return std::string(s.c_str(), static_cast<std::size_t>(s.length()));
}

TEST(FRString, Itoa) {
  struct Case {
    int n;
    const char* text;
  };
  // INT_MIN needs its own row because its magnitude does not fit in an int, so simply negating it
  // would overflow.
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {10, "10"},
                        {100, "100"},
                        {123456, "123456"},
                        {-42, "-42"},
                        {INT_MAX, "2147483647"},
                        {INT_MIN, "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(S(FRLogUtil::Itoa(c.n)), c.text) << c.n;
}

TEST(FRString, Substr) {
  struct Case {
    int pos, len;
    const char* expected;
  };
  // A negative start is moved to 0 with the length kept, so (-3, 2) gives "ab". A length past the
  // end is cut, and a negative length or a start at or beyond the end gives an empty string.
  const Case cases[] = {{2, 3, "cde"}, {4, 10, "ef"},          {6, 1, ""},  {2, 0, ""},
                        {-3, 2, "ab"}, {0, INT_MAX, "abcdef"}, {5, -1, ""}, {9, 2, ""}};
  const FRString s("abcdef");
  for (const Case& c : cases)
    EXPECT_EQ(S(s.substr(c.pos, c.len)), c.expected) << c.pos << "," << c.len;
}

TEST(FRString, Replace) {
  struct Case {
    int pos, len;
    const char* with;
    const char* expected;
  };
  // A start below 0 or beyond the end changes nothing, while a start equal to the length appends.
  // A length of -1 or one that is too large replaces through to the end, so both rows starting at
  // 2 give "abZ".
  const Case cases[] = {{1, 2, "XY", "aXYdef"}, {4, 2, "Z", "abcdZ"},     {7, 1, "Z", "abcdef"},
                        {-1, 1, "Z", "abcdef"}, {6, 0, "gh", "abcdefgh"}, {0, 0, ">", ">abcdef"},
                        {2, -1, "Z", "abZ"},    {2, 100, "Z", "abZ"}};
  for (const Case& c : cases) {
    FRString s("abcdef");
    s.replace(c.pos, c.len, c.with);
    EXPECT_EQ(S(s), c.expected) << c.pos << "," << c.len;
  }
  FRString self("abc");
  // The inserted text is the string under change: 'b' gives way to the whole "abc", making a + abc
  // + c. Reading the source after shifting the tail would corrupt it.
  self.replace(1, 1, self);
  EXPECT_EQ(S(self), "aabcc");
}

TEST(FRString, Find) {
  const FRString s("abcdef");
  EXPECT_EQ(s.find("cd"), 2);
  EXPECT_EQ(s.find("ef"), 4);
  EXPECT_EQ(s.find(""), 0);
  EXPECT_EQ(FRString("ab").find("xyz"), -1);
  EXPECT_EQ(s.find("abcdefg"), -1);
  EXPECT_EQ(s.find('d'), 3);
  EXPECT_EQ(s.find('z'), -1);
}

TEST(FRString, AppendingAndConcatenating) {
  FRString s("ab");
  // The source grows with the target, so its length and characters must be taken from the state
  // before the append.
  s += s;
  EXPECT_EQ(S(s), "abab");
  s += 'c';
  EXPECT_EQ(S(s), "ababc");
  EXPECT_EQ(S(FRString("x") + FRString("yz")), "xyz");
  EXPECT_EQ(S('>' + FRString("a")), ">a");
  EXPECT_EQ(S(FRString("a") + '<'), "a<");
  FRString grown;
  // A thousand single appends make the string outgrow its storage, and the last character checks
  // that the contents survived.
  for (int i = 0; i < 1000; ++i) grown += static_cast<char>('a' + i % 26);
  EXPECT_EQ(grown.length(), 1000);
  EXPECT_EQ(grown[999], 'a' + 999 % 26);
}

TEST(FRString, Assignment) {
  FRString s("long enough text");
  s = "short";
  EXPECT_EQ(S(s), "short");
  s = 'q';
  EXPECT_EQ(S(s), "q");
  s = FRString("copied");
  EXPECT_EQ(S(s), "copied");
  s = s;
  EXPECT_EQ(S(s), "copied");
  // The pointer lies inside the string's own buffer, so the characters must be read before that
  // buffer is freed or overwritten.
  s = s.c_str() + 2;  // from its own characters
  EXPECT_EQ(S(s), "pied");
  // A null pointer counts as empty text; the cast picks the character-pointer overload.
  s = static_cast<const char*>(nullptr);
  EXPECT_EQ(S(s), "");
  FRString empty;
  EXPECT_EQ(empty.length(), 0);
  EXPECT_EQ(S(empty), "");
}

TEST(FRString, ComparisonsFollowStrcmp) {
  const FRString a("abc"), b("abd"), a2("abc");
  EXPECT_EQ(a == a2, 1);
  EXPECT_EQ(a != b, 1);
  EXPECT_EQ(a < b, 1);
  EXPECT_EQ(b < a, 0);
  EXPECT_EQ(a <= a2, 1);
  EXPECT_EQ(b > a, 1);
  EXPECT_EQ(a >= b, 0);
  EXPECT_EQ(FRString("") < a, 1);
}

}  // namespace
