// An extrusion from picked edges that outline its opening or foot on one planar face: the
// edges are chained, the face that holds them found, and the feature measured from the faces
// across them. The profile steps serve the extrusion up to a face as well.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "geomutil/FRCoedgeUtil.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/extrude/IfrExtrusionWorker.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>
#include <map>

using namespace fr::interactive;

namespace {

// In metres, so ends less than a micrometre apart count as one point.
constexpr double kSamePoint = 1e-6;

// Compares vertex tags, not positions. Testing only a's tags for 0 is enough, since a null vertex
// of b cannot equal a non-zero tag.
bool ShareVertex(const MOD_EDGE& a, const MOD_EDGE& b) {
  const int a0 = a.start_vertex().data(), a1 = a.end_vertex().data();
  const int b0 = b.start_vertex().data(), b1 = b.end_vertex().data();
  // A ring edge has no vertices and meets nothing.
  return (a0 != 0 && (a0 == b0 || a0 == b1)) || (a1 != 0 && (a1 == b0 || a1 == b1));
}

// The edge's coedge on the face: its first one, else its partner; empty when neither is.
MOD_COEDGE CoedgeOnFace(const MOD_EDGE& edge, const MOD_FACE& face) {
  const MOD_COEDGE first = edge.coedge();
  if (first.owner_face().data() == face.data()) return first;
  const MOD_COEDGE partner = first.partner();
  if (!partner.isNULL() && partner.owner_face().data() == face.data()) return partner;
  return MOD_COEDGE();
}

bool Meet(const FRPosition& a, const FRPosition& b) { return (a - b).len() < kSamePoint; }

// The end of edge a that edge b does not meet.
FRPosition FreeEnd(const MOD_EDGE& a, const MOD_EDGE& b) {
  const FRPosition as = a.start_pos(), ae = a.end_pos();
  const FRPosition bs = b.start_pos(), be = b.end_pos();
  // For a from (0,0) to (1,0) and b from (1,0) to (1,1) the second test matches and gives (0,0).
  // Edges that meet at both ends take the first match; edges that do not meet give a's start.
  if (Meet(as, bs)) return ae;
  if (Meet(ae, bs)) return as;
  if (Meet(ae, be)) return as;
  if (Meet(as, be)) return ae;
  return as;
}

}  // namespace

// Grows the chain at both ends from the first pick, so the picks may come in any order but must
// form one connected run, open or closed. On failure chain may hold only part of them.
FROutcome IfrExtrusionWorker::ChainProfileEdges(const AFRList<int>& edges,
                                                MODENT_LIST& chain) const {
  const int n = edges.num_entry();
  if (n == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  MODENT_LIST left;
  for (int i = 0; i < n; ++i) left.add(edges[i]);
  if (left.num_ents() < n) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  chain.push(edges[0]);
  (void)left.remove(edges[0]);
  bool added = true;
  while (chain.num_ents() < n && added) {
    added = false;
    // The ends are those at the start of the pass; an edge that meets only one added during the
    // pass waits for the next. Picks 0, 1, 2, 3 round a rectangle become 0 1, then 3 0 1, and in
    // the second pass 2 3 0 1.
    const MOD_EDGE first(chain.get(0));
    const MOD_EDGE last(chain.get(chain.num_ents() - 1));
    const bool several = chain.num_ents() > 1;
    bool tookFirst = false, tookLast = false;
    // The walk needs a copy because left shrinks inside the loop.
    const MODENT_LIST scan = left;
    for (int i = 0; i < scan.num_ents(); ++i) {
      const MOD_EDGE edge(scan.get(i));
      if (ShareVertex(first, edge)) {
        (void)left.remove(edge.data());
        if (chain.num_ents() == 1) {
          chain.push(edge.data());
        } else {
          chain.insert(edge.data(), 0);
        }
        tookFirst = added = true;
      } else if (several && ShareVertex(last, edge)) {
        (void)left.remove(edge.data());
        chain.push(edge.data());
        tookLast = added = true;
      }
      if (tookFirst && tookLast) break;
    }
  }
  // A pass that adds nothing ends the loop, so picks not connected to the first one show up here
  // as a short chain.
  if (chain.num_ents() != n) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  // A chain runs through each of its vertices at most once: three edges at one vertex are
  // no profile.
  std::map<int, int> uses;
  for (int i = 0; i < n; ++i) {
    const MOD_EDGE edge(chain.get(i));
    if (!edge.start_vertex().isNULL()) ++uses[edge.start_vertex().data()];
    if (!edge.end_vertex().isNULL() && edge.end_vertex().data() != edge.start_vertex().data())
      ++uses[edge.end_vertex().data()];
  }
  for (const auto& use : uses) {
    if (use.second > 2) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  return FROutcome(0);
}

// Callers must go by the return value: face is written before the last checks and can be set
// although the result is 0.
int IfrExtrusionWorker::FindProfileFace(const MODENT_LIST& chain, MOD_FACE& face) const {
  if (chain.num_ents() == 0) return 0;
  MOD_FACE found;
  const MOD_EDGE firstEdge(chain.get(0));
  MOD_FACE a, b;
  firstEdge.adjacent_faces(a, b);
  if (chain.num_ents() == 1) {
    // A lone edge has no second edge to compare with. If exactly one neighbour is planar, that one
    // is taken; otherwise the face on which the edge belongs to an inner loop, as the rim of a
    // hole does.
    const bool planarA = IsPlanarFace(a), planarB = IsPlanarFace(b);
    if (planarA && !planarB) {
      found = a;
    } else if (planarB && !planarA) {
      found = b;
    } else {
      const MOD_COEDGE coedges[2] = {firstEdge.coedge(), firstEdge.coedge().partner()};
      for (const MOD_COEDGE& coedge : coedges) {
        if (!coedge.isNULL() && !coedge.loop().external()) {
          found = coedge.owner_face();
          break;
        }
      }
      if (found.isNULL()) return 0;
    }
  } else {
    // The profile face has to border the first two edges of the chain. If they share both their
    // faces, a is taken.
    MOD_FACE c, d;
    MOD_EDGE(chain.get(1)).adjacent_faces(c, d);
    if (!a.isNULL() && a.data() == c.data()) {
      found = a;
    } else if (!b.isNULL() && b.data() == d.data()) {
      found = b;
    } else if (!a.isNULL() && a.data() == d.data()) {
      found = a;
    } else if (!b.isNULL() && b.data() == c.data()) {
      found = b;
    } else {
      return 0;
    }
  }
  face = found;
  const MOD_COEDGE first = CoedgeOnFace(firstEdge, found);
  if (first.isNULL()) return 0;
  const MOD_LOOP loop = first.loop();
  const bool outer = loop.external() != 0;
  // Every edge of the chain must lie on the face, and on an inner loop all on that loop.
  for (int i = 0; i < chain.num_ents(); ++i) {
    const MOD_COEDGE coedge = CoedgeOnFace(MOD_EDGE(chain.get(i)), found);
    if (coedge.isNULL()) return 0;
    if (!outer && coedge.loop().data() != loop.data()) return 0;
  }
  return 1;
}

// Keeps the chain's order, which CheckProfileSense needs to find the two ends of the profile.
// Edges with no coedge on the face are left out, and the count includes what coedges held before.
int IfrExtrusionWorker::CollectProfileCoedges(const MODENT_LIST& chain, const MOD_FACE& face,
                                              MODENT_LIST& coedges) const {
  for (int i = 0; i < chain.num_ents(); ++i) {
    const MOD_COEDGE coedge = CoedgeOnFace(MOD_EDGE(chain.get(i)), face);
    if (!coedge.isNULL()) coedges.add(coedge.data());
  }
  return coedges.num_ents();
}

int IfrExtrusionWorker::CheckProfileSense(const MODENT_LIST& coedges, const MOD_FACE& face,
                                          int effectiveType) const {
  const int n = coedges.num_ents();
  if (n == 0) return 0;
  const MOD_COEDGE first(coedges.get(0));
  const MOD_LOOP loop = first.loop();
  // A profile that is the entire loop has no gap to test. An inner one is judged by the class of
  // its first edge against the asked type, not the effective one: edges round the foot of a boss
  // are concave, those round the opening of a pocket convex.
  if (LoopCoedges(loop).num_ents() == n) {
    if (loop.external()) return 1;
    const int cls = MidConvexity(first);
    if (m_volumeType == 1 && IsConvexLike(cls)) return 0;
    if (m_volumeType == 0 && IsConcaveLike(cls)) return 0;
    return 1;
  }
  // An open profile is judged at the middle of the line that would close it. Edges (0,0)-(0,2),
  // (0,2)-(4,2) and (4,2)-(4,0) give q (0,0), r (4,0) and the middle (2,0).
  FRPosition q, r;
  const MOD_EDGE head = first.edge();
  const MOD_EDGE tail = MOD_COEDGE(coedges.get(n - 1)).edge();
  if (n == 1) {
    q = head.start_pos();
    r = head.end_pos();
  } else if (n == 2) {
    q = FreeEnd(head, tail);
    r = FreeEnd(tail, head);
  } else {
    q = FreeEnd(head, MOD_COEDGE(coedges.get(1)).edge());
    r = FreeEnd(tail, MOD_COEDGE(coedges.get(n - 2)).edge());
  }
  const FRPosition middle = interpolate(0.5, q, r);
  const bool onFace = face.isOnFace(middle, 0) != 0;
  // A profile of the asked sense closes over the face; one whose sense was switched closes
  // over the opening.
  return onFace == (effectiveType == m_volumeType) ? 1 : 0;
}

// Lists the coedges in the loop's own direction, whatever the order of the chain. With c2 and c1
// picked from a loop c0 to c3, it starts at c2, puts c1 in front and stops at c0. Coedges not
// joined to the first one through other picked ones are left out.
void IfrExtrusionWorker::OrderProfileCoedges(const MODENT_LIST& chain, const MOD_FACE& face,
                                             const FRUnitVector& /*normal*/,
                                             AFRList<int>& coedges) const {
  MODENT_LIST onFace;
  for (int i = 0; i < chain.num_ents(); ++i) {
    const MOD_COEDGE coedge = CoedgeOnFace(MOD_EDGE(chain.get(i)), face);
    if (!coedge.isNULL()) onFace.add(coedge.data());
  }
  if (onFace.num_ents() == 0) return;
  const MOD_COEDGE first(onFace.get(0));
  coedges.append(first.data());
  // On a fully picked loop this walk already gathers every coedge, and the forward one stops at
  // once.
  for (MOD_COEDGE c = first.previous(); !c.isNULL() && c.data() != first.data() &&
                                        Contains(onFace, c.data()) && !coedges.find(c.data());
       c = c.previous()) {
    coedges.ins(c.data(), 0);
  }
  for (MOD_COEDGE c = first.next(); !c.isNULL() && c.data() != first.data() &&
                                    Contains(onFace, c.data()) && !coedges.find(c.data());
       c = c.next()) {
    coedges.append(c.data());
  }
}

// Tells whether two edges lie on one curve, not whether they cover the same stretch of it. Curves
// other than lines, circles and ellipses give 0, even for an edge compared with itself.
int IfrExtrusionWorker::SameAnalyticCurve(const MOD_EDGE& first, const MOD_EDGE& second) const {
  const mil_curve_type type = first.analytic_type();
  if (type != second.analytic_type()) return 0;
  switch (type) {
    case mil_curve_line: {
      FRPosition r1, r2;
      FRVector d1, d2;
      if (!first.getAnalyticLineParams(r1, d1) || !second.getAnalyticLineParams(r2, d2)) return 0;
      return IdenticalAxis(r1, normalise(d1), r2, normalise(d2), FR_RESABS);
    }
    case mil_curve_circle: {
      FRPosition c1, c2;
      FRVector a1, a2;
      double radius1 = 0.0, radius2 = 0.0;
      if (!first.getAnalyticCircleParams(c1, a1, radius1) ||
          !second.getAnalyticCircleParams(c2, a2, radius2)) {
        return 0;
      }
      return IdenticalAxis(c1, normalise(a1), c2, normalise(a2), FR_RESABS) &&
                     std::fabs(radius1 - radius2) < FR_KERN_RESABS
                 ? 1
                 : 0;
    }
    case mil_curve_ellipse: {
      FRPosition c1, c2;
      FRVector u1, v1, u2, v2;
      double ru1 = 0.0, rv1 = 0.0, ru2 = 0.0, rv2 = 0.0;
      if (!first.getAnalyticEllipseParams(c1, ru1, u1, rv1, v1) ||
          !second.getAnalyticEllipseParams(c2, ru2, u2, rv2, v2)) {
        return 0;
      }
      return IdenticalAxis(c1, normalise(u1), c2, normalise(u2), FR_RESABS) &&
                     IdenticalAxis(c1, normalise(v1), c2, normalise(v2), FR_RESABS) &&
                     std::fabs(ru1 - ru2) < FR_KERN_RESABS && std::fabs(rv1 - rv2) < FR_KERN_RESABS
                 ? 1
                 : 0;
    }
    default:
      return 0;
  }
}

// Each coedge is compared with the first, so a single arc passes. Ellipses pass too, but
// MakeProfileSheet completes circles alone.
int IfrExtrusionWorker::IsSingleConicProfile(const AFRList<int>& coedges) const {
  if (coedges.num_entry() == 0) return 0;
  const MOD_COEDGE first(coedges[0]);
  const mil_curve_type type = first.analytic_curve_type();
  if (type != mil_curve_circle && type != mil_curve_ellipse) return 0;
  for (int i = 1; i < coedges.num_entry(); ++i) {
    if (!SameAnalyticCurve(first.edge(), MOD_COEDGE(coedges[i]).edge())) return 0;
  }
  return 1;
}

MOD_BODY IfrExtrusionWorker::MakeProfileSheet(const MODENT_LIST& chain, const MOD_FACE& face,
                                              const FRUnitVector& normal) const {
  if (chain.num_ents() == 0) return MOD_BODY();
  AFRList<int> ordered;
  OrderProfileCoedges(chain, face, normal, ordered);
  // The conic test comes first because it rejects an empty list, which keeps ordered[0] valid.
  // With the option set, a single quarter arc is enough to get the full disc; when no disc face
  // can be used, the general sheet below is made instead.
  if (IsSingleConicProfile(ordered) && m_controls.GetNaturalExtensionProfile() != 0 &&
      MOD_COEDGE(ordered[0]).analytic_curve_type() == mil_curve_circle) {
    FRPosition centre;
    FRVector axis;
    double radius = 0.0;
    if (MOD_COEDGE(ordered[0]).edge().getAnalyticCircleParams(centre, axis, radius)) {
      // A thin disc whose base lies in the profile face's plane: that face is the full circle.
      MOD_BODY disc = MIL_MODELER::mil_modeler.create_body_from_cyl(centre, normalise(axis), radius,
                                                                    10.0 * FR_RESABS);
      MOD_BODY sheet;
      MODENT_LIST faces;
      (void)disc.all_faces(faces);
      for (int i = 0; i < faces.num_ents() && sheet.isNULL(); ++i) {
        const MOD_FACE candidate(faces.get(i));
        if (candidate.geometry_is_same(face)) sheet = candidate.make_sheet();
      }
      // The disc is only a tool and goes once the sheet has been made from its face, whether or
      // not a face matched.
      if (!disc.isNULL()) (void)disc.delete_body();
      if (!sheet.isNULL()) return sheet;
    }
  }
  MODENT_LIST edges = chain;
  return MIL_MODELER::mil_modeler.CreateProfileSheetBody(edges, nullptr, 0, normal, 0);
}

FROutcome IfrExtrusionWorker::RecognizeFromEdges(const AFRList<int>& edges) {
  // Clearing the previous result deletes its bodies unless a copy still holds them.
  m_feature = IfrExtrusionFeature();
  MODENT_LIST chain;
  const FROutcome chained = ChainProfileEdges(edges, chain);
  MOD_FACE face;
  // An empty pick ends here through its empty chain, so chain.get(0) below has an entry.
  if (!FindProfileFace(chain, face)) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);

  // Part of an inner loop whose walls all lead to one face at their far side: the whole loop
  // is the opening.
  const MOD_COEDGE firstCoedge = CoedgeOnFace(MOD_EDGE(chain.get(0)), face);
  const MOD_LOOP loop = firstCoedge.loop();
  const MODENT_LIST loopCoedges = LoopCoedges(loop);
  if (!loop.external() && chain.num_ents() != loopCoedges.num_ents()) {
    // counter is 0 until a far face is known, 1 while the walls agree on remembered, and 2 once
    // another face turns up, which ends the search. With two of four edges picked round a square
    // blind pocket, every wall leads to the floor, counter stays 1 and chain becomes all four
    // edges.
    int counter = 0;
    MOD_FACE remembered;
    MODENT_LIST whole;
    for (int i = 0; i < loopCoedges.num_ents() && counter < 2; ++i) {
      const MOD_COEDGE coedge(loopCoedges.get(i));
      MODENT_LIST opposite;
      FRCoedgeUtil().GetOppositeFacingCoedges(coedge.partner(), &opposite, 0);
      for (int j = 0; j < opposite.num_ents() && counter <= 1; ++j) {
        const MOD_FACE beyond = MOD_COEDGE(opposite.get(j)).owner_face_partner();
        if (remembered.isNULL()) {
          remembered = beyond;
          counter = 1;
        } else if (beyond.data() != remembered.data()) {
          ++counter;
        }
      }
      whole.push(coedge.edge().data());
    }
    if (counter == 1) chain = whole;
  }
  if (!chained.ok()) return chained;

  MODENT_LIST profile;
  (void)CollectProfileCoedges(chain, face, profile);
  // Goes in as the asked type and may come back switched; the sense check and the sweep below use
  // the value that comes back.
  int effective = m_volumeType;
  double depth = 0.0;
  MODENT_LIST sideFaces;
  if (!MeasureLoopDepth(profile, effective, depth, sideFaces, 1)) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_height_check_failed);
  }
  double draft = 0.0;
  if (const FROutcome walls = SideWallDraft(face, sideFaces, draft); !walls.ok()) return walls;
  if (!CheckProfileSense(profile, face, effective)) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  const FRUnitVector normal = face.planar_normal();
  StoreSweep(normal, depth, effective == 1);
  const MOD_BODY sheet = MakeProfileSheet(chain, face, normal);
  if (sheet.isNULL()) return IfrRow(FRIfrErrorRows::IFR_ERROR_create_feature_solid_failed);
  // The sweep takes the draft as its taper, so it must be set, like the sweep vector, before the
  // next call.
  m_feature.SetDraftAngle(draft);
  // The sorting in this call fills the created end faces tested next. A rejection there replaces
  // out, whatever it was, and by then the feature is filled, so only the outcome tells that it was
  // refused.
  const FROutcome out = SweepAndSortFaces(face, profile, sheet, normal);
  // A depression asked on edges round a rise of the face: the face itself would be cut.
  if (m_volumeType == 0 && effective == 1 && m_feature.GetCreatedEndFaces().find(face.data())) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  return out;
}
