#pragma once

// What pairing the faces of a sheet across its thickness learns of a body, kept for the next
// top-face recognition on the same body: the verdict of each pair test (with the non-overlap
// records it made), the one-way offset and overlap tests it is made of (a recognition that
// takes the faces in another order tries a pair from its other face), and each face's grid
// points and thickness box. A host's run of queries on one body (its
// region queries, its recognition, its flat pattern) hands one cache to each of them, so the
// faces are paired once instead of once a query; each recognition makes its own cache when
// none is handed to it.
//
// A verdict holds for the body as it was: the cache forgets everything when it is used on
// another body or on a body that has changed since (other faces, edges or vertices, or a
// vertex moved), and Forget drops it at once for a change it cannot see. Verdicts are kept
// apart by thickness, tolerances and option faces, and carry the fillet kinds of the two
// faces, which the tests read.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRUnitVector.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class SMFROffsetTolerance;

namespace fr::sheetmetal {

class FR_API FacePairingCache {
 public:
  // A pair test's outcome: nothing, an opposite pair, or a cylinder and torus offset pair.
  enum class Pairing { none = 0, opposite = 1, cylinderTorus = 2 };
  struct Verdict {
    Pairing pairing = Pairing::none;
    // How many times the test recorded the pair as not overlapping.
    int nonOverlapping = 0;
  };

  // The verdicts of one thickness, tolerance set and option faces.
  class Context {
   public:
    // relaxed: the test of option faces; fillets: each face's fillet kind (FilletKindOf).
    const Verdict* Find(int face, int other, int relaxed, int fillets, int otherFillets) const;
    void Keep(int face, int other, int relaxed, int fillets, int otherFillets,
              const Verdict& verdict);
    const FRBox* FindThicknessBox(int face) const;
    void KeepThicknessBox(int face, const FRBox& box);
    // Whether the face's grid points, moved by the thickness, land on the other face within
    // the tolerances: -1 when not known.
    int FindOffset(int face, int other, double distance, double angle) const;
    void KeepOffset(int face, int other, double distance, double angle, int offset);
    // Whether the face's grid points, moved by the thickness, overlap the other face; option:
    // either face is an option face. -1 when not known.
    int FindOverlap(int face, int other, int option) const;
    void KeepOverlap(int face, int other, int option, int overlap);

    double Thickness() const { return m_thickness; }

   private:
    friend class FacePairingCache;
    double m_thickness = 0.0;
    std::vector<double> m_tolerances;
    AFRList<int> m_optionFaces;
    std::map<std::tuple<int, int, int, int, int>, Verdict> m_verdicts;
    std::map<int, FRBox> m_thicknessBoxes;
    std::map<std::tuple<int, int, double, double>, int> m_offsets;
    std::map<std::tuple<int, int, int>, int> m_overlaps;
  };

  FacePairingCache();
  FacePairingCache(const FacePairingCache&) = delete;
  FacePairingCache& operator=(const FacePairingCache&) = delete;
  ~FacePairingCache();

  // The verdicts for a recognition on the body at the thickness with the process's tolerance
  // set and option faces; everything kept before is dropped first when the body is another
  // one or has changed.
  Context& ContextFor(int body, double thickness, const SMFROffsetTolerance& tolerance,
                      const AFRList<int>& optionFaces);
  // A face's grid points, those of the nine inner nodes of a 4 x 4 split of its (u, v) box that
  // lie inside it, found in order as far as the tests ask (most pairs fail at the first), with
  // the face's normal at each, worked out when first asked.
  struct Grid {
    bool started = false;
    int tried = 0;
    double uv[4] = {0.0, 0.0, 0.0, 0.0};
    std::vector<FRPosition> points;
    std::vector<std::array<double, 2>> params;  // each point's surface parameters
    std::vector<FRUnitVector> normals;
    std::vector<char> known;
  };
  Grid& GridOf(int face) { return m_grids[face]; }
  // The box of the control points of the face's surface, which holds the whole surface (the
  // points of a rational one carry positive weights): null for any other surface. Worked out
  // when first asked.
  const FRBox* HullBoxOf(int face);
  // A thickness measured from a face over the whole body: whether one was found, the
  // thickness and the opposite faces in the order found.
  struct Measure {
    int found = 0;
    double thickness = 0.0;
    std::vector<int> opposite;
  };
  // The measure kept for the face of the body as it is now (method: the thickness method for
  // curved faces, on or off), null when none is; what was kept of another body, or of this
  // one before it changed, is dropped first.
  const Measure* FindMeasure(int body, int face, int method);
  void KeepMeasure(int body, int face, int method, const Measure& measure);
  // Drops everything kept.
  void Forget();
  // The number of verdicts kept, over every context.
  int VerdictCount() const;

  // The face's fillet kind as the pair tests read it: 0 for no fillet face.
  static int FilletKindOf(int face);

 private:
  // The body as the cache last saw it: its tag, its faces', edges' and vertices' tags and the
  // vertices' positions.
  struct BodyState {
    std::vector<int> tags;
    std::vector<double> points;
    bool operator==(const BodyState& other) const {
      return tags == other.tags && points == other.points;
    }
  };
  static BodyState StateOf(int body);
  // Forgets everything when the body is another one or has changed.
  void Revalidate(int body);

  BodyState m_state;
  std::vector<std::unique_ptr<Context>> m_contexts;
  std::map<int, Grid> m_grids;
  // Empty for a face whose surface has no such box.
  std::map<int, std::optional<FRBox>> m_hullBoxes;
  std::map<std::pair<int, int>, Measure> m_measures;
};

}  // namespace fr::sheetmetal
