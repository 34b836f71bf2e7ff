#pragma once

// The generic hole recogniser's enumerations and the root of its polymorphic classes. The
// values are fixed: the host reads them through the manager's flat functions.

// The surface kind of an atomic hole feature, and whether it came from the face's own
// surface (exact) or from its simplified analytic form. A cone within FR_RESABS of a zero
// half-angle is recorded as the cylinder of the same exactness.
enum FAtomicFeatureType : int {
  FATOMIC_NONE = 0,
  FATOMIC_CYLINDER = 1,
  FATOMIC_CYLINDER_SIMPLIFIED = 2,
  FATOMIC_CONE = 3,
  FATOMIC_CONE_SIMPLIFIED = 4,
  FATOMIC_TORUS = 5,
  FATOMIC_TORUS_SIMPLIFIED = 6
};

// Every reader treats FVOLUME_PROTRUSION as a boss and any other value as a hole.
enum FVolumeType : int {
  FVOLUME_NONE = 0,        // no parameter object
  FVOLUME_DEPRESSION = 1,  // material outside the surface: a hole
  FVOLUME_PROTRUSION = 2   // material inside the surface: a boss
};

// Which ends of a coaxial chain are closed.
enum FFeatureCoaxChainType : int {
  FCHAIN_UNDETERMINED = 0,
  FCHAIN_ONE_END_CLOSED = 1,
  FCHAIN_BOTH_ENDS_CLOSED = 2,
  FCHAIN_BOTH_ENDS_OPEN = 3
};

// End type of an FHoleEnd (a plain int in the records).
constexpr int FHOLE_END_UNCLASSIFIED = 0;
// Concave (or any non-convex class) edges, or an end without coedges.
constexpr int FHOLE_END_CONCAVE = 1;
// Convex edges, or the face across is a band (two outer loops) reached through an outer loop.
constexpr int FHOLE_END_CONVEX = 2;
// Edges of more than one class, or convex after a loop of the same end without coedges.
constexpr int FHOLE_END_MIXED = 3;

// Root of the generic hole classes: no members, a virtual destructor.
class FObject {
 public:
  FObject() = default;
  FObject(const FObject&) = default;
  FObject& operator=(const FObject&) = default;
  virtual ~FObject() = default;
};
