// Grooves: dimensions, faces, ref positions, kind and side of each recognised groove.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgGrooveFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"

#include <cmath>
#include <cstring>
#include <vector>

using fr::mappers::turnmap::PlacementOf;
using fr::mappers::turnmap::PositionOf;

namespace {

// Turns a recognised turning groove into a CMfgGrooveFeature and sorts the groove's faces into the
// external and internal sets that later decide which side a face groove lies on. ConvertGroove
// drives it: FillGroove writes dimensions, faces, reference positions and kind,
// RebuildGrooveProfile replaces the profile, and SetGrooveSupportProfiles adds the neighbouring
// segments. For kind 2, FillGroove ends in ResolveFaceGrooveSide, which may walk over adjacent
// faces with CollectEndProfileFaces. That walk reads m_ExternalGrooveFaces and
// m_InternalGrooveFaces, so FillGroove registers the faces of the current groove before asking for
// the side.
void GrooveArray(const FRPosition& p, double out[3]) {
  out[0] = p.x();
  out[1] = p.y();
  out[2] = p.z();
}

// Returns 0 both for a negative index and for an edge without a face, so callers need a single
// test for "no face".
int GrooveEdgeFace(TfrFeature* recognised, int index) {
  if (index < 0) return 0;
  TfrEdge edge;
  recognised->FillEdge(edge, index);
  int face = 0;
  edge.GetFace(face);
  return face;
}

// A failed angle computation reads as 0, which FillGroove cannot tell from a direction parallel to
// the axis.
double GrooveAngle(const FRVector& a, const FRVector& b) {
  double result = 0.0;
  return a.angle(b, result) ? result : 0.0;
}

// The interval is open: a value exactly FR_RESABS away from c does not match.
bool GrooveNear(double x, double c) { return c - FR_RESABS < x && x < c + FR_RESABS; }

AFRList<int> GrooveAdjacent(int face) {
  AFRList<int> out;
  MODENT_LIST all;
  (void)MOD_FACE(face).get_adjacent_faces(all);
  for (int i = 0; i < all.num_ents(); ++i) out.push(all.get(i));
  return out;
}

}  // namespace

// A nonzero flag picks the position further along the axis, zero picks the other one. p must lead
// by more than FR_RESABS to win, so on an axial tie a nonzero flag gives q and zero gives p.
FRPosition CMfgTurnFeatureMapper::PickAxialPosition(const FRPosition& p, const FRPosition& q,
                                                    int flag) const {
  FRPosition result = AxialPosition(p) > AxialPosition(q) + FR_RESABS ? p : q;
  if (flag == 0) result = result == p ? q : p;
  return result;
}

// Compares the picked point with p by position, so two coincident points yield 1, while distinct
// points at the same axial position yield 0 when flag is nonzero.
int CMfgTurnFeatureMapper::IsAxiallyBeyond(const FRPosition& p, const FRPosition& q,
                                           int flag) const {
  return PickAxialPosition(p, q, flag) == p ? 1 : 0;
}

// On a null input or a factory product that is not a groove, out keeps its old value, so callers
// must not take a return as success.
void CMfgTurnFeatureMapper::ConvertGroove(TfrFeature*& recognised, CMfgFeature*& out) {
  if (!recognised) return;
  CMfgFeatureFactory factory;
  CMfgFeature* created = factory.CreateFeature(MFG_GROOVE_FEATURE, nullptr);
  auto* groove = dynamic_cast<CMfgGrooveFeature*>(created);
  if (!groove) {
    delete created;
    return;
  }
  FillGroove(recognised, groove);
  // out has to be set before the next call, because RebuildGrooveProfile reaches the new feature
  // through this reference.
  out = groove;
  RebuildGrooveProfile(recognised, out);
  SetGrooveSupportProfiles(recognised, groove);
}

void CMfgTurnFeatureMapper::RebuildGrooveProfile(TfrFeature*& recognised, CMfgFeature*& feature) {
  auto* groove = dynamic_cast<CMfgTurnFeature*>(feature);
  if (!recognised || !groove) return;
  AFRList<FRProfileSegment*> old;
  groove->GetProfile(old);
  DeleteFRProfile(old);
  // The list is written back after DeleteFRProfile so that the feature takes on what that call
  // left in it before BuildVertexProfile is handed the same feature.
  groove->SetProfile(old);
  AFRList<FRProfileSegment*> profile;
  BuildVertexProfile(recognised, feature, profile);
  groove->SetProfile(profile);
}

// Support profiles are set as a pair or not at all: both edge elements must exist and both must
// yield a segment.
void CMfgTurnFeatureMapper::SetGrooveSupportProfiles(TfrFeature* recognised,
                                                     CMfgTurnFeature* feature) {
  auto* groove = dynamic_cast<CMfgGrooveFeature*>(feature);
  if (!recognised || !groove) return;
  const FRTransf placement = PlacementOf(recognised);
  TfrEdgeElem first, second;
  recognised->GetFirstEdgeElem(first);
  recognised->GetSecondEdgeElem(second);
  if (!first.GetElement() || !second.GetElement()) return;
  auto segmentOf = [&](const TfrEdgeElem& e) {
    int curve = 0;
    e.GetCurve(curve);
    double s[3], t[3];
    e.GetStartPosition(s);
    e.GetEndPosition(t);
    FRPosition a = PositionOf(s), b = PositionOf(t);
    return MakeSegmentFromCurve(curve, a, b, placement);
  };
  FRProfileSegment* s1 = segmentOf(first);
  FRProfileSegment* s2 = segmentOf(second);
  if (!s1 || !s2) {
    // One of the two may have been built although the other failed; deleting the null one has no
    // effect.
    delete s1;
    delete s2;
    return;
  }
  AFRList<FRProfileSegment*> left, right;
  left.push(s1);
  right.push(s2);
  groove->SetLeftSupportProfile(left);
  groove->SetRightSupportProfile(right);
}

void CMfgTurnFeatureMapper::FillGroove(TfrFeature* recognised, CMfgTurnFeature* feature) {
  auto* groove = dynamic_cast<CMfgGrooveFeature*>(feature);
  if (!recognised || !groove) return;
  const FRTransf placement = PlacementOf(recognised);
  // Zero start values stay in place for anything GetDimensions does not write, since its result is
  // ignored. Widths and height come from entries 0, 2 and 4.
  double direction[3] = {0.0, 0.0, 0.0}, dims[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  (void)recognised->GetDimensions(direction, dims);
  const double axis[3] = {m_Axis.x(), m_Axis.y(), m_Axis.z()};
  groove->SetTurnAxis(axis);
  groove->SetBottomWidth(dims[0]);
  groove->SetTopWidth(dims[2]);
  groove->SetHeight(dims[4]);
  groove->SetIsVirtualGroove(recognised->IsVirtualGroove());

  const int bottomIndex = recognised->GetBottomIndex();
  const int bottom = GrooveEdgeFace(recognised, bottomIndex);
  AFRList<int> endFaces, shellFaces, filletFaces, grooveFaces, supporting;
  if (bottom != 0) endFaces.add(bottom);
  AFRList<int> split;
  if (bottomIndex >= 0) {
    TfrEdge edge;
    recognised->FillEdge(edge, bottomIndex);
    const int n = edge.GetNumEdgeElems();
    // The vector owns the elements and the list merely points into it, so the vector must not be
    // resized while the list is in use.
    std::vector<TfrEdgeElem> views(n > 0 ? n : 0);
    AFRList<TfrEdgeElem*> list;
    for (TfrEdgeElem& v : views) list.push(&v);
    if (n > 0 && edge.FillEdgeElems(list)) {
      for (TfrEdgeElem& v : views) {
        AFRList<int> parts;
        v.GetPartFaces(parts);
        split.add(parts);
      }
    }
  }
  groove->SetRadiallySplitEndFaces(split);
  const int leftIndex = recognised->GetFirstWallIndex();
  const int rightIndex = recognised->GetSecondWallIndex();
  const int wallL = GrooveEdgeFace(recognised, leftIndex);
  const int wallR = GrooveEdgeFace(recognised, rightIndex);
  AFRList<int> wall;
  if (wallL != 0) {
    shellFaces.add(wallL);
    wall.add(wallL);
    groove->SetLeftWallFaces(wall);
  }
  if (wallR != 0) {
    shellFaces.add(wallR);
    // Without this clear, the left wall's face would also be reported as a right wall face.
    wall.clear();
    wall.add(wallR);
    groove->SetRightWallFaces(wall);
  }
  // Whatever is neither bottom nor wall counts as a fillet. With edge faces 11, 12, 13, 14, 15,
  // walls 11 and 15 and bottom 13, filletFaces gets 12 and 14, while grooveFaces gets all five.
  for (int i = 0; i < recognised->GetNumEdges(); ++i) {
    const int f = GrooveEdgeFace(recognised, i);
    if (f == 0) continue;
    if (!endFaces.find(f) && !shellFaces.find(f)) filletFaces.add(f);
    grooveFaces.add(f);
  }
  TfrEdgeElem first, second;
  recognised->GetFirstEdgeElem(first);
  recognised->GetSecondEdgeElem(second);
  int s1 = 0, s2 = 0;
  first.GetPartFace(s1);
  second.GetPartFace(s2);
  if (s1 != 0) supporting.add(s1);
  if (s2 != 0) supporting.add(s2);
  groove->SetEndFaces(endFaces);
  groove->SetShellFaces(shellFaces);
  groove->SetFilletFaces(filletFaces);
  groove->SetSupportingFaces(supporting);

  FRUnitVector a;
  // A groove without a bottom face has no surface to take a normal from, so the recognised
  // direction, moved by the placement, stands in as the groove axis.
  if (bottom == 0) {
    a = normalise(FRVector(direction[0], direction[1], direction[2]) * placement);
  } else {
    const MOD_FACE b(bottom);
    a = b.normal(b.getPointOnFace());
  }
  FRPosition p, q;
  if (bottomIndex >= 0) {
    TfrEdge edge;
    recognised->FillEdge(edge, bottomIndex);
    int coedge = 0;
    edge.GetCoedge(coedge);
    if (coedge != 0) {
      p = MOD_COEDGE(coedge).start_pos();
      q = MOD_COEDGE(coedge).end_pos();
    }
  } else if (recognised->GetNumVertices() == 3) {
    TfrVertex apex;
    recognised->FillVertex(apex, 1);
    double v[3] = {0.0, 0.0, 0.0};
    apex.GetPosition(v);
    // A groove with three vertices and no bottom edge has its bottom shrunk to vertex 1, so both
    // ends coincide and the swap below leaves them alone.
    p = q = PositionOf(v);
  }
  p = p * placement;
  q = q * placement;
  // Afterwards p, the top reference, is the end further along the axis. With p at 10 and q at 25,
  // PickAxialPosition returns q, the test gives 0 and the two are exchanged. Distinct ends at
  // equal axial position are exchanged too.
  if (!IsAxiallyBeyond(p, q, 1)) std::swap(p, q);
  // Projects a point onto the turning axis, which makes the distance from point to foot the circle
  // radius. This relies on AxialPosition being measured from m_RefPosition along m_Axis.
  auto foot = [this](const FRPosition& x) { return m_RefPosition + m_Axis * AxialPosition(x); };
  double out[3];
  GrooveArray(q, out);
  groove->SetBottomRefPosition(out);
  groove->SetBottomCircleRadius(q.distance(foot(q)));
  const double grooveAxis[3] = {a.x(), a.y(), a.z()};
  groove->SetAxis(grooveAxis);
  GrooveArray(p, out);
  groove->SetTopRefPosition(out);
  groove->SetTopCircleRadius(p.distance(foot(p)));
  GrooveArray(foot(p), out);
  groove->SetTurnAxisRefPosition(out);

  const int location = GetGrooveLocationType(recognised);
  groove->SetFeatureLocationType(static_cast<MfgTurnFeatureLocationType>(location));
  if (location == 1) {
    m_ExternalGrooveFaces.add(grooveFaces);
  } else if (location == 2 || location == 7 || location == 8) {
    m_InternalGrooveFaces.add(grooveFaces);
  } else {
    // Any other location leaves the side open, so the faces go into both sets;
    // CollectEndProfileFaces tests the external set first and thus treats them as external.
    m_InternalGrooveFaces.add(grooveFaces);
    m_ExternalGrooveFaces.add(grooveFaces);
  }

  // Angles against the turning axis of the bottom and of each wall's normal.
  const double a0 = GrooveAngle(m_Axis, a);
  double aL = 0.0, aR = 0.0;
  FRUnitVector nL, nR;
  MOD_CURVE cL, cR;
  // Sets normal, angle and curve together, so a non-null curve further down implies that the
  // wall's normal is valid as well.
  auto wallData = [&](int wallFace, int index, FRUnitVector& n, double& ang, MOD_CURVE& c) {
    const MOD_FACE w(wallFace);
    n = w.normal(w.getPointOnFace());
    ang = GrooveAngle(m_Axis, n);
    TfrEdge edge;
    recognised->FillEdge(edge, index);
    int coedge = 0;
    edge.GetCoedge(coedge);
    if (coedge != 0) c = MOD_COEDGE(coedge).edge().geometry();
  };
  if (wallL != 0) wallData(wallL, leftIndex, nL, aL, cL);
  if (wallR != 0) wallData(wallR, rightIndex, nR, aR, cR);

  const char* name = recognised->GetName();
  const std::string n = name ? name : "";
  auto has = [&n](const char* s) { return n.find(s) != std::string::npos; };
  int grooveType = 0, turnType = 0;
  // Name matches are case-sensitive substring tests and the first hit wins. A null or unmatched
  // name falls through to the geometric classification; the V, radius and dovetail branches leave
  // turnType at 0.
  if (has("Contour Groove")) {
    grooveType = has("RF") || has("LF") ? 2 : 1;
    turnType = 4;
  } else if (has("V Groove")) {
    grooveType = 4;
  } else if (has("Radius Groove")) {
    grooveType = 5;
  } else if (has("OD DoveTail Groove") || has("OD Chamfer DoveTail Groove")) {
    grooveType = 6;
  } else {
    const double pi = M_PI;
    // The bottom normal decides first: along the axis gives 2, square to it gives 1. For an
    // oblique bottom, say 45 degrees, the walls decide, and one wall normal at 180 degrees gives 1
    // even if the other is at 90. A missing wall keeps angle 0, which matches neither wall test.
    if (GrooveNear(a0, 0.0) || GrooveNear(a0, pi))
      grooveType = 2;
    else if (GrooveNear(a0, pi / 2))
      grooveType = 1;
    else if (GrooveNear(aL, pi) || GrooveNear(aR, pi))
      grooveType = 1;
    else if (GrooveNear(aL, pi / 2) || GrooveNear(aR, pi / 2))
      grooveType = 2;
    else
      grooveType = 3;
    if (cL.isNULL() || cR.isNULL())
      turnType = 0;
    else if (!cL.isLine() || !cR.isLine())
      turnType = 2;
    else if (parallel(nL, nR))
      turnType = 1;
    else
      turnType = 3;
  }
  groove->SetGrooveType(static_cast<MfgGrooveType>(grooveType));
  groove->SetTurnFeatureType(static_cast<MfgTurnFeatureType>(turnType));
  if (grooveType == 2) {
    // Replaces the projected foot stored earlier, so kind 2 grooves refer to the mapper's common
    // reference position.
    GrooveArray(m_RefPosition, out);
    groove->SetTurnAxisRefPosition(out);
    ResolveFaceGrooveSide(groove);
  }
  groove->SetModuleName(MFG_MODULE_TURN);
}

// Looks for a shell face that is itself a known element face, then falls back to the neighbours.
// If neither search finds one, the location type stays as it was.
void CMfgTurnFeatureMapper::ResolveFaceGrooveSide(CMfgTurnFeature* groove) {
  if (!groove) return;
  AFRList<int> shell, ends;
  groove->GetShellFaces(shell);
  groove->GetEndFaces(ends);
  // Read once, because the setters below may run repeatedly. From 3, setExternal gives 5; reading
  // the location again on a second call would turn that 5 into 1.
  const int l0 = groove->GetFeatureLocationType();
  auto setExternal = [&] {
    groove->SetFeatureLocationType(static_cast<MfgTurnFeatureLocationType>(l0 == 4   ? 6
                                                                           : l0 == 3 ? 5
                                                                                     : 1));
  };
  auto setInternal = [&] {
    groove->SetFeatureLocationType(static_cast<MfgTurnFeatureLocationType>(l0 == 4   ? 8
                                                                           : l0 == 3 ? 7
                                                                                     : 2));
  };
  for (int i = 0; i < shell.num_entry(); ++i) {
    if (shell[i] == 0) continue;
    if (m_ExternalElementFaces.find(shell[i])) return setExternal();
    if (m_InternalElementFaces.find(shell[i])) return setInternal();
  }
  for (int i = 0; i < shell.num_entry(); ++i) {
    if (shell[i] == 0) continue;
    const AFRList<int> adjacent = GrooveAdjacent(shell[i]);
    for (int k = 0; k < adjacent.num_entry(); ++k) {
      // A copy, since CollectEndProfileFaces overwrites it with the face where its walk stopped.
      // The membership tests after the call therefore judge that end face, not the original
      // neighbour.
      int g = adjacent[k];
      if (g == 0 || ends.find(g) || g == m_RightEndFace || g == m_LeftEndFace) continue;
      if (!m_ExternalElementFaces.find(g) && !m_InternalElementFaces.find(g)) {
        int from = shell[i];
        AFRList<int> visited;
        (void)CollectEndProfileFaces(g, from, visited, 0);
      }
      // The loop carries on after a match, so the last neighbour that resolves determines the
      // side.
      if (m_ExternalElementFaces.find(g))
        setExternal();
      else if (m_InternalElementFaces.find(g))
        setInternal();
    }
  }
}

// Walks from face across groove faces of one side until it meets an element face of that side. The
// result comes back in face, which may also be a dead end, so callers must check its membership.
// With type 0 and a face in neither groove set, it returns 0 and leaves face unchanged.
int CMfgTurnFeatureMapper::CollectEndProfileFaces(int& face, int& previous, AFRList<int>& visited,
                                                  int type) const {
  visited.add(previous);
  visited.add(face);
  if (type == 0) {
    if (m_ExternalGrooveFaces.find(face))
      type = 22;
    else if (m_InternalGrooveFaces.find(face))
      type = 21;
    else
      return 0;
  }
  static const AFRList<int> kNone;
  // target holds the faces that end the walk and step those it may cross. A type other than 21 or
  // 22 gets empty lists and cannot move.
  const AFRList<int>& target = type == 22   ? m_ExternalElementFaces
                               : type == 21 ? m_InternalElementFaces
                                            : kNone;
  const AFRList<int>& step = type == 22   ? m_ExternalGrooveFaces
                             : type == 21 ? m_InternalGrooveFaces
                                          : kNone;
  int prev = previous;
  int a = face;
  // Every move goes to a face not yet visited, so the walk ends; the bound guards a body
  // whose adjacency the kernel reports inconsistently.
  for (int guard = 0; guard < 100000; ++guard) {
    const AFRList<int> adjacent = GrooveAdjacent(a);
    // last remembers the latest unvisited neighbour for the second search; it stays a if there is
    // none, and then that search finds just visited faces and the walk stops.
    int last = a, lastScanned = 0, found = 0, c = 0;
    for (int k = 0; k < adjacent.num_entry(); ++k) {
      c = adjacent[k];
      lastScanned = c;
      if (c == prev || visited.find(c)) continue;
      last = c;
      if (target.find(c)) {
        found = 1;
        break;
      }
      if (step.find(c)) {
        found = 2;
        break;
      }
      visited.add(c);
    }
    if (found == 1) {
      a = c;
      break;
    }
    if (found == 2) {
      prev = a;
      visited.add(c);
      a = c;
      continue;
    }
    int moved = 0;
    // No direct neighbour fits, so this looks one face further, past a face that belongs to
    // neither list. If groove face 30 touches plain face 31, and 31 touches target 40, the walk
    // ends on 40.
    const AFRList<int> around = GrooveAdjacent(last);
    for (int k = 0; k < around.num_entry() && !moved; ++k) {
      const int c2 = around[k];
      if (visited.find(c2)) continue;
      if (target.find(c2)) {
        visited.add(a);
        a = c2;
        moved = 1;
      } else if (step.find(c2)) {
        visited.add(a);
        prev = lastScanned;
        a = c2;
        moved = 2;
      } else {
        visited.add(c2);
      }
    }
    // Ends the walk both when a target was reached (1) and when nothing was found (0); a step onto
    // another groove face (2) continues it.
    if (moved != 2) break;
  }
  face = a;
  // The starting neighbour and the final face are taken out, but visited still holds side faces
  // that were scanned and rejected, so it is not a pure path.
  visited.remove(previous);
  return visited.remove(a);
}
