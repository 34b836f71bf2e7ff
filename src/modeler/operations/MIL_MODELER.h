#pragma once

// The modelling operations that belong to no one entity kind: solid primitives, curves and
// surfaces, wire and sheet bodies (from curves, points, edges, coedge chains and outlines),
// sewing and thickening, imprinting, surface replacement, sampling a face about an axis,
// lofts and sweeps, and the level assembly of an instance. Most callers use the global
// object MIL_MODELER::mil_modeler; a local object behaves the same, since no operation reads
// the object's one member.
//
// Conventions: handles come and go as entity-interface handles; an operation returning a
// handle returns an empty one on failure, one returning int answers 1 or 0; an output handle
// passed by reference is written only on success unless said otherwise. New kernel entities
// (bodies, curves, surfaces) belong to the caller; what an operation makes for its own use,
// and what a failed operation made, is deleted before it returns. Lengths in metres, angles
// in radians.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MILTypes.h"

#include <vector>

class FRBox;
class FRInterval;
class FRParBox;
class MOD_ASSEMBLY_INSTANCE;
class MOD_BODY;
class MOD_COEDGE;
class MOD_CURVE;
class MOD_FACE;
class MOD_SURFACE;
class MODENT_LIST;

// The element type of an orientation array that the curve-loop sheet builder accepts and
// never reads.
enum MILGeomOrientation {
  MIL_GEOM_ORIENTATION_FORWARD = 0,
  MIL_GEOM_ORIENTATION_REVERSED = 1,
};

// End conditions of a lofted body: one record for each end of the loft.
struct FR_API MILLoftEndCondition {
  int clamp = 0;             // 1 asks for a clamped end
  int derivativesGiven = 0;  // 1 when derivatives holds derivativeCount vectors
  FRVector* derivatives = nullptr;
  int derivativeCount = 0;
};

struct FR_API MILLoftEndConditions {
  int periodic = 0;  // 1 asks for a periodic loft
  int reserved = 0;  // not read
  MILLoftEndCondition start;
  MILLoftEndCondition end;
};

// Options of a lofted B-surface; only the value 1 has an effect.
enum MILLoftCurvatureEnum {
  MIL_LOFT_CURVATURE_NONE = 0,
  MIL_LOFT_CURVATURE_NATURAL_END = 1,
};
enum MILLoftClampEnum {
  MIL_LOFT_UNCLAMPED = 0,
  MIL_LOFT_CLAMPED = 1,
};

class FR_API MIL_MODELER {
 public:
  constexpr MIL_MODELER() = default;
  ~MIL_MODELER() { m_value = 0; }
  MIL_MODELER(const MIL_MODELER&) = default;
  MIL_MODELER& operator=(const MIL_MODELER&) = default;

  void init(int value) { m_value = value; }
  int isNULL() const { return m_value == 0 ? 1 : 0; }
  int operator()() const { return m_value != 0 ? 1 : 0; }

  static MIL_MODELER mil_modeler;

  // Solid primitives, curves and surfaces (MIL_MODELER.cpp).
  // An axis-aligned block filling the box, standing on +Z; the direction is not read.
  MOD_BODY create_body_from_box(const FRUnitVector& direction, const FRBox& box) const;
  // A cylinder rising from its base circle at base along axis.
  MOD_BODY create_body_from_cyl(FRPosition base, const FRUnitVector& axis, double radius,
                                double height) const;
  int CreatePlaneSurface(const FRPosition& point, const FRUnitVector& normal, MOD_SURFACE& out);
  int CreateSheetFromSurface(MOD_SURFACE surface, const FRParBox& box, MOD_BODY& out);
  // The surface swept by the curve along the direction; curves other than lines, circles,
  // ellipses and B-curves are swept as a B-curve approximation (tolerance 0.001).
  int CreateSweepSurface(const MOD_CURVE& curve, const FRUnitVector& direction, MOD_SURFACE& out);
  // The body arguments are not read.
  int CreateOffsetSurface(const MOD_BODY& body, const MOD_SURFACE& surface, double distance,
                          MOD_SURFACE& out) const;
  // A copy of the surface extended to cover the box.
  int CreateExtendedSurface(const MOD_BODY& body, const MOD_SURFACE& surface, const FRBox& box,
                            MOD_SURFACE& out) const;
  // The same for the box of the faces grown by margin on every side, as their union box so
  // grown would give it; only faces that could widen the surface's own reach are measured.
  int CreateSurfaceExtendedOverFaces(const MOD_SURFACE& surface, const std::vector<int>& faces,
                                     double margin, MOD_SURFACE& out) const;
  // An unbounded line through from towards to.
  MOD_CURVE CreateLineSegment(const FRPosition& from, const FRPosition& to);
  MOD_CURVE CreateEllipse(const FRPosition& centre, const FRVector& firstVector, double firstRadius,
                          const FRVector& secondVector, double secondRadius);
  // Empty for a null axis or a radius of exactly 0; the point is not read.
  MOD_CURVE CreateCircle(const FRPosition& centre, const FRUnitVector& axis, double radius,
                         const FRPosition& point);

  // Wire bodies, sewing, thickening, imprinting (MIL_MODELER.cpp).
  // A wire of n curves (n >= 1), curve j from point j to point j + 1 (x, y, z triples), the
  // last back to point 0 when closed is 1: points holds n + 1 points for an open chain, n for
  // a closed one (two for a single curve). With several curves the points are first moved
  // onto their curves.
  MOD_BODY CreateWireBodyFromCurves(const int& n, int*& curves, double*& points, int closed);
  // Sews the sheets into one body (gap 1e-4), turned outwards and checked: 1 with it in out.
  // On failure the sheets are as they were and nothing is left behind.
  int StitchBodies(const MODENT_LIST& sheets, MOD_BODY& out, int unused);
  // The sheet becomes a solid reaching thickness along its normal.
  int ThickenBody(MOD_BODY& sheet, double& thickness);
  // The edges' curves projected onto the body along its normals and imprinted; out is not
  // written.
  int ImprintEdgesNormalToBody(const MOD_BODY& body, const MODENT_LIST& edges, MODENT_LIST& out);
  // Imprints where the faces (bodies) meet, both sides imprinted. Appended: new edges on the
  // targets to out1, on the tools to out2, new vertices on the targets to out3, on the tools
  // to out4.
  int ImprintFaces(const MODENT_LIST& faces1, const MODENT_LIST& faces2, MODENT_LIST& out1,
                   MODENT_LIST& out2, MODENT_LIST& out3, MODENT_LIST& out4);
  int ImprintBodies(const MOD_BODY& target, const MOD_BODY& tool, MODENT_LIST& out1,
                    MODENT_LIST& out2, MODENT_LIST& out3, MODENT_LIST& out4);
  // A new instance, in the instance's owning assembly, of a flattened copy of its part (an
  // assembly): 1 with it in out (MDLAssemblyInstance.cpp).
  int GetLevelAssembly(const MOD_ASSEMBLY_INSTANCE& instance, MOD_ASSEMBLY_INSTANCE& out);

  // Kept in the interface, doing nothing: 0 with out untouched; 0 with out emptied; empty.
  int CreateSimplifiedSheetBody(const MOD_BODY& body, MOD_BODY& out);
  int CreateWireBodyFromEdges(const MODENT_LIST& edges, MOD_BODY& out);
  MOD_BODY CreateDiffExtrapolSheetBody(const MOD_BODY& body, const MODENT_LIST& faces,
                                       double* values, int count) const;

  // Planar sheets from curve loops and outlines (MILModelerSheets.cpp). The sheet of a
  // closed loop of n curves, curve j from vertex j to vertex j + 1 (points: n x, y, z
  // triples), on a plane through vertex 0 with the normal; checked, with a fitted surface
  // and then a plane of the other sense as fallbacks. tolerance 0 keeps the wire's 1e-6.
  MOD_BODY CreateSheetBody(int n, int* curves, double* points, FRUnitVector normal,
                           MILGeomOrientation* orientations, double tolerance) const;
  // The same with each curve's interval given.
  MOD_BODY CreateSheetBody(int n, int* curves, FRInterval* intervals, FRUnitVector normal,
                           double tolerance) const;
  // A loop of n points joined by lines (kind 0) and circular arcs (kind 1, radius and centre
  // of segment i from point i to point i + 1).
  MOD_BODY CreateSheetBody(int n, const FRPosition* points, FRUnitVector normal,
                           const mil_curve_type* kinds, double* radii,
                           const FRPosition* centres) const;
  // The two opposite planes through point 0 (surfaces: 2 entries), the n segment curves and
  // the 3n coordinates of a point loop, into arrays the caller allocated; the new entities
  // are the caller's.
  int CreateSheetGeometry(int n, const FRPosition* points, FRUnitVector normal,
                          const mil_curve_type* kinds, double* radii, const FRPosition* centres,
                          int*& surfaces, int*& curves, double* coordinates) const;
  // Sheets of the loops of the body's outline seen along the direction, on the plane through
  // the position, each facing along the direction: the outer loop's to outer, the others to
  // inner.
  int GetOutlineSheetBodies(const MOD_BODY& body, const FRPosition& position,
                            const FRUnitVector& direction, MODENT_LIST& outer, MODENT_LIST& inner);

  // Replacing face surfaces, undone when the kernel's local check fails
  // (MILModelerReplace.cpp). sense non-zero: the face normal follows the surface's.
  int ReplaceSurface(const MOD_FACE& face, const MOD_SURFACE& surface, int sense);
  // Face i takes surface i with senses[i]; surfaces and senses hold at least as many
  // entries as faces.
  int ReplaceSurfaces(const MODENT_LIST& faces, const MODENT_LIST& surfaces, int* senses);

  // Sampling a face about an axis (MILModelerSampling.cpp). The greatest distance of the
  // face from the axis, plus the sampling tolerance 0.0001, and the range of the face along
  // the axis direction (coordinates along it, measured from the origin).
  int GetMaxDistanceFromAxis(const MOD_FACE& face, const FRPosition& axisPoint,
                             const FRVector& axisDirection, double& distance, FRInterval& range);
  // The same for the samples whose foot on the axis lies between from and to (and, with
  // useBoundary, inside the face's boundary); divisions below 32 count as 32.
  int GetMaxDistanceFromAxisInInterval(const MOD_FACE& face, const FRPosition& axisPoint,
                                       const FRVector& axisDirection, const FRPosition& from,
                                       const FRPosition& to, int useBoundary, int divisions,
                                       double& distance);
  // The greatest radius in each of stations equal parts of the window from..to, with the
  // axial distance from from of the last sample in each (radii and positions: stations
  // entries each). 0 when a station got no sample.
  int GetMaxProfileFromAxisInInterval(const MOD_FACE& face, const FRPosition& axisPoint,
                                      const FRVector& axisDirection, const FRPosition& from,
                                      const FRPosition& to, int useBoundary, int divisions,
                                      int stations, double* radii, double* positions);

  // Profile sheets from edges (MILModelerProfiles.cpp). The sheet of the edges in order,
  // closed by straight segments to the closing points (pointCount of them; 0: worked out from
  // the edges); with usePrecision the wire takes twice the edges' largest precision.
  MOD_BODY CreateProfileSheetBody(MODENT_LIST& edges, FRPosition* points, int pointCount,
                                  FRUnitVector normal, int usePrecision) const;
  // The sheet of leadingCount straight segments through leading (leadingCount + 1 points),
  // the edges, trailingCount segments through trailing (trailingCount + 1 points) and, when
  // closed is 0, a segment back to the start.
  MOD_BODY CreateProfileSheetBody(MODENT_LIST& edges, FRPosition* leading, FRPosition* trailing,
                                  int leadingCount, int trailingCount, FRUnitVector normal,
                                  int closed) const;

  // Sheets from coedge chains through explicit topology (MILModelerBrep.cpp). A flat sheet
  // bounded by a chain of coedges of one loop, closed by a straight segment (open 0) or
  // through point in place of vertex index (open non-zero). kernelResolution 1 pairs
  // coedge ends within 1e-8, else within FR_RESABS.
  MOD_BODY CreateSheetBody(const MODENT_LIST& coedges, int open, int index, FRPosition point,
                           int unused, int kernelResolution) const;
  // The topology arrays of a sheet of n edges (2n + 5 entities, 4n + 4 relations) and of a
  // ring sheet (6 and 6), written into arrays the caller allocated: 1, or 0 for
  // a null array (or n below 1).
  int CreateSheetTopology(int n, int& entityCount, int*& classes, int& relationCount, int*& parents,
                          int*& children, int*& senses) const;
  int CreateCircularSheetTopology(int& entityCount, int*& classes, int& relationCount,
                                  int*& parents, int*& children, int*& senses);
  // The two planes, the segment curves and the vertex coordinates of a coedge chain's sheet.
  int CreateSheetGeometry(const MODENT_LIST& coedges, int*& surfaces, int*& curves,
                          double* coordinates, int open, int index, FRPosition point,
                          int kernelResolution) const;
  // The sheet of the topology arrays with points, curves and the first surface attached:
  // the body's tag, 0 on failure (nothing left behind).
  int Create_BrepBody(int unused, int entityCount, int* classes, double* const coordinates,
                      const int* curves, const int* surfaces, int relationCount, const int* parents,
                      const int* children, const int* senses) const;

  // Lofts and swept bodies (MILModelerLoft.cpp).
  int CreateLoftBody(const MODENT_LIST& profiles, const MODENT_LIST& startVertices,
                     MILLoftEndConditions conditions, MOD_BODY& out);
  int CreateLoftSurface(const MODENT_LIST& curves, int startCount, int endCount,
                        double* startDerivatives, double* endDerivatives, int periodic,
                        MILLoftCurvatureEnum curvature, MILLoftClampEnum startClamp,
                        MILLoftClampEnum endClamp, MOD_SURFACE& out);
  int CreateSweepBody(const int& profile, const int& path, int pathVertex, MOD_BODY& out);

 private:
  // Sampling.
  void SampleFaceWithinTol(const MOD_FACE& face, double* box, const int& divisions,
                           double& tolerance, const FRPosition& axisPoint,
                           const FRVector& axisDirection, double& distance);
  void SampleFaceWithinTolInInterval(const MOD_FACE& face, double* box, const int& divisions,
                                     double& tolerance, const FRPosition& axisPoint,
                                     const FRVector& axisDirection, const FRPosition& from,
                                     const FRPosition& to, double* us, double* vs, int count,
                                     int useBoundary, double& distance);
  void SampleFaceBoundary(const MOD_FACE& face, double*& us, double*& vs, int& count);
  int IsUVWithinFaceBoundary(double u, double v, double* us, double* vs, int& count);

  // Coedge chains.
  int profile_positions_from_coedges(FRPosition** positions, const MODENT_LIST& coedges, int open,
                                     int index, FRPosition point, int kernelResolution) const;
  int order_coedge_pair(FRPosition& first, FRPosition& last, const MOD_COEDGE& c1,
                        const MOD_COEDGE& c2, FRPosition& shared, double tolerance) const;

  int m_value = 0;
};
