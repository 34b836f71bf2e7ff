#pragma once

// Surface parameter records of the body comparison: the analytic description of a face's
// surface by its comparison kind (0 plane, 1 cone or cylinder, 2 sphere, 3 torus). Lengths
// in metres, angles in radians. A new record holds zeros; a failed query leaves them.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLFace.h"

class BDiffSurfParams {
 public:
  virtual ~BDiffSurfParams() = default;
};

class BDiffPlaneParams : public BDiffSurfParams {
 public:
  FRPosition root;
  FRUnitVector normal;
};

// A cone or a cylinder (half-angle 0).
class BDiffConeParams : public BDiffSurfParams {
 public:
  FRPosition point;
  FRUnitVector axis;
  double radius = 0.0;
  double halfAngle = 0.0;
};

class BDiffSphParams : public BDiffSurfParams {
 public:
  FRPosition centre;
  double radius = 0.0;
};

class BDiffTorParams : public BDiffSurfParams {
 public:
  FRPosition centre;
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  FRUnitVector axis;
};

namespace fr::compare {

// The kind a face is compared by: its kernel surface's kind (mil_surf_type), or, when that
// is 4 (other), the kind of its simplified surface, and the face counts as simplified
// (*simplified receives 1, else 0, when the pointer is not null).
int ComparisonKind(const MOD_FACE& face, int* simplified = nullptr);

// A new record of the kind (0 to 3) read from the face's simplified surface when simplified
// is nonzero, else from its kernel surface; null for any other kind. The caller owns it.
BDiffSurfParams* MakeSurfParams(const MOD_FACE& face, int kind, int simplified);

}  // namespace fr::compare
