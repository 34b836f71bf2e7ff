/*
 * Splits the chain of created faces of a hole feature into pieces, each with a solid cut from the
 * feature's own. afr_break_feature_chain checks that the chain turns about an axis, lays out the
 * pieces, each going on from the node where the one before stopped, and cuts the solids after
 * that. Neighbouring pieces overlap: the last created face of one is the shared first end of the
 * next. Piece nodes start out with the parent's solid faces, which the cutting reads to place its
 * planes and then replaces with faces of the new body.
 */
#include "core/solids/construction/FscChain.h"

#include "base/geometry/FRConstants.h"
#include "core/control/AfrGlobals.h"
#include "core/control/AfrSession.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/construction/FscMethod.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <memory>
#include <set>
#include <vector>

namespace {

using Pieces = std::vector<std::unique_ptr<AFR_ATOMIC_FEATURE>>;

// The part faces of a feature's blend nodes.
std::set<int> BlendSet(const AFR_ATOMIC_FEATURE* f) {
  std::set<int> e;
  for (const AFR_FACE_NODE* n = f->GetBlendFaces(); n; n = n->GetNext()) {
    if (!n->GetPartFace().isNULL()) e.insert(n->GetPartFace().data());
  }
  return e;
}

bool InSet(const std::set<int>& e, const AFR_FACE_NODE* n) {
  return n && !n->GetPartFace().isNULL() && e.count(n->GetPartFace().data()) != 0;
}

// The nodes after x, through next, while they are blends.
std::vector<AFR_FACE_NODE*> RunAfter(const std::set<int>& e, const AFR_FACE_NODE* x) {
  std::vector<AFR_FACE_NODE*> run;
  for (AFR_FACE_NODE* n = x ? x->GetNext() : nullptr; n && InSet(e, n); n = n->GetNext()) {
    run.push_back(n);
  }
  return run;
}

// x and the blends after it.
std::vector<AFR_FACE_NODE*> NodeAndRun(const std::set<int>& e, AFR_FACE_NODE* x) {
  std::vector<AFR_FACE_NODE*> nodes = {x};
  for (AFR_FACE_NODE* n : RunAfter(e, x)) nodes.push_back(n);
  return nodes;
}

void AddCreated(AFR_ATOMIC_FEATURE* p, const AFR_FACE_NODE* n, AFR_FACE_TYPE kind) {
  (void)p->AddCreatedFace(n->GetPartFace(), n->GetSolidFace(), kind);
}

// A blend goes into both lists: among the created faces it keeps its place in the chain, and from
// the blend list BlendSet finds it again when the piece is cut.
void AddRun(AFR_ATOMIC_FEATURE* p, const std::vector<AFR_FACE_NODE*>& run) {
  for (const AFR_FACE_NODE* n : run) {
    AddCreated(p, n, CSF);
    (void)p->AddBlendFace(n->GetPartFace(), n->GetSolidFace(), CSF);
  }
}

// A piece made as the first is blind, with its end among the created faces; the others are
// through, with two shared ends. PieceNodes reads the layout back from that subtype, so the two
// have to change together.
std::unique_ptr<AFR_ATOMIC_FEATURE> NewPiece(const AFR_ATOMIC_FEATURE* parent, bool first) {
  int id = parent->GetFeatureId();
  if (!first) id = afr_glob_ptr ? afr_glob_ptr->afr_get_fea_id() : id + 1;
  auto piece = std::make_unique<AFR_ATOMIC_FEATURE>(id);
  piece->SetFeaType(FEA_HOLE);
  piece->SetFeaSubType(first ? FEA_BLIND : FEA_THROUGH);
  piece->SetVolumeType(parent->GetVolumeType());
  piece->SetFscMethod(FSC_ID_CHAIN_PIECE);
  piece->SetParentId(parent->GetFeatureId());
  piece->SetPieceFlag(0);
  return piece;
}

// The blend c and the blends after it, added to the piece; the last of them.
AFR_FACE_NODE* AddBlendRun(AFR_ATOMIC_FEATURE* piece, const std::set<int>& e, AFR_FACE_NODE* c) {
  const std::vector<AFR_FACE_NODE*> run = NodeAndRun(e, c);
  AddRun(piece, run);
  return run.back();
}

// Where a run of blends from c ends: c itself when it is no blend.
AFR_FACE_NODE* PastBlends(AFR_ATOMIC_FEATURE* piece, const std::set<int>& e, AFR_FACE_NODE* c) {
  return InSet(e, c) ? AddBlendRun(piece, e, c)->GetNext() : c;
}

// The wall c and the blends after it; the last node added.
AFR_FACE_NODE* WallWithRun(AFR_ATOMIC_FEATURE* piece, const std::set<int>& e, AFR_FACE_NODE* c) {
  AddCreated(piece, c, CSF);
  const std::vector<AFR_FACE_NODE*> run = RunAfter(e, c);
  AddRun(piece, run);
  return run.empty() ? c : run.back();
}

// Lays out end, blends, wall, blends as created faces and shares the node after them as the
// closing face; out becomes the last created node. For a chain E, W1, W2, W3 without blends this
// piece creates E and W1 and shares W2; the next shares W1, creates W2 and shares W3. A chain that
// stops at W1 has no closing node and gives no piece.
std::unique_ptr<AFR_ATOMIC_FEATURE> afr_make_first_chain_feature(AFR_ATOMIC_FEATURE* f,
                                                                 const std::set<int>& e,
                                                                 AFR_FACE_NODE*& out) {
  AFR_FACE_NODE* first = f->GetFirstEndFace();
  if (!first) return nullptr;
  auto piece = NewPiece(f, true);
  AFR_FACE_NODE* c = first->GetNext();
  if (f->GetFeaSubType() == FEA_DOUBLE_BLIND && c) c = c->GetNext();
  if (!c) return nullptr;
  AddCreated(piece.get(), first, CEF);
  c = PastBlends(piece.get(), e, c);
  if (!c) return nullptr;
  AFR_FACE_NODE* last = WallWithRun(piece.get(), e, c);
  AFR_FACE_NODE* closing = last->GetNext();
  if (!closing) return nullptr;
  (void)piece->AddSharedFace(closing->GetPartFace(), closing->GetSolidFace(), SEF2);
  out = last;
  return piece;
}

// Here the apex face takes the place of the created end, only blends may follow it, and the first
// node that is no blend closes the piece. The wall behind is left to the next piece.
std::unique_ptr<AFR_ATOMIC_FEATURE> afr_make_first_chain_feature_at_apex(AFR_ATOMIC_FEATURE* f,
                                                                         const std::set<int>& e,
                                                                         AFR_FACE_NODE* p,
                                                                         AFR_FACE_NODE*& out) {
  if (!p || f->GetFeaSubType() != FEA_BLIND) return nullptr;
  auto piece = NewPiece(f, true);
  AFR_FACE_NODE* c = p->GetNext();
  if (!c) return nullptr;
  AddCreated(piece.get(), p, CEF);
  AFR_FACE_NODE* last = p;
  if (InSet(e, c)) {
    last = AddBlendRun(piece.get(), e, c);
    c = last->GetNext();
    if (!c) return nullptr;
  }
  (void)piece->AddSharedFace(c->GetPartFace(), c->GetSolidFace(), SEF2);
  piece->SetPieceFlag(1);
  out = last;
  return piece;
}

// p comes by value and out is written last, so the caller may pass the same variable for both. p
// itself becomes the shared first end.
std::unique_ptr<AFR_ATOMIC_FEATURE> afr_make_next_chain_feature(AFR_ATOMIC_FEATURE* f,
                                                                const std::set<int>& e,
                                                                AFR_FACE_NODE* p,
                                                                AFR_FACE_NODE*& out) {
  auto piece = NewPiece(f, false);
  AFR_FACE_NODE* c = nullptr;
  // A shared first end does not lead on to the wall through its next node; the first created node
  // that touches it is taken instead.
  if (p->GetKind() == SEF1) {
    for (AFR_FACE_NODE* n = f->GetCreatedFaces(); n && !c; n = n->GetNext()) {
      if (AFR_FACE_NODE::TouchesNode(n, p)) c = n;
    }
  } else {
    c = p->GetNext();
  }
  if (!c) return nullptr;
  (void)piece->AddSharedFace(p->GetPartFace(), p->GetSolidFace(), SEF1);
  c = PastBlends(piece.get(), e, c);
  if (!c) return nullptr;
  AFR_FACE_NODE* last = WallWithRun(piece.get(), e, c);
  // The last wall of the chain has no node behind it, so the feature's own second end closes that
  // piece; without one the whole break is given up.
  AFR_FACE_NODE* closing = last->GetNext() ? last->GetNext() : f->GetSecondEndFace();
  if (!closing) return nullptr;
  const AFR_FACE_TYPE kind = closing->GetKind() == CSF ? SEF2 : closing->GetKind();
  (void)piece->AddSharedFace(closing->GetPartFace(), closing->GetSolidFace(), kind);
  out = last;
  return piece;
}

// The one body behind the plane (away from its normal) of a section of the body; empty unless
// exactly one. The pieces in front are deleted.
MOD_BODY Behind(const MOD_BODY& body, const FRPosition& point, const FRUnitVector& normal) {
  MODENT_LIST front, back;
  if (body.isNULL() || !body.section(point, normal, front, back)) return MOD_BODY();
  for (int i = 0; i < front.num_ents(); ++i) (void)MOD_BODY(front.get(i)).delete_body();
  if (back.num_ents() != 1) {
    for (int i = 0; i < back.num_ents(); ++i) (void)MOD_BODY(back.get(i)).delete_body();
    return MOD_BODY();
  }
  return MOD_BODY(back.get(0));
}

// The same surface is not enough, since two coaxial bores of one radius share it; a point of x
// must also lie on the node's face. The answer rests on the node's present solid face, so it can
// change once SetSolidFace has run.
bool Stands(const AFR_FACE_NODE* q, const MOD_FACE& x) {
  const MOD_FACE s = q->GetSolidFace();
  return !s.isNULL() && s.geometry_is_same(x) && s.isOnFace(x.getPointOnFace(), 0) != 0;
}

// A piece's two end nodes (a, b) and its first wall (c), by how the piece was laid out.
void PieceNodes(AFR_ATOMIC_FEATURE* p, AFR_FACE_NODE*& a, AFR_FACE_NODE*& b, AFR_FACE_NODE*& c) {
  switch (p->GetFeaSubType()) {
    case FEA_BLIND:
      a = p->GetCreatedFaces();
      b = p->GetSharedFaces();
      c = a ? a->GetNext() : nullptr;
      break;
    case FEA_DOUBLE_BLIND:
      a = p->GetCreatedFaces();
      c = a ? a->GetNext() : nullptr;
      b = c ? c->GetNext() : nullptr;
      break;
    default:
      a = p->GetSharedFaces();
      b = a ? a->GetNext() : nullptr;
      c = p->GetCreatedFaces();
      break;
  }
}

// The solid is closed from the part face of c alone and accepted only with three faces, taken to
// be that wall and two planar caps. A cap in the plane of a's part face goes to a, another to b,
// and each is linked to the part face it stands for.
MOD_BODY afr_make_single_face_solid(AFR_ATOMIC_FEATURE* p) {
  AFR_FACE_NODE *a = nullptr, *b = nullptr, *c = nullptr;
  PieceNodes(p, a, b, c);
  if (!a || !b || !c || c->GetPartFace().isNULL()) return MOD_BODY();
  MODENT_LIST faces;
  faces.push(c->GetPartFace().data());
  MOD_BODY solid = MOD_BODY::create_solid(faces, 1);
  if (solid.isNULL()) return solid;
  const std::vector<MOD_FACE> all = fsc_get_body_faces(solid);
  if (all.size() != 3) {
    (void)solid.delete_body();
    return MOD_BODY();
  }
  for (const MOD_FACE& x : all) {
    if (x.analytic_type() != mil_surf_plane) continue;
    AFR_FACE_NODE* to = a->GetPartFace().geometry_is_same(x) ? a : b;
    afr_attach_partlink_face(x, to->GetPartFace());
    to->SetSolidFace(x);
  }
  return solid;
}

// Only the first coedge of a loop is looked at, and a loop without one is passed over. The result
// is null when no loop starts against the other face.
MOD_LOOP LoopToward(const MOD_FACE& face, const MOD_FACE& other) {
  MODENT_LIST loops;
  (void)face.all_loops(loops);
  for (int i = 0; i < loops.num_ents(); ++i) {
    const MOD_LOOP loop(loops.get(i));
    const MOD_COEDGE start = loop.start();
    if (start.isNULL()) continue;
    const MOD_COEDGE partner = start.partner();
    if (!partner.isNULL() && partner.owner_face().data() == other.data()) return loop;
  }
  return MOD_LOOP();
}

MOD_BODY afr_cut_apex_chain_solid(AFR_ATOMIC_FEATURE* p, const AFR_ATOMIC_FEATURE* f) {
  if (p->GetFeaSubType() != FEA_BLIND) return MOD_BODY();
  AFR_FACE_NODE* a = p->GetCreatedFaces();
  AFR_FACE_NODE* b = p->GetSharedFaces();
  if (!a || !b) return MOD_BODY();
  const MOD_FACE af = a->GetSolidFace();
  if (af.isNULL() || af.analytic_type() != mil_surf_cone) return afr_make_single_face_solid(p);
  // A loop without a start coedge cannot place a plane, so the next one is tried. An edge shared
  // with the closing face takes precedence over both: with blends the cut belongs behind the last
  // of them.
  MOD_LOOP g = af.loop();
  if (g.start().isNULL()) g = g.next();
  const std::set<int> e = BlendSet(p);
  const std::vector<AFR_FACE_NODE*> l = NodeAndRun(e, a);
  const size_t runLength = l.size() - 1;
  MOD_LOOP shared;
  const MOD_COEDGE common = l.back()->GetSolidFace().find_common_coedge(b->GetSolidFace(), &shared);
  if (!common.isNULL()) g = common.loop();
  if (g.isNULL() || g.start().isNULL()) return MOD_BODY();
  const FRPosition p0 = g.start().start_pos();
  FRUnitVector normal;
  if (!fsc_loop_curvature_normal(g, normal)) return MOD_BODY();
  MOD_BODY q = Behind(f->GetSolid(), p0, -normal);
  if (q.isNULL()) return q;
  const std::vector<MOD_FACE> faces = fsc_get_body_faces(q);
  // Expected are the apex face, its blends and the cut plane: with one blend runLength is 1 and
  // the body must have 3 faces.
  if (faces.size() != runLength + 2) {
    (void)q.delete_body();
    return MOD_BODY();
  }
  for (const MOD_FACE& x : faces) {
    if (x.analytic_type() == mil_surf_plane) {
      b->SetSolidFace(x);
      continue;
    }
    for (AFR_FACE_NODE* n : l) {
      if (Stands(n, x)) n->SetSolidFace(x);
    }
  }
  return q;
}

// u is the loop where the piece meets its first end, t the one where it meets its second. The body
// is cut where a neighbour adjoins, so the first piece is not cut at u nor the last at t; of three
// pieces the middle one alone is cut twice.
MOD_BODY afr_cut_chain_solid(AFR_ATOMIC_FEATURE* p, const AFR_ATOMIC_FEATURE* f, bool first,
                             bool last) {
  const std::set<int> e = BlendSet(p);
  AFR_FACE_NODE *a = nullptr, *b = nullptr, *c = nullptr;
  PieceNodes(p, a, b, c);
  if (!a || !b || !c) return MOD_BODY();
  const MOD_LOOP u = LoopToward(c->GetSolidFace(), a->GetSolidFace());
  if (u.isNULL()) return MOD_BODY();
  std::vector<AFR_FACE_NODE*> v = NodeAndRun(e, c);
  // When c is a blend, its run stops before the wall, so the wall and its own blends are added
  // here.
  if (AFR_FACE_NODE* after = v.back()->GetNext()) {
    for (AFR_FACE_NODE* n : NodeAndRun(e, after)) v.push_back(n);
  }
  const MOD_LOOP t = LoopToward(v.back()->GetSolidFace(), b->GetSolidFace());
  if (t.isNULL()) return MOD_BODY();
  FRUnitVector nl, nu;
  const bool lower = fsc_loop_curvature_normal(u, nl) != 0;
  const bool upper = (lower || first) && fsc_loop_curvature_normal(t, nu) != 0;
  // A loop without a common normal is accepted only on a side that is not cut.
  if (!((lower || first) && (upper || last))) return MOD_BODY();
  // Turned round, the normals point out of the piece: Behind then keeps the piece's side, and the
  // same vectors tell the caps apart below.
  nl = -nl;
  nu = -nu;
  // Each piece owns a body of its own, also when no cut is needed.
  MOD_BODY g = f->GetSolid().copy();
  if (g.isNULL()) return g;
  if (!first) {
    MOD_BODY cut = Behind(g, u.start().start_pos(), nl);
    (void)g.delete_body();
    g = cut;
    if (g.isNULL()) return g;
  }
  if (!last) {
    MOD_BODY cut = Behind(g, t.start().start_pos(), nu);
    (void)g.delete_body();
    g = cut;
    if (g.isNULL()) return g;
  }
  const std::vector<MOD_FACE> faces = fsc_get_body_faces(g);
  std::vector<MOD_FACE> caps;
  // A face with two external loops is taken for a ring round the axis, a wall or a blend; the
  // others count as caps, and there must be two of them.
  for (const MOD_FACE& x : faces) {
    if (x.num_external_loops() != 2) {
      caps.push_back(x);
      continue;
    }
    for (AFR_FACE_NODE* q : v) {
      if (!InSet(e, q) || Stands(q, x)) q->SetSolidFace(x);
    }
  }
  if (caps.size() != 2) {
    (void)g.delete_body();
    return MOD_BODY();
  }
  // One recognised cap settles both, the other being what is left over; this also serves an end
  // whose loop gave no normal.
  for (int k = 0; k < 2; ++k) {
    const MOD_FACE& cap = caps[static_cast<size_t>(k)];
    const MOD_FACE& other = caps[static_cast<size_t>(1 - k)];
    const FRUnitVector n = cap.planar_normal();
    if (n == nl) {
      a->SetSolidFace(cap);
      b->SetSolidFace(other);
      break;
    }
    if (n == nu) {
      b->SetSolidFace(cap);
      a->SetSolidFace(other);
      break;
    }
  }
  return g;
}

// The normals of the two halves of a coedge's curve.
void HalfNormals(const MOD_COEDGE& c, FRUnitVector& h1, FRUnitVector& h2) {
  // Five points are taken, at the ends, the middle and the quarters: with parameters 0 to 8 and
  // the middle at 4, these are 0, 2, 4, 6 and 8. The cross product of the two chords of a half is
  // the normal of the plane it bends in, signed by the direction of travel.
  double t0 = 0.0, t1 = 0.0;
  FRPosition p0, p1;
  (void)c.start_end_params_pos(&t0, &t1, &p0, &p1);
  const double tm = c.mid_param();
  const FRPosition a = c.param_pos(t0), q1 = c.param_pos((t0 + tm) / 2), m = c.param_pos(tm);
  const FRPosition q2 = c.param_pos((t1 + tm) / 2), b = c.param_pos(t1);
  h1 = normalise((q1 - a) * (m - q1));
  h2 = normalise((q2 - m) * (b - q2));
}

}  // namespace

// A loop of one coedge must give the same vector for both halves, within FR_RESABS in each
// component. With several coedges, parallel has to answer 1 for the two halves of each and between
// neighbours. The normal is written before these tests, so it means something only when the answer
// is 1.
int fsc_loop_curvature_normal(const MOD_LOOP& loop, FRUnitVector& normal) {
  const MOD_COEDGE start = loop.isNULL() ? MOD_COEDGE() : loop.start();
  if (start.isNULL()) return 0;
  std::vector<MOD_COEDGE> coedges;
  for (MOD_COEDGE c = start; !c.isNULL() && coedges.size() < 4096; c = c.next()) {
    coedges.push_back(c);
    if (c.next().data() == start.data()) break;
  }
  FRUnitVector h1, h2;
  HalfNormals(coedges[0], h1, h2);
  normal = h1;
  if (coedges.size() == 1) {
    for (int k = 0; k < 3; ++k) {
      if (!(h2[k] > h1[k] - FR_RESABS && h2[k] < h1[k] + FR_RESABS)) return 0;
    }
    return 1;
  }
  std::vector<FRUnitVector> firsts;
  for (const MOD_COEDGE& c : coedges) {
    FRUnitVector a, b;
    HalfNormals(c, a, b);
    if (parallel(a, b) != 1) return 0;
    firsts.push_back(a);
  }
  for (size_t i = 1; i < firsts.size(); ++i) {
    if (parallel(firsts[i - 1], firsts[i]) != 1) return 0;
  }
  return 1;
}

int afr_is_breakable_chain(const AFR_ATOMIC_FEATURE* f) {
  return f && f->GetFeaType() == FEA_HOLE && f->GetAuxFaces() != nullptr ? 1 : 0;
}

// All or nothing: the pieces stay in unique_ptr until each has its solid, so an early return frees
// them and leaves out as it was. After the last cut they move to out and f is deleted; a caller
// must not touch f after a 1.
int afr_break_feature_chain(AFR_ATOMIC_FEATURE* f, AFR_Lin_List& out) {
  if (!f) return 0;
  AFR_FACE_NODE* s = f->GetCreatedFaces();
  if (s && f->GetFeaSubType() == FEA_BLIND) s = s->GetNext();
  if (!s) return 0;
  // The chain must turn about an axis.
  bool turns = false;
  for (const AFR_FACE_NODE* n = s; n && !turns; n = n->GetNext()) {
    mil_surf_type type = mil_surf_unknown;
    int simplified = 0;
    FRPosition point;
    FRUnitVector axis;
    double d1 = 0, d2 = 0;
    turns = n->GetKind() == CSF && !n->GetSolidFace().isNULL() &&
            n->GetSolidFace().surf_params(type, simplified, point, axis, d1, d2) &&
            type == mil_surf_cone;
  }
  // Without such a face, the second node has to meet the first in a loop of a single coedge that
  // bends in one plane, such as a circle. The first loop of that kind decides.
  if (!turns) {
    const AFR_FACE_NODE* c = s->GetNext();
    if (!c || c->GetSolidFace().isNULL()) return 0;
    MODENT_LIST loops;
    (void)c->GetSolidFace().all_loops(loops);
    bool found = false;
    for (int i = 0; i < loops.num_ents() && !found; ++i) {
      const MOD_LOOP loop(loops.get(i));
      const MOD_COEDGE start = loop.start();
      if (loop.num_coedges() != 1 || start.isNULL() || start.partner().isNULL()) continue;
      if (start.partner().owner_face().data() != s->GetSolidFace().data()) continue;
      FRUnitVector normal;
      found = fsc_loop_curvature_normal(loop, normal) != 0;
      if (!found) return 0;
    }
    if (!found) return 0;
  }
  AFR_FACE_NODE* apex = nullptr;
  int walked = 0;
  for (AFR_FACE_NODE* n = f->GetCreatedFaces(); n && walked < f->GetCreatedCount() && !apex;
       n = n->GetNext(), ++walked) {
    // The tip shows as a loop of the solid face, which may be the first or the one after it, so
    // both are asked.
    if (n->GetPartFace().isNULL() || n->GetPartFace().num_loops() != 2) continue;
    const MOD_FACE solid = n->GetSolidFace();
    if (solid.isNULL()) continue;
    const MOD_LOOP l1 = solid.loop();
    if (l1.at_apex() || (!l1.isNULL() && l1.next().at_apex())) apex = n;
  }
  const std::set<int> e = BlendSet(f);
  Pieces pieces;
  AFR_FACE_NODE* o = f->GetFirstEndFace();
  if (f->GetFeaSubType() != FEA_THROUGH) {
    auto first = apex ? afr_make_first_chain_feature_at_apex(f, e, apex, o)
                      : afr_make_first_chain_feature(f, e, o);
    if (!first) return 0;
    pieces.push_back(std::move(first));
  }
  // o is the last node created by the latest piece, or the first end before there is one; the walk
  // ends when nothing follows it, and the guard bounds it.
  for (int guard = 0; o && o->GetNext() && guard < 1000; ++guard) {
    auto next = afr_make_next_chain_feature(f, e, o, o);
    if (!next) return 0;
    pieces.push_back(std::move(next));
  }
  // No pieces would lose the feature: keep it whole instead.
  if (pieces.empty()) return 0;
  std::vector<MOD_BODY> solids;
  for (size_t k = 0; k < pieces.size(); ++k) {
    AFR_ATOMIC_FEATURE* piece = pieces[k].get();
    piece->SetExtrusionInfo(0, 0.0);
    // The apex cut accepts a blind piece only, so a through feature in which an apex was found
    // gets no solid here and stays whole.
    const MOD_BODY solid = k == 0 && apex
                               ? afr_cut_apex_chain_solid(piece, f)
                               : afr_cut_chain_solid(piece, f, k == 0, k + 1 == pieces.size());
    if (solid.isNULL()) return 0;  // the pieces delete their solids with them
    piece->SetSolid(solid);
  }
  for (auto& piece : pieces) out.push(piece.release());
  delete f;
  return 1;
}
