#pragma once

// Body handles: faces, edges and vertices of a body, its box and mass properties, checks,
// the closest point to a position, point containment, rays, the sheet test, saving and
// deletion. The modelling operations on bodies are declared with their own group below.

#include "base/FRExport.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/handles/detail/HandleBase.h"

class FRTransf;
class MDLEdge;
class MDLEntList;
class MDLFace;
class MILEdge;
class MILFace;
class FRInterval;
class MOD_CURVE;
class MOD_EDGE;
class MOD_FACE;
class MODENT_LIST;

// How the arguments of a boolean meet. coincident: only on faces that coincide wholly or in
// part, none crossing another, the tool of a union outside the body and that of a
// subtraction inside it (a body less a copy of it with faces healed over); the kernel then
// skips the search for crossings, falling back to the plain boolean when that does not hold.
enum class MDL_BOOLEAN_MEETING { general, coincident };

class FR_API MDLBody : public fr::modeler::detail::MDLHandle<MDLBody> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  MILReturn<FRBox> GetBox() const;
  // The tight box in the axes x, z crossed with x, and z, in their coordinates.
  MILReturn<FRBox> GetBoxIn(const FRUnitVector& z, const FRUnitVector& x) const;
  // Centre of gravity, then amount (a solid's volume), periphery, mass and the moments of
  // inertia Ixx, Iyy, Izz, Ixy, Ixz, Iyz about the centre; each is written only when its
  // pointer is not null. Value 1.
  MILReturn<int> GetMassProperties(FRPosition* cog, double* amount, double* periphery, double* mass,
                                   double* ixx, double* iyy, double* izz, double* ixy, double* ixz,
                                   double* iyz) const;
  MILReturn<int> GetNumFaces() const;
  MILReturn<MDLFace> GetFirstFace() const;
  MILReturn<MDLEdge> GetFirstEdge() const;
  // Append in the kernel's order; the value is the kernel's count.
  MILReturn<int> GetAllFaces(MDLEntList& faces) const;
  MILReturn<int> GetAllEdges(MDLEntList& edges) const;
  MILReturn<int> GetAllVertices(MDLEntList& vertices) const;
  // Runs the kernel's body check: value 1 when it ran; valid 1 when it found no fault.
  MILReturn<int> MILCheck(int& valid) const;
  // Value 1 when the check ran and found no fault; status always 0.
  MILReturn<int> Check() const;
  // Value 1 when the body has faces and every face has a surface; status always 0.
  MILReturn<int> AFRCheck() const;
  // Deletes the body; on success this handle becomes empty (copies keep the stale tag).
  MILReturn<int> DeleteBody();

  // Modelling operations (operations/MDLBodyOps.cpp). Changes that may fail are guarded:
  // with the session's rollback on, the body's partition is marked and restored on failure;
  // with it off, the change is first tried on copies. A boolean's tool is consumed: after
  // success the kernel has absorbed it, after a guarded failure it is deleted. This handle
  // takes the tag of the (first) result body of a boolean.
  MILReturn<MDLBody> Copy() const;
  MILReturn<int> RemoveRedundantTopology() const;
  // Moves the body by the transform, scaling included. The simplified-geometry records of
  // its faces and edges are dropped, since they describe the geometry where it was.
  MILReturn<int> Transform(const FRTransf& transf) const;
  // Moves the body so that the point goes to the origin and the axis to +X; forward is the
  // transform applied, back its inverse. Both are written even for an empty handle.
  MILReturn<int> AlignToAxis(const FRPosition& point, const FRUnitVector& axis, FRTransf& forward,
                             FRTransf& back) const;
  // Exactly one result body is a success.
  MILReturn<MDLBody> Unite(MDLBody& tool,
                           MDL_BOOLEAN_MEETING meeting = MDL_BOOLEAN_MEETING::general);
  // Every result body is added to results. Status 4 when nothing of this body is left.
  // volumeChange, when given, gets the volume this body gained (negative: lost), NaN when
  // the kernel cannot tell.
  MILReturn<int> Subtract(MDLBody& tool, MDLEntList& results,
                          MDL_BOOLEAN_MEETING meeting = MDL_BOOLEAN_MEETING::general,
                          double* volumeChange = nullptr);
  MILReturn<int> Intersect(MDLBody& tool, MDLEntList& results);
  // The edges where the other body meets this one, imprinted on a copy of this body: the
  // copy stays in the session and owns the edges (the caller deletes it through an edge's
  // body); an empty other body gives value 0.
  MILReturn<int> GetIntersectionEdges(const MDLBody& other, MDLEntList& edges) const;
  // Cuts a copy of the body by the plane: the pieces on the normal's side go to first, the
  // others to second. This body is not changed. A normal shorter than FR_RESNOR gives value
  // 0 without a kernel call.
  MILReturn<int> Section(const FRPosition& point, const FRUnitVector& normal, MDLEntList& first,
                         MDLEntList& second) const;
  // Deletes the faces and heals the opening by growing the neighbouring faces.
  MILReturn<int> DeleteFaces(MDLEntList& faces, int loopIndependent) const;
  MILReturn<int> DeleteBlends(const MDLEntList& faces) const;
  // A new solid from copies of the faces (the faces' body is unchanged); with retry 1 a
  // failed capping is tried again by filling. Bodies the kernel made beside the first are
  // deleted.
  static MILReturn<MDLBody> CreateBodyFromFaces(MDLEntList& faces, int retry);
};

class FR_API MILBody : public fr::modeler::detail::MILHandle<MILBody, MDLBody> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  MILReturn<FRBox> GetBox() const { return m_kernel.GetBox(); }
  MILReturn<FRBox> GetBoxIn(const FRUnitVector& z, const FRUnitVector& x) const {
    return m_kernel.GetBoxIn(z, x);
  }
  MILReturn<int> GetMassProperties(FRPosition* cog, double* amount, double* periphery, double* mass,
                                   double* ixx, double* iyy, double* izz, double* ixy, double* ixz,
                                   double* iyz) const {
    return m_kernel.GetMassProperties(cog, amount, periphery, mass, ixx, iyy, izz, ixy, ixz, iyz);
  }
  MILReturn<int> GetNumFaces() const { return m_kernel.GetNumFaces(); }
  MILFace GetFirstFace() const;
  MILEdge GetFirstEdge() const;
  MILReturn<int> GetAllFaces(MDLEntList& faces) const { return m_kernel.GetAllFaces(faces); }
  MILReturn<int> GetAllEdges(MDLEntList& edges) const { return m_kernel.GetAllEdges(edges); }
  MILReturn<int> GetAllVertices(MDLEntList& vertices) const {
    return m_kernel.GetAllVertices(vertices);
  }
  MILReturn<int> MILCheck(int& valid) const { return m_kernel.MILCheck(valid); }
  MILReturn<int> Check() const { return m_kernel.Check(); }
  MILReturn<int> AFRCheck() const { return m_kernel.AFRCheck(); }
  MILReturn<int> DeleteBody() { return m_kernel.DeleteBody(); }

  // The volume (0 when it cannot be measured); status always 0.
  MILReturn<double> GetVolume() const;
  // The nearest point of the body's faces; face receives the face it lies on. Faces whose
  // closest point cannot be found are passed over; a later face wins only when it is nearer
  // by more than FR_RESABS. Status 1 when no face gave a point.
  MILReturn<FRPosition> GetClosestPointOn(FRPosition point, MILFace& face) const;

  // Modelling operations (operations/MDLBodyOps.cpp); as the binding layer's, tools passed
  // on as copies of their binding handles.
  MILBody Copy() const;
  MILReturn<int> RemoveRedundantTopology() const { return m_kernel.RemoveRedundantTopology(); }
  // Value 1 when the body moved; status always 0.
  MILReturn<int> Transform(const FRTransf& transf) const;
  MILReturn<int> AlignToAxis(const FRPosition& point, const FRUnitVector& axis, FRTransf& forward,
                             FRTransf& back) const {
    return m_kernel.AlignToAxis(point, axis, forward, back);
  }
  // Reflects the body in the plane through the point with the normal: 1, or 0 on failure.
  int Mirror(const FRUnitVector& normal, const FRPosition& point) const;
  MILBody Unite(MILBody& tool, MDL_BOOLEAN_MEETING meeting = MDL_BOOLEAN_MEETING::general);
  MILReturn<int> Subtract(MILBody& tool, MDLEntList& results,
                          MDL_BOOLEAN_MEETING meeting = MDL_BOOLEAN_MEETING::general,
                          double* volumeChange = nullptr);
  MILReturn<int> Intersect(MILBody& tool, MDLEntList& results);
  MILReturn<int> GetIntersectionEdges(const MILBody& other, MDLEntList& edges) const;
  MILReturn<int> Section(const FRPosition& point, const FRUnitVector& normal, MDLEntList& first,
                         MDLEntList& second) const {
    return m_kernel.Section(point, normal, first, second);
  }
  MILReturn<int> DeleteFaces(MDLEntList& faces, int loopIndependent) const {
    return m_kernel.DeleteFaces(faces, loopIndependent);
  }
  MILReturn<int> DeleteBlends(const MDLEntList& faces) const {
    return m_kernel.DeleteBlends(faces);
  }
  static MILBody CreateBodyFromFaces(MDLEntList& faces, int retry);
};

class FR_API MOD_BODY : public fr::modeler::detail::MODHandle<MOD_BODY, MILBody> {
 public:
  using MODHandle::MODHandle;

  FRBox get_box() const { return m_mil.GetBox().GetValue(); }
  FRBox get_box_in(const FRUnitVector& z, const FRUnitVector& x) const {
    return m_mil.GetBoxIn(z, x).GetValue();
  }
  int get_mass_properties(FRPosition* cog, double* amount, double* periphery, double* mass,
                          double* ixx, double* iyy, double* izz, double* ixy, double* ixz,
                          double* iyz) const;
  // Writes the volume; 1 when it is greater than 0.
  int volume(double& value) const;
  // The sum of the faces' areas.
  double surface_area() const;
  int num_faces() const { return m_mil.GetNumFaces().GetValue(); }
  MOD_FACE face() const;
  MOD_EDGE firstEdge() const;
  // Each appends and answers the number of tags appended.
  int all_faces(MODENT_LIST& faces) const;
  int all_edges(MODENT_LIST& edges) const;
  int all_vertices(MODENT_LIST& vertices) const;
  int check() const { return m_mil.Check().GetValue(); }
  int mil_check(int& valid) const { return m_mil.MILCheck(valid).GetValue(); }
  int afr_check() const { return m_mil.AFRCheck().GetValue(); }
  int delete_body();
  // 1 when both bodies' mass properties are known and agree within FR_RESABS.
  int compare_mass_properties(const MOD_BODY& other) const;
  // The nearest point; face receives the face it lies on.
  FRPosition GetClosestPoint(FRPosition point, MOD_FACE& face) const;
  // The point's position against the body; the boundary entity it lies on, if any, is added
  // to the list. 0 when the kernel fails (nothing written).
  int GetPointContainment(const FRPosition& point, mil_point_containment& containment,
                          MODENT_LIST& entities) const;
  // The position alone, without finding what holds a boundary point.
  int GetPointContainment(const FRPosition& point, mil_point_containment& containment) const;
  // The face the point lies on, as GetPointContainment names it; 0 when it names an edge, a
  // vertex or nothing.
  int GetFaceAtPoint(const FRPosition& point) const;
  // Fires one ray per point along direction and keeps the hit whose projection on the line
  // through reference along direction lies nearest to reference: 1 with it in result, 0
  // (result untouched) when no ray hit the body at or ahead of its start.
  int FireRays(const FRUnitVector& direction, const FRPosition* points, int count,
               const FRPosition& reference, FRPosition& result) const;
  // 1 for a sheet body, 0 otherwise and when the kernel cannot say.
  int isSheet() const;
  // Writes the body to the kernel part file of that name (OpenCASCADE BRep text, written
  // beside the target and renamed over it): 1 on success, 0 for an empty handle, a null or
  // empty name, or a failed write.
  int save(const char* name) const;
  // 1 when an edge of the body has more than two faces' uses.
  int IsNonManifold() const;
  int is_disjoint() const { return 0; }
  MOD_BODY* separate(int&) const { return nullptr; }
  int fix_transf() const { return 1; }
  int Stamp(MODENT_LIST*) const { return 1; }
  void AddReference() const {}

  // Modelling operations (operations/MDLBodyOps.cpp). Results are the lower layers' values.
  MOD_BODY copy() const { return MOD_BODY(m_mil.Copy()); }
  int removeRedundantTopology() const { return m_mil.RemoveRedundantTopology().GetValue(); }
  int regularise() const { return removeRedundantTopology(); }
  int transform(const FRTransf& transf) const { return m_mil.Transform(transf).GetValue(); }
  int alignToAxis(const FRPosition& point, const FRUnitVector& axis, FRTransf& forward,
                  FRTransf& back) const {
    return m_mil.AlignToAxis(point, axis, forward, back).GetValue();
  }
  // 1 when the union gave one body, which this handle now names.
  int unite(MOD_BODY& tool, MDL_BOOLEAN_MEETING meeting = MDL_BOOLEAN_MEETING::general);
  int subtract(MOD_BODY& tool, MODENT_LIST& results);
  int intersect(MOD_BODY& tool, MODENT_LIST& results);
  // In place, under a mark of its own whatever the session's rollback setting: 1 when
  // exactly one body is left and it is this one; otherwise the body and the tool are put
  // back as they were (rollback on) and 0.
  // volumeChange, when given, gets the volume the body gained (negative: lost) on success,
  // NaN when the kernel cannot tell.
  int subtract(MOD_BODY& tool, MDL_BOOLEAN_MEETING meeting = MDL_BOOLEAN_MEETING::general,
               double* volumeChange = nullptr);
  // 1 when the intersection left at least one body.
  int intersect(MOD_BODY& tool);
  int intersection_edges(const MOD_BODY& other, MODENT_LIST& edges) const;
  int section(const FRPosition& point, const FRUnitVector& normal, MODENT_LIST& first,
              MODENT_LIST& second) const;
  // Through the middle of the face's box, across the face's normal there.
  int section(MOD_FACE& face, MODENT_LIST& first, MODENT_LIST& second) const;
  int delete_faces_heal(MODENT_LIST& faces) const { return DeleteFacesAndHeal(faces, 0); }
  int delete_faces_heal_loop_independent(MODENT_LIST& faces) const {
    return DeleteFacesAndHeal(faces, 1);
  }
  int delete_blends(const MODENT_LIST& faces) const;
  static MOD_BODY create_solid(MODENT_LIST& faces, int retry);
  // Faces of a sheet body: the openings stay open.
  int delete_face_from_sheet(MOD_FACE face) const;
  int delete_faces_from_sheet(const MODENT_LIST& faces) const;
  // result becomes a copy of the body swept along path; with |angle| of FR_RESABS or more its
  // lateral faces are tapered by angle (radians) about the edges they share with the far
  // end. 1 when the sweep (and the taper) succeeded; a failed taper leaves the swept copy in
  // result, a failed sweep leaves result empty.
  int Sweep(FRVector path, double angle, MOD_BODY& result) const;
  // Tapers the faces about the plane through the point normal to the direction, guarded.
  int taper_faces(const MODENT_LIST& faces, const FRPosition& point, const FRUnitVector& direction,
                  double angle) const;
  // Knits the other sheet into this body along their common edges: 1 on success.
  int stitch(MOD_BODY other, int unused) const;
  // Merge redundant edges (and their vertices) away; always 1.
  int merge_edgelist(MODENT_LIST& edges) const;
  int merge_edgevertexlist(MODENT_LIST& edges) const;
  int merge_vertexlist(MODENT_LIST& edges, int unused) const;
  // Imprints the curve over the interval: the new edges go to first, the new vertices to
  // second.
  int imprintCurveOnWireBody(MOD_CURVE curve, FRInterval interval, MODENT_LIST& first,
                             MODENT_LIST& second) const;
  // A wire body's edges each run the other way; any other body is turned inside out.
  void reverse() const;
  // Deletes orphan geometry the library made (never the host's): always 1 for a body.
  int clean() const;
  // Repairs the edges the body check finds at fault; the check's answer afterwards.
  int repair() const;

 protected:
  int i_taper_faces(const MODENT_LIST& faces, const FRPosition& point,
                    const FRUnitVector& direction, double angle) const;

 private:
  int DeleteFacesAndHeal(MODENT_LIST& faces, int loopIndependent) const;
};
