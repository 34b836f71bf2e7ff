#pragma once

#include "base/FRExport.h"

// The library's growable, zero-terminated string. Indices are not checked by operator[].
// The capacity (bytes held) never shrinks; growing reallocates to exactly the new length
// plus one.
class FR_API FRString {
 public:
  FRString();
  FRString(const char* text);  // NOLINT: converts like a string literal; null gives ""
  FRString(const FRString& other);
  FRString(FRString&& other);
  ~FRString();

  FRString& operator=(const FRString& other);
  FRString& operator=(FRString&& other) noexcept;
  FRString& operator=(const char* text);
  FRString& operator=(char c);

  int length() const { return length_; }
  const char* c_str() const { return data_; }
  char& operator[](int i) { return data_[i]; }
  char operator[](int i) const { return data_[i]; }

  // Appends; the argument may be this string.
  FRString& operator+=(const FRString& other);
  FRString& operator+=(char c);

  // The characters from pos (negative counts as 0) to pos + len - 1, cut at the end; empty
  // when pos is not below the length or len is not positive.
  [[nodiscard]] FRString substr(int pos, int len) const;
  // First index of key (an empty key is found at 0), or -1.
  [[nodiscard]] int find(const FRString& key) const;
  [[nodiscard]] int find(char c) const;
  // Unchanged when pos is negative or beyond the length; otherwise the first pos
  // characters, then s, then the characters from pos + len on (none when len is negative or
  // pos + len reaches the end). s may be this string.
  FRString& replace(int pos, int len, const FRString& s);

 private:
  void assign(const char* text, int n);
  void reserve_exact(int needed);

  int length_;
  int capacity_;
  char* data_;
};

FR_API FRString operator+(const FRString& a, const FRString& b);
FR_API FRString operator+(char c, const FRString& s);
FR_API FRString operator+(const FRString& s, char c);

// strcmp order; 1 or 0.
FR_API int operator==(const FRString& a, const FRString& b);
FR_API int operator!=(const FRString& a, const FRString& b);
FR_API int operator<(const FRString& a, const FRString& b);
FR_API int operator<=(const FRString& a, const FRString& b);
FR_API int operator>(const FRString& a, const FRString& b);
FR_API int operator>=(const FRString& a, const FRString& b);
