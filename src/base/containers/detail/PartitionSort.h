#pragma once

#include <utility>

namespace fr::containers::detail {

// The lists' quicksort: the middle entry is exchanged to lo and is the pivot; an entry for
// which compare(pivot, entry) is negative goes before it. So a comparison that is negative
// when its first argument is the smaller sorts in non-increasing order. The comparison may
// be any function of two elements, even one that is not an ordering: indices never leave
// the range. The smaller part is sorted by recursion and the larger in the loop, which
// bounds the depth by log2 n (a run of equal entries would otherwise recurse once per entry).
template <class T, class Compare>
void PartitionSort(T* a, int lo, int hi, Compare& compare) {
  while (lo < hi) {
    std::swap(a[lo], a[(lo + hi) / 2]);
    int last = lo;
    for (int i = lo + 1; i <= hi; ++i) {
      if (compare(a[lo], a[i]) < 0) {
        ++last;
        std::swap(a[last], a[i]);
      }
    }
    std::swap(a[lo], a[last]);
    if (last - lo < hi - last) {
      PartitionSort(a, lo, last - 1, compare);
      lo = last + 1;
    } else {
      PartitionSort(a, last + 1, hi, compare);
      hi = last - 1;
    }
  }
}

}  // namespace fr::containers::detail
