#pragma once

// The body comparison the pattern feature parameter needs: how many faces of one kernel
// body are identical to faces of another. The parameter sees nothing else of the
// comparison.

namespace fr::pattern::detail {

// Sets the comparison up as the pattern parameter wants it (length tolerance 0.001 m,
// angle tolerance 0.0001 rad, every switch off), compares the faces of body1 with those
// of body2 and writes the number of identical face pairs. false when the comparison could
// not run; identical is then 0.
[[nodiscard]] bool CountIdenticalFaces(int body1, int body2, int& identical);

}  // namespace fr::pattern::detail
