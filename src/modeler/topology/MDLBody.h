#pragma once

// Body handles: faces, edges and vertices of a body, its box and mass properties, checks,
// the closest point to a position, point containment, rays, the sheet test, saving and
// deletion. The modelling operations on bodies are declared with their own group below.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/handles/detail/HandleBase.h"

class MDLEdge;
class MDLEntList;
class MDLFace;
class MILEdge;
class MILFace;
class MOD_EDGE;
class MOD_FACE;
class MODENT_LIST;

class MDLBody : public fr::modeler::detail::MDLHandle<MDLBody> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  MILReturn<FRBox> GetBox() const;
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
};

class MILBody : public fr::modeler::detail::MILHandle<MILBody, MDLBody> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  MILReturn<FRBox> GetBox() const { return m_kernel.GetBox(); }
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
};

class MOD_BODY : public fr::modeler::detail::MODHandle<MOD_BODY, MILBody> {
 public:
  using MODHandle::MODHandle;

  FRBox get_box() const { return m_mil.GetBox().GetValue(); }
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
};
