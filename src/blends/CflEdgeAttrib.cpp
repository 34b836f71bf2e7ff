/*
 * Measures the surfaces on both sides of an edge and keeps the results, with the edge's
 * classification, in an attribute on that edge. CflCoedge is the handle callers work with: it
 * finds or creates the attribute, asks it for the record of its coedge, and picks side 1 or side 2
 * by comparing itself with the record's first coedge. Mid-edge samples, tangency and the middle
 * angle are computed when first asked for and then reused. The attribute owns its records.
 */
#include "blends/CflEdgeAttrib.h"

#include "blends/CflControls.h"
#include "blends/CflFaceAttrib.h"
#include "blends/detail/CflAttribKind.h"
#include "blends/detail/CflCoedgeParams.h"
#include "blends/detail/CflLiveAttribs.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLSurface.h"
#include "blends/detail/CflCoedgePoints.h"

#include <algorithm>
#include <cmath>

using fr::blends::CflEdgeAttribKind;

using fr::blends::Clamp1;

namespace {

double UnitDot(const FRVector& a, const FRVector& b) { return Clamp1(a % b); }

// Curvature of a parameter line from its first and second derivatives.
double LineCurvature(const FRVector& d1, const FRVector& d2) {
  // Uses |d1 x d2| / |d1|^3, with * as the cross product. A circle of radius 2 parametrised by
  // angle has perpendicular derivatives of length 2, so 4 / 8 = 0.5, one over the radius. A first
  // derivative too short to divide by gives 0.
  const double length = d1.len();
  if (length <= CflGlobals::GetZeroTol()) return 0.0;
  return (d1 * d2).len() / (length * length * length);
}

// The signed angle between two normals, negative where (nA x nB) runs against the tangent.
// A normal the surface has not got (a singular point) comes as nought: 0, not the angle the
// sign of a nought dot product would make of it (0 or pi, as the image's axes fall).
double SignedAngle(const FRVector& nA, const FRVector& nB, const FRVector& tangent) {
  if (nA.len() == 0.0 || nB.len() == 0.0) return 0.0;
  // atan2 stays accurate near 0 and pi, where an arc cosine loses digits. With nA = (0,0,1) and nB
  // = (1,0,0) the cross product is (0,1,0): a tangent of (0,1,0) gives pi/2, the reversed tangent
  // -pi/2.
  const FRVector cross = nA * nB;
  double angle = std::atan2(cross.len(), UnitDot(nA, nB));
  if (cross % tangent < 0.0) angle = -angle;
  return angle;
}

}  // namespace

// ---- CflSurfacePoint ----

const FRUnitVector& CflSurfacePoint::GetAlongPrincipalDir() const {
  return m_alongPrincipal == 1 ? m_direction1 : m_direction2;
}
const FRUnitVector& CflSurfacePoint::GetAcrossPrincipalDir() const {
  return m_alongPrincipal == 1 ? m_direction2 : m_direction1;
}
double CflSurfacePoint::GetAlongCurvature() const {
  return m_alongPrincipal == 1 ? m_curvature1 : m_curvature2;
}
double CflSurfacePoint::GetAcrossCurvature() const {
  return m_alongPrincipal == 1 ? m_curvature2 : m_curvature1;
}
const FRUnitVector& CflSurfacePoint::GetAlongParamDeriv() const {
  return GetAlongParamIndex() == 1 ? m_du : m_dv;
}
const FRUnitVector& CflSurfacePoint::GetAcrossParamDeriv() const {
  return GetAlongParamIndex() == 1 ? m_dv : m_du;
}
// The principal direction nearest the edge is assigned to the parameter line the edge follows. For
// an edge along u with direction 2 nearest, U gets direction 2 and V direction 1; the curvature
// getters below pair up the same way.
const FRUnitVector& CflSurfacePoint::GetPrincipalDirU() const {
  return GetAlongParamIndex() == 1 ? GetAlongPrincipalDir() : GetAcrossPrincipalDir();
}
const FRUnitVector& CflSurfacePoint::GetPrincipalDirV() const {
  return GetAlongParamIndex() == 1 ? GetAcrossPrincipalDir() : GetAlongPrincipalDir();
}
double CflSurfacePoint::GetCurvatureU() const {
  return GetAlongParamIndex() == 1 ? GetAlongCurvature() : GetAcrossCurvature();
}
double CflSurfacePoint::GetCurvatureV() const {
  return GetAlongParamIndex() == 1 ? GetAcrossCurvature() : GetAlongCurvature();
}

CflSurfacePoint CflSurfacePoint::Compute(const MOD_COEDGE& coedge, double t, bool useMid) {
  CflSurfacePoint sp;
  if (coedge.isNULL()) return sp;
  const MILCoEdge mil(coedge.data());
  if (useMid) t = coedge.mid_param();

  FRPosition position;
  FRUnitVector tangent;
  (void)mil.GetParamInfo2(t, &position, &tangent, nullptr);
  const MOD_FACE face = coedge.owner_face();
  const MOD_SURFACE surface = face.geometry();
  double uv[2] = {0.0, 0.0};
  (void)fr::blends::CoedgeSurfaceParams(coedge, t, uv);
  sp.m_point = position;
  sp.m_tangent = tangent;
  sp.m_u = uv[0];
  sp.m_v = uv[1];

  const MILSurface milSurface(surface.data());
  FRUnitVector normal;
  (void)milSurface.EvalAtUVParam(sp.m_u, sp.m_v, sp.m_direction1, sp.m_curvature1,
                                 sp.m_direction2, sp.m_curvature2, normal);
  FRPosition evaluated = position;
  if (surface.eval_UVparam_deriv(sp.m_u, sp.m_v, &evaluated, &sp.m_du, &sp.m_dv, &normal)) {
    sp.m_point = evaluated;
  }
  sp.m_normal = normal;

  // Entry j * 3 + i holds the derivative i times in u and j times in v.
  FRVector derivatives[9];
  FRPosition unused;
  if (milSurface.Evaluate(sp.m_u, sp.m_v, 2, 2, unused, derivatives, nullptr).GetStatus() ==
      MIL_STATUS_OK) {
    sp.m_uLineCurvature = LineCurvature(derivatives[1], derivatives[2]);
    sp.m_vLineCurvature = LineCurvature(derivatives[3], derivatives[6]);
  }

  // On a face of sense 0 the normal and both principal curvatures change sign together; the
  // parameter line curvatures are magnitudes and stay as they are. This must follow the
  // evaluations above, which write the normal afresh.
  if (face.sense() == 0) {
    sp.m_curvature1 = -sp.m_curvature1;
    sp.m_curvature2 = -sp.m_curvature2;
    sp.m_normal = -sp.m_normal;
  }

  // A principal direction has no preferred sense, so absolute values are compared. The parameter
  // line does keep a sign: a = -0.8 and b = 0.6 give -1, an edge running against u. Ties go to
  // direction 2 and to v.
  const double along1 = std::fabs(UnitDot(tangent, sp.m_direction1));
  const double along2 = std::fabs(UnitDot(tangent, sp.m_direction2));
  sp.m_alongPrincipal = along2 >= along1 ? 2 : 1;
  const double a = UnitDot(tangent, sp.m_du);
  const double b = UnitDot(tangent, sp.m_dv);
  if (std::fabs(b) >= std::fabs(a)) {
    sp.m_alongParam = b < 0.0 ? -2 : 2;
  } else {
    sp.m_alongParam = a < 0.0 ? -1 : 1;
  }
  sp.m_paramDirection = FRUnitVector(a, b, 0.0);
  sp.m_valid = 1;
  return sp;
}

// ---- CflEdgeAttrib ----

CflEdgeAttrib::CflEdgeAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                             const MOD_EDGE& edge)
    : MOD_ATTRIB(entity, definition), m_edge(edge) {
  fr::blends::LiveRecognitionAttribs().AddEdge(this, edge.data());
}

CflEdgeAttrib::~CflEdgeAttrib() {
  fr::blends::LiveRecognitionAttribs().RemoveEdge(this, m_edge.data());
  // A record filed under two coedges is one object.
  std::vector<CflEdgeGeomData*> distinct;
  for (const auto& [tag, record] : m_records) {
    if (record && std::find(distinct.begin(), distinct.end(), record) == distinct.end()) {
      distinct.push_back(record);
    }
  }
  m_records.clear();
  for (CflEdgeGeomData* record : distinct) delete record;
}

// Creates the record on first request and files it under the coedge and its partner, so that
// either finds the same object. A returned pointer is good until a later call displaces the record
// from its last tag.
CflEdgeGeomData* CflEdgeAttrib::GetGeomData(const MOD_COEDGE& coedge) {
  const int tag = coedge.data();
  for (const auto& [key, record] : m_records) {
    if (key == tag && record) return record;
  }
  auto* record = new CflEdgeGeomData(coedge);
  const int partner = coedge.partner().data();
  // Say R1 is filed under A and B, and then C, whose partner is A, is requested: R2 takes over A
  // while R1 lives on under B. If both tags are the same, the second filing finds the record still
  // filed and does not delete it.
  const auto file = [this, record](int key) {
    for (auto& entry : m_records) {
      if (entry.first != key) continue;
      // A tag filed again (a non-manifold edge) points to the newer record; the older one
      // stays reachable under its other tag, or goes when it has none left.
      CflEdgeGeomData* displaced = entry.second;
      entry.second = record;
      const bool stillFiled =
          std::any_of(m_records.begin(), m_records.end(),
                      [displaced](const auto& other) { return other.second == displaced; });
      if (!stillFiled) delete displaced;
      return;
    }
    m_records.emplace_back(key, record);
  };
  file(tag);
  file(partner);
  return record;
}

// ---- Attribute type and attachment ----

void DefineCflEdgeAttribType(const MOD_ENT& entity) { CflEdgeAttribKind().Define(entity); }

void RemoveCflEdgeAttribType() { CflEdgeAttribKind().Remove(); }

CflEdgeAttrib* QueryCflEdgeAttrib(const MOD_EDGE& edge) {
  if (edge.isNULL()) return nullptr;
  const MOD_ATTRIB_DEF& definition = CflEdgeAttribKind().Require();
  if (CflEdgeAttrib* known = fr::blends::LiveRecognitionAttribs().EdgeAttribOf(edge.data())) {
    return known;
  }
  return dynamic_cast<CflEdgeAttrib*>(MOD_ATTRIB::find_attrib(edge.entity(), definition));
}

// Makes a new attribute without looking for an existing one; GetCflEdgeAttrib looks first.
CflEdgeAttrib* CreateCflEdgeAttrib(const MOD_EDGE& edge) {
  if (edge.isNULL()) return nullptr;
  return new CflEdgeAttrib(edge.entity(), CflEdgeAttribKind().Require(), edge);
}

CflEdgeAttrib* GetCflEdgeAttrib(const MOD_EDGE& edge) {
  CflEdgeAttrib* attrib = QueryCflEdgeAttrib(edge);
  return attrib ? attrib : CreateCflEdgeAttrib(edge);
}

void RemoveCflEdgeAttrib(const MOD_EDGE& edge) {
  // Get rather than Require: without a definition there is nothing to remove. Deleting the
  // attribute frees its records too, so handles and surface points obtained from it must not be
  // used afterwards.
  const MOD_ATTRIB_DEF* definition = CflEdgeAttribKind().Get();
  if (edge.isNULL() || !definition) return;
  CflEdgeAttrib* attrib = QueryCflEdgeAttrib(edge);
  if (!attrib) return;
  (void)MOD_ATTRIB::cleanup_attrib(edge.entity(), *definition);
  delete attrib;
}

void CreateCflEdgeAttribsOnFace(const MOD_FACE& face) {
  MODENT_LIST edges;
  face.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) (void)GetCflEdgeAttrib(MOD_EDGE(edges.get(i)));
}

// An edge has one attribute for the faces on both sides, so neighbouring faces also lose the
// classes, widths and marks on the edges they share with this one.
void RemoveCflEdgeAttribsOnFace(const MOD_FACE& face) {
  MODENT_LIST edges;
  face.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) RemoveCflEdgeAttrib(MOD_EDGE(edges.get(i)));
}

// ---- CflCoedge ----

CflCoedge CflCoedge::FromCoedge(const MOD_COEDGE& coedge) {
  if (coedge.isNULL()) return CflCoedge();
  // Wrapping a coedge attaches an attribute to an edge that has none, so even walking a loop with
  // GetNext or GetPrevious can add attributes.
  return CflCoedge(GetCflEdgeAttrib(coedge.edge()), coedge);
}

// Null for an empty handle, so callers test the result. Otherwise the record is created if need
// be, even when a getter asks.
CflEdgeGeomData* CflCoedge::Data() const {
  return m_attrib && !m_coedge.isNULL() ? m_attrib->GetGeomData(m_coedge) : nullptr;
}

int CflCoedge::IsFirstCoedge() const {
  const CflEdgeGeomData* data = Data();
  return data && data->firstCoedge.data() == m_coedge.data() ? 1 : 0;
}

// The sample is taken at mid edge and kept in the record. Without a partner coedge side 2 stays
// invalid and is tried again on each request; the pointer is returned all the same, so callers
// check IsValid.
CflSurfacePoint* CflCoedge::OwnSide(CflEdgeGeomData& data) const {
  const bool first = data.firstCoedge.data() == m_coedge.data();
  CflSurfacePoint& side = first ? data.side1 : data.side2;
  if (!side.IsValid()) {
    const MOD_COEDGE owner = first ? data.firstCoedge : data.firstCoedge.partner();
    side = CflSurfacePoint::Compute(owner, 0.0, true);
  }
  return &side;
}

const CflSurfacePoint* CflCoedge::GetSurfacePoint() const {
  CflEdgeGeomData* data = Data();
  return data ? OwnSide(*data) : nullptr;
}

CflSurfacePoint CflCoedge::GetSurfacePointAt(double t) const {
  return CflSurfacePoint::Compute(m_coedge, t, false);
}

int CflCoedge::GetType() const {
  const CflEdgeGeomData* data = Data();
  if (!data) return 0;
  return data->firstCoedge.data() == m_coedge.data() ? data->class1 : data->class2;
}

void CflCoedge::SetType(int type) const {
  CflEdgeGeomData* data = Data();
  if (!data) return;
  (data->firstCoedge.data() == m_coedge.data() ? data->class1 : data->class2) = type;
}

int CflCoedge::IsSpringOnEitherSide() const {
  const CflEdgeGeomData* data = Data();
  return data && (data->class1 == 1 || data->class2 == 1) ? 1 : 0;
}

void CflCoedge::SetCross() const {
  if (CflEdgeGeomData* data = Data()) data->class1 = data->class2 = 6;
}

void CflCoedge::SetMitre() const {
  if (CflEdgeGeomData* data = Data()) data->class1 = data->class2 = 7;
}

void CflCoedge::SetMark(int mark) const {
  if (CflEdgeGeomData* data = Data()) data->mark = mark;
}

int CflCoedge::IsMarked() const {
  const CflEdgeGeomData* data = Data();
  return data && data->mark > 0 ? 1 : 0;
}

void CflCoedge::SetSpringSide(int side) const {
  if (CflEdgeGeomData* data = Data()) data->springSide = side;
}

// Reads 0 only where the record holds 0; an empty handle gives 1, unlike GetType and GetWidth,
// which give 0.
int CflCoedge::GetSpringSide() const {
  const CflEdgeGeomData* data = Data();
  return !data || data->springSide != 0 ? 1 : 0;
}

double CflCoedge::GetWidth() const {
  const CflEdgeGeomData* data = Data();
  if (!data) return 0.0;
  return data->firstCoedge.data() == m_coedge.data() ? data->width1 : data->width2;
}

void CflCoedge::SetWidth(double width) const {
  CflEdgeGeomData* data = Data();
  if (!data) return;
  (data->firstCoedge.data() == m_coedge.data() ? data->width1 : data->width2) = width;
}

namespace {

// Both sides of the record, computed when needed.
void BothSides(CflEdgeGeomData& data, const CflSurfacePoint*& side1,
               const CflSurfacePoint*& side2) {
  if (!data.side1.IsValid()) data.side1 = CflSurfacePoint::Compute(data.firstCoedge, 0.0, true);
  if (!data.side2.IsValid()) {
    data.side2 = CflSurfacePoint::Compute(data.firstCoedge.partner(), 0.0, true);
  }
  side1 = &data.side1;
  side2 = &data.side2;
}

}  // namespace

int CflCoedge::IsTangent() const {
  CflEdgeGeomData* data = Data();
  if (!data) return 0;
  if (data->tangency < 0) {
    const CflSurfacePoint* side1 = nullptr;
    const CflSurfacePoint* side2 = nullptr;
    BothSides(*data, side1, side2);
    const FRVector& nA = side1->GetNormal();
    const FRVector& nB = side2->GetNormal();
    // The sine must be below the tolerance and the normals must point the same way. At 0.1,
    // normals 5 degrees apart (0.087) are tangent, 6 degrees (0.105) are not, and 175 degrees
    // fails on the negative dot product. The answer is stored, so changing the tolerance later
    // does not alter it.
    data->tangency = (nA * nB).len() < CflGlobals::GetTangentTol() && nA % nB > 0.0 ? 1 : 0;
  }
  return data->tangency;
}

double CflCoedge::GetMidAngle() const {
  CflEdgeGeomData* data = Data();
  if (!data) return 0.0;
  if (!data->midAngleComputed) {
    const CflSurfacePoint* side1 = nullptr;
    const CflSurfacePoint* side2 = nullptr;
    BothSides(*data, side1, side2);
    // Measured from the first coedge whichever one asks. The sign does not depend on that choice,
    // since swapping the sides reverses both the cross product and the tangent.
    data->midAngle = SignedAngle(side1->GetNormal(), side2->GetNormal(), side1->GetTangent());
    data->midAngleComputed = 1;
  }
  return data->midAngle;
}

double CflCoedge::GetStartAngle() const {
  if (!m_attrib || m_coedge.isNULL()) return 0.0;
  const MOD_COEDGE partner = m_coedge.partner();
  if (partner.isNULL()) return 0.0;
  // The partner runs the other way along the edge, so its end normal belongs to this coedge's
  // start. The tangent at mid edge decides the sign here as well, and nothing is stored in the
  // record.
  return SignedAngle(m_coedge.start_norm(), partner.end_norm(), m_coedge.mid_tangent());
}

double CflCoedge::GetEndAngle() const {
  if (!m_attrib || m_coedge.isNULL()) return 0.0;
  const MOD_COEDGE partner = m_coedge.partner();
  if (partner.isNULL()) return 0.0;
  return SignedAngle(m_coedge.end_norm(), partner.start_norm(), m_coedge.mid_tangent());
}

CflCoedge CflCoedge::GetPartner() const {
  if (m_coedge.isNULL()) return CflCoedge();
  const MOD_COEDGE partner = m_coedge.partner();
  return partner.isNULL() ? CflCoedge() : CflCoedge(m_attrib, partner);
}

CflCoedge CflCoedge::GetNext() const {
  return m_coedge.isNULL() ? CflCoedge() : FromCoedge(m_coedge.next());
}

CflCoedge CflCoedge::GetPrevious() const {
  return m_coedge.isNULL() ? CflCoedge() : FromCoedge(m_coedge.previous());
}

CflCoedge CflCoedge::GetAdjacent(int direction) const {
  // Any direction other than 1 means previous, so 0 and -1 act alike.
  return direction == 1 ? GetNext() : GetPrevious();
}

CflFace CflCoedge::GetFace() const {
  return m_coedge.isNULL() ? CflFace() : CflFace::FromFace(m_coedge.owner_face());
}

int CflCoedge::GetClosestPoint(const FRPosition& point, FRPosition& closest) const {
  if (m_coedge.isNULL()) return 0;
  double t = 0.0;
  return m_coedge.edge().getClosestPointOn(point, closest, t) ? 1 : 0;
}

int CflCoedge::IsIn(const CflCoedgeList& list) const {
  for (const CflCoedge& member : list) {
    if (member == *this) return 1;
  }
  return 0;
}

// Removes every equal entry and keeps the order of the rest. Pass a copy, not a reference to an
// element of this list: remove shifts entries over that element while still comparing against it.
void CflRemoveFromList(CflCoedgeList& list, const CflCoedge& coedge) {
  list.erase(std::remove(list.begin(), list.end(), coedge), list.end());
}
