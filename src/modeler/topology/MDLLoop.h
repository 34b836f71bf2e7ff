#pragma once

// Loop handles: traversal (face, coedges, next loop) and what recognisers ask of a loop:
// whether it is an outer boundary (by the kernel's loop type, or on a cone or cylinder face
// by winding once round the axis), whether it is degenerate or sits at a cone apex, and
// where that apex is. Bodies made from loops are declared with their own group below.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/handles/MILReturn.h"
#include "modeler/handles/detail/HandleBase.h"

class MDLBody;
class MDLCoEdge;
class MDLEntList;
class MDLFace;
class MILBody;
class MILCoEdge;
class MILFace;
class MOD_BODY;
class MOD_COEDGE;
class MOD_FACE;
class MODENT_LIST;

class FR_API MDLLoop : public fr::modeler::detail::MDLHandle<MDLLoop> {
 public:
  using MDLHandle::MDLHandle;
  using MDLHandle::operator=;

  MILReturn<MDLEntity> GetEntity() const { return MDLEntityOf(*this); }
  // The number of fins the kernel lists.
  MILReturn<int> GetNumEdges() const;
  MILReturn<MDLFace> GetFace() const;
  // An empty value for a loop without fins.
  MILReturn<MDLCoEdge> GetFirstCoEdge() const;
  // An empty value after the face's last loop.
  MILReturn<MDLLoop> GetNext() const;
  // 1 when the kernel's loop type is an outer one.
  MILReturn<int> IsExternal() const;
  // Bodies from loops (operations/MDLLoopOps.cpp). The face of the loop (all its loops)
  // revolved about the axis by angle (radians): an empty body, status 0 and no kernel call
  // for |angle| below FR_RESABS.
  MILReturn<MDLBody> RevolvePlanarLoop(FRPosition axisPoint, FRUnitVector axisDirection,
                                       double angle) const;
  // Not offered at this layer: status 0 and an empty body, no kernel call.
  MILReturn<MDLBody> Sweep(const FRVector& path, double angle, MDLFace* endFaces) const;
};

class FR_API MILLoop : public fr::modeler::detail::MILHandle<MILLoop, MDLLoop> {
 public:
  using MILHandle::MILHandle;
  using MILHandle::operator=;

  MILEntity GetEntity() const;
  MILFace GetFace() const;
  MILCoEdge GetFirstCoEdge() const;
  MILLoop GetNext() const;
  MILReturn<int> GetNumEdges() const { return m_kernel.GetNumEdges(); }
  // Outer by kernel type, or a loop winding once round the axis of a cone or cylinder face.
  MILReturn<int> IsExternal() const;
  // The same, for a walk over one face's loops: coneFace holds the face's cone test, -1
  // until it is first needed, and is set here then.
  MILReturn<int> IsExternal(int& coneFace) const;
  // A loop without fins, or one curveless fin that is its own neighbour and has no other
  // partner. An empty handle gives status 0, value 0.
  MILReturn<int> IsAtApex() const;
  // A loop without fins on a face that is not a cone or cylinder.
  MILReturn<int> IsDegenerate() const;
  // Value 1 with the apex of the loop's cone face; 0 (apex untouched) for a cylinder or when
  // it cannot be computed.
  MILReturn<int> GetConeApexPos(FRPosition& apex) const;
  // 0 for an apex loop, else the number of fins.
  MILReturn<int> GetNumCoEdges() const;
  // Adds the loop's coedges walking from the first; the value is the number walked.
  MILReturn<int> GetAllCoEdges(MDLEntList& coedges) const;
  // Adds each coedge's partner face (0 once for a coedge without a partner); value 1.
  MILReturn<int> GetAdjFaces(MDLEntList& faces) const;
  // 1 when each coedge ends within tol (per coordinate) of where the next begins.
  MILReturn<int> IsClosedForTolerance(double tol) const;
  // The next loop of the face that is not degenerate, or an empty handle.
  MILLoop GetNDGNext() const;

  MILBody RevolvePlanarLoop(FRPosition axisPoint, FRUnitVector axisDirection, double angle) const;

 protected:
  // The winding test of loops on cone and cylinder faces.
  MILReturn<int> IsConeLoopExternal() const;
};

class FR_API MOD_LOOP : public fr::modeler::detail::MODHandle<MOD_LOOP, MILLoop> {
 public:
  using MODHandle::MODHandle;

  MOD_ENT entity() const { return MOD_ENT(data()); }
  MOD_FACE face() const;
  MOD_COEDGE start() const;
  // The next non-degenerate loop.
  MOD_LOOP next() const { return MOD_LOOP(m_mil.GetNDGNext()); }
  int num_edges() const { return m_mil.GetNumEdges().GetValue(); }
  int num_coedges() const { return m_mil.GetNumCoEdges().GetValue(); }
  int all_coedges(MODENT_LIST& coedges) const;
  void all_adjacent_faces(MODENT_LIST& faces) const;
  int external() const { return m_mil.IsExternal().GetValue(); }
  int degenerate_geometry() const { return m_mil.IsDegenerate().GetValue(); }
  int at_apex() const { return m_mil.IsAtApex().GetValue(); }
  int cone_apex_pos(FRPosition& apex) const { return m_mil.GetConeApexPos(apex).GetValue(); }
  // The loop's coedges from its first, as a new array the caller deletes with delete[];
  // count receives its length (0 for a loop without fins).
  MOD_COEDGE* getAllCoEdges(int* count) const;
  // Bodies from loops (operations/MDLLoopOps.cpp). The loop's face revolved about the axis;
  // with check non-zero a result that fails the body check is deleted and an empty body
  // returned.
  MOD_BODY revolvePlanarLoop(FRPosition& axisPoint, FRUnitVector& axisDirection, double angle,
                             const int& check) const;
  // The loop's curves swept along path into a body. Unless |angle| is within FR_RESABS of
  // pi/2, the lateral faces are tapered by -angle about a reference point found from the two
  // end faces (endFaces: an array of two, or null: then nothing is tapered). An empty body
  // on failure, with nothing left in the session.
  MOD_BODY sweep(const FRVector& path, double angle, MOD_FACE* endFaces) const;
};
