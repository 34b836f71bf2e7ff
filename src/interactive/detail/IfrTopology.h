#pragma once

// Small topology and list helpers the interactive recognisers share.

#include "base/containers/AFRList.h"
#include "base/geometry/FRBox.h"
#include "base/messages/FROutcome.h"
#include "interactive/extrude/IfrFeature.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

namespace fr::interactive {

constexpr double kTwoPi = 2.0 * 3.14159265358979;

// The outcome of a row of the interactive message module.
FROutcome IfrRow(int row);
// Whether the volume type is a sense a feature can have: depression or protrusion.
inline bool IsSensed(VOLUME_TYPE volumeType) {
  return volumeType == IFR_DEPRESSION || volumeType == IFR_PROTRUSION;
}
// Deletes the body when there is one and empties the handle.
void DeleteBody(MOD_BODY& body);
// Whether the coedge runs on a circle whose axis lies along the given one (either way); its
// centre goes to centre.
bool OnCircleAlong(const MOD_COEDGE& coedge, const FRUnitVector& axis, FRPosition& centre);

inline bool IsConcaveLike(int convexity) { return convexity == 1 || convexity == 3; }
inline bool IsConvexLike(int convexity) { return convexity == 0 || convexity == 2; }

// A planar face's extent in its own plane: the box of its surface parameters, which turn with
// the face, where a box square to the world's axes grows with the way the face lies. Points
// are held within 1e-6 of it, as a box holds them; a face whose bounds cannot be read holds
// what its box does.
class PlaneExtent {
 public:
  explicit PlaneExtent(const MOD_FACE& face);
  bool Holds(const FRPosition& point) const;

 private:
  MOD_SURFACE m_surface;
  FRBox m_box;
  double m_bounds[4] = {0.0, 0.0, 0.0, 0.0};
  bool m_inPlane = false;
};

// The face's simplified surface is a plane.
bool IsPlanarFace(const MOD_FACE& face);
// The face's kernel surface is a plane.
bool HasPlaneSurface(const MOD_FACE& face);

// The class of the coedge's edge at its middle, and its dihedral angle.
int MidConvexity(const MOD_COEDGE& coedge, double* angle = nullptr);

// List conversions; AddAll skips tags already present.
AFRList<int> ToList(const MODENT_LIST& tags);
MODENT_LIST ToEntList(const AFRList<int>& tags);
void AddAll(AFRList<int>& to, const AFRList<int>& from);
void AddAll(MODENT_LIST& to, const MODENT_LIST& from);
bool Contains(const MODENT_LIST& list, int tag);

// The coedges of the loop, in loop order.
MODENT_LIST LoopCoedges(const MOD_LOOP& loop);
// The outer and the inner loops of the face that are not degenerate.
void FaceLoops(const MOD_FACE& face, MODENT_LIST& outer, MODENT_LIST& inner);
// The faces adjacent to the face, each once, in the kernel's order.
MODENT_LIST AdjacentFaces(const MOD_FACE& face);

}  // namespace fr::interactive
