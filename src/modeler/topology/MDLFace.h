#pragma once

// Face handles. The binding layer MDLFace makes the kernel's face queries; the
// geometry-reasoning layer MILFace adds the face normal at a point, the simplified analytic
// type and its parameters (spline faces that are really planes, cones, cylinders, spheres or
// tori are typed through the geometry simplification, the answer cached on the face), axial
// and radial extents of faces of revolution, and walks over loops, coedges and neighbours;
// MOD_FACE is the entity interface the recognisers use. Lengths in metres, angles in
// radians. Nothing here caches anything but the simplified-type record.

#include "base/FRExport.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/handles/detail/HandleBase.h"

#include <string>
#include <vector>

class MDLBody;
class MDLEntList;
class MDLLoop;
class MDLSurface;
class MILBody;
class MILCoEdge;
class MILEdge;
class MILLoop;
class MILSurface;
class MOD_BODY;
class MOD_COEDGE;
class MOD_LOOP;
class MOD_SURFACE;
class MODENT_LIST;

class FR_API MDLFace : public fr::modeler::detail::MDLHandle<MDLFace> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  MILReturn<MDLEntity> GetEntity() const { return MDLEntityOf(*this); }
  // 1 when the face normal is the surface normal.
  MILReturn<int> GetSense() const;
  MILReturn<FRBox> GetBox() const;
  // The tight box in the axes x, z crossed with x, and z, in their coordinates.
  MILReturn<FRBox> GetBoxIn(const FRUnitVector& z, const FRUnitVector& x) const;
  // The union of the faces' boxes in one kernel enquiry, which searches only the faces that
  // can widen it; status 1 when any face has no box.
  static MILReturn<FRBox> GetUnionBox(const std::vector<int>& faces);
  // Whether the point lies farther than margin outside a box that holds every point of the
  // face: an answer without the nearest-point search that telling a point off the face takes.
  // False when the face has no box.
  bool IsClearOfCoverBox(const FRPosition& point, double margin) const;
  // The (u, v) box as u low, u high, v low, v high.
  MILReturn<int> GetUVBounds(double uv[4]) const;
  // The nearest point of the face. Status 1 (and the origin) when the kernel fails or finds
  // no nearest point.
  MILReturn<FRPosition> GetClosestPointOn(const FRPosition& point) const;
  MILReturn<double> GetArea() const;
  // Asks the host to highlight the face (mil_register_notifications): the host's answer,
  // 1 when no host function is registered. The argument is not used.
  MILReturn<int> Hilite(int unused) const;
  MILReturn<MDLSurface> GetSurface() const;
  // An empty value after the body's last face.
  MILReturn<MDLFace> GetNext() const;
  MILReturn<MDLBody> GetBody() const;
  MILReturn<MDLLoop> GetFirstLoop() const;
  // Append in the kernel's order; the value is the kernel's count.
  MILReturn<int> GetAllLoops(MDLEntList& loops) const;
  MILReturn<int> GetNumEdges() const;
  MILReturn<int> GetAllEdges(MDLEntList& edges) const;
  MILReturn<int> RemoveRedundantTopology() const;
  // The face's extreme point along d1; d2 then d3 break ties.
  MILReturn<int> GetExtremePos(const FRVector& d1, const FRVector& d2, const FRVector& d3,
                               FRPosition& out) const;
  // Nothing: status 0, value 0, the argument untouched.
  MILReturn<int> GetTessTriangles(FRPosition** triangles) const;
  // Copies the tags at positions 0 to n - 1 into out.
  static void ListToArray(const MDLEntList& list, int n, int out[]);

  // 1 when the point lies on the face within 1e-6; with excludeBoundary, a point on one of
  // the face's edges gives 0.
  MILReturn<int> IsOnFace(const FRPosition& point, int excludeBoundary) const;
  // IsOnFace for the point of the face's surface at (u, v), told from the parameters where
  // they suffice.
  MILReturn<int> IsOnFaceAt(double u, double v, const FRPosition& point, int excludeBoundary) const;
  // A new sheet body made from a copy of the face; the face stays in its body
  // (operations/MOD_FACEOps.cpp).
  MILReturn<MDLBody> CreateSheetBody() const;
};

class FR_API MILFace : public fr::modeler::detail::MILHandle<MILFace, MDLFace> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  // Kernel queries.
  MILEntity GetEntity() const;
  MILReturn<int> GetSense() const { return m_kernel.GetSense(); }
  MILReturn<FRBox> GetBox() const { return m_kernel.GetBox(); }
  MILReturn<FRBox> GetBoxIn(const FRUnitVector& z, const FRUnitVector& x) const {
    return m_kernel.GetBoxIn(z, x);
  }
  MILReturn<int> GetUVBounds(double uv[4]) const { return m_kernel.GetUVBounds(uv); }
  MILReturn<FRPosition> GetClosestPointOn(const FRPosition& point) const {
    return m_kernel.GetClosestPointOn(point);
  }
  MILReturn<double> GetArea() const { return m_kernel.GetArea(); }
  MILReturn<int> Hilite(int unused) const { return m_kernel.Hilite(unused); }
  MILReturn<int> GetAllLoops(MDLEntList& loops) const { return m_kernel.GetAllLoops(loops); }
  MILReturn<int> GetNumEdges() const { return m_kernel.GetNumEdges(); }
  MILReturn<int> GetAllEdges(MDLEntList& edges) const { return m_kernel.GetAllEdges(edges); }
  MILReturn<int> RemoveRedundantTopology() const { return m_kernel.RemoveRedundantTopology(); }
  MILReturn<int> GetExtremePos(const FRVector& d1, const FRVector& d2, const FRVector& d3,
                               FRPosition& out) const;
  MILSurface GetSurface() const;
  MILFace GetNext() const;
  MILBody GetBody() const;
  MILLoop GetFirstLoop() const;
  int GetTessTriangles(FRPosition** triangles) const;
  // The distance to the closest point; status of that query, value 0 when it failed.
  MILReturn<double> GetShortestDistance(const FRPosition& point) const;
  // The face normal (outwards from the material) at a point of the face, or at the face's
  // point nearest to it.
  MILReturn<FRUnitVector> GetNormal(const FRPosition& point) const;

  // Simplified type. The first variant knows plane, cone or cylinder, sphere and torus; the
  // second also extrusions and surfaces of revolution. isSimplified is 1 when the kernel's
  // surface is not analytic and the type came from the face's record or the simplification.
  MILReturn<int> GetSimplifiedSurfaceType(MILSurfaceType& type, int& isSimplified) const;
  MILReturn<int> GetSimplifiedSurfaceType2(MILSurfaceType& type, int& isSimplified) const;
  // Parameters of one type; status 3 (outputs untouched) for a face of another type. The
  // plane's normal is the face's (reversed for a reversed face). A cylinder has half-angle 0.
  MILReturn<int> GetSimplifiedPlaneParams(FRPosition& root, FRUnitVector& normal) const;
  MILReturn<int> GetSimplifiedConeParams(FRPosition& point, double& radius, double& halfAngle,
                                         FRUnitVector& axis) const;
  MILReturn<int> GetSimplifiedSphereParams(FRPosition& centre, double& radius) const;
  MILReturn<int> GetSimplifiedTorusParams(FRPosition& centre, double& majorRadius,
                                          double& minorRadius, FRUnitVector& axis) const;
  MILReturn<int> GetSimplifiedRevolveParams(FRUnitVector& axis, FRPosition& point) const;
  MILReturn<int> GetSimplifiedExtrudeParams(FRUnitVector& direction, double& value) const;
  // Type and parameters in one convention: plane (root, normal), cone (axis point, axis,
  // radius, half-angle), sphere (centre, -, radius), torus (centre, axis, major, minor),
  // and in the second variant extrusion (-, direction, -, value) and revolution (axis point,
  // axis). Unused outputs are reset to the origin, the zero vector and 0.
  MILReturn<int> GetSimplifiedSurfParams(MILSurfaceType& type, int& isSimplified, FRPosition& point,
                                         FRUnitVector& axis, double& d1, double& d2) const;
  MILReturn<int> GetSimplifiedSurfParams2(MILSurfaceType& type, int& isSimplified,
                                          FRPosition& point, FRUnitVector& axis, double& d1,
                                          double& d2) const;
  // The simplification's own answer, the kernel's, the SR recogniser's; none of them reads
  // or writes the face's record.
  MILReturn<int> GetSimGeomParams(MILSurfaceType& type, FRPosition& point, FRUnitVector& axis,
                                  double& d1, double& d2) const;
  MILReturn<int> GetKernelParams(MILSurfaceType& type, FRPosition& point, FRUnitVector& axis,
                                 double& d1, double& d2) const;
  MILReturn<int> GetSRLibParams(MILSurfaceType& type, FRPosition& point, FRUnitVector& axis,
                                double& d1, double& d2) const;
  MILReturn<int> IsPlanar() const;
  MILReturn<int> is_planar() const { return IsPlanar(); }
  // The null unit vector for a face that is not planar.
  MILReturn<FRUnitVector> GetPlanarNormal() const;

  // Extents of faces of revolution. Axial: the points of the axis level with the face's two
  // ends along the axis (plus end along +axis) and the face's radius there. Radial: the
  // face's points nearest to and farthest from the axis, with their radii. Value 0 (status 0,
  // outputs untouched) for a face of another type; a failed measurement returns its status.
  MILReturn<int> GetConeParamsAxialExtents(FRPosition& plusAxisPoint, FRPosition& minusAxisPoint,
                                           double& plusRadius, double& minusRadius) const;
  MILReturn<int> GetSphereParamsAxialExtents(FRUnitVector axis, FRPosition& plusAxisPoint,
                                             FRPosition& minusAxisPoint, double& plusRadius,
                                             double& minusRadius) const;
  MILReturn<int> GetTorusParamsAxialExtents(FRPosition& plusAxisPoint, FRPosition& minusAxisPoint,
                                            double& plusRadius, double& minusRadius) const;
  MILReturn<int> GetRevolveParamsAxialExtents(FRPosition& plusAxisPoint, FRPosition& minusAxisPoint,
                                              double& plusRadius, double& minusRadius) const;
  MILReturn<int> GetRadialExtentsOfConicalFace(FRPosition& nearPoint, double& nearRadius,
                                               FRPosition& farPoint, double& farRadius) const;
  MILReturn<int> GetRadialExtentsOfSphericalFace(const FRUnitVector& axis, FRPosition& nearPoint,
                                                 double& nearRadius, FRPosition& farPoint,
                                                 double& farRadius) const;
  // Sampled on an nu by nv grid of the face's (u, v) box; nearRadius and farRadius come in
  // as seeds. Nothing is written when nu or nv is below 2.
  MILReturn<int> GetRadialExtentsOfToroidalFace(FRPosition& nearPoint, double& nearRadius,
                                                FRPosition& farPoint, double& farRadius, int nu,
                                                int nv) const;
  // Sampled along u at the middle of the v range, then along v at the middle of the u range.
  MILReturn<int> GetRadialExtentsOfRevolveFace(FRPosition& nearPoint, double& nearRadius,
                                               FRPosition& farPoint, double& farRadius, int nu,
                                               int nv) const;

  // Loops, coedges and neighbours. Non-degenerate (NDG) loops: every loop but a fin-less
  // loop on a face that is not a cone or cylinder (there it marks the apex and counts).
  // Lists are appended to; unless stated the value is the list's length afterwards.
  MILLoop GetFirstNDGLoop() const;
  MILReturn<int> GetAllNDGLoops(MDLEntList& loops) const;
  // Outer loops to outer, the others to inner (a null list is skipped); the value is the
  // two lists' lengths together.
  MILReturn<int> GetAllNDGLoops(MDLEntList* outer, MDLEntList* inner) const;
  MILReturn<int> GetNumNDGLoops() const;
  MILReturn<int> GetNumNDGIntLoops() const;
  MILReturn<int> GetNumNDGExtLoops() const;
  MILLoop GetFirstNDGExtLoop() const;
  MILReturn<int> GetAllNDGCoEdges(MDLEntList* outer, MDLEntList* inner) const;
  // The outer loops' coedges, then the inner loops'.
  MILReturn<int> GetAllNDGCoEdges(MDLEntList& coedges) const;
  // Every loop's coedges, degenerate loops included, in walk order.
  MILReturn<int> GetAllCoEdges(MDLEntList& coedges) const;
  // The edges of the first outer NDG loop; status always 0.
  MILReturn<int> GetAllExternalEdges(MDLEntList& edges) const;
  // Start then end vertex of each edge, each once (an edge without vertices adds 0 once).
  MILReturn<int> GetAllVertices(MDLEntList& vertices) const;
  // Faces across the edges of the NDG loops, each once, this face excluded.
  MILReturn<int> GetAdjFaces(MDLEntList& faces) const;
  MILReturn<int> GetAdjFaces(MDLEntList* outer, MDLEntList* inner) const;
  MILReturn<int> GetNonManifoldAdjFaces(MDLEntList& faces) const { return GetAdjFaces(faces); }
  MILReturn<int> GetNonManifoldAdjFaces(MDLEntList* outer, MDLEntList* inner) const {
    return GetAdjFaces(outer, inner);
  }
  MILReturn<int> GetEdgeAndVertexAdjFaces(MDLEntList& faces) const { return GetAdjFaces(faces); }
  MILReturn<int> GetEdgeAndVertexAdjFaces(MDLEntList* outer, MDLEntList* inner) const {
    return GetAdjFaces(outer, inner);
  }
  // Every coedge whose partner lies on other; value 1 at the end of the walk, 0 when the
  // walk stopped at a loop without coedges or other is empty.
  MILReturn<int> FindCommonCoEdgeList(const MILFace& other, MDLEntList& coedges) const;
  // The first such coedge (empty when none); loop, when given, receives its loop.
  MILCoEdge FindCommonCoEdge(const MILFace& other, MILLoop* loop = nullptr) const;
  // Its position in the walk, counted across loops from 0; -1 when none.
  MILReturn<int> FindCommonCoEdgeLocation(const MILFace& other) const;
  MILCoEdge GetCoedgeOfEdge(const MILEdge& edge) const;
  int IsAdjoining(const MILFace& other) const;
  // Value 1 for a cone or cylinder face with two outer loops one of which is at the apex:
  // apex receives its position, apexLoop and otherLoop (when given) the two loops.
  MILReturn<int> IsConeAtApex(FRPosition& apex, MILLoop* apexLoop = nullptr,
                              MILLoop* otherLoop = nullptr) const;
  // Value 1 when the first outer loop turns the same way at every vertex.
  MILReturn<int> IsConvex() const;
  MILReturn<int> IsOnFace(const FRPosition& point, int excludeBoundary) const {
    return m_kernel.IsOnFace(point, excludeBoundary);
  }
  MILReturn<int> IsOnFaceAt(double u, double v, const FRPosition& point,
                            int excludeBoundary) const {
    return m_kernel.IsOnFaceAt(u, v, point, excludeBoundary);
  }
  // A point inside the face; status 3 and the origin when none was found. uv, when given,
  // receives the point's surface parameters.
  MILReturn<FRPosition> GetPointOnFace(double* uv = nullptr) const;
  // The face normal at surface parameters (u, v): GetNormal without finding the parameters.
  MILReturn<FRUnitVector> GetNormalAt(double u, double v) const;

  // A sheet body of a copy of the face; empty on failure (operations/MOD_FACEOps.cpp).
  MILBody CreateSheetBody() const;

 protected:
  // Parameters of a simplified record of the given type.
  MILReturn<int> GetSurfaceParams(const std::string& record, MILSurfaceType type, FRPosition& point,
                                  FRUnitVector& axis, double& d1, double& d2) const;
  // Faces across the given loops' edges, added; status always 0.
  MILReturn<int> GetAdjFacesFromLoopList(const MDLEntList& loops, MDLEntList& faces) const;

 private:
  MILReturn<int> SimplifiedType(bool second, MILSurfaceType& type, int& isSimplified) const;
  MILReturn<int> SimplifiedSurfParams(bool second, MILSurfaceType& type, int& isSimplified,
                                      FRPosition& point, FRUnitVector& axis, double& d1,
                                      double& d2) const;
  // Runs the SR recogniser on the face's surface: the type found (4 when none) and the
  // record of the surface it found ("0" when none).
  MILSurfaceType RunSurfaceRecogniser(std::string& record) const;
  // The common-coedge walk behind the three FindCommonCoEdge forms.
  int CommonCoEdgeWalk(const MILFace& other, MDLEntList* all, MILCoEdge* first, MILLoop* loop,
                       int* location) const;
};

class FR_API MOD_FACE : public fr::modeler::detail::MODHandle<MOD_FACE, MILFace> {
 public:
  using MODHandle::MODHandle;

  int notNULL() const { return data() != 0 ? 1 : 0; }
  void AddReference() const {}
  MOD_ENT entity() const { return MOD_ENT(data()); }

  // Kernel queries.
  MOD_SURFACE geometry() const;
  MOD_BODY body() const;
  MOD_FACE next() const;
  int sense() const { return m_mil.GetSense().GetValue(); }
  int num_edges() const { return m_mil.GetNumEdges().GetValue(); }
  int all_edges(MODENT_LIST& edges) const;
  FRBox get_box() const { return m_mil.GetBox().GetValue(); }
  FRBox get_box_in(const FRUnitVector& z, const FRUnitVector& x) const {
    return m_mil.GetBoxIn(z, x).GetValue();
  }
  int GetUVBounds(double uv[4]) const { return m_mil.GetUVBounds(uv).GetValue(); }
  FRPosition get_closest_point(const FRPosition& point) const {
    return m_mil.GetClosestPointOn(point).GetValue();
  }
  void getclosestPointOnSurf(const FRPosition& point, FRPosition* out) const;
  double get_shortest_distance(const FRPosition& point) const {
    return m_mil.GetShortestDistance(point).GetValue();
  }
  // The accuracy argument has no effect.
  double area(double accuracy = 0.0) const;
  int hilite(int unused) const { return m_mil.Hilite(unused).GetValue(); }
  FRUnitVector normal(const FRPosition& point) const { return m_mil.GetNormal(point).GetValue(); }
  int get_extreme_pos(const FRVector& d1, const FRVector& d2, const FRVector& d3,
                      FRPosition& out) const {
    return m_mil.GetExtremePos(d1, d2, d3, out).GetValue();
  }
  int removeRedundantTopology() const { return m_mil.RemoveRedundantTopology().GetValue(); }
  // The surface at the middle of the face's (u, v) box: 1 with u, v, position and normal;
  // 0 (outputs untouched) when the box or the evaluation fails.
  int EvalparametricMidPos(double& u, double& v, FRPosition& position, FRUnitVector& normal) const;
  // The face's surface's B-surface description (MOD_SURFACE::getBSurfParams).
  int getBSurfParams(int& uOrder, int& vOrder, int& uCount, int& vCount, int& uPeriodic,
                     int& vPeriodic, int& dimension, int& uKnotCount, double*& uKnots,
                     int& vKnotCount, double*& vKnots, int& pointCount, FRPosition*& points,
                     double*& weights) const;
  // The kernel's identifier of the face, 0 when there is none.
  long GetPersistentTag() const;

  // Simplified type and parameters.
  int surf_type(mil_surf_type& type, int& isSimplified) const;
  int surf_params(mil_surf_type& type, int& isSimplified, FRPosition& point, FRUnitVector& axis,
                  double& d1, double& d2) const;
  mil_surf_type analytic_type() const;
  int get_analytic_plane_params(FRPosition& root, FRUnitVector& normal) const {
    return m_mil.GetSimplifiedPlaneParams(root, normal).GetValue();
  }
  int get_analytic_cyl_params(FRPosition& point, double& radius, double& halfAngle,
                              FRUnitVector& axis) const {
    return m_mil.GetSimplifiedConeParams(point, radius, halfAngle, axis).GetValue();
  }
  int get_analytic_sphere_params(FRPosition& centre, double& radius) const {
    return m_mil.GetSimplifiedSphereParams(centre, radius).GetValue();
  }
  int get_analytic_torus_params(FRPosition& centre, double& majorRadius, double& minorRadius,
                                FRUnitVector& axis) const {
    return m_mil.GetSimplifiedTorusParams(centre, majorRadius, minorRadius, axis).GetValue();
  }
  FRUnitVector planar_normal() const { return m_mil.GetPlanarNormal().GetValue(); }

  // Extents.
  int getConeParamsAxialExtents(FRPosition& plusAxisPoint, FRPosition& minusAxisPoint,
                                double& plusRadius, double& minusRadius) const {
    return m_mil.GetConeParamsAxialExtents(plusAxisPoint, minusAxisPoint, plusRadius, minusRadius)
        .GetValue();
  }
  int getSphereParamsAxialExtents(FRUnitVector axis, FRPosition& plusAxisPoint,
                                  FRPosition& minusAxisPoint, double& plusRadius,
                                  double& minusRadius) const {
    return m_mil
        .GetSphereParamsAxialExtents(axis, plusAxisPoint, minusAxisPoint, plusRadius, minusRadius)
        .GetValue();
  }
  int getTorusParamsAxialExtents(FRPosition& plusAxisPoint, FRPosition& minusAxisPoint,
                                 double& plusRadius, double& minusRadius) const {
    return m_mil.GetTorusParamsAxialExtents(plusAxisPoint, minusAxisPoint, plusRadius, minusRadius)
        .GetValue();
  }

  // Loops, coedges and neighbours (NDG loops, as MILFace).
  MOD_LOOP loop() const;
  MOD_LOOP external_loop() const;
  int all_loops(MODENT_LIST& loops) const;
  void all_loops(MODENT_LIST& outer, MODENT_LIST& inner) const;
  // Every loop of the face, degenerate ones included, as a new array the caller deletes
  // with delete[]; count receives its length.
  MOD_LOOP* all_loops(int* count) const;
  int num_loops() const { return m_mil.GetNumNDGLoops().GetValue(); }
  int num_internal_loops() const { return m_mil.GetNumNDGIntLoops().GetValue(); }
  int num_external_loops() const { return m_mil.GetNumNDGExtLoops().GetValue(); }
  void all_coedges(MODENT_LIST* outer, MODENT_LIST* inner) const;
  // The NDG coedges (outer loops first); the caller's list, when given, is replaced by them.
  int GetAllCoedges(MODENT_LIST* coedges) const;
  int all_vertices(MODENT_LIST& vertices) const;
  MOD_COEDGE find_common_coedge(const MOD_FACE& other, MOD_LOOP* loop = nullptr) const;
  int find_common_coedge_location(const MOD_FACE& other) const;
  MODENT_LIST find_common_coedge_list(const MOD_FACE& other) const;
  // Neighbours across the outer loops, then across the inner ones, appended to all (a
  // neighbour across both comes twice); also to outer and inner when given.
  int get_adjacent_faces(MODENT_LIST& all, MODENT_LIST* outer = nullptr,
                         MODENT_LIST* inner = nullptr) const;
  int get_nonmanifold_adjacent_faces(MODENT_LIST& all, MODENT_LIST* outer = nullptr,
                                     MODENT_LIST* inner = nullptr) const {
    return get_adjacent_faces(all, outer, inner);
  }
  int get_edge_and_vertex_adjacent_faces(MODENT_LIST& all, MODENT_LIST* outer = nullptr,
                                         MODENT_LIST* inner = nullptr) const {
    return get_adjacent_faces(all, outer, inner);
  }
  // Faces across the loop's coedges; throughVertices also adds the faces at each coedge's
  // edge's start vertex. The number of entries in faces.
  int get_adjacent_faces(MOD_LOOP& loop, MODENT_LIST& faces, int throughVertices) const;
  // The coedge whose edge passes nearest to the point (near ties keep the earlier one).
  MOD_COEDGE getClosestCoedge(FRPosition point) const;
  // 1 when the faces share an edge; convex then says how they meet there (1 convex, 0
  // concave, unchanged for a smooth-flat, knife-flat or undetermined edge).
  int IsAdjacent(MOD_FACE other, int& convex) const;
  int AreConnected(const MOD_FACE& other, int throughVertices) const;
  // Adds the inner loops whose boundary edge is concave: they bound something rising from
  // the face.
  void get_internal_protrusion_loops(MODENT_LIST& loops) const;
  int IsConvex() const { return m_mil.IsConvex().GetValue(); }

  // Points.
  int isOnFace(const FRPosition& point, int excludeBoundary) const {
    return m_mil.IsOnFace(point, excludeBoundary).GetValue();
  }
  int isOnFace(double u, double v) const;
  FRPosition getPointOnFace() const { return m_mil.GetPointOnFace().GetValue(); }
  FRPosition get_point_on_face() const { return getPointOnFace(); }
  // Comparisons and modelling operations (operations/MOD_FACEOps.cpp).
  // A sheet body of a copy of the face; the box is not used.
  MOD_BODY make_sheet(FRBox* unused = nullptr) const;
  // 1 when both faces lie on the same surface: by the first variant of the simplified types,
  // or the second (extrusions and surfaces of revolution too). Faces of another surface
  // kind are compared by sampling (spline_faces_are_same).
  int geometry_is_same(const MOD_FACE& other) const;
  // The same on readings of both faces' surfaces by surf_params, for one face compared with
  // many.
  struct SurfReading {
    mil_surf_type type = mil_surf_unknown;
    FRPosition point;
    FRUnitVector axis;
    double d1 = 0.0, d2 = 0.0;
  };
  int geometry_is_same(const MOD_FACE& other, const SurfReading& mine,
                       const SurfReading& theirs) const;
  int geometry_is_same2(const MOD_FACE& other) const;
  // 1 when two planar faces lie in one plane (either orientation).
  static int AreFacesCoplanar(MOD_FACE& face1, MOD_FACE& face2);
  // This planar face (a floor or top) and an adjacent face other (a wall) meeting across an
  // edge of the asked convexity (convexEdge 1 convex, 0 concave): the distance along this
  // face's normal from the shared edge to the farthest (shortest 0) or nearest point of
  // other's boundary; 0 when not applicable.
  double GetSweepLength(MOD_FACE other, int convexEdge, int shortest) const;
  // The prism of a planar face swept by direction * distance, its holes cut out: 1 with the
  // solid in body, else 0 with body empty and nothing left in the session.
  static int SweepPlanarFace(const MOD_FACE& face, const FRUnitVector& direction,
                             const double& distance, MOD_BODY& body);
  // The face of a new sheet offset from a copy of this face; empty on failure (the sheet
  // is then deleted).
  MOD_FACE offset(double distance) const;
  // The centre of gravity of the face: 1 with it in out; 0 for an empty face, a null out or
  // a failed measurement. accuracy: used when in [0, 1], else 0.999.
  int centroid(FRPosition* out, double accuracy) const;
  // Writes the face as a sheet body to the kernel part file of exactly that name; 1 on
  // success, 0 for an empty face, a null or empty name or a failed write. No body is left
  // behind.
  int save(const char* name) const;
};

// 1 when the sample points of face's surface (a 4 x 4 grid of its (u, v) box, low edges in,
// high edges out) all lie on other's surface.
FR_API int spline_faces_are_same(const MOD_FACE& face, const MOD_FACE& other);
// Merged faces are not made by this library: both always answer 0.
FR_API int IsFaceMerged(MOD_FACE& face);
FR_API int IsBodyMerged(const MOD_BODY& body);
