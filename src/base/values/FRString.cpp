/*
 * Implements the string on one heap buffer that exists from construction on, so c_str() is not
 * null even for an empty string. Copying assignments go through assign, which may drop the old
 * content, while appends go through reserve_exact, which keeps it; both leave room for the
 * terminating zero. The length is tracked apart from that zero, but the comparisons use strcmp and
 * so stop at the first zero byte.
 */
#include "base/values/FRString.h"

#include <cstring>
#include <functional>
#include <new>
#include <utility>

namespace {
char* allocate(int bytes) { return new char[static_cast<std::size_t>(bytes)]; }
}  // namespace

FRString::FRString() : length_(0), capacity_(1), data_(allocate(1)) { data_[0] = '\0'; }

FRString::FRString(const char* text) : length_(0), capacity_(0), data_(nullptr) {
  const int n = text ? static_cast<int>(std::strlen(text)) : 0;
  capacity_ = n + 1;
  data_ = allocate(capacity_);
  assign(text, n);
}

FRString::FRString(const FRString& other)
    : length_(0), capacity_(other.length_ + 1), data_(allocate(other.length_ + 1)) {
  assign(other.data_, other.length_);
}

// Starts as an empty string and swaps, so the source is left as a valid empty string.
FRString::FRString(FRString&& other) : FRString() { *this = std::move(other); }

FRString::~FRString() { delete[] data_; }

// Swapping hands the old buffer to other, which frees it later; moving a string onto itself
// changes nothing.
FRString& FRString::operator=(FRString&& other) noexcept {
  std::swap(length_, other.length_);
  std::swap(capacity_, other.capacity_);
  std::swap(data_, other.data_);
  return *this;
}

void FRString::reserve_exact(int needed) {
  if (needed <= capacity_) return;
  char* grown = allocate(needed);
  // The extra byte carries the terminator along.
  std::memcpy(grown, data_, static_cast<std::size_t>(length_) + 1);
  delete[] data_;
  data_ = grown;
  capacity_ = needed;
}

void FRString::assign(const char* text, int n) {
  // The old content is not needed, so nothing is carried over. The new buffer is allocated before
  // the old one goes, so a throwing allocation changes nothing.
  if (n + 1 > capacity_) {
    char* fresh = allocate(n + 1);
    delete[] data_;
    data_ = fresh;
    capacity_ = n + 1;
  }
  // With n of 0 the text may be null, so it is not touched.
  if (n > 0) std::memmove(data_, text, static_cast<std::size_t>(n));
  data_[n] = '\0';
  length_ = n;
}

FRString& FRString::operator=(const FRString& other) {
  if (this != &other) assign(other.data_, other.length_);
  return *this;
}

FRString& FRString::operator=(const char* text) {
  // text may point into this string: copy it out before any reallocation.
  const std::less<const char*> before;
  // std::less orders even pointers into unrelated arrays, which the built-in < does not promise.
  if (text && !before(text, data_) && before(text, data_ + capacity_)) {
    const FRString copy(text);
    return *this = copy;
  }
  assign(text, text ? static_cast<int>(std::strlen(text)) : 0);
  return *this;
}

FRString& FRString::operator=(char c) {
  const char text[2] = {c, '\0'};
  assign(text, c ? 1 : 0);
  // Even '\0', which gives an empty string, ends with room for two bytes.
  if (capacity_ < 2) reserve_exact(2);
  return *this;
}

FRString& FRString::operator+=(const FRString& other) {
  const int added = other.length_;
  const int total = length_ + added;
  if (total >= capacity_) reserve_exact(total + 1);
  // After a reallocation other.data_ is still valid unless other is this string, whose
  // characters were carried over to the same offsets.
  const char* from = (&other == this) ? data_ : other.data_;
  std::memmove(data_ + length_, from, static_cast<std::size_t>(added));
  length_ = total;
  data_[length_] = '\0';
  return *this;
}

FRString& FRString::operator+=(char c) {
  if (length_ + 1 >= capacity_) reserve_exact(length_ + 2);
  data_[length_++] = c;
  data_[length_] = '\0';
  return *this;
}

FRString FRString::substr(int pos, int len) const {
  if (pos < 0) pos = 0;
  FRString result;
  if (pos >= length_ || len <= 0) return result;
  // For "abcdef" with pos 4 and len 5 only 2 characters remain, giving "ef".
  const int n = len < length_ - pos ? len : length_ - pos;
  result.assign(data_ + pos, n);
  return result;
}

int FRString::find(const FRString& key) const {
  for (int i = 0; i + key.length_ <= length_; ++i)
    if (std::memcmp(data_ + i, key.data_, static_cast<std::size_t>(key.length_)) == 0) return i;
  return -1;
}

int FRString::find(char c) const {
  for (int i = 0; i < length_; ++i)
    if (data_[i] == c) return i;
  return -1;
}

FRString& FRString::replace(int pos, int len, const FRString& s) {
  if (pos < 0 || pos > length_) return *this;
  // Built in a separate string, so s stays intact even when it is this string. Replacing 2
  // characters at 1 of "abcdef" by "XYZ" joins "a", "XYZ" and "def".
  FRString result = substr(0, pos);
  result += s;
  if (len >= 0 && pos + len < length_) result += substr(pos + len, length_ - pos - len);
  // The result's buffer is taken over only when the present one is too small; otherwise the
  // characters are copied in, so the capacity never shrinks.
  if (result.length_ + 1 > capacity_) {
    return *this = std::move(result);
  }
  assign(result.data_, result.length_);
  return *this;
}

FRString operator+(const FRString& a, const FRString& b) {
  FRString result(a);
  result += b;
  return result;
}

FRString operator+(char c, const FRString& s) {
  FRString result;
  result = c;
  result += s;
  return result;
}

FRString operator+(const FRString& s, char c) {
  FRString result(s);
  result += c;
  return result;
}

int operator==(const FRString& a, const FRString& b) {
  return std::strcmp(a.c_str(), b.c_str()) == 0;
}
int operator!=(const FRString& a, const FRString& b) {
  return std::strcmp(a.c_str(), b.c_str()) != 0;
}
int operator<(const FRString& a, const FRString& b) {
  return std::strcmp(a.c_str(), b.c_str()) < 0;
}
int operator<=(const FRString& a, const FRString& b) { return a < b || a == b; }
int operator>(const FRString& a, const FRString& b) { return b < a; }
int operator>=(const FRString& a, const FRString& b) { return b <= a; }
