#pragma once

// Questions the generic hole recogniser asks of single faces and axes: the hole surface kind
// of a face (cached on the face for one run), its axis and radii, whether it bounds a hole or
// a boss, whether two axes are one line, and the angle a run of coedges sweeps about a point.
// Face statuses: 0 success, 1 failure. Tolerance FR_RESABS throughout.

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLFace.h"

// Face kinds (the atomic feature types): 0 none; 1/2 cylinder exact/simplified; 3/4 cone;
// 5/6 torus. The kind query yields only 0, 3, 4, 5, 6: cylinders are cones of zero angle.
enum FGHoleFaceKind {
  FGHOLE_KIND_NONE = 0,
  FGHOLE_KIND_CYLINDER = 1,
  FGHOLE_KIND_CYLINDER_SIMPLIFIED = 2,
  FGHOLE_KIND_CONE = 3,
  FGHOLE_KIND_CONE_SIMPLIFIED = 4,
  FGHOLE_KIND_TORUS = 5,
  FGHOLE_KIND_TORUS_SIMPLIFIED = 6
};

inline bool FGHoleIsTorusKind(int kind) { return kind == 5 || kind == 6; }

// The kind and the (simplified) surface type; read from the face's cache attribute when it
// has one, else computed and cached (kind 0 included) when the cache is defined.
int FGHoleGetFaceKind(const MOD_FACE& face, int& kind, mil_surf_type* surfaceType = nullptr);

// Axis point, axis, first value (radius; a torus's major radius) and second value (a cone's
// half-angle, a torus's minor radius). Outputs cleared first; 1 for a face without surface or
// a kind outside 1..6. A torus is never read through the cone query.
int FGHoleGetAxisParams(const MOD_FACE& face, int kind, FRPosition& axisPoint, FRUnitVector& axis,
                        double& first, double& second);

// The hole-or-boss test: volumeType 1 when the material lies outside the surface (a hole), 2
// when inside (a boss), 0 when undecided. kind 0: computed here.
int FGHoleGetVolumeType(const MOD_FACE& face, int& volumeType, int kind);

// The angle the coedges sweep about the point (radians).
double FGHoleGetSweepAngle(const MODENT_LIST& coedges, const FRPosition& point);

// 1 when the two axes are one line (either sense).
int FGHoleAreCoaxial(const FRUnitVector& axis, const FRPosition& point, const FRUnitVector& other,
                     const FRPosition& otherPoint);

// The coedges bounding the face's two ends: a face of two outer loops gives the coedges of
// each loop (a degenerate apex loop none); a face of one outer loop (an open sector) gives the
// two coedges of the loop whose axial centroids lie farthest apart (set 2 an empty entry when
// no pair is apart). 1 on success, 0 on failure.
int FGHoleEndCoedgeSets(const MOD_FACE& face, MODENT_LIST& set1, MODENT_LIST& set2);

// 1 when the coedge's edge is convex at its middle (classes convex, smooth convex, knife).
int FGHoleIsConvexEdge(const MOD_COEDGE& coedge);
