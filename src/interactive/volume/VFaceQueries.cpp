/*
 * Answers questions about faces, loops and coedges for the feature builders. MidConvexity classes
 * an edge, SideOfClass turns the class into a side, and the face-collecting functions append a new
 * record for each edge that fits. MeasureSideFaceOffset and RightAngleSideCoedges start from the
 * edge two faces share, check its class and angle, and then look at other edges of the side face
 * relative to the profile normal. The one state kept between calls is the check service pointer.
 */
#include "interactive/volume/VFaceQueries.h"

#include "base/geometry/FRConstants.h"
#include "interactive/detail/IfrTopology.h"
#include "modeler/topology/MDLSurface.h"

#include <cmath>

using namespace fr::interactive;

namespace {

// Holds the host's pointer without owning it; null until SetCheckService stores one.
VCheckService*& Service() {
  static VCheckService* service = nullptr;
  return service;
}

// An edge that is neither convex nor concave fits every cls: convexity class 5 passes for 0, 1 and
// 2, while class 2 passes only for 1.
bool SideOfClass(int convexity, int cls) {
  const bool convex = IsConvexLike(convexity);
  const bool concave = IsConcaveLike(convexity);
  const bool other = !convex && !concave;
  if (cls == 0) return concave || other;
  if (cls == 1) return convex || other;
  return other;
}

}  // namespace

// A null face gives kind 2 and 0 coedges. Kind and count are read once here, so a record kept
// while its face changes needs Set again.
void VFaceRecord::Set(const MOD_FACE& face) {
  m_face = face;
  const mil_surf_type type = face.isNULL() ? mil_surf_unknown : face.analytic_type();
  m_kind = type == mil_surf_plane ? 0 : type == mil_surf_cone ? 1 : 2;
  m_coedges = CountFaceCoedges(face);
}

// The coedge count takes no part in the comparison.
int VFaceRecord::IsSame(const VFaceRecord& other) const {
  return m_face.data() == other.m_face.data() && m_kind == other.m_kind ? 1 : 0;
}

// The list does not know its element type, so each clear function must be used only on lists of
// the type its cast names.
void ClearFaceRecordList(AFR_Lin_List& records) {
  for (int i = 0; i < records.num_entry(); ++i) delete static_cast<VFaceRecord*>(records[i]);
  records.clear();
}

void ClearLoopList(AFR_Lin_List& loops) {
  for (int i = 0; i < loops.num_entry(); ++i) delete static_cast<MOD_LOOP*>(loops[i]);
  loops.clear();
}

void ClearCoedgeList(AFR_Lin_List& coedges) {
  for (int i = 0; i < coedges.num_entry(); ++i) delete static_cast<MOD_COEDGE*>(coedges[i]);
  coedges.clear();
}

void CollectFaceTags(MODENT_LIST& tags, const AFR_Lin_List& records) {
  for (int i = 0; i < records.num_entry(); ++i) tags.push(RecordAt(records, i)->GetTag());
}

int CountFaceCoedges(const MOD_FACE& face) {
  int count = 0;
  MOD_LOOP loop = face.isNULL() ? MOD_LOOP() : face.loop();
  const int loops = face.isNULL() ? 0 : face.num_loops();
  // Bounded by the loop count as well as by a null handle, so the walk ends whether or not the
  // chain of loops closes on itself. Loops of 4 and 1 coedges give 5.
  for (int i = 0; i < loops && !loop.isNULL(); ++i) {
    count += loop.num_coedges();
    loop = loop.next();
  }
  return count;
}

MOD_LOOP FirstLoop(const MOD_FACE& face) { return face.isNULL() ? MOD_LOOP() : face.loop(); }

// When no loop is external, the result is one of the face's other loops rather than a null handle,
// so a caller that needs an external loop has to test for it.
MOD_LOOP FirstExternalLoop(const MOD_FACE& face) {
  MOD_LOOP loop = FirstLoop(face);
  const int loops = face.isNULL() ? 0 : face.num_loops();
  for (int i = 0; i < loops && !loop.isNULL(); ++i) {
    if (loop.external()) return loop;
    const MOD_LOOP next = loop.next();
    if (next.isNULL()) break;
    loop = next;
  }
  return loop;
}

// Returns only the number appended now, whereas CollectFacesAcrossLoop returns the whole size of
// the list, earlier entries included.
int CollectInnerLoops(const MOD_FACE& face, AFR_Lin_List& loops) {
  MODENT_LIST outer, inner;
  FaceLoops(face, outer, inner);
  for (int i = 0; i < inner.num_ents(); ++i) loops.push(new MOD_LOOP(inner.get(i)));
  return inner.num_ents();
}

int CollectOuterLoops(const MOD_FACE& face, AFR_Lin_List& loops) {
  MODENT_LIST outer, inner;
  FaceLoops(face, outer, inner);
  for (int i = 0; i < outer.num_ents(); ++i) loops.push(new MOD_LOOP(outer.get(i)));
  return outer.num_ents();
}

int CollectFacesAcrossLoops(const MOD_FACE& face, AFR_Lin_List& records, int cls) {
  MODENT_LIST outer, inner;
  FaceLoops(face, outer, inner);
  for (int i = 0; i < outer.num_ents(); ++i) {
    (void)CollectFacesAcrossLoop(MOD_LOOP(outer.get(i)), records, cls);
  }
  for (int i = 0; i < inner.num_ents(); ++i) {
    (void)CollectFacesAcrossLoop(MOD_LOOP(inner.get(i)), records, cls);
  }
  return records.num_entry();
}

int CollectFacesAcrossLoop(const MOD_LOOP& loop, AFR_Lin_List& records, int cls) {
  for (const MOD_COEDGE& coedge : LoopCoedgeArray(loop)) {
    if (!SideOfClass(MidConvexity(coedge), cls)) continue;
    // An edge with no face on its other side gives no record, so the number of records can fall
    // short of the number of coedges.
    if (coedge.owner_face_partner().isNULL()) continue;
    records.push(PartnerFaceRecord(coedge));
  }
  return records.num_entry();
}

// Since flag is left alone for some edges, callers set it first to a value they can interpret,
// such as -1 for undecided.
int FacesShareEdge(const MOD_FACE& face, const MOD_FACE& other, int& flag) {
  if (face.isNULL() || other.isNULL()) return 0;
  const MOD_COEDGE coedge = face.find_common_coedge(other);
  if (coedge.isNULL()) return 0;
  if (coedge.owner_face_partner().data() == other.data()) {
    const int cls = MidConvexity(coedge);
    if (IsConvexLike(cls)) flag = 1;
    if (IsConcaveLike(cls)) flag = 0;
  }
  return 1;
}

// Either end may be the closed one: two external loops of 1 and 4 coedges qualify in both orders.
// The surface type is not tested here; SweepOfClosedSideFace finds it out when it asks for the
// cylinder parameters.
int IsClosedSideFace(const MOD_FACE& face) {
  if (face.isNULL() || face.num_external_loops() != 2) return 0;
  const MOD_LOOP first = face.loop();
  if (!first.isNULL() && first.num_coedges() == 1) return 1;
  const MOD_LOOP second = first.isNULL() ? MOD_LOOP() : first.next();
  return !second.isNULL() && second.num_coedges() == 1 ? 1 : 0;
}

// All three outputs are written after the last failing return, so a result of 0 leaves them as
// they were.
int SweepOfClosedSideFace(const MOD_FACE& face, FRVector& vector, MOD_LOOP& loop, double& angle) {
  if (!IsClosedSideFace(face)) return 0;
  MODENT_LIST outer, inner;
  FaceLoops(face, outer, inner);
  if (outer.num_ents() < 2) return 0;
  MOD_LOOP end(outer.get(0)), far(outer.get(1));
  // Puts the single-edge loop in end, since the offset is measured from there.
  if (end.num_coedges() != 1 && far.num_coedges() == 1) std::swap(end, far);
  if (end.num_coedges() != 1) return 0;
  FRPosition point;
  double radius = 0.0, halfAngle = 0.0;
  FRUnitVector axis;
  if (!end.face().get_analytic_cyl_params(point, radius, halfAngle, axis)) return 0;
  angle = halfAngle;
  const FRPosition start = end.start().start_pos();
  const FRVector base = (start % axis) * FRVector(axis);
  bool found = false;
  for (const MOD_COEDGE& coedge : LoopCoedgeArray(far)) {
    const FRVector offset = (coedge.start_pos() % axis) * FRVector(axis) - base;
    // Keeps the shortest axial offset. With the closed end at 0.01 along the axis and far points
    // at 0.05 and 0.04, the offsets are 0.04 and 0.03, and 0.03 stays. The found test keeps the
    // caller's incoming vector out of the comparison.
    if (!found || offset.len() < vector.len()) vector = offset;
    found = true;
  }
  loop = end;
  return 1;
}

FRVector* MeasureSideFaceOffset(const MOD_FACE& base, const MOD_FACE& side, double& angle,
                                int& flag, int type) {
  const MOD_COEDGE common = base.find_common_coedge(side);
  if (common.isNULL()) return nullptr;
  double a = 0.0;
  const int cls = MidConvexity(common, &a);
  // Shifting by a whole pi changes angle but not fraction. For class 1 and a of 3pi/2, a becomes
  // pi/2, so fraction is 0.5 and angle 0.
  if (cls == 1) a -= FR_PI;
  if (cls == 0) a += FR_PI;
  const double fraction = a / FR_PI - std::floor(a / FR_PI);
  angle = a - FR_PI / 2.0;
  int s = -1;  // unset: the shared edge is on neither side
  const int adjacent = FacesShareEdge(base, side, s);
  // angle has been written by now, so it changes even when an edge of the wrong class makes the
  // result null.
  if (!(adjacent && ((type == 0 && cls == 1) || (type == 1 && cls == 0) || type == 2))) {
    return nullptr;
  }
  // A planar side with at most two coedges, such as a line and an arc, is not measured.
  if (IsPlanarFace(side) && CountFaceCoedges(side) <= 2) {
    flag = 0;
    return new FRVector();
  }
  const FRUnitVector n = base.planar_normal();
  const MOD_COEDGE partner = common.partner();
  const FRPosition p0 = partner.start_pos();
  const bool rightAngle = std::fabs(fraction - 0.5) < FR_RESABS && side.num_external_loops() == 1;
  FRPosition root;
  FRUnitVector planeNormal;
  const bool basePlane = base.geometry().get_plane_params(root, planeNormal) ||
                         base.get_analytic_plane_params(root, planeNormal);

  FRVector lineDepth, curveDepth;
  bool haveLine = false, haveCurve = false;
  enum { kNone, kOuter, kInner } last = kNone;
  MODENT_LIST coedges;
  (void)side.GetAllCoedges(&coedges);
  // An offset counts only if it runs against the normal for a convex edge or along it for a
  // concave one. With s still -1 nothing qualifies, and the result is null even for type 2.
  const auto along = [&](const FRVector& u) {
    const FRVector dir = normalise(u);
    if (s == 1) return (dir + n).len() <= FR_RESABS;
    if (s == 0) return (dir - n).len() <= FR_RESABS;
    return false;
  };
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    if (coedge.data() == partner.data()) continue;
    FRPosition point = coedge.start_pos();
    FRPosition foot = point.project(p0, n);
    // A start point level with the shared edge has no height to offer, so the end point is tried;
    // if that is level too, the coedge is skipped.
    if (point == p0 || foot == p0) {
      point = coedge.end_pos();
      foot = point.project(p0, n);
      if (point == p0 || foot == p0) continue;
    }
    // At a right angle, a point counts only if it lands on the base face when projected onto its
    // plane, which leaves out parts of the side face beyond the profile.
    if (rightAngle) {
      if (!basePlane) continue;
      if (!base.isOnFace(point.project_on_plane(root, planeNormal), 0)) continue;
    }
    if (CoedgeKind(coedge) == 0) {
      const FRVector u = foot - p0;
      // The shortest qualifying line wins: offsets of 0.05 and 0.02 leave 0.02.
      if ((!haveLine || u.len() < lineDepth.len()) && along(u)) {
        lineDepth = u;
        haveLine = true;
      }
      continue;
    }
    // The direction points to the side being measured, so second, the least far point along it, is
    // where the curve comes nearest to the base.
    const FRUnitVector d = s == 1 ? -n : n;
    FRPosition first, second;
    CoedgeExtremes(coedge, d, first, second);
    const FRVector u = second.project(p0, n) - p0;
    if (u.len() <= FR_RESABS) continue;
    if (haveCurve && !(u.len() < curveDepth.len())) continue;
    if (!along(u)) continue;
    curveDepth = u;
    haveCurve = true;
    // Records the loop of the shortest curve so far, because a curve on an inner loop is handled
    // apart from one on the outline below.
    last = coedge.loop().external() ? kOuter : kInner;
  }
  if (haveLine || last == kOuter) {
    FRVector result = lineDepth;
    // The shorter of line and curve is returned: a line at 0.05 and a curve at 0.03 give the curve
    // and flag 0, while a line at 0.02 is kept.
    if (haveCurve && (!haveLine || curveDepth.len() < lineDepth.len())) {
      result = curveDepth;
      if (last == kInner || haveLine) flag = 0;
    }
    return new FRVector(result);
  }
  if (last == kInner) {
    flag = 0;
    return new FRVector(curveDepth);
  }
  return nullptr;
}

int RightAngleSideCoedges(const MOD_FACE& face, AFR_Lin_List& coedges, const MOD_FACE& other,
                          int type) {
  const MOD_COEDGE common = face.find_common_coedge(other);
  if (common.isNULL()) return 0;
  double a = 0.0;
  const int cls = MidConvexity(common, &a);
  // Taking the angle modulo pi lets both pi/2 and 3pi/2 pass as right angles, since each leaves
  // 0.5.
  const double fraction = a / FR_PI - std::floor(a / FR_PI);
  if (common.owner_face_partner().data() != other.data() ||
      std::fabs(fraction - 0.5) >= FR_RESABS ||
      !((type == 1 && cls == 0) || (type == 0 && cls == 1))) {
    return 0;
  }
  const MOD_COEDGE partner = common.partner();
  const FRUnitVector normal = face.planar_normal();
  // These are the side face's coedges at the two ends of the shared edge.
  const MOD_COEDGE candidates[2] = {PreviousCoedge(partner), NextCoedge(partner)};
  for (int i = 0; i < 2; ++i) {
    int sense = 0;
    if (!CoedgeDirectionSense(candidates[i], normal, sense)) continue;
    // Type 1 keeps the next coedge running against the normal and the previous one along it.
    const bool next = i == 1;
    const bool keep =
        type == 1 ? (next ? sense == -1 : sense == 1) : (next ? sense == 1 : sense == -1);
    if (keep) coedges.push(new MOD_COEDGE(candidates[i]));
  }
  // Reports that the edge qualified, even when neither candidate ran the right way and nothing was
  // appended.
  return 1;
}

int CoedgeKind(const MOD_COEDGE& coedge, FRPosition* centre, FRVector* axis) {
  const mil_curve_type type = coedge.analytic_curve_type(centre, axis);
  if (type == mil_curve_line) return 0;
  if (type == mil_curve_circle) return 1;
  return 2;
}

void CoedgeExtremes(const MOD_COEDGE& coedge, const FRUnitVector& direction, FRPosition& first,
                    FRPosition& second) {
  coedge.get_maxmin_points(direction, first, second);
}

MOD_COEDGE NextCoedge(const MOD_COEDGE& coedge) { return coedge.next(); }
MOD_COEDGE PreviousCoedge(const MOD_COEDGE& coedge) { return coedge.previous(); }
MOD_COEDGE PartnerCoedge(const MOD_COEDGE& coedge) { return coedge.partner(); }
MOD_LOOP CoedgeLoop(const MOD_COEDGE& coedge) { return coedge.loop(); }

VFaceRecord* OwnerFaceRecord(const MOD_COEDGE& coedge) {
  return new VFaceRecord(coedge.owner_face());
}

// A null partner face still gives a record, of kind 2 with 0 coedges, which is why
// CollectFacesAcrossLoop tests for it first.
VFaceRecord* PartnerFaceRecord(const MOD_COEDGE& coedge) {
  return new VFaceRecord(coedge.owner_face_partner());
}

// sense is written only on a match and also decides the result, so it must be 0 on entry. Only the
// end points count: an arc is judged by its chord.
int CoedgeDirectionSense(const MOD_COEDGE& coedge, const FRUnitVector& direction, int& sense) {
  const FRUnitVector chord = normalise(coedge.end_pos() - coedge.start_pos());
  if (chord == direction) sense = 1;
  if (chord == FRVector(-direction)) sense = -1;
  return sense != 0 ? 1 : 0;
}

// Compares three edges at the corner: the coedge's (c1), its neighbour's (c2) and the one between
// the two faces across them (c3). Where those faces share no edge, the convexity of the vertex
// stands in for c3, and any class but 0 to 3 fails the test.
int CoedgeCornerTest(const MOD_COEDGE& coedge, int atNext) {
  const MOD_COEDGE neighbour = atNext ? coedge.next() : coedge.previous();
  if (neighbour.isNULL()) return 0;
  const MOD_FACE a = coedge.owner_face_partner();
  const MOD_FACE b = neighbour.owner_face_partner();
  const int c1 = MidConvexity(coedge);
  const int c2 = MidConvexity(neighbour);
  int c3 = -1;
  const MOD_COEDGE shared = a.isNULL() || b.isNULL() ? MOD_COEDGE() : a.find_common_coedge(b);
  if (!shared.isNULL()) {
    c3 = MidConvexity(shared);
  } else {
    const int v = coedge.vertex_convexity(atNext ? 1 : 0);
    if (v == 0 || v == 2) {
      c3 = 0;
    } else if (v == 1 || v == 3) {
      c3 = 1;
    } else {
      return 0;
    }
  }
  // The corner passes when c3 is convex and neither c1 nor c2 is, or when c3 is concave and both
  // are convex. Classes 1, 1, 0 count one convex edge and give 1; classes 0, 0, 0 count three and
  // give 0.
  const int convex =
      (IsConvexLike(c1) ? 1 : 0) + (IsConvexLike(c2) ? 1 : 0) + (IsConvexLike(c3) ? 1 : 0);
  if (convex < 2) return IsConvexLike(c3) ? 1 : 0;
  return IsConcaveLike(c3) ? 1 : 0;
}

void fr::interactive::SetCheckService(VCheckService* service) { Service() = service; }

// 0 covers no service, a refused session and any evaluation other than 1, so it does not by itself
// mean that the faces failed.
int CheckFacesWithService(const MODENT_LIST& faces) {
  VCheckService* service = Service();
  if (!service || !service->OpenSession(3)) return 0;
  for (int i = 0; i < faces.num_ents(); ++i) service->AddFace(faces.get(i), 1);
  return service->Evaluate() == 1 ? 1 : 0;
}

// Only forgets the pointer; deleting the service is left to the host.
void ReleaseCheckService() { Service() = nullptr; }
