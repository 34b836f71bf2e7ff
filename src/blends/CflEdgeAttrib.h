#pragma once

// The edge geometry the chamfer and fillet recognisers judge faces by, computed once per
// edge and recognition call and cached on the edge ("CflEdgeAttrib"): for each side of the
// edge the geometry of that side's face at the middle of the edge (CflSurfacePoint), the
// recognisers' class of each side and a few marks. The recognisers reach it through
// CflCoedge, a coedge with the attribute of its edge.
//
// Nothing is recomputed: the cache holds the model as it was when first asked. The
// recognisers remove the attributes when they clear their recognition attributes.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CflFeatureData.h"
#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"

#include <utility>
#include <vector>

class CflFace;

// The geometry of a face at a point of one of its coedges.
class FR_API CflSurfacePoint {
 public:
  const FRPosition& GetPoint() const { return m_point; }
  // Unit tangent of the coedge, in its direction.
  const FRUnitVector& GetTangent() const { return m_tangent; }
  // Unit normal of the face (outward).
  const FRUnitVector& GetNormal() const { return m_normal; }
  double GetU() const { return m_u; }
  double GetV() const { return m_v; }
  // The direction of the coedge in the (u, v) plane, (tangent . du, tangent . dv, 0) made
  // unit.
  const FRUnitVector& GetParamDirection() const { return m_paramDirection; }
  // Curvatures of the u and v parameter lines through the point.
  double GetULineCurvature() const { return m_uLineCurvature; }
  double GetVLineCurvature() const { return m_vLineCurvature; }
  int IsValid() const { return m_valid; }

  // Principal curvatures, positive where the face bends away from its normal (a convex
  // face).
  double GetPrincipalCurvature(int i) const { return i == 1 ? m_curvature1 : m_curvature2; }
  // 1 or 2: the principal direction that runs with the coedge.
  int GetAlongPrincipalIndex() const { return m_alongPrincipal; }
  // 1 when the coedge runs with u, 2 with v.
  int GetAlongParamIndex() const { return m_alongParam < 0 ? -m_alongParam : m_alongParam; }
  int IsAlongParamPositive() const { return m_alongParam > 0; }
  const FRUnitVector& GetAlongPrincipalDir() const;
  const FRUnitVector& GetAcrossPrincipalDir() const;
  double GetAlongCurvature() const;
  double GetAcrossCurvature() const;
  const FRUnitVector& GetAlongParamDeriv() const;
  const FRUnitVector& GetAcrossParamDeriv() const;
  const FRUnitVector& GetPrincipalDirU() const;
  const FRUnitVector& GetPrincipalDirV() const;
  // The principal curvature in the u (v) direction.
  double GetCurvatureU() const;
  double GetCurvatureV() const;

  // The owning face's geometry at curve parameter t of the coedge (the middle when useMid):
  // invalid for an empty coedge.
  static CflSurfacePoint Compute(const MOD_COEDGE& coedge, double t, bool useMid);

 private:
  FRPosition m_point;
  FRUnitVector m_tangent;
  double m_curvature1 = -1.0;
  FRUnitVector m_direction1;
  double m_curvature2 = -1.0;
  FRUnitVector m_direction2;
  FRUnitVector m_normal;
  double m_u = 0.0;
  double m_v = 0.0;
  FRUnitVector m_du;
  FRUnitVector m_dv;
  int m_valid = 0;
  int m_alongPrincipal = -1;
  int m_alongParam = -1;
  FRUnitVector m_paramDirection;
  double m_uLineCurvature = 0.0;
  double m_vLineCurvature = 0.0;
};

// The cached geometry of one edge, reached from either coedge. Side 1 is the face of the
// coedge whose request made the record, side 2 the face of its partner.
struct FR_API CflEdgeGeomData {
  explicit CflEdgeGeomData(const MOD_COEDGE& first) : firstCoedge(first) {}

  MOD_COEDGE firstCoedge;
  CflSurfacePoint side1;
  CflSurfacePoint side2;
  int class1 = 0;
  int class2 = 0;
  // The fillet recogniser's sign-change mark.
  int mark = 0;
  // 1 for springs of the fillet's first support side, 0 for its second.
  int springSide = 1;
  // -1 not computed, 0 not smooth, 1 smooth at the middle.
  int tangency = -1;
  // Chamfer widths measured across each side's face.
  double width1 = 0.0;
  double width2 = 0.0;
  double midAngle = 0.0;
  int midAngleComputed = 0;
};

class FR_API CflEdgeAttrib : public MOD_ATTRIB {
 public:
  CflEdgeAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition, const MOD_EDGE& edge);
  CflEdgeAttrib(const CflEdgeAttrib&) = delete;
  CflEdgeAttrib& operator=(const CflEdgeAttrib&) = delete;
  ~CflEdgeAttrib() override;

  const MOD_EDGE& GetEdge() const { return m_edge; }
  // The record of the coedge, made (and filed under the coedge and its partner) on first
  // request; null only when it cannot be made.
  CflEdgeGeomData* GetGeomData(const MOD_COEDGE& coedge);

 private:
  MOD_EDGE m_edge;
  // Coedge tag to record; two tags share a record. An edge has two coedges (a few on a
  // non-manifold edge), so a short list beats a hash index.
  std::vector<std::pair<int, CflEdgeGeomData*>> m_records;
};

// Attribute type and attachment. Every edge argument may be empty.
FR_API void DefineCflEdgeAttribType(const MOD_ENT& entity);
FR_API void RemoveCflEdgeAttribType();
FR_API CflEdgeAttrib* QueryCflEdgeAttrib(const MOD_EDGE& edge);
FR_API CflEdgeAttrib* CreateCflEdgeAttrib(const MOD_EDGE& edge);
FR_API CflEdgeAttrib* GetCflEdgeAttrib(const MOD_EDGE& edge);
FR_API void RemoveCflEdgeAttrib(const MOD_EDGE& edge);
FR_API void CreateCflEdgeAttribsOnFace(const MOD_FACE& face);
FR_API void RemoveCflEdgeAttribsOnFace(const MOD_FACE& face);

class CflCoedge;
using CflCoedgeList = std::vector<CflCoedge>;

// A coedge with the attribute of its edge. The own side is side 1 of the record when the
// coedge is its first coedge, else side 2. A handle without attribute answers 0, 0.0 or
// null and ignores setters.
class FR_API CflCoedge {
 public:
  CflCoedge() = default;
  CflCoedge(CflEdgeAttrib* attrib, const MOD_COEDGE& coedge) : m_coedge(coedge), m_attrib(attrib) {}

  // Attaches the edge's attribute when missing.
  static CflCoedge FromCoedge(const MOD_COEDGE& coedge);

  const MOD_COEDGE& GetCoedge() const { return m_coedge; }
  int Tag() const { return m_coedge.data(); }
  CflEdgeAttrib* GetAttrib() const { return m_attrib; }
  int IsFirstCoedge() const;

  // The own side at the middle, computed on first request; null without a record.
  const CflSurfacePoint* GetSurfacePoint() const;
  // The own face's geometry at curve parameter t, computed each time.
  CflSurfacePoint GetSurfacePointAt(double t) const;

  int GetType() const;
  void SetType(int type) const;
  int IsSpring() const { return GetType() == 1; }
  int IsCross() const { return GetType() == 6; }
  int IsMitre() const { return GetType() == 7; }
  int IsSpringOnEitherSide() const;
  void SetSpring() const { SetType(1); }
  void ClearType() const { SetType(0); }
  // Both sides.
  void SetCross() const;
  void SetMitre() const;
  void SetMark(int mark) const;
  int IsMarked() const;
  void SetSpringSide(int side) const;
  // 1 without a record.
  int GetSpringSide() const;
  double GetWidth() const;
  void SetWidth(double width) const;

  // 1 when the faces meet smoothly at the middle (normals within CflTangentTol and pointing
  // the same way).
  int IsTangent() const;
  // Signed angle between the two faces' normals at the middle, positive where the edge is
  // convex (cached).
  double GetMidAngle() const;
  // The same at the start (end) of this coedge, not cached.
  double GetStartAngle() const;
  double GetEndAngle() const;

  CflCoedge GetPartner() const;
  CflCoedge GetNext() const;
  CflCoedge GetPrevious() const;
  // Next for 1, previous otherwise.
  CflCoedge GetAdjacent(int direction) const;
  // The owning face (attaching its attribute when missing).
  CflFace GetFace() const;
  // The point of the coedge's edge nearest the given one: 1, or 0 when the kernel finds none.
  int GetClosestPoint(const FRPosition& point, FRPosition& closest) const;

  int operator==(const CflCoedge& other) const { return Tag() == other.Tag(); }
  int operator!=(const CflCoedge& other) const { return Tag() != other.Tag(); }
  int IsIn(const CflCoedgeList& list) const;

 private:
  CflEdgeGeomData* Data() const;
  CflSurfacePoint* OwnSide(CflEdgeGeomData& data) const;

  MOD_COEDGE m_coedge;
  CflEdgeAttrib* m_attrib = nullptr;
};

// Removes every member equal to the handle.
FR_API void CflRemoveFromList(CflCoedgeList& list, const CflCoedge& coedge);
