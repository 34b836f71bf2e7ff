// Stepped grooves: a root groove with every groove cut into it, as one feature.

#include "base/geometry/FRConstants.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>
#include <vector>

using fr::mappers::turnmap::PositionOf;

// Groups grooves linked as parent and child into stepped grooves. Each groove climbs to its root,
// the family is gathered from there, and the members of a family that became a feature leave the
// plain list. For A, B and C with B cut into A, the output gains one feature and grooves keeps C.
void CMfgTurnFeatureMapper::MapSteppedGrooves(CMfgList<CMfgObject*>& grooves,
                                              CMfgList<CMfgObject*>& output) {
  std::vector<CMfgObject*> entries;
  auto pos = grooves.GetHeadPosition();
  while (pos) entries.push_back(grooves.GetNext(pos));
  auto clear = [&entries](CMfgObject* f) {
    // Entries are set to null rather than erased, so the outer loop's index stays valid and the
    // remaining grooves keep their order.
    for (CMfgObject*& e : entries) {
      if (e == f) e = nullptr;
    }
  };
  for (size_t k = 0; k < entries.size(); ++k) {
    auto* g = dynamic_cast<CMfgFeature*>(entries[k]);
    if (!g) continue;
    // The climb follows the first parent only, and ends at a feature whose first parent is missing
    // or is no CMfgFeature.
    CMfgFeature* root = g;
    std::vector<CMfgObject*> seen{g};
    bool cycle = false;
    for (;;) {
      CMfgList<CMfgObject*> parents;
      root->GetParentFeatures(parents);
      auto* parent = parents.IsEmpty() ? nullptr : dynamic_cast<CMfgFeature*>(parents.GetHead());
      if (!parent) break;
      // Parent links that lead back to a feature already passed would keep the climb going for
      // ever.
      if (std::find(seen.begin(), seen.end(), parent) != seen.end()) {
        cycle = true;
        break;
      }
      seen.push_back(parent);
      root = parent;
    }
    // A groove whose parents form a loop has no root, so it stays a plain groove.
    if (cycle) continue;
    // Each descendant once: a child reached twice, or a loop in the child links, must not
    // list a groove twice nor grow the list without end.
    CMfgList<CMfgObject*> family;
    // The root must go in first: CreateSteppedGroove takes the head of the family as the root
    // groove.
    family.AddTail(root);
    auto at = family.GetHeadPosition();
    while (at) {
      auto* f = dynamic_cast<CMfgFeature*>(family.GetNext(at));
      if (!f) continue;
      CMfgList<CMfgObject*> children;
      f->GetChildFeatures(children);
      auto c = children.GetHeadPosition();
      while (c) {
        CMfgObject* child = children.GetNext(c);
        if (child && !family.Find(child)) family.AddTail(child);
      }
    }
    // A root without children has no steps and stays a plain groove.
    if (family.GetCount() < 2) continue;
    CMfgFeature* stepped = nullptr;
    CreateSteppedGroove(family, stepped);
    // Without a stepped groove the family's grooves stay plain grooves.
    if (!stepped) continue;
    // Members later in entries become null too, so the outer loop does not build the same family
    // again from one of them.
    at = family.GetHeadPosition();
    while (at) clear(family.GetNext(at));
    output.AddTail(stepped);
  }
  grooves.RemoveAll();
  for (CMfgObject* e : entries) {
    if (e) grooves.AddTail(e);
  }
}

// Builds the feature from a family whose head is the root and whose tail is taken as the deepest
// groove: the top position and radius come from the head, the bottom ones from the tail. Both must
// be CMfgGrooveFeature, or the result stays null and the caller keeps the grooves plain.
void CMfgTurnFeatureMapper::CreateSteppedGroove(const CMfgList<CMfgObject*>& family,
                                                CMfgFeature*& out) {
  out = nullptr;
  auto* root = family.IsEmpty() ? nullptr : dynamic_cast<CMfgGrooveFeature*>(family.GetHead());
  auto* last = family.IsEmpty() ? nullptr : dynamic_cast<CMfgGrooveFeature*>(family.GetTail());
  if (!root || !last) return;
  CMfgFeatureFactory factory;
  CMfgFeature* created = factory.CreateFeature(MFG_STEPPED_GROOVE_FEATURE, nullptr);
  auto* stepped = dynamic_cast<CMfgSteppedGrooveFeature*>(created);
  if (!stepped) {
    delete created;
    return;
  }
  IndexElementFaces();
  AFRList<int> shell, ends, fillets, split;
  auto pos = family.GetHeadPosition();
  while (pos) {
    auto* g = dynamic_cast<CMfgTurnFeature*>(family.GetNext(pos));
    if (!g) continue;
    // The same four lists go to every member in turn, so this relies on the getters adding to a
    // list and not replacing it.
    g->GetShellFaces(shell);
    g->GetEndFaces(ends);
    g->GetFilletFaces(fillets);
    g->GetRadiallySplitEndFaces(split);
  }
  stepped->SetFeatureList(family);
  stepped->SetShellFaces(shell);
  stepped->SetEndFaces(ends);
  stepped->SetFilletFaces(fillets);
  stepped->SetRadiallySplitEndFaces(split);
  AFRList<int> supporting;
  root->GetSupportingFaces(supporting);
  stepped->SetSupportingFaces(supporting);
  double top[3], bottom[3], v[3];
  root->GetTopRefPosition(top);
  last->GetBottomRefPosition(bottom);
  stepped->SetTopRefPosition(top);
  stepped->SetBottomRefPosition(bottom);
  auto foot = [this](const double p[3]) {
    return m_RefPosition + m_Axis * AxialPosition(PositionOf(p));
  };
  // Projecting both positions onto the turning axis drops their radii and leaves the direction
  // from top to bottom along it. For an X axis through the origin, top (10, 40, 0) and bottom (4,
  // 25, 0) have feet at 10 and 4, which gives (-1, 0, 0).
  const FRUnitVector axis = normalise(foot(bottom) - foot(top));
  const double a[3] = {axis.x(), axis.y(), axis.z()};
  stepped->SetAxis(a);
  root->GetTurnAxis(v);
  stepped->SetTurnAxis(v);
  root->GetTurnAxisRefPosition(v);
  stepped->SetTurnAxisRefPosition(v);
  stepped->SetTopCircleRadius(root->GetTopCircleRadius());
  stepped->SetBottomCircleRadius(last->GetBottomCircleRadius());
  // Must be set before SetSteppedGroovePathProfile, which picks its sort order by this flag.
  stepped->SetIsFaceGrooveFlag(root->GetGrooveType() == MFG_GROOVE_TYPE_2 ? 1 : 0);
  stepped->SetFeatureLocationType(root->GetFeatureLocationType());
  CMfgList<CMfgObject*> around;
  AFRList<int> rootShell;
  root->GetShellFaces(rootShell);
  // This call and the next fill one list, which serves the compound profile and then the location
  // type below.
  AppendFeaturesOnFaces(rootShell, around);
  GetGrooveSupportFeatures(root, around);
  BuildCompoundProfile(stepped, around);
  // Reads the member grooves back from the feature, so SetFeatureList has to come earlier.
  SetSteppedGroovePathProfile(stepped);
  stepped->SetModuleName(MFG_MODULE_TURN);
  if (!around.IsEmpty()) {
    // The first surrounding feature's location overrides the one taken from the root, provided it
    // is a turn feature.
    if (auto* first = dynamic_cast<CMfgTurnFeature*>(around.GetHead()))
      stepped->SetFeatureLocationType(first->GetFeatureLocationType());
  }
  // The face index serves this one feature and is emptied before the next family is handled.
  m_ElementsOfFace.clear();
  out = stepped;
}

// Selection sort by distance from the turning axis, measured at one point of each face.
// Descending, radii 10, 30, 20 become 30, 10, 20 after the first swap and 30, 20, 10 after the
// second.
void CMfgTurnFeatureMapper::SortFacesByRadius(AFRList<int>& faces, int descending) const {
  auto radius = [this](int face) {
    const FRPosition p = MOD_FACE(face).get_point_on_face();
    return p.distance(m_RefPosition + m_Axis * AxialPosition(p));
  };
  const int n = faces.num_entry();
  for (int i = 0; i < n; ++i) {
    int best = i;
    double key = radius(faces[i]);
    for (int j = i + 1; j < n; ++j) {
      const double r = radius(faces[j]);
      // The strict comparison keeps the earlier candidate when radii are equal, which avoids
      // needless swaps.
      if (descending ? r > key : r < key) {
        best = j;
        key = r;
      }
    }
    if (best != i) faces.swap(i, best);
  }
}

// Orders the path segments by their faces: from the outside inwards for a face groove, along the
// axis otherwise. The segments are looked up in m_PathProfiles, which must be filled by then.
void CMfgTurnFeatureMapper::SetSteppedGroovePathProfile(CMfgFeature* feature) {
  auto* stepped = dynamic_cast<CMfgSteppedGrooveFeature*>(feature);
  if (!stepped) return;
  AFRList<int> faces;
  CollectGrooveFaces(stepped, faces);
  if (stepped->GetIsFaceGrooveFlag())
    SortFacesByRadius(faces, 1);
  else
    SortFacesAlongAxis(faces);
  AFRList<FRProfileSegment*> path;
  FRMap<FRProfileSegment*, int> segmentFaces;
  for (int i = 0; i < faces.num_entry(); ++i) {
    FRProfileSegment* s = nullptr;
    // A face without a path segment is left out of both the path and the map.
    if (!m_PathProfiles.Lookup(faces[i], s) || !s) continue;
    path.push(s);
    segmentFaces.SetAt(s, faces[i]);
  }
  stepped->SetPathPrfSegFaceMap(segmentFaces);
  stepped->SetPathProfile(path);
}

// Gathers the faces of the member grooves, so it finds nothing until the feature list has been
// set.
void CMfgTurnFeatureMapper::CollectGrooveFaces(CMfgFeature* feature, AFRList<int>& faces) {
  auto* stepped = dynamic_cast<CMfgSteppedGrooveFeature*>(feature);
  if (!stepped) return;
  CMfgList<CMfgObject*> members;
  stepped->GetFeatureList(members);
  auto pos = members.GetHeadPosition();
  while (pos) {
    auto* g = dynamic_cast<CMfgFeature*>(members.GetNext(pos));
    if (!g) continue;
    AFRList<int> own;
    g->GetFeatureFaces(own);
    faces.add(own);
  }
}
