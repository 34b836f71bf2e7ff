// End profiles: the run of elements a part shows at an axial end, outside or in the bore.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"
#include "turn/TfrSquareBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

using fr::mappers::turnmap::Coincide;
using fr::mappers::turnmap::EdgeElementViews;
using fr::mappers::turnmap::EndOf;
using fr::mappers::turnmap::PlacementOf;
using fr::mappers::turnmap::PositionOf;
using fr::mappers::turnmap::StartOf;

namespace {

// The middle of an element's two radii, so 10 and 20 give 15. A cone can thus be ranked against a
// cylinder by a single number.
double MeanRadius(const CMfgTurnFeature* f) {
  return (f->GetTopCircleRadius() + f->GetBottomCircleRadius()) / 2.0;
}

std::vector<int> EndFacesOf(const CMfgFeature* f) {
  AFRList<int> faces;
  f->GetFeatureFaces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_entry(); ++i) out.push_back(faces[i]);
  return out;
}

// True when each value of small occurs in big; an empty small is contained in anything. The size
// test comes first, so a small list with repeats can fail: {7, 7, 4} is not contained in {4, 7}.
template <class T>
bool ContainsAll(const std::vector<T>& big, const std::vector<T>& small) {
  if (big.size() < small.size()) return false;
  for (const T& x : small) {
    if (std::find(big.begin(), big.end(), x) == big.end()) return false;
  }
  return true;
}

// Anything that is not an end profile gives an empty result.
std::vector<CMfgObject*> PartsOf(const CMfgFeature* f) {
  CMfgList<CMfgObject*> list;
  if (auto* end = dynamic_cast<const CMfgEndProfileFeature*>(f)) end->GetFeatureList(list);
  std::vector<CMfgObject*> out;
  auto pos = list.GetHeadPosition();
  while (pos) out.push_back(list.GetNext(pos));
  return out;
}

}  // namespace

// Unlike CompareTurnFeatures this can answer 0, namely for radii within the tolerance or an object
// that is not a turn feature. The stable sort in SetEndProfileFeaturesAndFaces then leaves such a
// pair in its given order.
int CMfgTurnFeatureMapper::CompareMeanRadius(CMfgObject* a, CMfgObject* b) {
  auto* fa = dynamic_cast<CMfgTurnFeature*>(a);
  auto* fb = dynamic_cast<CMfgTurnFeature*>(b);
  if (!fa || !fb) return 0;
  const double ma = MeanRadius(fa), mb = MeanRadius(fb);
  if (mb - FR_RESABS > ma) return -1;
  if (mb + FR_RESABS < ma) return 1;
  return 0;
}

// Measures the radii from the reference positions instead of reading the stored circle radii.
// SwapTopBottom exchanges these positions, so the result follows the current top and bottom.
void CMfgTurnFeatureMapper::GetRefRadii(CMfgTurnFeature* feature, double& top,
                                        double& bottom) const {
  double t[3], b[3];
  feature->GetTopRefPosition(t);
  feature->GetBottomRefPosition(b);
  auto radius = [this](const FRPosition& p) {
    return p.distance(m_RefPosition + m_Axis * AxialPosition(p));
  };
  top = radius(PositionOf(t));
  bottom = radius(PositionOf(b));
}

// Tests the ends of each profile and creates an end profile where the run reaches the end of the
// part. The conversion of elements must be complete by now, because the parts of an end profile
// are existing elements.
void CMfgTurnFeatureMapper::MapEndProfiles(CMfgList<CMfgObject*>& output,
                                           AFRList<TfrFeature*>& profiles) {
  IndexElementFaces();
  for (int i = 0; i < profiles.num_entry(); ++i) {
    TfrFeature* r = profiles[i];
    if (!r || r->GetCategory() != 1) continue;
    const int code = r->GetGrooveType();
    const int n = r->GetNumEdges();
    int side = 0;
    if (code == 0 || code == 5) {
      // The edge index also serves as the fromLast argument: 0 walks from the first element, any
      // other value from the last. Types 0 and 5 may get an end profile at both ends.
      if (FindProfileEndSide(r, 0, side)) CreateEndProfile(r, 0, side, output);
      if (n > 0 && FindProfileEndSide(r, n - 1, side)) CreateEndProfile(r, n - 1, side, output);
    } else if (code == 3 || code == 4) {
      // Types 3 and 4 get one attempt at most, and the first edge has precedence over the last.
      if (FindProfileEndSide(r, 0, side))
        CreateEndProfile(r, 0, side, output);
      else if (n > 0 && FindProfileEndSide(r, n - 1, side))
        CreateEndProfile(r, n - 1, side, output);
    }
  }
  // The index from face to elements is needed only while CollectEndProfileElements can be called,
  // and it holds plain pointers to features, so it is emptied with the end of this pass.
  m_ElementsOfFace.clear();
}

// Returns 1 if the edge, or the extent of its face, reaches an axial end of the working body, and
// sets side to 1 for the right end or 0 for the left. When no test settles the side, it keeps the
// value of the caller.
int CMfgTurnFeatureMapper::FindProfileEndSide(TfrFeature*& recognised, int edgeIndex, int& side) {
  if (!recognised || edgeIndex < 0) return 0;
  TfrEdge edge;
  recognised->FillEdge(edge, edgeIndex);
  int a = 0, c = 0;
  edge.GetFace(a);
  edge.GetCoedge(c);
  if (a == 0 || c == 0) return 0;
  const FRTransf placement = PlacementOf(recognised);
  const FRPosition s = MOD_COEDGE(c).start_pos() * placement;
  const FRPosition e = MOD_COEDGE(c).end_pos() * placement;
  auto foot = [this](const FRPosition& p) { return m_RefPosition + m_Axis * AxialPosition(p); };
  const FRPosition sf = foot(s), ef = foot(e);
  FRPosition low, high;
  WorkingBodyCorners(low, high);
  const FRPosition b1 = foot(low), b2 = foot(high);
  int working = 0;
  FRPosition faceLow, faceHigh;
  // Where the region map holds a working face for this one, that face is measured in its place.
  fr::turn::BoxEndsSquareTo(MOD_FACE(m_RegionFaceMap.Lookup(a, working) ? working : a), m_Axis,
                            faceLow, faceHigh);
  FRPosition f1 = foot(faceLow), f2 = foot(faceHigh);
  // On a type 0 profile only the face end nearer to the end of the run may count. With that end at
  // 0, f1 at 2 and f2 at 40, both become 2, so the far end of a long face cannot make the edge
  // reach the body's other end.
  if (recognised->GetGrooveType() == 0) {
    const FRPosition* x = nullptr;
    if (s == m_ElementStart || s == m_ElementEnd)
      x = &s;
    else if (e == m_ElementEnd || e == m_ElementStart)
      x = &e;
    if (x) {
      const FRPosition xf = foot(*x);
      if (f2.distance(xf) - FR_RESABS > f1.distance(xf))
        f2 = f1;
      else
        f1 = f2;
    }
  }
  // One of four feet on the axis has to meet a foot of the body corners: the two ends of the edge
  // or the two ends of the face.
  bool reaches = false;
  for (const FRPosition& p : {sf, ef, f1, f2}) reaches = reaches || p == b1 || p == b2;
  if (!reaches) return 0;

  auto onFace = [](int face, const FRPosition& p) {
    return face != 0 && MOD_FACE(face).isOnFace(p, 0) != 0;
  };
  auto footOfFace = [&](int face, const FRPosition& pf) {
    return face != 0 && foot(MOD_FACE(face).get_point_on_face()) == pf;
  };
  // The tests go from direct to indirect: an edge end lying on an end face, an edge end at the
  // same axial position, then a face that is a recorded neighbour. The first hit decides, so in
  // the direct tests the right face has precedence over the left.
  if (onFace(m_RightEndFace, s) || onFace(m_RightEndFace, e)) {
    side = 1;
  } else if (footOfFace(m_RightEndFace, sf) || footOfFace(m_RightEndFace, ef)) {
    side = 1;
  } else if (onFace(m_LeftEndFace, s) || onFace(m_LeftEndFace, e)) {
    side = 0;
  } else if (footOfFace(m_LeftEndFace, sf) || footOfFace(m_LeftEndFace, ef)) {
    side = 0;
  } else if (m_RightFaceNeighbours.find(a)) {
    side = 1;
  } else if (m_LeftFaceNeighbours.find(a)) {
    side = 0;
  } else {
    // As a last resort the edge ends are tested against the neighbour faces. The left loop runs
    // second, so an edge that touches neighbours of both end faces gets side 0.
    for (int k = 0; k < m_RightFaceNeighbours.num_entry(); ++k) {
      const int f = m_RightFaceNeighbours[k];
      if (onFace(f, s) || onFace(f, e)) side = 1;
    }
    for (int k = 0; k < m_LeftFaceNeighbours.num_entry(); ++k) {
      const int f = m_LeftFaceNeighbours[k];
      if (onFace(f, s) || onFace(f, e)) side = 0;
    }
  }
  return 1;
}

// Going inward from the end, an external profile may not lose radius and an internal one may not
// gain it; equal radii pass in both. External 20 to 25 is allowed, 25 to 20 is not. Any other type
// is refused.
int CMfgTurnFeatureMapper::IsRadiusStepAllowed(double current, double previous, int type) {
  if (type == MFG_EXTERNAL_END_PROFILE_FEATURE) return current > previous - FR_RESABS ? 1 : 0;
  if (type == MFG_INTERNAL_END_PROFILE_FEATURE) return current < previous + FR_RESABS ? 1 : 0;
  return 0;
}

// Tells whether the radius from start to end of the segment fits the wanted sense. Radii 10 to 12
// pass for rising and fail for falling, while a cylinder passes for both. The senses of two
// elements compare because SetElementProfile puts every segment through the same orientation step.
int CMfgTurnFeatureMapper::FollowsTaperDirection(CMfgTurnFeature* feature, int decreasing) const {
  AFRList<FRProfileSegment*> profile;
  feature->GetProfile(profile);
  if (profile.num_entry() != 1 || !profile[0]) return 0;
  auto radius = [this](const FRPosition& p) {
    return p.distance(m_RefPosition + m_Axis * AxialPosition(p));
  };
  const double r0 = radius(StartOf(profile[0])), r1 = radius(EndOf(profile[0]));
  return decreasing ? (r1 < r0 + FR_RESABS ? 1 : 0) : (r1 > r0 - FR_RESABS ? 1 : 0);
}

// Tells a stepped or tapered run from a plain cylinder. Everything is compared with the top radius
// of the first element: 10/10 and 10/10 give 0, while 10/10 and 15/15 give 1.
int CMfgTurnFeatureMapper::HasRadiusChange(const CMfgList<CMfgObject*>& features) const {
  if (features.IsEmpty()) return 0;
  auto* first = dynamic_cast<CMfgTurnFeature*>(features.GetHead());
  if (!first) return 0;
  double t0 = 0.0, b0 = 0.0;
  GetRefRadii(first, t0, b0);
  if (std::fabs(t0 - b0) >= FR_RESABS) return 1;
  auto pos = features.GetHeadPosition();
  (void)features.GetNext(pos);
  while (pos) {
    auto* f = dynamic_cast<CMfgTurnFeature*>(features.GetNext(pos));
    if (!f) continue;
    double t = 0.0, b = 0.0;
    GetRefRadii(f, t, b);
    if (std::fabs(t - t0) >= FR_RESABS || std::fabs(b - t0) >= FR_RESABS) return 1;
  }
  return 0;
}

// Walks inward from one end of the run and gathers elements until a radius step or a change of
// taper ends it. With external radii 10/10, 10/15, 15/15 and 12/12 the means are 10, 12.5, 15 and
// 12, so the fourth element stops the walk with three taken.
void CMfgTurnFeatureMapper::CollectEndProfileElements(TfrFeature*& recognised, int type,
                                                      int fromLast, CMfgList<CMfgObject*>& out) {
  const EdgeElementViews views(recognised);
  const int n = views.Count();
  if (n <= 0) return;
  const AFRList<TfrEdgeElem*>& elements = views.List();
  const int step = StepElementIndex(fromLast);
  bool decided = false, decreasing = false, stop = false;
  double previous = 0.0;
  auto radius = [this](const FRPosition& p) {
    return p.distance(m_RefPosition + m_Axis * AxialPosition(p));
  };
  for (int i = fromLast ? n - 1 : 0; IsElementIndexInRange(i, n, fromLast) && !stop; i += step) {
    int face = 0;
    elements[i]->GetPartFace(face);
    auto found = m_ElementsOfFace.find(face);
    // A face that has no element is passed over and does not end the run.
    if (face == 0 || found == m_ElementsOfFace.end()) continue;
    for (CMfgObject* o : found->second) {
      auto* c = dynamic_cast<CMfgTurnFeature*>(o);
      // Edge elements may share a face, so an element already taken is not added twice.
      if (!c || out.Find(o)) continue;
      const double m = MeanRadius(c);
      // Cylinders leave the sense open. The first element whose radius changes fixes it, and from
      // then on later ones have to agree.
      if (!decided) {
        AFRList<FRProfileSegment*> profile;
        c->GetProfile(profile);
        if (profile.num_entry() == 0 || !profile[0]) continue;
        const double r0 = radius(StartOf(profile[0])), r1 = radius(EndOf(profile[0]));
        if (r1 < r0 - FR_RESABS) {
          decided = true;
          decreasing = true;
        } else if (r1 > r0 + FR_RESABS) {
          decided = true;
          decreasing = false;
        }
      }
      // previous is 0 until an element has been seen, so the first one is taken without a step
      // test.
      if (previous >= FR_RESABS) {
        if (!IsRadiusStepAllowed(m, previous, type)) {
          stop = true;
        } else if (decided) {
          if (FollowsTaperDirection(c, decreasing ? 1 : 0))
            out.AddTail(o);
          else
            stop = true;
        } else {
          out.AddTail(o);
        }
      } else {
        out.AddTail(o);
      }
      previous = m;
    }
  }
}

// Builds a candidate, shapes it and then lets AcceptEndProfile decide on it. The candidate enters
// the output only at the very end, so the exits before that have to dispose of it.
void CMfgTurnFeatureMapper::CreateEndProfile(TfrFeature*& recognised, int fromLast, int side,
                                             CMfgList<CMfgObject*>& output) {
  const int type = recognised->GetGrooveType() != 0 ? MFG_INTERNAL_END_PROFILE_FEATURE
                                                    : MFG_EXTERNAL_END_PROFILE_FEATURE;
  CMfgList<CMfgObject*> parts;
  CollectEndProfileElements(recognised, type, fromLast, parts);
  // An end profile needs at least two elements and some change of radius; a lone cone or a run of
  // equal cylinders stays as elements.
  if (!HasRadiusChange(parts) || parts.GetCount() < 2) return;
  CMfgFeatureFactory factory;
  CMfgFeature* feature = factory.CreateFeature(static_cast<MfgFeatureType>(type), nullptr);
  auto* end = dynamic_cast<CMfgEndProfileFeature*>(feature);
  if (!end) {
    delete feature;
    return;
  }
  const int l = GetGrooveLocationType(recognised);
  end->SetFeatureLocationType(static_cast<MfgTurnFeatureLocationType>(l));
  // Only the external code 1 is split by side, into 6 for the right and 5 for the left. Internal
  // profiles keep their code, and a code 2 on the right side is recorded in
  // m_SecondSideEndProfiles, where RefineInternalLocation looks it up.
  const int location = l == 1 ? (side == 1 ? 6 : 5) : l;
  if (l == 2 && side == 1) m_SecondSideEndProfiles.AddTail(end);
  m_SwappedConstituents.clear();
  auto drop = [&] {
    // The constituents are features of their own: the exchange made for this candidate
    // must not outlive it.
    for (CMfgObject* o : m_SwappedConstituents) SwapTopBottom(dynamic_cast<CMfgTurnFeature*>(o));
    m_SwappedConstituents.clear();
    // The entry has to go before the object does, or the list would keep the address of a deleted
    // feature.
    auto at = m_SecondSideEndProfiles.Find(end);
    if (at) m_SecondSideEndProfiles.RemoveAt(at);
    delete end;
  };
  SetEndProfileFeaturesAndFaces(feature, parts);
  AFRList<FRProfileSegment*> profile;
  // This first profile only serves to find a reversal and is deleted right after.
  // RebuildEndProfileProfile makes the one that the feature keeps.
  BuildVertexProfile(recognised, feature, profile);
  CMfgList<CMfgObject*> trimmedParts;
  const int trimmed = TrimAtProfileReversal(feature, profile, trimmedParts);
  DeleteFRProfile(profile);
  // Fewer than two elements in front of the reversal no longer make an end profile.
  if (trimmed && trimmedParts.GetCount() < 2) {
    drop();
    return;
  }
  if (trimmed) {
    std::vector<CMfgObject*> earlier = m_SwappedConstituents;
    SetEndProfileFeaturesAndFaces(feature, trimmedParts);
    m_SwappedConstituents.insert(m_SwappedConstituents.begin(), earlier.begin(), earlier.end());
  }
  RebuildEndProfileProfile(recognised, feature);
  SetEndProfileDimensions(feature, parts, type, location);
  if (AcceptEndProfile(feature, output)) {
    output.AddTail(end);
    // An accepted profile keeps the exchanged tops and bottoms of its parts, so there is nothing
    // left to undo.
    m_SwappedConstituents.clear();
  } else {
    drop();
  }
}

// The parts should run from small to large radius outside and from large to small in a bore,
// judged by the top of the first and the bottom of the last. An external 20 to 10 gives 1. Equal
// radii count as reversed for an internal profile but not for an external one.
int CMfgTurnFeatureMapper::IsEndProfileOrderReversed(const CMfgList<CMfgObject*>& parts,
                                                     int type) const {
  if (parts.IsEmpty()) return 0;
  auto* first = dynamic_cast<CMfgTurnFeature*>(parts.GetHead());
  auto* last = dynamic_cast<CMfgTurnFeature*>(parts.GetTail());
  if (!first || !last) return 0;
  double rt = 0.0, unused = 0.0, rb = 0.0;
  GetRefRadii(first, rt, unused);
  GetRefRadii(last, unused, rb);
  if (type == MFG_INTERNAL_END_PROFILE_FEATURE) return rb < rt - FR_RESABS ? 0 : 1;
  if (type == MFG_EXTERNAL_END_PROFILE_FEATURE) return rb < rt - FR_RESABS ? 1 : 0;
  return 1;
}

// Puts the parts in their final order, stores them in the feature and derives its faces from them.
// The caller's list is reordered too, and may lose null entries.
void CMfgTurnFeatureMapper::SetEndProfileFeaturesAndFaces(CMfgFeature*& feature,
                                                          CMfgList<CMfgObject*>& parts) {
  auto* end = dynamic_cast<CMfgEndProfileFeature*>(feature);
  if (!end) return;
  // By mean radius, then along the axis; both sorts keep the order of equals.
  std::vector<CMfgObject*> items;
  auto pos = parts.GetHeadPosition();
  while (pos) items.push_back(parts.GetNext(pos));
  std::stable_sort(items.begin(), items.end(),
                   [](CMfgObject* a, CMfgObject* b) { return CompareMeanRadius(a, b) < 0; });
  parts.RemoveAll();
  for (CMfgObject* o : items) parts.AddTail(o);
  SortTurnFeatures(parts);
  if (IsEndProfileOrderReversed(parts, end->GetType())) {
    CMfgList<CMfgObject*> reversed;
    while (!parts.IsEmpty()) {
      CMfgObject* o = parts.RemoveHead();
      if (!o) continue;
      // Turning the list round also turns what each part calls its top, so both are changed
      // together. The part is noted so that a rejected candidate can have the exchange undone.
      SwapTopBottom(dynamic_cast<CMfgTurnFeature*>(o));
      m_SwappedConstituents.push_back(o);
      reversed.AddHead(o);
    }
    parts.AddTail(reversed);
  }
  end->SetFeatureList(parts);

  const int type = end->GetType();
  AFRList<int> ends, split, shell;
  std::vector<int> candidates;
  pos = parts.GetHeadPosition();
  while (pos) {
    auto* c = dynamic_cast<CMfgTurnFeature*>(parts.GetNext(pos));
    if (!c) continue;
    AFRList<int> faces;
    c->GetEndFaces(faces);
    ends.add(faces);
    AFRList<int> s;
    c->GetRadiallySplitEndFaces(s);
    split.add(s);
    for (int i = 0; i < faces.num_entry(); ++i) {
      MODENT_LIST adjacent;
      (void)MOD_FACE(faces[i]).get_adjacent_faces(adjacent);
      for (int k = 0; k < adjacent.num_ents(); ++k) {
        const MOD_FACE g(adjacent.get(k));
        mil_surf_type t = mil_surf_unknown;
        int simplified = 0;
        if (!g.surf_type(t, simplified) || t != mil_surf_plane) continue;
        // Only flat faces square to the axis matter here: the shoulders next to the elements. A
        // shoulder between two elements is entered once for each of them, and the loop below
        // relies on these repeats.
        if (!parallel(g.planar_normal(), m_Axis)) continue;
        candidates.push_back(g.data());
      }
    }
  }
  const AFRList<int>& grooveFaces =
      type == MFG_EXTERNAL_END_PROFILE_FEATURE ? m_ExternalGrooveFaces : m_InternalGrooveFaces;
  auto foot = [this](const FRPosition& p) { return m_RefPosition + m_Axis * AxialPosition(p); };
  for (size_t i = 0; i < candidates.size(); ++i) {
    const int c = candidates[i];
    // A face that occurs again further on touches more than one element face and belongs to the
    // shell. In {7, 9, 7} the first 7 is added here, while 9 and the last 7 go on to the groove
    // test.
    if (std::find(candidates.begin() + i + 1, candidates.end(), c) != candidates.end()) {
      shell.add(c);
      continue;
    }
    // What follows is for a shoulder next to a groove, which may meet only one element. A groove's
    // own face is ruled out, and at least two end faces are needed to give a span.
    if (grooveFaces.find(c) || ends.num_entry() < 2) continue;
    MODENT_LIST adjacent;
    (void)MOD_FACE(c).get_adjacent_faces(adjacent);
    bool touchesGroove = false;
    for (int k = 0; k < adjacent.num_ents() && !touchesGroove; ++k)
      touchesGroove = grooveFaces.find(adjacent.get(k)) != 0;
    if (!touchesGroove) continue;
    const FRPosition p = foot(MOD_FACE(c).get_point_on_face());
    const FRPosition a = foot(MOD_FACE(ends[0]).get_point_on_face());
    const FRPosition z = foot(MOD_FACE(ends[ends.num_entry() - 1]).get_point_on_face());
    // The two distances add up to the whole only when the shoulder lies between the outer end
    // faces. With those at 0 and 10, a shoulder at 4 gives 4 + 6 - 10 = 0 and is added, one at 12
    // gives 12 + 2 - 10 = 4 and is not.
    if (std::fabs(p.distance(a) + p.distance(z) - a.distance(z)) < FR_RESABS) shell.add(c);
  }
  end->SetEndFaces(ends);
  end->SetShellFaces(shell);
  end->SetRadiallySplitEndFaces(split);
}

// Finds the first segment whose radius runs against the trend of the whole profile and copies the
// parts in front of it to out. A return of 0 means no reversal was found, and the caller keeps all
// parts.
int CMfgTurnFeatureMapper::TrimAtProfileReversal(CMfgFeature* feature,
                                                 AFRList<FRProfileSegment*>& profile,
                                                 CMfgList<CMfgObject*>& out) const {
  auto* end = dynamic_cast<CMfgEndProfileFeature*>(feature);
  if (!end || profile.num_entry() == 0) return 0;
  FRProfileSegment* f = profile[0];
  FRProfileSegment* l = profile[profile.num_entry() - 1];
  if (!f || !l) return 0;
  auto foot = [this](const FRPosition& x) { return m_RefPosition + m_Axis * AxialPosition(x); };
  FRPosition pp = StartOf(f), qq = StartOf(l);
  double p = pp.distance(foot(pp)), q = qq.distance(foot(qq));
  // Two segments that start at the same radius show no trend, so their end points are compared
  // instead.
  if (profile.num_entry() == 2 && std::fabs(p - q) < FR_RESABS) {
    pp = EndOf(f);
    qq = EndOf(l);
    p = pp.distance(foot(pp));
    q = qq.distance(foot(qq));
  }
  const FRVector u = foot(qq) - foot(pp);
  // decreasing is the trend as seen along the axis. If the first segment starts at position 30
  // with radius 10 and the last at 0 with radius 20, the radius grows against the axis and
  // decreasing becomes 1. Equal radii leave it 0.
  const bool along = u % m_Axis > 0.0;
  int decreasing = 0;
  if (q > p + FR_RESABS)
    decreasing = along ? 0 : 1;
  else if (q < p - FR_RESABS)
    decreasing = along ? 1 : 0;
  FRProfileSegment* s = nullptr;
  for (int i = 0; i < profile.num_entry() && !s; ++i) {
    FRProfileSegment* g = profile[i];
    if (!g) continue;
    const double r0 = StartOf(g).distance(foot(StartOf(g)));
    const double r1 = EndOf(g).distance(foot(EndOf(g)));
    // The test suits segments that run against the axis: where the radius falls along the axis it
    // should rise along the segment, so a falling one is the reversal.
    if ((decreasing && r1 <= r0 - FR_RESABS) || (!decreasing && r1 >= r0 + FR_RESABS)) s = g;
  }
  if (!s) return 0;
  CMfgList<CMfgObject*> parts;
  end->GetFeatureList(parts);
  auto pos = parts.GetHeadPosition();
  while (pos) {
    CMfgObject* o = parts.GetNext(pos);
    auto* c = dynamic_cast<CMfgTurnFeature*>(o);
    if (!c) continue;
    AFRList<FRProfileSegment*> cp;
    c->GetProfile(cp);
    if (cp.num_entry() == 0 || !cp[0]) continue;
    const FRPosition gs = StartOf(cp[0]), ge = EndOf(cp[0]);
    const FRPosition ss = StartOf(s), se = EndOf(s);
    // The segment may have been built the other way round, so both directions count as a match. If
    // no part matches, the loop copies every part that has a profile.
    if ((ss == gs && se == ge) || (ss == ge && se == gs)) break;
    out.AddTail(o);
  }
  return 1;
}

void CMfgTurnFeatureMapper::SetEndProfileDimensions(CMfgFeature* feature,
                                                    const CMfgList<CMfgObject*>& parts, int type,
                                                    int location) {
  auto* end = dynamic_cast<CMfgEndProfileFeature*>(feature);
  if (!end) return;
  auto* first = parts.IsEmpty() ? nullptr : dynamic_cast<CMfgTurnFeature*>(parts.GetHead());
  auto* last = parts.IsEmpty() ? nullptr : dynamic_cast<CMfgTurnFeature*>(parts.GetTail());
  // The outer end of the first constituent and the inner end of the last: the reference
  // positions of the constituents' two ends taken as they lie, whichever way their tops were
  // turned (taking the first's top and the last's bottom would name one shoulder twice).
  double top[3] = {0.0, 0.0, 0.0}, bottom[3] = {0.0, 0.0, 0.0};
  if (first && last) {
    double ft[3], fb[3], lt[3], lb[3];
    first->GetTopRefPosition(ft);
    first->GetBottomRefPosition(fb);
    last->GetTopRefPosition(lt);
    last->GetBottomRefPosition(lb);
    // The outer end of the first part is the one farther from the middle of the last. With the
    // first from 20 to 30 and the last from 0 to 10, that middle is 5 and the end at 30 is taken;
    // seen from 25, the last part gives its end at 0.
    const double mid = (AxialPosition(PositionOf(lt)) + AxialPosition(PositionOf(lb))) / 2;
    const double* outer = std::fabs(AxialPosition(PositionOf(ft)) - mid) >=
                                  std::fabs(AxialPosition(PositionOf(fb)) - mid)
                              ? ft
                              : fb;
    const double firstMid = (AxialPosition(PositionOf(ft)) + AxialPosition(PositionOf(fb))) / 2;
    const double* inner = std::fabs(AxialPosition(PositionOf(lt)) - firstMid) >=
                                  std::fabs(AxialPosition(PositionOf(lb)) - firstMid)
                              ? lt
                              : lb;
    std::copy(outer, outer + 3, top);
    std::copy(inner, inner + 3, bottom);
  }
  auto radiusOf = [this](const double p[3]) {
    const FRPosition x = PositionOf(p);
    return x.distance(m_RefPosition + m_Axis * AxialPosition(x));
  };
  end->SetTopCircleRadius(first ? radiusOf(top) : 0.0);
  end->SetBottomCircleRadius(last ? radiusOf(bottom) : 0.0);
  end->SetTopRefPosition(top);
  end->SetBottomRefPosition(bottom);
  const double ref[3] = {m_RefPosition.x(), m_RefPosition.y(), m_RefPosition.z()};
  const double axis[3] = {m_Axis.x(), m_Axis.y(), m_Axis.z()};
  end->SetTurnAxisRefPosition(ref);
  end->SetTurnAxis(axis);
  auto foot = [this](const FRPosition& p) { return m_RefPosition + m_Axis * AxialPosition(p); };
  // The feature's own axis points from its top to its bottom and so may oppose the turning axis,
  // which is stored separately.
  const FRVector d = foot(PositionOf(bottom)) - foot(PositionOf(top));
  const FRUnitVector direction = normalise(d);
  const double dir[3] = {direction.x(), direction.y(), direction.z()};
  end->SetAxis(dir);
  end->SetFeatureLocationType(type == MFG_EXTERNAL_END_PROFILE_FEATURE
                                  ? MFG_TURN_LOCATION_EXTERNAL
                                  : MFG_TURN_LOCATION_INTERNAL);
  // This call decides: it replaces the general code just set with the location found by
  // CreateEndProfile, for instance 5 or 6 outside.
  end->SetFeatureLocationType(static_cast<MfgTurnFeatureLocationType>(location));
  end->SetModuleName(MFG_MODULE_TURN);
}

// Deletes the segments the feature held and gives it a profile built from the recognised edges.
// BuildEdgeProfile receives the feature as well, so CreateEndProfile calls this after the parts
// are settled.
void CMfgTurnFeatureMapper::RebuildEndProfileProfile(TfrFeature*& recognised,
                                                     CMfgFeature*& feature) {
  auto* end = dynamic_cast<CMfgTurnFeature*>(feature);
  if (!recognised || !end) return;
  AFRList<FRProfileSegment*> old;
  end->GetProfile(old);
  DeleteFRProfile(old);
  end->SetProfile(old);
  AFRList<FRProfileSegment*> profile;
  BuildEdgeProfile(recognised, feature, profile);
  end->SetProfile(profile);
}

// Compares the candidate with earlier end profiles of its type, by faces and by parts. It returns
// 0 if the candidate should be dropped and 1 if it should be kept; the first profile that contains
// it or is contained in it decides.
int CMfgTurnFeatureMapper::AcceptEndProfile(CMfgFeature*& candidate,
                                            CMfgList<CMfgObject*>& output) {
  if (!candidate) return 0;
  const std::vector<int> fn = EndFacesOf(candidate);
  const std::vector<CMfgObject*> cn = PartsOf(candidate);
  auto pos = output.GetHeadPosition();
  while (pos) {
    auto here = pos;
    auto* x = dynamic_cast<CMfgFeature*>(output.GetNext(pos));
    if (!x || x->GetType() != candidate->GetType()) continue;
    const std::vector<int> fx = EndFacesOf(x);
    const std::vector<CMfgObject*> cx = PartsOf(x);
    if (ContainsAll(fx, fn)) {
      if (fx.size() == fn.size()) return 0;
      // The earlier profile has more faces. The candidate is dropped if its parts are covered too,
      // and otherwise both stay.
      return ContainsAll(cx, cn) ? 0 : 1;
    }
    if (ContainsAll(fn, fx)) {
      // With earlier faces {3, 4} and a candidate with {3, 4, 5}, the candidate takes over if it
      // also holds all the earlier parts. If it lacks one, the earlier profile stays and the
      // candidate goes.
      if (!ContainsAll(cn, cx)) return 0;
      // pos has already moved on, so the saved position names the entry to remove. Both lists must
      // let go of the profile before it is deleted.
      output.RemoveAt(here);
      auto at = m_SecondSideEndProfiles.Find(x);
      if (at) m_SecondSideEndProfiles.RemoveAt(at);
      delete x;
      return 1;
    }
  }
  return 1;
}
