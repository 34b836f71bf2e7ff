// The walk along a hem's attachment edge: each step grows the marked faces of the last step
// into their unmarked neighbours, keeps the groups that continue the hem (a bend face beside
// the wall, a flange face beside its own bend) and follow the wall's edge tangentially.

#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/SMFRFlangeRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

namespace {

// Marks are attributes on the model's faces: 1 for a wall, 2 for a flange, 3 for a bend. Zero is
// read as unmarked.
int HemMarkOf(int face) { return SMFRFlangeFaceAttribute::GetValue(MOD_FACE(face)); }

// An empty list of faces counts as held, and callers lean on that: a step that added nothing ends
// PropagateOneWay, an empty side accepts a group in AddGroupToSide, and a missing neighbour helps
// OrderFaceMap to see an end.
bool HoldsAll(const AFRList<int>& list, const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!list.find(faces[i])) return false;
  }
  return true;
}

// The two edges meet end to end with parallel tangents there.
bool ChainsOn(const MOD_EDGE& first, const MOD_EDGE& second) {
  MOD_COEDGE next = second.coedge();
  return first.coedge().is_coedge_tangential(next) != 0;
}

}  // namespace

// Grows the record in place and returns 1 if at least one direction gained faces. When nothing
// grew, its faces stay as they were, though PropagateBothWays has by then replaced its face map.
int SMFRHemFlangePropagator::Propagate(SMFRFeatureData* record) {
  auto* flange = dynamic_cast<SMFRFlangeData*>(record);
  if (!flange) return 0;
  CollectSheetFaces();
  m_flangeKind = flange->GetFlangeType();
  // m_recogniser is not the recogniser that found the hem, so it must be told the walls before its
  // closed-hem tests and its search for lateral faces can use them.
  m_recogniser.SetWallFaces(m_wallFaces);
  AFRList<int> first;
  AFRList<int> second;
  PropagateBothWays(record, first, second);
  if (first.num_entry() == 0 && second.num_entry() == 0) return 0;
  AFRList<int> top = record->GetTopFaces();
  top.add(first);
  top.add(second);
  AFRList<int> bottom;
  (void)SMFRUtil().GetOppositeFacesOfList(top, bottom);
  SMFRFeatureData* r = record;
  // Lateral and other faces depend on the whole top and bottom sets, so they are worked out again
  // for the grown hem and not merely extended.
  m_recogniser.SetHemFlangeFaces(top, bottom, r);
  return 1;
}

// Adds to m_sheetFaces without clearing it, so closed-hem faces handed over before Propagate stay
// in the list.
void SMFRHemFlangePropagator::CollectSheetFaces() {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return;
  AFRList<int> faces;
  recogniser->GetBottomFaces(faces);
  m_sheetFaces.add(faces);
  recogniser->GetTopFaces(faces);
  m_sheetFaces.add(faces);
  faces.clear();
  (void)recogniser->GetMultipleThicknessFaces(faces);
  m_sheetFaces.add(faces);
}

// One step is one segment, keyed by each edge it shares with the wall. A step with two wall edges
// is therefore stored twice with the same faces, and a step with none leaves no entry.
void SMFRHemFlangePropagator::MapWallEdges(const AFRList<int>& faces) {
  AFRList<int> edges;
  GetWallEdges(faces, edges);
  for (int i = 0; i < edges.num_entry(); ++i) m_segments.SetAt(edges[i], faces);
}

// The seed can have a neighbour on either side, so one step from it fills first and second, and
// each is then walked outward on its own. Both steps must be mapped here because PropagateOneWay
// maps just the steps it adds itself.
void SMFRHemFlangePropagator::PropagateBothWays(SMFRFeatureData* record, AFRList<int>& first,
                                                AFRList<int>& second) {
  const AFRList<int> seed = record->GetTopFaces();
  m_segments.RemoveAll();
  MapWallEdges(seed);
  (void)Step(seed, first, second);
  MapWallEdges(first);
  MapWallEdges(second);
  AFRList<int> found;
  PropagateOneWay(first, seed, second, found);
  // The first walk's faces must be merged before the second walk starts, since first is what tells
  // that walk it has come round to faces already taken.
  first.add(found);
  found.clear();
  PropagateOneWay(second, seed, first, found);
  second.add(found);
  FRMap<int, AFRList<int>> ordered;
  OrderFaceMap(m_segments, ordered);
  static_cast<SMFRFlangeData*>(record)->SetFaceMap(ordered);
}

// The faces themselves are taken out of the walls first, so that edges inside the group do not
// count as wall edges. Results are added to edges, which is not cleared.
void SMFRHemFlangePropagator::GetWallEdges(const AFRList<int>& faces, AFRList<int>& edges) const {
  AFRList<int> walls = m_wallFaces;
  walls.remove(faces);
  AFRList<int> found;
  SMFRUtil().GetCommonEdges(faces, walls, found);
  edges.add(found);
}

// Moves a window of two steps along the edge: ahead is grown from, behind keeps the walk from
// turning back. For a seed S with neighbour A, the first pass grows A with S behind it and the
// next grows the new step with A behind it.
void SMFRHemFlangePropagator::PropagateOneWay(const AFRList<int>& front,
                                              const AFRList<int>& previous,
                                              const AFRList<int>& other, AFRList<int>& found) {
  AFRList<int> ahead = front;
  AFRList<int> behind = previous;
  int grew = 1;
  while (grew) {
    AFRList<int> added;
    // Step may add a group to either list it is given, so it gets a copy and behind stays exact.
    // An empty added also ends the loop below, as does a step the other direction holds; neither
    // reaches found.
    AFRList<int> back = behind;
    grew = Step(ahead, added, back);
    // Where the other direction already holds the step, the walk has closed round.
    if (HoldsAll(other, added)) break;
    MapWallEdges(added);
    behind = ahead;
    ahead = added;
    found.add(added);
  }
}

// On entry first and second name faces that must not be taken again; on return they also hold the
// new groups. The size tests run in this order on purpose: a group that FilterGroup cuts down to
// one face still gets its chance in CompleteSingleFaceGroup. Groups with fewer than two faces are
// not added, since a segment needs a bend and a flange.
int SMFRHemFlangePropagator::Step(const AFRList<int>& front, AFRList<int>& first,
                                  AFRList<int>& second) {
  AFRList<int> excluded = first;
  excluded.push(second);
  AFRList<int> grown;
  GrowMarkedFaces(front, excluded, grown);
  AFRList<int> one;
  AFRList<int> two;
  GroupNewFaces(grown, one, two);
  if (one.num_entry() > 1) FilterGroup(front, one);
  if (two.num_entry() > 1) FilterGroup(front, two);
  if (one.num_entry() == 1) CompleteSingleFaceGroup(front, one);
  if (two.num_entry() == 1) CompleteSingleFaceGroup(front, two);
  if (one.num_entry() > 1) AddGroupToSide(one, first, second);
  if (two.num_entry() > 1) AddGroupToSide(two, first, second);
  return one.num_entry() > 1 || two.num_entry() > 1 ? 1 : 0;
}

// Passes each front face's mark on to its neighbours. ClassifyHemFace gives 1 for a hem bend, so a
// flange mark does not spread onto a bend, nor a bend mark onto anything else. MarkFace also marks
// the opposite side of the sheet, which TouchesMarkedAcrossSheet needs later.
void SMFRHemFlangePropagator::GrowMarkedFaces(const AFRList<int>& front,
                                              const AFRList<int>& excluded, AFRList<int>& grown) {
  const SMFRUtil util;
  for (int i = 0; i < front.num_entry(); ++i) {
    const int mark = HemMarkOf(front[i]);
    if (!mark) continue;
    AFRList<int> around;
    util.GetAdjacentFaces(MOD_FACE(front[i]), around);
    for (int k = 0; k < around.num_entry(); ++k) {
      const int n = around[k];
      const int code = m_recogniser.ClassifyHemFace(MOD_FACE(n), m_options);
      if ((mark == 2 && code == 1) || (mark == 3 && code == 0)) continue;
      if (!IsSheetFace(n) || m_wallFaces.find(n) || excluded.find(n) || front.find(n)) continue;
      m_recogniser.MarkFace(MOD_FACE(n), mark);
      grown.add(n);
    }
  }
}

void SMFRHemFlangePropagator::GroupNewFaces(const AFRList<int>& grown, AFRList<int>& first,
                                            AFRList<int>& second) {
  for (int i = 0; i < grown.num_entry(); ++i) AssignToGroup(grown[i], first, second);
}

// Builds at most two groups, one for each direction. With left flange, right flange, left bend and
// right bend arriving in that order, the flanges open the two groups and each bend joins its own
// flange. A face that fits neither when both are in use loses its mark again, so later tests do
// not count it.
void SMFRHemFlangePropagator::AssignToGroup(int face, AFRList<int>& first, AFRList<int>& second) {
  if (IsConnectedToGroup(face, first)) {
    first.add(face);
  } else if (IsConnectedToGroup(face, second)) {
    second.add(face);
  } else if (first.num_entry() == 0) {
    first.add(face);
  } else if (second.num_entry() == 0) {
    second.add(face);
  } else {
    m_recogniser.UnmarkFace(MOD_FACE(face));
  }
}

int SMFRHemFlangePropagator::IsConnectedToGroup(int face, const AFRList<int>& group) const {
  const SMFRUtil util;
  for (int i = 0; i < group.num_entry(); ++i) {
    int convex = 0;
    if (MOD_FACE(face).IsAdjacent(MOD_FACE(group[i]), convex)) return 1;
    // Faces of one step may meet only on the other side of the sheet, so their opposite faces are
    // tried as well.
    if (util.AreOppositeFacesAdjacent(MOD_FACE(face), MOD_FACE(group[i]))) return 1;
  }
  return 0;
}

// Each face is tested against the full group, but a rejected one loses its mark at once, so faces
// tested after it no longer see it as a neighbour. What is left is taken as a whole or not at all,
// by whether its wall edge runs on smoothly from the front's.
void SMFRHemFlangePropagator::FilterGroup(const AFRList<int>& front, AFRList<int>& group) {
  AFRList<int> kept;
  for (int i = 0; i < group.num_entry(); ++i) {
    const int face = group[i];
    const int mark = HemMarkOf(face);
    const int keep = mark == 3   ? IsBendFaceOfStep(face, front, group)
                     : mark == 2 ? IsFlangeFaceOfStep(face, front, group)
                                 : 0;
    if (keep) {
      kept.add(face);
    } else {
      m_recogniser.UnmarkFace(MOD_FACE(face));
    }
  }
  group.clear();
  if (IsTangentContinuation(front, kept)) group = kept;
}

void SMFRHemFlangePropagator::GetMarkedNeighbours(int face, AFRList<int>& out) const {
  AFRList<int> around;
  SMFRUtil().GetAdjacentFaces(MOD_FACE(face), around);
  for (int i = 0; i < around.num_entry(); ++i) {
    if (IsSheetFace(around[i]) && HemMarkOf(around[i])) out.add(around[i]);
  }
}

// The flags are only ever raised, so callers start them at zero and may gather over several calls.
// A wall neighbour counts wherever it lies; flange and bend neighbours count only if they are in
// the list.
void SMFRHemFlangePropagator::GetMarkSummary(int face, const AFRList<int>& list, int& flange,
                                             int& bend, int& wall) const {
  AFRList<int> marked;
  GetMarkedNeighbours(face, marked);
  for (int i = 0; i < marked.num_entry(); ++i) {
    const int mark = HemMarkOf(marked[i]);
    if (mark == 1) wall = 1;
    if (!list.find(marked[i])) continue;
    if (mark == 2) flange = 1;
    if (mark == 3) bend = 1;
  }
}

// A flange face continues a flange of the front and sits beside a bend of its own group. Touching
// a wall rules it out, since only the bend is attached there.
int SMFRHemFlangePropagator::IsFlangeFaceOfStep(int face, const AFRList<int>& front,
                                                const AFRList<int>& group) const {
  int frontFlange = 0, frontBend = 0, wall = 0;
  GetMarkSummary(face, front, frontFlange, frontBend, wall);
  int groupFlange = 0, groupBend = 0;
  GetMarkSummary(face, group, groupFlange, groupBend, wall);
  if (!groupBend) groupBend = TouchesMarkedAcrossSheet(face, group, 3);
  return frontFlange && groupBend && !wall ? 1 : 0;
}

// A bend face needs three neighbours: a flange in its group, a bend in the front and a wall. It is
// not const because a missing wall may be found by ExtendWallFaces, and that change stays even if
// the face is then refused.
int SMFRHemFlangePropagator::IsBendFaceOfStep(int face, const AFRList<int>& front,
                                              const AFRList<int>& group) {
  const MOD_FACE candidate(face);
  if (m_recogniser.IsWallFace(candidate) || !m_recogniser.ClassifyHemFace(candidate, m_options))
    return 0;
  int frontFlange = 0, frontBend = 0, wall = 0;
  GetMarkSummary(face, front, frontFlange, frontBend, wall);
  int groupFlange = 0, groupBend = 0;
  GetMarkSummary(face, group, groupFlange, groupBend, wall);
  if (!groupFlange) groupFlange = TouchesMarkedAcrossSheet(face, group, 2);
  if (groupFlange && frontBend && wall) return 1;
  // The wall was seen, so one of the other two neighbours is missing and extending the wall could
  // not help.
  if (wall) return 0;
  ExtendWallFaces(face);
  GetMarkSummary(face, group, groupFlange, groupBend, wall);
  return groupFlange && frontBend && wall ? 1 : 0;
}

// The wall may itself go on over several faces. An unmarked sheet neighbour of the bend is taken
// as wall if it borders a known wall face; as m_wallFaces grows inside the loop, a face taken here
// can bring in the next.
void SMFRHemFlangePropagator::ExtendWallFaces(int face) {
  const SMFRUtil util;
  AFRList<int> around;
  util.GetAdjacentFaces(MOD_FACE(face), around);
  for (int i = 0; i < around.num_entry(); ++i) {
    const int n = around[i];
    if (!IsSheetFace(n) || HemMarkOf(n)) continue;
    AFRList<int> beyond;
    util.GetAdjacentFaces(MOD_FACE(n), beyond);
    bool nearWall = false;
    for (int k = 0; !nearWall && k < beyond.num_entry(); ++k)
      nearWall = m_wallFaces.find(beyond[k]);
    if (!nearWall) continue;
    m_recogniser.MarkFace(MOD_FACE(n), 1);
    m_wallFaces.add(n);
  }
  m_recogniser.SetWallFaces(m_wallFaces);
}

// Finds neighbours that can be seen only through the sheet: the faces beside this face's opposite
// are matched with the opposites of the group. It depends on MarkFace giving both sides the same
// mark.
int SMFRHemFlangePropagator::TouchesMarkedAcrossSheet(int face, const AFRList<int>& group,
                                                      int mark) const {
  const SMFRUtil util;
  AFRList<int> across;
  util.GetFacesAdjacentToOppositeFaces(MOD_FACE(face), across);
  AFRList<int> opposite;
  (void)util.GetOppositeFacesOfList(group, opposite);
  for (int i = 0; i < across.num_entry(); ++i) {
    if (opposite.find(across[i]) && HemMarkOf(across[i]) == mark) return 1;
  }
  return 0;
}

// One tangent pair of wall edges is enough. If either group has no wall edge there is nothing to
// compare, and the result is 0.
int SMFRHemFlangePropagator::IsTangentContinuation(const AFRList<int>& front,
                                                   const AFRList<int>& kept) const {
  AFRList<int> before;
  AFRList<int> after;
  GetWallEdges(front, before);
  GetWallEdges(kept, after);
  for (int i = 0; i < before.num_entry(); ++i) {
    for (int k = 0; k < after.num_entry(); ++k) {
      if (ChainsOn(MOD_EDGE(before[i]), MOD_EDGE(after[k]))) return 1;
    }
  }
  return 0;
}

// Handles a step in which just one of bend and flange changes to a new face. For a new planar face
// beside a front of one bend and one flange, the front's flange is skipped as the same sort; the
// front's bend joins the group if it touches the new face and the new face also touches a front
// face marked 2.
void SMFRHemFlangePropagator::CompleteSingleFaceGroup(const AFRList<int>& front,
                                                      AFRList<int>& group) {
  const int single = group[0];
  int code = 0;
  (void)m_recogniser.ClassifySupportFace(MOD_FACE(single), code, m_options);
  // A face that is neither planar nor a recognised hem bend is treated as a bend.
  const int singleCode = code == 0 ? 3 : code;
  for (int i = 0; i < front.num_entry(); ++i) {
    (void)m_recogniser.ClassifySupportFace(MOD_FACE(front[i]), code, m_options);
    const int frontCode = code == 0 ? 3 : code;
    int convex = 0;
    if (frontCode == singleCode || !MOD_FACE(front[i]).IsAdjacent(MOD_FACE(single), convex))
      continue;
    const int mark = singleCode == 3 ? 3 : 2;
    if (HasMarkedNeighbourIn(single, front, mark)) group.add(front[i]);
  }
  if (group.num_entry() < 2) return;
  // The face must still continue the hem as a bend or flange face of the completed group: a
  // wall beside a folded ridge would otherwise be taken into the hem.
  const int mark = HemMarkOf(single);
  const int keep = mark == 3   ? IsBendFaceOfStep(single, front, group)
                   : mark == 2 ? IsFlangeFaceOfStep(single, front, group)
                               : 0;
  if (!keep) {
    // Only the new face loses its mark; the one borrowed from the front still belongs to the step
    // before.
    m_recogniser.UnmarkFace(MOD_FACE(single));
    group.clear();
  }
}

int SMFRHemFlangePropagator::HasMarkedNeighbourIn(int face, const AFRList<int>& list,
                                                  int mark) const {
  AFRList<int> around;
  SMFRUtil().GetAdjacentFaces(MOD_FACE(face), around);
  for (int i = 0; i < around.num_entry(); ++i) {
    if (list.find(around[i]) && HemMarkOf(around[i]) == mark) return 1;
  }
  return 0;
}

// A side takes the group if the group borders every face that side already holds, which an empty
// side meets at once. From the seed, the first group goes to first, and a second group not
// bordering it goes to second. A group that suits neither side is dropped.
void SMFRHemFlangePropagator::AddGroupToSide(const AFRList<int>& group, AFRList<int>& first,
                                             AFRList<int>& second) const {
  AFRList<int> around;
  SMFRUtil().GetNonManifoldAdjacentFacesOfList(group, around);
  if (HoldsAll(around, first)) {
    first.add(group);
  } else if (HoldsAll(around, second)) {
    second.add(group);
  }
}

// Arranges the segments from one end of the hem to the other by stepping again from each. Take
// seed S, A and C to one side, B and D to the other, visited as S, A, B, C, D. S and A go to
// firstPart, B to secondPart, C proves to be an end and joins firstPart, and D goes to secondPart.
// Reversing firstPart gives C, A, S, B, D.
void SMFRHemFlangePropagator::OrderFaceMap(const FRMap<int, AFRList<int>>& segments,
                                           FRMap<int, AFRList<int>>& out) {
  if (segments.GetCount() == 1) {
    out = segments;
    return;
  }
  AFRList<int> visited;
  AFRList<int> firstSecond;
  AFRList<int> endEdges;
  AFRList<int> firstPart;
  AFRList<int> secondPart;
  int end = 0;
  int ring = 0;
  int index = 0;
  auto pos = segments.GetStartPosition();
  while (pos) {
    int key = 0;
    AFRList<int> faces;
    segments.GetNextAssoc(pos, key, faces);
    AFRList<int> x;
    AFRList<int> y;
    (void)Step(faces, x, y);
    if (index++ == 0) firstSecond = y;
    // At an end, one side has no neighbour and the other side's neighbour, if there is one, was
    // visited before.
    const bool atEnd = (HoldsAll(visited, x) && y.num_entry() == 0) ||
                       (HoldsAll(visited, y) && x.num_entry() == 0);
    if (!end && atEnd) {
      end = 1;
      // The end segment can have several wall edges, and all of its keys must land in firstPart
      // with it.
      GetWallEdges(faces, endEdges);
    }
    if (!ring && HoldsAll(visited, x) && HoldsAll(visited, y)) ring = 1;
    visited.add(faces);
    if (firstSecond.num_entry() > 0 && HoldsAll(firstSecond, faces)) {
      secondPart.push(key);
    } else if (!end || endEdges.find(key)) {
      firstPart.push(key);
    } else {
      secondPart.push(key);
    }
  }
  if (!end && !ring) return;
  AFRList<int> keys;
  for (int i = firstPart.num_entry() - 1; i >= 0; --i) keys.push(firstPart[i]);
  keys.push(secondPart);
  CopyFaceMapInOrder(segments, keys, out);
}

// Keys are set one by one in the wanted order, because users of the map take its first and last
// keys as the ends of the hem.
void SMFRHemFlangePropagator::CopyFaceMapInOrder(const FRMap<int, AFRList<int>>& segments,
                                                 const AFRList<int>& keys,
                                                 FRMap<int, AFRList<int>>& out) {
  for (int i = 0; i < keys.num_entry(); ++i) {
    AFRList<int> faces;
    if (segments.Lookup(keys[i], faces)) out.SetAt(keys[i], faces);
  }
}
