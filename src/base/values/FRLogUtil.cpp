#include "base/values/FRLogUtil.h"

FRString FRLogUtil::Itoa(int n) {
  // Worked on the magnitude as unsigned, so that the most negative int has digits too.
  const bool negative = n < 0;
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  FRString result;
  if (negative) result += '-';
  while (k > 0) result += digits[--k];
  return result;
}
