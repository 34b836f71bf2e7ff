/*
 * Counts identical faces by running a full body comparison and keeping just one of its four
 * counts.
 */
#include "pattern/detail/BodyCompare.h"

#include "compare/BdfEntries.h"

namespace fr::pattern::detail {

bool CountIdenticalFaces(int body1, int body2, int& identical) {
  identical = 0;
  (void)BdfSetControls(0.001, 0.0001, 0, 0, 0, 0, 0, -1.0);
  int nIdentical = 0, nModified = 0, nOnly1 = 0, nOnly2 = 0;
  int *identical1 = nullptr, *identical2 = nullptr, *modified1 = nullptr, *modified2 = nullptr;
  int *only1 = nullptr, *only2 = nullptr;
  const int done = BdfBodyDiff(body1, body2, &nIdentical, &identical1, &identical2, &nModified,
                               &modified1, &modified2, &nOnly1, &only1, &nOnly2, &only2);
  // The tag lists are released before the outcome is tested, so a failed comparison takes the same
  // cleanup path as a successful one.
  for (int* tags : {identical1, identical2, modified1, modified2, only1, only2}) {
    BdfReleaseTags(tags);
  }
  if (!done) return false;
  identical = nIdentical;
  return true;
}

}  // namespace fr::pattern::detail
