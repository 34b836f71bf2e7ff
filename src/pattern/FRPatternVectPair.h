#pragma once

// One pair of candidates of an optimal search: the offset from the first to the second
// (metres), its length, and the two candidates' places in the search's working list.
struct FRPatternVectPair {
  double offset[3] = {0.0, 0.0, 0.0};
  double distance = 0.0;
  int first = -1;
  int second = -1;
};
