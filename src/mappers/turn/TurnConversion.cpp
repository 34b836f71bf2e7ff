// The conversion of one turning run: each recognised feature to its converter, then the
// passes that link, refine and order the features.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/topology/MDLCoEdge.h"
#include "turn/TfrFeature.h"

#include <algorithm>
#include <vector>

using fr::mappers::turnmap::Coincide;
using fr::mappers::turnmap::EndOf;
using fr::mappers::turnmap::FeatureTypeOf;
using fr::mappers::turnmap::PlacementOf;
using fr::mappers::turnmap::PositionOf;
using fr::mappers::turnmap::StartOf;

namespace {

// The constituent that stands for a compound feature in the axial order.
CMfgObject* Representative(CMfgObject* o) {
  const int t = FeatureTypeOf(o);
  auto* compound = dynamic_cast<CMfgGrooveProfileFeature*>(o);
  if (!compound || (t != 24 && t != 25 && t != 26)) return o;
  CMfgList<CMfgObject*> parts;
  compound->GetFeatureList(parts);
  // Type 24 is placed by its first part, types 25 and 26 by their second. A 25 or 26 with a single
  // part therefore yields null, which CompareTurnFeatures turns into the answer 1.
  const int index = t == 24 ? 0 : 1;
  auto pos = parts.FindIndex(index);
  return pos ? parts.GetAt(pos) : nullptr;
}

}  // namespace

// Answers -1 when a lies before b along the turning axis of a, and 1 in every other case,
// including a missing object, an empty profile or a zero axis. Both argument orders can give 1 for
// the same pair, so 1 is no proof that b comes first.
int CMfgTurnFeatureMapper::CompareTurnFeatures(CMfgObject* a, CMfgObject* b) {
  if (!a || !b) return 1;
  int ta = FeatureTypeOf(a), tb = FeatureTypeOf(b);
  // A type 24 or 25 is replaced by its part and the comparison starts afresh, so that the type of
  // the part picks the rules further down.
  if (ta == 24 || ta == 25 || tb == 24 || tb == 25) {
    return CompareTurnFeatures(ta == 24 || ta == 25 ? Representative(a) : a,
                               tb == 24 || tb == 25 ? Representative(b) : b);
  }
  auto isBasic = [](int t) { return t == 18 || t == 19 || t == 21 || t == 22; };
  if (isBasic(ta) && tb == 26)
    b = Representative(b);
  else if (isBasic(tb) && ta == 26)
    a = Representative(a);
  else if (ta == 26 || tb == 26) {
    // Representative hands a plain groove back unchanged, so both sides can pass through it. ta
    // and tb keep the value 26, hence such a part is measured by the first segment of its profile
    // and skips the special choices for 21, 22 and 23.
    a = Representative(a);
    b = Representative(b);
  }
  auto* fa = dynamic_cast<CMfgTurnFeature*>(a);
  auto* fb = dynamic_cast<CMfgTurnFeature*>(b);
  if (!fa || !fb) return 1;
  AFRList<FRProfileSegment*> pa, pb;
  fa->GetProfile(pa);
  fb->GetProfile(pb);
  if (pa.num_entry() == 0 || pb.num_entry() == 0 || !pa[0] || !pb[0]) return 1;
  double axisArray[3], refArray[3];
  fa->GetTurnAxis(axisArray);
  fa->GetTurnAxisRefPosition(refArray);
  const FRVector axisVector(axisArray[0], axisArray[1], axisArray[2]);
  if (axisVector.len() < FR_RESABS) return 1;
  const FRUnitVector axis = normalise(axisVector);
  const FRPosition origin = PositionOf(refArray);
  auto coord = [&](const FRPosition& p) { return AxialCoordinate(p, axis, origin); };

  FRProfileSegment* sa = pa[0];
  FRProfileSegment* sb = pb[0];
  // For a profile of three segments, picks the first one that advances along the axis. With axial
  // coordinates 10 to 10, 10 to 14 and 14 to 14 the two walls do not advance, so the middle
  // segment represents the groove. Any other count keeps the first segment.
  auto grooveRep = [&](const AFRList<FRProfileSegment*>& p, FRProfileSegment*& rep) {
    if (p.num_entry() != 3) return true;
    for (int i = 0; i < 3; ++i) {
      if (!p[i]) return false;
    }
    rep = p[2];
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(coord(StartOf(p[i])) - coord(EndOf(p[i]))) > FR_RESABS) {
        rep = p[i];
        break;
      }
    }
    return true;
  };
  if (ta == 23 && !grooveRep(pa, sa)) return 1;
  if (tb == 23 && !grooveRep(pb, sb)) return 1;
  // An end profile can precede a groove only if their locations agree: a 22 needs a groove with
  // location 1, a 21 one with its own location code. The test applies just when the end profile is
  // the first argument.
  if ((ta == 21 || ta == 22) && tb == 23) {
    const int la = fa->GetFeatureLocationType(), lb = fb->GetFeatureLocationType();
    if (ta == 22 && lb != 1) return 1;
    if (ta == 21 && la != lb) return 1;
  }
  // Picks whichever of the first and last segments starts farther along the axis. If the first
  // starts at 0 and the last at -5, u points against the axis and the first is taken; with
  // coinciding starts it is the last.
  auto endRep = [&](const AFRList<FRProfileSegment*>& p, FRProfileSegment*& rep) {
    FRProfileSegment* first = p[0];
    FRProfileSegment* last = p[p.num_entry() - 1];
    if (!first || !last) return false;
    const FRVector u = StartOf(last) - StartOf(first);
    rep = u.len() > FR_RESABS && (normalise(u) % axis) <= -FR_RESABS ? first : last;
    return true;
  };
  if ((ta == 21 || ta == 22) && !endRep(pa, sa)) return 1;
  if ((tb == 21 || tb == 22) && !endRep(pb, sb)) return 1;
  // The ends are asked only when the starts agree within the tolerance. Starts 10 and 10 with ends
  // 12 and 15 give -1; if the ends agree as well, the answer is 1.
  const double sA = coord(StartOf(sa)), sB = coord(StartOf(sb));
  if (sB - FR_RESABS > sA) return -1;
  if (sB + FR_RESABS > sA && sB - FR_RESABS < sA) {
    const double eA = coord(EndOf(sa)), eB = coord(EndOf(sb));
    return eB - FR_RESABS > eA ? -1 : 1;
  }
  return 1;
}

// Empties the list and refills it in axial order. Null entries are lost on the way, so the list
// may come back shorter.
void CMfgTurnFeatureMapper::SortTurnFeatures(CMfgList<CMfgObject*>& features) {
  std::vector<CMfgObject*> items;
  while (!features.IsEmpty()) {
    CMfgObject* f = features.RemoveHead();
    if (f) items.push_back(f);
  }
  // A stable insertion order: the comparison never answers "equal", so a sort that needs a
  // strict weak order cannot take it; a feature goes before the first one it precedes.
  std::vector<CMfgObject*> sorted;
  // For features starting at 30, 10 and 20, the 10 goes in front of the 30, then the 20 passes the
  // 10 and stops before the 30. One that precedes nothing placed so far goes to the end.
  for (CMfgObject* f : items) {
    auto at = sorted.begin();
    while (at != sorted.end() && CompareTurnFeatures(f, *at) != -1) ++at;
    sorted.insert(at, f);
  }
  for (CMfgObject* f : sorted) features.AddTail(f);
}

void CMfgTurnFeatureMapper::SortFeatureList(CMfgList<CMfgObject*>& features, int mode) {
  // Another mode would have to empty the list, losing the caller's features.
  if (mode != 0 && mode != 1) return;
  CMfgList<CMfgObject*> sorted;
  auto pos = features.GetHeadPosition();
  while (pos) sorted.AddTail(features.GetNext(pos));
  SortTurnFeatures(sorted);
  features.RemoveAll();
  while (!sorted.IsEmpty()) {
    CMfgObject* f = sorted.RemoveHead();
    if (mode == 0) {
      features.AddTail(f);
    } else {
      // Adding at the head while reading from the front reverses the sorted order, ties included.
      features.AddHead(f);
    }
  }
}

// Faces left from an earlier run are cleared first. If several profiles of one type have edges,
// the last one counts.
void CMfgTurnFeatureMapper::FindEndFaces(AFRList<TfrFeature*>& recognised) {
  m_RightEndFace = 0;
  m_LeftEndFace = 0;
  for (int i = 0; i < recognised.num_entry(); ++i) {
    TfrFeature* r = recognised[i];
    if (!r || r->GetCategory() != 1 || r->GetNumEdges() < 1) continue;
    TfrEdge edge;
    r->FillEdge(edge, 0);
    int face = 0;
    edge.GetFace(face);
    if (r->GetGrooveType() == 1) m_LeftEndFace = face;
    if (r->GetGrooveType() == 2) m_RightEndFace = face;
  }
}

int CMfgTurnFeatureMapper::ConvertFeatures(AFRList<TfrFeature*>& recognised,
                                           CMfgList<CMfgObject*>& output) {
  // MakeElements, called in the loop below, needs both end faces to look for blends at the ends of
  // a run, and a face profile may come later in the list than the profile it bounds.
  FindEndFaces(recognised);
  AFRList<TfrFeature*> grooveRecognised, profiles;
  CMfgList<CMfgObject*> grooves, userProfiles;
  for (int i = 0; i < recognised.num_entry(); ++i) {
    TfrFeature* r = recognised[i];
    if (!r) continue;
    const int category = r->GetCategory();
    if (category == 0) {
      CMfgFeature* groove = nullptr;
      ConvertGroove(r, groove);
      if (groove) {
        // Both lists grow together, so one index names a recognised groove and its feature.
        // LinkGrooveParents pairs them by that index, so a groove that failed to convert must
        // enter neither.
        grooveRecognised.push(r);
        grooves.AddTail(groove);
      }
      continue;
    }
    if (category == 2) {
      CMfgFeature* user = nullptr;
      MakeUserTurnProfile(r, user);
      if (user) userProfiles.AddTail(user);
      continue;
    }
    if (category != 1) continue;
    const int type = r->GetGrooveType();
    if (type == 0 || type == 3 || type == 4 || type == 5) {
      MakeElements(r, output);
      profiles.push(r);
      AddLocationProfile(r, type == 0   ? m_Profile1
                            : type == 5 ? m_Profile2
                            : type == 4 ? m_Profile8
                                        : m_Profile7);
    } else if (type == 1 || type == 2) {
      if (m_Settings.faceFeatures != 0) MakeFaceFeature(r, output);
      AddLocationProfile(r, type == 1 ? m_Profile3 : m_Profile4);
      int& endFace = type == 1 ? m_LeftEndFace : m_RightEndFace;
      FRPosition& point = type == 1 ? m_LeftFacePoint : m_RightFacePoint;
      AFRList<int>& neighbours = type == 1 ? m_LeftFaceNeighbours : m_RightFaceNeighbours;
      if (r->GetNumEdges() > 0) {
        TfrEdge edge;
        r->FillEdge(edge, 0);
        int coedge = 0;
        edge.GetCoedge(coedge);
        if (coedge != 0) point = MOD_COEDGE(coedge).start_pos() * PlacementOf(r);
        edge.GetFace(endFace);
      } else {
        endFace = 0;
      }
      if (r->GetNumVertices() > 0) {
        TfrVertex vertex;
        r->FillVertex(vertex, 0);
        TfrEdge next, prev;
        vertex.FillNextEdge(next);
        vertex.FillPrevEdge(prev);
        int f1 = 0, f2 = 0;
        (type == 1 ? next : prev).GetFace(f1);
        (type == 1 ? prev : next).GetFace(f2);
        neighbours.push(f1);
        neighbours.push(f2);
      }
    }
  }
  MapGrooveFillets(grooveRecognised, grooves);
  {
    // A list of its own makes AcceptEndProfile compare a candidate with earlier end profiles only;
    // that method may remove and delete entries of the list it is given.
    CMfgList<CMfgObject*> ends;
    MapEndProfiles(ends, profiles);
    output.AddTail(ends);
  }
  {
    // Locations are refined against the end profiles just added, so this step has to follow them.
    CMfgList<CMfgObject*> all;
    all.AddTail(output);
    all.AddTail(grooves);
    RefineLocations(all);
  }
  LinkGrooveParents(grooveRecognised, grooves);
  {
    CMfgList<CMfgObject*> stepped;
    MapSteppedGrooves(grooves, stepped);
    output.AddTail(stepped);
  }
  CMfgList<CMfgObject*> grooveProfiles;
  MapGrooveProfiles(grooves, grooveProfiles);
  if (m_Settings.uniformGrooveClusters != 0) {
    CMfgList<CMfgObject*> clusters;
    MapUniformGrooveClusters(grooveProfiles, clusters);
    output.AddTail(clusters);
  }
  if (m_Settings.lockSeats != 0) {
    CMfgList<CMfgObject*> seats;
    MapLockSeats(profiles, seats);
    output.AddTail(seats);
  }
  if (m_Settings.sphericalSeats != 0) {
    CMfgList<CMfgObject*> seats;
    MapSphericalSeats(profiles, seats);
    output.AddTail(seats);
  }
  output.AddTail(grooveProfiles);
  output.AddTail(grooves);
  output.AddTail(userProfiles);
  // The compounds must be in the list by now, because their part lists name the elements to take
  // out. MoveFaceGrooves comes last, as it departs from the axial order and a later sort would
  // undo it.
  RemoveSubsumedElements(output);
  SortTurnFeatures(output);
  MoveFaceGrooves(output);
  return output.IsEmpty() ? 0 : 1;
}

void CMfgTurnFeatureMapper::LinkGrooveParents(AFRList<TfrFeature*>& recognised,
                                              CMfgList<CMfgObject*>& grooves) {
  for (int i = 0; i < recognised.num_entry(); ++i) {
    TfrFeature* parent = nullptr;
    if (recognised[i]) recognised[i]->GetParent(parent);
    if (!parent) continue;
    int j = -1;
    for (int k = 0; k < recognised.num_entry(); ++k) {
      if (recognised[k] == parent) {
        j = k;
        break;
      }
    }
    // j stays -1 when the parent is not among the converted grooves. Such a groove, or one that
    // names itself as parent, gets no link.
    if (j < 0 || j == i) continue;
    auto pi = grooves.FindIndex(i), pj = grooves.FindIndex(j);
    auto* child = pi ? dynamic_cast<CMfgFeature*>(grooves.GetAt(pi)) : nullptr;
    auto* owner = pj ? dynamic_cast<CMfgFeature*>(grooves.GetAt(pj)) : nullptr;
    if (!child || !owner) continue;
    child->AddParentFeature(owner, MFG_INTERACTION_0);
    owner->AddChildFeature(child);
  }
}

// Collects first and rebuilds afterwards, which keeps the order of the remaining features.
// Subsumed elements only leave the list; they are not deleted, because compounds may still refer
// to them.
void CMfgTurnFeatureMapper::RemoveSubsumedElements(CMfgList<CMfgObject*>& features) {
  CMfgList<CMfgObject*> subsumed;
  auto isElement = [](CMfgObject* o) {
    const int t = FeatureTypeOf(o);
    return t == 18 || t == 19;
  };
  auto pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* f = features.GetNext(pos);
    const int t = FeatureTypeOf(f);
    if (t == 21 || t == 22) {
      CMfgList<CMfgObject*> parts;
      static_cast<CMfgEndProfileFeature*>(f)->GetFeatureList(parts);
      auto at = parts.GetHeadPosition();
      while (at) {
        CMfgObject* p = parts.GetNext(at);
        if (isElement(p) && !subsumed.Find(p)) subsumed.AddTail(p);
      }
    } else if (t == 24 || t == 25 || t == 26) {
      CMfgList<CMfgObject*> parts, boundary;
      auto* compound = static_cast<CMfgGrooveProfileFeature*>(f);
      compound->GetFeatureList(parts);
      // Boundary elements can be parts of the compound too, but they keep their own place in the
      // list.
      compound->GetBoundaryElementaryFeatures(boundary);
      auto at = parts.GetHeadPosition();
      while (at) {
        CMfgObject* p = parts.GetNext(at);
        if (isElement(p) && !boundary.Find(p) && !subsumed.Find(p)) subsumed.AddTail(p);
      }
    } else if (t == 18 || t == 19) {
      auto* element = static_cast<CMfgTurnFeature*>(f);
      AFRList<int> faces, fillets;
      element->GetFeatureFaces(faces);
      element->GetFilletFaces(fillets);
      faces.remove(fillets);
      if (faces.num_entry() > 0 && m_ExternalGrooveFaces.find(faces[0]) && !subsumed.Find(f))
        subsumed.AddTail(f);
    }
  }
  CMfgList<CMfgObject*> kept;
  pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* f = features.GetNext(pos);
    if (!subsumed.Find(f)) kept.AddTail(f);
  }
  features.RemoveAll();
  features.AddTail(kept);
}

// Moves a groove of MFG_GROOVE_TYPE_2, or a type 24 whose first part is one, directly behind the
// first end profile with the same location. End profile, element, groove becomes end profile,
// groove, element; without a match the groove stays where it is.
void CMfgTurnFeatureMapper::MoveFaceGrooves(CMfgList<CMfgObject*>& features) {
  const int n = features.GetCount();
  for (int i = 0; i < n; ++i) {
    auto pos = features.FindIndex(i);
    if (!pos) break;
    CMfgObject* entry = features.GetAt(pos);
    CMfgGrooveFeature* groove = nullptr;
    const int t = FeatureTypeOf(entry);
    if (t == 23) {
      groove = static_cast<CMfgGrooveFeature*>(entry);
    } else if (t == 24) {
      auto* stepped = dynamic_cast<CMfgGrooveProfileFeature*>(entry);
      CMfgList<CMfgObject*> parts;
      if (stepped) stepped->GetFeatureList(parts);
      groove = parts.IsEmpty() ? nullptr : dynamic_cast<CMfgGrooveFeature*>(parts.GetHead());
    }
    if (!groove || groove->GetGrooveType() != MFG_GROOVE_TYPE_2) continue;
    auto at = features.GetHeadPosition();
    while (at) {
      auto here = at;
      CMfgObject* f = features.GetNext(at);
      const int tf = FeatureTypeOf(f);
      if ((tf == 21 || tf == 22) && static_cast<CMfgTurnFeature*>(f)->GetFeatureLocationType() ==
                                        groove->GetFeatureLocationType()) {
        if (here != pos) {
          // The entry is in the list twice for a moment, so the old one is removed by position,
          // not by value.
          features.InsertAfter(here, entry);
          features.RemoveAt(pos);
        }
        break;
      }
    }
  }
}

// Measures the first and last segments only. Without a usable profile it returns 0 and leaves
// range untouched, so callers must supply their own fallback.
int CMfgTurnFeatureMapper::GetAxialRange(CMfgTurnFeature* feature, double range[2]) const {
  AFRList<FRProfileSegment*> profile;
  if (feature) feature->GetProfile(profile);
  if (profile.num_entry() == 0) return 0;
  FRProfileSegment* first = profile[0];
  FRProfileSegment* last = profile[profile.num_entry() - 1];
  if (!first || !last) return 0;
  // The limits start inverted so that the first point replaces both. Points at 5, 2, 2 and -1 end
  // as the range -1 to 5.
  range[0] = 1e8;
  range[1] = -1e8;
  for (const FRPosition& p : {StartOf(first), EndOf(first), StartOf(last), EndOf(last)}) {
    const double a = AxialPosition(p);
    if (a < range[0] - FR_RESABS) range[0] = a;
    if (a > range[1] + FR_RESABS) range[1] = a;
  }
  return 1;
}

// The refined location only steers the exchange of top and bottom and is not written back to the
// feature. As a second exchange would cancel the first, the list should hold each feature once.
void CMfgTurnFeatureMapper::RefineLocations(CMfgList<CMfgObject*>& features) {
  auto pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* o = features.GetNext(pos);
    const int t = FeatureTypeOf(o);
    if (t != 23 && t != 18 && t != 19) continue;
    auto* f = static_cast<CMfgTurnFeature*>(o);
    int location = f->GetFeatureLocationType();
    if (location == 1)
      location = RefineExternalLocation(f, features);
    else if (location == 2)
      location = RefineInternalLocation(f, features);
    OrientTopBottom(f, location);
  }
}

// Among the type 22 features that cover the given one, the one starting farthest along the axis
// wins. For a feature from 4 to 6, a profile from 3 to 8 beats one from 0 to 10. With no cover the
// location stays as it was.
int CMfgTurnFeatureMapper::RefineExternalLocation(CMfgTurnFeature* feature,
                                                  CMfgList<CMfgObject*>& features) {
  double r[2] = {0.0, 0.0};
  if (!GetAxialRange(feature, r)) r[0] = r[1] = 0.0;
  double best = -1e8;
  int result = feature->GetFeatureLocationType();
  auto pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* o = features.GetNext(pos);
    if (FeatureTypeOf(o) != 22) continue;
    auto* g = static_cast<CMfgTurnFeature*>(o);
    double rg[2];
    if (!GetAxialRange(g, rg)) continue;
    if (rg[0] >= best - FR_RESABS && rg[0] < r[0] + FR_RESABS && rg[1] > r[1] - FR_RESABS) {
      result = g->GetFeatureLocationType();
      best = rg[0];
    }
  }
  return result;
}

// Joins the ranges for location 7 and those for 8 into one span each, then tests which span
// contains the feature, 7 first. Gaps vanish: ranges 0 to 5 and 20 to 25 form the span 0 to 25, so
// a feature from 10 to 12 counts as inside.
int CMfgTurnFeatureMapper::RefineInternalLocation(CMfgTurnFeature* feature,
                                                  CMfgList<CMfgObject*>& features) {
  double r[2] = {0.0, 0.0};
  if (!GetAxialRange(feature, r)) r[0] = r[1] = 0.0;
  double span7[2] = {1e8, -1e8}, span8[2] = {1e8, -1e8};
  auto pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* o = features.GetNext(pos);
    const int t = FeatureTypeOf(o);
    if (t != 18 && t != 21) continue;
    auto* g = static_cast<CMfgTurnFeature*>(o);
    double rg[2] = {0.0, 0.0};
    if (!GetAxialRange(g, rg)) rg[0] = rg[1] = 0.0;
    int lg = g->GetFeatureLocationType();
    // A type 21 end profile may carry the plain code 2. Its entry in m_SecondSideEndProfiles, made
    // by CreateEndProfile, then decides between 8 and 7.
    if (t == 21 && lg == 2) lg = m_SecondSideEndProfiles.Find(o) ? 8 : 7;
    double* span = lg == 8 ? span8 : lg == 7 ? span7 : nullptr;
    if (!span) continue;
    span[0] = std::min(span[0], rg[0]);
    span[1] = std::max(span[1], rg[1]);
  }
  if (r[0] + FR_RESABS > span7[0] && r[1] - FR_RESABS < span7[1]) return 7;
  if (r[0] + FR_RESABS > span8[0] && r[1] - FR_RESABS < span8[1]) return 8;
  return feature->GetFeatureLocationType();
}

// When the left face point lies beyond the right one, locations 3, 5 and 7 keep their top and 4, 6
// and 8 exchange it; otherwise it is the reverse. Coinciding points count as not beyond, and
// locations 1 and 2 are left alone.
void CMfgTurnFeatureMapper::OrientTopBottom(CMfgTurnFeature* feature, int location) {
  const double a = AxialPosition(m_RightFacePoint), b = AxialPosition(m_LeftFacePoint);
  const bool leftBeyond = b - FR_RESABS > a;
  if ((location == 3 || location == 5 || location == 7) && !leftBeyond) SwapTopBottom(feature);
  if ((location == 4 || location == 6 || location == 8) && leftBeyond) SwapTopBottom(feature);
}

// Exchanges the paired values of the two ends, while the axis and the profile stay as they are. A
// second call restores the first state. Null is ignored because callers pass the result of a cast.
void CMfgTurnFeatureMapper::SwapTopBottom(CMfgTurnFeature* feature) {
  if (!feature) return;
  const double top = feature->GetTopCircleRadius();
  feature->SetTopCircleRadius(feature->GetBottomCircleRadius());
  feature->SetBottomCircleRadius(top);
  CMfgList<CMfgObject*> topFillets, bottomFillets;
  feature->GetTopFillets(topFillets);
  feature->GetBottomFillets(bottomFillets);
  feature->SetTopFillets(bottomFillets);
  feature->SetBottomFillets(topFillets);
  double t[3], b[3];
  feature->GetTopRefPosition(t);
  feature->GetBottomRefPosition(b);
  feature->SetTopRefPosition(b);
  feature->SetBottomRefPosition(t);
  if (auto* element = dynamic_cast<CMfgElementaryFeature*>(feature)) {
    const MfgFeatureEndType e = element->GetTopEndType();
    element->SetTopEndType(element->GetBottomEndType());
    element->SetBottomEndType(e);
  }
  if (auto* groove = dynamic_cast<CMfgGrooveFeature*>(feature)) {
    CMfgList<CMfgObject*> tw, bw;
    groove->GetTopWallFillets(tw);
    groove->GetBottomWallFillets(bw);
    groove->SetTopWallFillets(bw);
    groove->SetBottomWallFillets(tw);
  }
}
