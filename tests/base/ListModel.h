#pragma once

// Drives a list through random pushes, insertions, removals, pops, reversals and indexed
// reads, checking every answer against a std::deque of the expected logical order. The
// adapter gives the list's own spelling of each operation.

#include <gtest/gtest.h>

#include <deque>
#include <random>

template <class Adapter>
void CheckListAgainstModel(unsigned seed, int steps) {
  Adapter list;
  std::deque<int> model;
  std::mt19937 gen(seed);
  int next = 1;
  for (int step = 0; step < steps; ++step) {
    const int n = static_cast<int>(model.size());
    const unsigned op = gen() % 9;
    if (op <= 1) {
      list.Push(next);
      model.push_back(next++);
    } else if (op == 2) {
      // Indices one outside the list on each side must change nothing.
      const int i = static_cast<int>(gen() % static_cast<unsigned>(n + 3)) - 1;
      list.Insert(next, i);
      if (i >= 0 && i <= n) model.insert(model.begin() + i, next);
      ++next;
    } else if (op == 3) {
      const int i = static_cast<int>(gen() % static_cast<unsigned>(n + 2)) - 1;
      const int removed = list.RemoveAt(i);
      ASSERT_EQ(removed, i >= 0 && i < n ? 1 : 0) << "step " << step;
      if (removed) model.erase(model.begin() + i);
    } else if (op == 4) {
      ASSERT_EQ(list.Pop(), n ? model.back() : 0) << "step " << step;
      if (n) model.pop_back();
    } else if (op == 5) {
      list.Reverse();
      model = std::deque<int>(model.rbegin(), model.rend());
    } else if (op == 6 && n) {
      const int v = model[gen() % static_cast<unsigned>(n)];
      ASSERT_EQ(list.Find(v), 1) << "step " << step;
    } else if (n) {
      // Reads by jumps and by neighbours, so that every cursor path is taken.
      for (int k = 0; k < 3; ++k) {
        const int i = static_cast<int>(gen() % static_cast<unsigned>(n));
        ASSERT_EQ(list.At(i), model[static_cast<std::size_t>(i)])
            << "step " << step << " index " << i;
        if (i + 1 < n) {
          ASSERT_EQ(list.At(i + 1), model[static_cast<std::size_t>(i + 1)]) << "step " << step;
        }
      }
    }
    ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << "step " << step;
  }
  for (int i = 0; i < static_cast<int>(model.size()); ++i)
    ASSERT_EQ(list.At(i), model[static_cast<std::size_t>(i)]);
}
