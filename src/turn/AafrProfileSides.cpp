// The sides of the turned part on what is left of the profile after the grooves: the right
// end face, the outer diameter, the left end face and the inner diameter (split in two where
// the profile runs along the axis). A curved end that bulges past its end vertex is first
// split at its axial extreme.

#include "turn/AafrGrooveRecogniser.h"

#include "base/geometry/FRConstants.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrFeature.h"
#include "turn/AafrProfile.h"
#include "turn/TfrCallBack.h"

#include <cmath>

using fr::turn::EdgeOf;
using fr::turn::VertexOf;

namespace {

// The angle 1.570796326794895 the end-face rule compares with.
constexpr double kRightAngle = 1.570796326794895;

// A null entity or an edge gives a default-constructed position instead of failing, so callers
// test for null wherever that would mislead them.
FRPosition At(const AafrEntity* e) {
  const AafrVertex* v = VertexOf(e);
  return v ? v->GetPosition() : FRPosition();
}

// The vertex furthest along +X (right) or -X (left); among those level within k, the one
// nearest the axis; the first of equals stays.
AafrVertex* ExtremeVertex(const AafrProfile& profile, bool right, double k) {
  // The ring alternates, with vertices at the even indices, so stepping by 2 from entity 0 visits
  // vertices alone. An empty ring gives null.
  AafrVertex* best = VertexOf(profile.GetEntity(0));
  if (!best) return nullptr;
  for (int i = 2; i < profile.GetNumEntities(); i += 2) {
    AafrVertex* p = VertexOf(profile.GetEntity(i));
    if (!p) continue;
    const FRPosition pp = p->GetPosition(), bp = best->GetPosition();
    const bool further = right ? pp.x() > bp.x() + k : pp.x() < bp.x() - k;
    // With candidates at (0.050, 0.020) and (0.050, 0.010) the second wins at either end. The
    // margin k keeps rounding noise from replacing an earlier vertex.
    if (further || (std::fabs(pp.x() - bp.x()) < k && pp.y() < bp.y() - k)) best = p;
  }
  return best;
}

// A face's extreme point along dir (ties along +-Y, then +-Z), turned into the profile plane:
// its foot on the axis plus its distance from the axis along +Y.
bool ExtremeInPlane(const MOD_FACE& face, double sign, FRPosition& out) {
  // The sign flips all three directions, so +1 asks for the right extreme and -1 for the left. The
  // extreme may lie anywhere round the axis: (0.05, 0.003, 0.004) becomes (0.05, 0.005, 0).
  FRPosition x;
  if (!face.get_extreme_pos(FRVector(sign, 0, 0), FRVector(0, sign, 0), FRVector(0, 0, sign), x)) {
    return false;
  }
  out = FRPosition(x.x(), std::hypot(x.y(), x.z()), 0.0);
  return true;
}

}  // namespace

// The order matters: splitting changes the ring, and FindEndFaces then sets the four end vertices
// that both diameter steps start from. A callback answering 0 ends the run with 0, leaving the
// features found so far in the list.
int AafrGrooveRecogniser::FindProfileSides(AFR_Lin_List& features) {
  if (!profile) return 0;
  SplitCurvedEnds();
  (void)FindEndFaces(features);
  if (!TfrNotifyCallBack(13, nullptr)) return 0;
  (void)MakeOuterDiameterFeature(features);
  void* last = features.num_entry() > 0 ? features[features.num_entry() - 1] : nullptr;
  if (!TfrNotifyCallBack(14, last)) return 0;
  (void)MakeInnerDiameterFeatures(features);
  if (!TfrNotifyCallBack(15, nullptr)) return 0;
  for (int i = features.num_entry() - 1; i >= 0; --i) {
    auto* f = static_cast<AafrFeature*>(features[i]);
    // The sides added above have category 1 and already carry their type number, so they are
    // passed over here.
    if (f && f->GetCategory() == 0) (void)SetGrooveTypeFromName(f);
  }
  return 1;
}

// SplitRightEnd works on the outgoing edge of the vertex it is given and SplitLeftEnd on the
// incoming one. To split the other edge, the neighbouring vertex is handed over: if the right
// end's incoming edge bulges and starts at y 0.010, below the end vertex at 0.020, its start
// vertex is returned and that edge becomes the outgoing one.
void AafrGrooveRecogniser::SplitCurvedEnds() {
  if (!profile || !profile->GetEntity(0)) return;
  const double k = FR_KERN_RESABS;
  // Which of the two curved edges at an end vertex reaches further: the split follows it.
  auto choose = [k](AafrVertex* v, double sign) -> AafrVertex* {
    AafrVertex* nv = VertexOf(v->NextNext());
    AafrVertex* pv = VertexOf(v->PrevPrev());
    AafrEdge* en = v->OutEdge();
    AafrEdge* ep = v->InEdge();
    if (!nv || !pv || !en || !ep) return v;
    bool a = en->GetCurveType() != 0;
    bool b = ep->GetCurveType() != 0;
    const MOD_FACE nf = en->GetCoedge().owner_face_partner();
    const MOD_FACE pf = ep->GetCoedge().owner_face_partner();
    // An edge without a face across it has nothing to imprint on, so it drops out of the choice.
    if (nf.data() == 0) a = false;
    if (pf.data() == 0) b = false;
    if (a && b) {
      FRPosition n, p;
      if (ExtremeInPlane(nf, sign, n) && ExtremeInPlane(pf, sign, p)) {
        // Multiplying by sign makes the larger value the further one at both ends: on the left, x
        // -0.12 becomes 0.12 and beats 0.10. Within k of each other, the outgoing edge wins only
        // if its extreme is nearer the axis. If either extreme cannot be found, both flags stay
        // set and the outgoing edge is tried first.
        const double nx = sign * n.x(), px = sign * p.x();
        if (nx > px + k) {
          a = true;
          b = false;
        } else if (px > nx + k) {
          a = false;
          b = true;
        } else {
          a = p.y() > n.y() + k;
          b = !a;
        }
      }
    }
    const double y = v->GetPosition().y();
    if (a) {
      if (nv->GetPosition().y() < y - k) return nv;
    } else if (b) {
      if (pv->GetPosition().y() < y - k) return pv;
    }
    return v;
  };
  // Both end vertices are chosen on the unsplit ring, before either split replaces an edge.
  AafrVertex* right = ExtremeVertex(*profile, true, k);
  if (right) right = choose(right, 1.0);
  AafrVertex* left = ExtremeVertex(*profile, false, k);
  if (left) left = choose(left, -1.0);
  if (right) SplitRightEnd(right);
  if (left) SplitLeftEnd(left);
}

namespace {

// Imprints the circle about the axis at the face's extreme point on the face: 1 when the
// kernel split it.
int ImprintExtremeCircle(const MOD_FACE& face, const FRPosition& centre, double r,
                         const FRUnitVector& axis, const FRPosition& through) {
  // The circle is a temporary curve, deleted below whether or not the imprint succeeds. If it
  // cannot be created, the face is left untouched.
  MOD_CURVE circle = MIL_MODELER::mil_modeler.CreateCircle(centre, axis, r, through);
  if (circle.data() == 0) return 0;
  PK_INTERVAL_t interval{};
  int done = 0;
  if (PK_CURVE_ask_interval(circle.data(), &interval) == PK_ERROR_no_errors) {
    int nEdges = 0, nVertices = 0;
    done = PK_FACE_imprint_curve(face.data(), circle.data(), interval, &nEdges, nullptr,
                                 &nVertices, nullptr) == PK_ERROR_no_errors
               ? 1
               : 0;
  }
  (void)circle.delete_curve();
  return done;
}

}  // namespace

// Does nothing unless the outgoing edge is curved and its face reaches beyond v by more than k.
// With v at x 0.100 and the extreme at x 0.102, radius 0.015, the circle passes through (0.102,
// 0.015, 0) and the edge is divided there.
void AafrGrooveRecogniser::SplitRightEnd(AafrVertex* v) {
  if (!v || !profile) return;
  const double k = FR_KERN_RESABS;
  AafrEdge* e = v->OutEdge();
  if (!e || e->GetCurveType() == 0) return;
  const MOD_FACE f = e->GetCoedge().owner_face_partner();
  FRPosition x;
  if (f.data() == 0 || !f.get_extreme_pos(FRXAxis, FRYAxis, FRZAxis, x)) return;
  const FRPosition c(x.x(), 0.0, 0.0);
  const double r = x.distance(c);
  const FRPosition xp(c.x(), r, 0.0);
  if (!(xp.x() > v->GetPosition().x() + k)) return;
  auto* nn = VertexOf(v->NextNext());
  const AafrEdge* in = v->InEdge();
  const AafrEdge* after = nn ? nn->OutEdge() : nullptr;
  if (!nn || !in || !after) return;
  // The coedges on either side of e bracket the stretch to rebuild, so they are copied before the
  // imprint alters the face and e is discarded.
  const MOD_COEDGE cs = in->GetCoedge();
  const MOD_COEDGE ce = after->GetCoedge();
  if (!ImprintExtremeCircle(f, c, r, FRXAxis, xp)) return;
  Discard(e);
  // This comes before the splice because a new edge reads its part face as soon as it is
  // constructed.
  ResetFaceLinks(workBody);
  // The loop from after cs up to ce: the pieces of the split edge between v and nn.
  AFR_Lin_List made;
  BuildSpliceEntities(cs, ce, profile->GetNumEntities() + 1, v, nn, made);
  if (made.num_entry() == 0) {
    // Joining the two vertices directly keeps the ring closed and leaves neither pointing at the
    // discarded edge.
    v->Next() = nn;
    nn->Prev() = v;
    return;
  }
  // Their edge elements are the splice's own; none are copied from the old edge.
  for (int i = 0; i + 1 < made.num_entry(); ++i) {
    (void)profile->InsertBefore(static_cast<AafrEntity*>(made[i]), nn);
  }
  // Edges sit at the even places of made and are classified before the vertices, as in
  // ClassifyAll. With four entries, 0 and 2 go first, then 1 and 3; entry 3, which the insertion
  // left out, is thus classified too.
  for (int i = 0; i < made.num_entry(); i += 2) static_cast<AafrEntity*>(made[i])->Classify();
  for (int i = 1; i < made.num_entry(); i += 2) static_cast<AafrEntity*>(made[i])->Classify();
}

// Mirror of SplitRightEnd: it looks for the smallest x and replaces the incoming edge, so the
// splice still runs in ring order, from pp to v.
void AafrGrooveRecogniser::SplitLeftEnd(AafrVertex* v) {
  if (!v || !profile) return;
  const double k = FR_KERN_RESABS;
  AafrEdge* e = v->InEdge();
  if (!e || e->GetCurveType() == 0) return;
  const MOD_FACE f = e->GetCoedge().owner_face_partner();
  FRPosition x;
  if (f.data() == 0 || !f.get_extreme_pos(-FRXAxis, -FRYAxis, -FRZAxis, x)) return;
  const FRPosition c(x.x(), 0.0, 0.0);
  const double r = x.distance(c);
  const FRPosition xp(c.x(), r, 0.0);
  if (!(xp.x() < v->GetPosition().x() - k)) return;
  auto* pp = VertexOf(v->PrevPrev());
  const AafrEdge* before = pp ? pp->InEdge() : nullptr;
  const AafrEdge* out = v->OutEdge();
  if (!pp || !before || !out) return;
  const MOD_COEDGE cs = before->GetCoedge();
  const MOD_COEDGE ce = out->GetCoedge();
  if (!ImprintExtremeCircle(f, c, r, -FRXAxis, xp)) return;
  Discard(e);
  ResetFaceLinks(workBody);
  AFR_Lin_List made;
  BuildSpliceEntities(cs, ce, profile->GetNumEntities() + 1, pp, v, made);
  if (made.num_entry() == 0) {
    pp->Next() = v;
    v->Prev() = pp;
    return;
  }
  // Inserting each piece just before v keeps their order. When v is entity 0 they go to the end of
  // the list, which is the same place in a closed ring.
  for (int i = 0; i + 1 < made.num_entry(); ++i) {
    (void)profile->InsertBefore(static_cast<AafrEntity*>(made[i]), v);
  }
  for (int i = 0; i < made.num_entry(); i += 2) static_cast<AafrEntity*>(made[i])->Classify();
  for (int i = 1; i < made.num_entry(); i += 2) static_cast<AafrEntity*>(made[i])->Classify();
}

// Starts from the extreme vertices nearest the axis and follows the right face forward and the
// left face backward, both towards the outer diameter. Besides the two features it stores each
// face's inner and outer corner for the diameter steps.
int AafrGrooveRecogniser::FindEndFaces(AFR_Lin_List& features) {
  if (!profile) return 0;
  const double t = FR_RESABS;
  const int limit = profile->GetNumEntities();
  AafrVertex* r = ExtremeVertex(*profile, true, t);
  AafrVertex* l = ExtremeVertex(*profile, false, t);
  if (!r || !l) return 0;
  rightEndVertex = r;
  leftEndVertex = l;
  auto* f1 = new AafrFeature();
  f1->SetCategory(1);
  f1->SetGrooveType(2);
  f1->AddEntity(r);
  AafrEntity* n = r->NextNext();
  // A next vertex at the same x means the edge between is radial. Without such an edge the end
  // face shrinks to its single end vertex.
  const bool radialRight = n && std::fabs(At(n).x() - r->GetPosition().x()) < t;
  if (radialRight) {
    f1->AddEntity(r->Next());
    f1->AddEntity(n);
  }
  auto* f2 = new AafrFeature();
  f2->SetCategory(1);
  f2->SetGrooveType(1);
  AafrEntity* p = l->PrevPrev();
  const bool radialLeft = p && std::fabs(At(p).x() - l->GetPosition().x()) < t;
  if (radialLeft) {
    f2->AddEntity(p);
    f2->AddEntity(l->Prev());
  }
  f2->AddEntity(l);
  // A vertex level with the end vertex across the axis (within FR_RESABS of a right angle)
  // is still on the end face; the last such vertex ends it.
  auto upright = [t](const FRPosition& q, const FRPosition& end) {
    const double dx = q.x() - end.x(), dy = q.y() - end.y();
    // An equal x is handled apart to avoid dividing by zero. An offset of 0.001 in x and 0.010 in
    // y gives atan(10), about 1.471, well short of the right angle.
    const double angle = dx != 0.0 ? std::atan(std::fabs(dy / dx)) : kRightAngle;
    return angle > kRightAngle - t && angle < kRightAngle + t;
  };
  if (radialRight) {
    AafrEntity* stop = l->Prev();
    AafrEntity* found = nullptr;
    AafrEntity* w = n->Next();
    // The search goes on past vertices off the plane, so a recess in the face is spanned: with x
    // values 0.10, 0.10, 0.09, 0.09, 0.10, 0.10 the sixth vertex ends the face. The step limit
    // stops the walk on a ring that does not close.
    for (int step = 0; w && w != stop && step < limit; ++step, w = w->NextNext()) {
      AafrEntity* q = w->Next();
      if (q && upright(At(q), r->GetPosition())) found = q->Next();
    }
    if (found) {
      rightFaceEndVertex = VertexOf(found->Prev());
      w = n->Next();
      for (int step = 0; w && w != found && step < limit; ++step, w = w->NextNext()) {
        f1->AddEntity(w);
        f1->AddEntity(w->Next());
      }
    } else {
      rightFaceEndVertex = VertexOf(n);
    }
  } else {
    rightFaceEndVertex = r;
  }
  if (radialLeft) {
    AafrEntity* stop = r->Next();
    AafrEntity* found = nullptr;
    AafrEntity* w = p->Prev();
    // Walking backward, found is the edge entering the last level vertex, so that vertex is its
    // next.
    for (int step = 0; w && w != stop && step < limit; ++step, w = w->PrevPrev()) {
      AafrEntity* s = w->Prev();
      if (s && upright(At(s), l->GetPosition())) found = s->Prev();
    }
    if (found) {
      leftFaceEndVertex = VertexOf(found->Next());
      w = p->Prev();
      for (int step = 0; w && w != found && step < limit; ++step, w = w->PrevPrev()) {
        f2->AddEntity(w, 1);
        f2->AddEntity(w->Prev(), 1);
      }
    } else {
      leftFaceEndVertex = VertexOf(p);
    }
  } else {
    leftFaceEndVertex = l;
  }
  features.push(f1);
  features.push(f2);
  return 1;
}

// Needs the face corners from FindEndFaces and returns 0 without them. If both corners are the
// same vertex, the feature holds just that one.
int AafrGrooveRecogniser::MakeOuterDiameterFeature(AFR_Lin_List& features) {
  if (!profile || !rightFaceEndVertex || !leftFaceEndVertex) return 0;
  auto* od = new AafrFeature();
  od->SetCategory(1);
  od->SetGrooveType(0);
  od->AddEntity(rightFaceEndVertex);
  const int limit = profile->GetNumEntities();
  AafrEntity* v = rightFaceEndVertex;
  for (int step = 0; v && v != leftFaceEndVertex && step < limit; ++step) {
    od->AddEntity(v->Next());
    v = v->NextNext();
    if (v) od->AddEntity(v);
  }
  features.push(od);
  return 1;
}

int AafrGrooveRecogniser::MakeInnerDiameterFeatures(AFR_Lin_List& features) {
  if (!profile || !leftEndVertex || !rightEndVertex) return 0;
  const double t = FR_RESABS;
  const int limit = profile->GetNumEntities();
  auto* d1 = new AafrFeature();
  d1->SetCategory(1);
  d1->AddEntity(leftEndVertex);
  // The edge after the right end vertex is the stop mark, so that vertex itself is still included.
  AafrEntity* end = rightEndVertex->Next();
  AafrEntity* w = leftEndVertex->Next();
  for (int step = 0; w && w != end && step < limit; ++step) {
    // The test is on the edge's start, so the first vertex on the axis still closes d1. For a
    // solid bar the left end vertex is already on the axis and d1 holds it alone.
    if (std::fabs(At(w->Prev()).y()) < t) break;
    d1->AddEntity(w);
    d1->AddEntity(w->Next());
    w = w->NextNext();
  }
  features.push(d1);
  if (w == end) {
    d1->SetGrooveType(5);
    return 1;
  }
  d1->SetGrooveType(3);
  // Edges ending on the axis belong to neither part. With y values 0.01, 0, 0, 0.02, d1 takes the
  // first two vertices and d2 begins at the third.
  for (int step = 0; w && w != end && std::fabs(At(w->Next()).y()) <= t && step < limit; ++step) {
    w = w->NextNext();
  }
  auto* d2 = new AafrFeature();
  d2->SetCategory(1);
  d2->SetGrooveType(4);
  if (w) d2->AddEntity(w->Prev());
  for (int step = 0; w && w != end && step < limit; ++step) {
    d2->AddEntity(w);
    d2->AddEntity(w->Next());
    w = w->NextNext();
  }
  features.push(d2);
  return 1;
}
