// The core's atomic features as public pockets, slots and bosses: classification, the fill
// shared by all three, the other readings of slots and bosses, the links of the core's
// feature tree, and the faces and fillets each feature reports.

#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "core/solids/shapes/AfsShape.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgMillingFeature.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "mappers/CMfgAFSAnalyzer.h"
#include "mappers/CMfgCorePocketMapper.h"
#include "mappers/CMfgInterpretationFaces.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "mappers/detail/BlendFaces.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <map>
#include <vector>

// The results that are ancestors of the result at index in the core's feature tree, nearest
// first; their number.
int GetAncestorFeatures(const AFR_FEATURE_LIST& list, int index, std::vector<AFS*>& out) {
  // A null node, when the tree does not know the result, gives no ancestors and a return of 0, so
  // ConvertFeatures treats such a result like a root.
  const AFR_FEATURE_TREE_NODE* node = list.FindNode(list.At(index));
  int added = 0;
  // The walk ends at the first parent that carries no data, so such a node and whatever stands
  // above it are not reported. The vector is appended to and not cleared; a caller that wants only
  // this result's ancestors must pass an empty one.
  for (const AFR_FEATURE_TREE_NODE* up = node ? node->parent : nullptr; up && up->data;
       up = up->parent) {
    out.push_back(up->data);
    ++added;
  }
  return added;
}

namespace {

// The face lists of one feature under construction, and the order a face is taken out of them.
struct CoreFaceLists {
  // An end face is held twice: createdEnd or sharedEnd says how the feature got it, firstEnd or
  // secondEnd says which end it closes. AssignFeatureFaces takes firstEnd as the bottom and
  // secondEnd as the top when it sorts the blends.
  AFRList<int> createdShell, sharedShell, createdEnd, sharedEnd, virtualShell, firstEnd, secondEnd;

  // The face leaves the first list in the order that holds it, and the search stops there.
  // firstEnd and secondEnd are not in the order, so an end face taken out here can still be
  // recognised as the support of a blend.
  void Remove(int face) {
    AFRList<int>* order[] = {&createdShell, &createdEnd, &sharedShell, &sharedEnd, &virtualShell};
    for (AFRList<int>* list : order) {
      if (list->remove(face)) return;
    }
  }

  // The same kind number is read through two tables, depending on created. Kind 1 counts only for
  // created faces and kind 10 only for shared ones; a kind that its table does not name is
  // dropped. A shared node of kind 6, for example, goes into sharedEnd and firstEnd, one of kind 7
  // into sharedEnd and secondEnd.
  void Sort(const AFR_FACE_NODE* node, bool created) {
    for (; node; node = node->GetNext()) {
      const int face = node->GetPartFace().data();
      // Handle 0 stands for no face on the part, so the node has nothing to report.
      if (face == 0) continue;
      const int kind = node->GetKind();
      if (created) {
        if (kind == 0) {
          createdShell.add(face);
        } else if (kind == 1) {
          createdEnd.add(face);
          firstEnd.add(face);
        } else if (kind == 11) {
          createdEnd.add(face);
          secondEnd.add(face);
        }
        continue;
      }
      if (kind == 3 || kind == 8) {
        sharedShell.add(face);
      } else if (kind == 10) {
        virtualShell.add(face);
      } else if (kind == 4 || kind == 6) {
        sharedEnd.add(face);
        firstEnd.add(face);
      } else if (kind == 2 || kind == 5 || kind == 7 || kind == 9) {
        sharedEnd.add(face);
        secondEnd.add(face);
      }
    }
  }
};

using fr::mappers::detail::AnyFaceIn;
using fr::mappers::detail::BlendFace;
using fr::mappers::detail::BlendSupportFaces;

// A cliff blend whose two spring coedges are not neighbours in their loop: its section does
// not close, so no profile can be cut through it.
bool IsUnmetCliff(const CflFeature* blend) {
  // A null blend, missing data, a blend that is no cliff and an empty spring side all answer
  // false: profiles are given up only on positive evidence.
  const CflFeatureData* data = blend ? blend->GetFeatureData() : nullptr;
  if (!data || data->IsCliff() != 1) return false;
  if (data->GetSpringCoedges1().num_entry() == 0 || data->GetSpringCoedges2().num_entry() == 0)
    return false;
  // Only the first coedge of each spring side is compared. Being the next or the previous one in
  // the loop is enough to count as neighbours.
  const MOD_COEDGE first(data->GetSpringCoedges1()[0]);
  const int second = data->GetSpringCoedges2()[0];
  return first.next().data() != second && first.previous().data() != second;
}

// Side candidates: faces and blends at matching positions.
struct Candidates {
  // Index i must name the same candidate in both containers, so changes go through Add and
  // RemoveAt, which keep them in step.
  AFRList<int> faces;
  std::vector<CflFeature*> blends;

  int Count() const { return static_cast<int>(blends.size()); }
  void Add(int face, CflFeature* blend) {
    faces.push(face);
    blends.push_back(blend);
  }
  void RemoveAt(int i) {
    (void)faces.remove_index(i);
    blends.erase(blends.begin() + i);
  }
  // Gives the first matching position, or -1 when the face is not, or no longer, a candidate.
  // Positions shift after RemoveAt, so an index must not be kept across a removal.
  int IndexOf(int face) const {
    for (int i = 0; i < faces.num_entry(); ++i) {
      if (faces[i] == face) return i;
    }
    return -1;
  }
};

// The fillets of one place on the feature: top, bottom or side. The two lists are not matched by
// index, because a null blend adds its face alone. The faces are reported as they are, while the
// blends are turned into fillet features.
struct FilletGroup {
  AFRList<int> faces;
  AFRList<CflFeature*> blends;
  void Add(int face, CflFeature* blend) {
    faces.add(face);
    if (blend) blends.add(blend);
  }
};

// Decides whether d, a support face of the candidate blend face e, leads to a wall. It does if it
// is a wall, if it lies on the same geometry as one, or if it is itself a blend face that springs
// from e and has walls on its other side.
bool PassesAgainstWalls(int d, int e, const AFRList<int>& support, const AFRList<int>& walls,
                        const AFRList<CflFeature*>& blends) {
  if (walls.find(d)) return true;
  for (int i = 0; i < walls.num_entry(); ++i) {
    if (MOD_FACE(walls[i]).geometry_is_same(MOD_FACE(d))) return true;
  }
  for (int g = 0; g < blends.num_entry(); ++g) {
    const CflFeatureData* data = blends[g] ? blends[g]->GetFeatureData() : nullptr;
    // The first blend whose face is d settles the question. If e is on neither of its spring
    // sides, the two blends do not continue each other and d fails.
    if (!data || data->GetFace() != d) continue;
    const AFRList<int>* other = nullptr;
    if (data->GetSpringFaces1().find(e)) {
      other = &data->GetSpringFaces2();
    } else if (data->GetSpringFaces2().find(e)) {
      other = &data->GetSpringFaces1();
    }
    if (!other) return false;
    bool pass = false;
    for (int k = 0; k < other->num_entry(); ++k) {
      const int f = (*other)[k];
      pass = walls.find(f) != 0;
      if (pass && support.find(f)) break;
    }
    return pass;
  }
  return false;
}

// Moves the candidates adjacent to the group's faces (as they are now) into the group.
void AbsorbAdjacent(FilletGroup& group, Candidates& candidates) {
  if (candidates.Count() == 0) return;
  // Hits are noted first and moved afterwards. The candidates stay unchanged during the walk, and
  // a face that joins now does not pull in its own neighbours: one call takes one ring of faces.
  std::vector<int> noted;
  const AFRList<int> faces = group.faces;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST adjacent;
    (void)MOD_FACE(faces[i]).get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      const int at = candidates.IndexOf(adjacent.get(k));
      if (at >= 0) noted.push_back(adjacent.get(k));
    }
  }
  for (int face : noted) {
    const int at = candidates.IndexOf(face);
    // A candidate that touches two faces of the group is noted twice; by the second time it has
    // already moved and is skipped.
    if (at < 0) continue;
    group.Add(face, candidates.blends[at]);
    candidates.RemoveAt(at);
  }
}

// A missing atomic feature and sub types other than 0, 1 and 2 give MFG_END_NOT_SET, so an unknown
// end is not passed off as blind or through.
MfgFeatureEndType EndTypeOf(const AFR_ATOMIC_FEATURE* atomic) {
  if (!atomic) return MFG_END_NOT_SET;
  switch (atomic->GetFeaSubType()) {
    case 0:
      return MFG_END_BLIND;
    case 1:
      return MFG_END_DOUBLE_BLIND;
    case 2:
      return MFG_END_THROUGH;
    default:
      return MFG_END_NOT_SET;
  }
}

MfgFeatureVolumeType VolumeTypeOf(const AFR_ATOMIC_FEATURE* atomic) {
  if (!atomic) return MFG_VOLUME_NOT_SET;
  switch (atomic->GetVolumeType()) {
    case 0:
      return MFG_VOLUME_DEPRESSION;
    case 1:
      return MFG_VOLUME_PROTRUSION;
    default:
      return MFG_VOLUME_NOT_SET;
  }
}

// The caller owns what it gets. A factory product that is not a milling feature is deleted here,
// and the caller sees null, the same as when nothing was made.
CMfgMillingFeature* NewMillingFeature(int type) {
  CMfgFeature* made =
      CMfgFeatureFactory().CreateFeature(static_cast<MfgFeatureType>(type), nullptr);
  auto* milling = dynamic_cast<CMfgMillingFeature*>(made);
  if (!milling) {
    delete made;
    return nullptr;
  }
  milling->SetModuleName(MFG_MODULE_CORE);
  return milling;
}

// Links the readings in list order: for A, B, C, A points to B and B to C. An entry that is no
// feature is passed over without breaking the chain, and a single reading gets no link.
void ChainInterpretations(CMfgList<CMfgObject*>& readings) {
  CMfgFeature* previous = nullptr;
  auto pos = readings.GetHeadPosition();
  while (pos) {
    auto* f = dynamic_cast<CMfgFeature*>(readings.GetNext(pos));
    if (previous && f) previous->SetNextInterpretation(f);
    if (f) previous = f;
  }
}

}  // namespace

// Walks the core's results and turns each into a feature placed either in m_Features or, for a
// boss attached to an ancestor, under its host. The return is 1 when m_Features holds anything at
// the end, including features left there by an earlier call; without results only that check is
// made.
int CMfgCorePocketMapper::ConvertFeatures() {
  const auto* list = static_cast<const AFR_FEATURE_LIST*>(m_pCoreResults);
  if (!list) return m_Features.IsEmpty() ? 0 : 1;
  // A shape comes up as its own list entry and again as the ancestor of others. The map gives both
  // the same object, so links point at the feature that is reported. A shape that yields no
  // feature is not stored and is tried again when it next comes up.
  std::map<const AFS*, CMfgFeature*> made;
  const auto featureOf = [&](AFS* shape, bool& cached) -> CMfgFeature* {
    auto found = made.find(shape);
    // cached tells the caller that the feature was made earlier and has been placed already, so it
    // must not be appended again.
    cached = found != made.end();
    if (cached) return found->second;
    CMfgFeature* feature = nullptr;
    ConvertAtomicFeature(shape, &feature);
    if (feature) made[shape] = feature;
    return feature;
  };
  CMfgMillingFeatureParameterizer parameterizer;
  for (int i = 0; i < list->Count(); ++i) {
    bool cached = false;
    CMfgFeature* feature = featureOf(list->At(i), cached);
    if (!feature) continue;
    const bool boss = feature->GetType() == MFG_BOSS_FEATURE;
    std::vector<AFS*> ancestors;
    // A feature without ancestors is top level at once, unless an earlier descendant has already
    // brought it in.
    if (GetAncestorFeatures(*list, i, ancestors) == 0 && !cached) m_Features.AddTail(feature);
    for (size_t j = 0; j < ancestors.size(); ++j) {
      bool ancestorCached = false;
      CMfgFeature* ancestor = featureOf(ancestors[j], ancestorCached);
      if (!ancestor) {
        // The feature still needs its place when its nearest ancestor gives nothing. Testing j ==
        // 0 adds it once, however many ancestors follow.
        if (j == 0 && !cached) m_Features.AddTail(feature);
        continue;
      }
      // Attachment 0 links with MFG_INTERACTION_1 and attachment 1 with MFG_INTERACTION_2; other
      // values leave the two features unlinked.
      const int attachment = parameterizer.GetAttachmentType(
          dynamic_cast<CMfgMillingFeature*>(feature), dynamic_cast<CMfgMillingFeature*>(ancestor));
      const bool linked = attachment == 0 || attachment == 1;
      const auto type = attachment == 1 ? MFG_INTERACTION_2 : MFG_INTERACTION_1;
      if (!boss) {
        // Pockets and slots stay in m_Features even when they are linked to a parent, unlike
        // attached bosses, which are taken out below.
        if (linked) {
          feature->AddParentFeature(ancestor, type);
          ancestor->AddChildFeature(feature);
        }
        if (j == 0 && !cached) m_Features.AddTail(feature);
      } else if (linked) {
        auto* host = dynamic_cast<CMfgMillingFeature*>(ancestor);
        // The boss names the ancestor as its parent only if the host really took it as an island,
        // which keeps the two directions in agreement.
        if (host && host->AddIslandFeature(feature)) feature->AddParentFeature(ancestor, type);
        // The boss and the islands under it are now reached through the host. They are taken out
        // of m_Features, where an earlier step may have put them, so that they are not listed
        // twice.
        CMfgList<CMfgObject*> islands;
        islands.AddTail(feature);
        if (auto* milling = dynamic_cast<CMfgMillingFeature*>(feature))
          (void)milling->GetIslandFeatures(islands);
        auto pos = islands.GetHeadPosition();
        while (pos) {
          CMfgObject* island = islands.GetNext(pos);
          auto at = m_Features.Find(island);
          if (at) m_Features.RemoveAt(at);
        }
      } else if (j == 0 && !cached) {
        m_Features.AddTail(feature);
      }
      // An ancestor first made here is listed right away. With a child pocket at index 0 and its
      // parent at 1, the first round adds both, and the second finds the parent cached and adds
      // nothing.
      if (!ancestorCached) m_Features.AddTail(ancestor);
    }
  }
  return m_Features.IsEmpty() ? 0 : 1;
}

void CMfgCorePocketMapper::ConvertAtomicFeature(AFS* shape, CMfgFeature** out) {
  *out = nullptr;
  // The class doubles as the feature type to create. 0 means that the shape is none of the three,
  // and the output stays null; whatever is neither pocket nor slot takes the boss path.
  const int kind = CMfgAFSAnalyzer().Classify(shape, m_pCoreResults, m_bLocalRun);
  if (kind == 0) return;
  CMfgMillingFeature* feature = NewMillingFeature(kind);
  if (!feature) return;
  // Kept apart from feature because ConvertSlot may put another reading in its place, or null,
  // after deleting the one made here.
  CMfgFeature* result = feature;
  if (kind == MFG_POCKET_FEATURE) {
    FillMillingFeature(shape, feature);
  } else if (kind == MFG_SLOT_FEATURE) {
    ConvertSlot(shape, &result);
  } else {
    ConvertBoss(shape, feature);
  }
  *out = result;
}

// Shared by pockets, slots and bosses and by each of their other readings. The faces are assigned
// before the parameterizer runs, since its calls get only the feature and can work only on what it
// already holds.
void CMfgCorePocketMapper::FillMillingFeature(AFS* shape, CMfgMillingFeature* feature) {
  if (!shape || !feature) return;
  const FRUnitVector axis = shape->GetFeatureAxis();
  const double values[3] = {axis.x(), axis.y(), axis.z()};
  feature->SetAxis(values);
  feature->SetMaxDepth(shape->GetFeatureDepth());
  feature->SetEndType(EndTypeOf(shape->GetFeature()));
  feature->SetVolumeType(VolumeTypeOf(shape->GetFeature()));
  // Set by AssignFeatureFaces when a bottom blend is an unmet cliff. The profiles are then left
  // out, while the rest of the feature is still filled.
  int skipProfiles = 0;
  AssignFeatureFaces(shape, feature, &skipProfiles);
  CMfgMillingFeatureParameterizer parameterizer;
  parameterizer.ComputeIsExtrude(feature);
  parameterizer.ComputeSweepType(feature);
  (void)parameterizer.ComputeDraft(feature);
  parameterizer.ComputeSweepCurve(feature);
  if (!skipProfiles) (void)CMfgAFSAnalyzer().ComputeProfiles(shape, feature);
}

// A slot is filled like a pocket and then gets its location. A feature type other than 3, 5 or 6
// leaves the location as it was, whereas SetBossLocationType writes MFG_LOCATION_NOT_SET in that
// case.
void CMfgCorePocketMapper::FillSlot(AFS* shape, CMfgMillingFeature* feature) {
  FillMillingFeature(shape, feature);
  if (!shape || !feature || !shape->GetFeature()) return;
  switch (shape->GetFeature()->GetFeaType()) {
    case 3:
      feature->SetFeatureLocationType(MFG_LOCATION_INTERNAL);
      break;
    case 5:
      feature->SetFeatureLocationType(MFG_LOCATION_LEFT_END_FACE);
      break;
    case 6:
      feature->SetFeatureLocationType(MFG_LOCATION_RIGHT_END_FACE);
      break;
    default:
      break;
  }
}

void CMfgCorePocketMapper::SetBossLocationType(AFS* shape, CMfgMillingFeature* feature) {
  if (!shape || !feature) return;
  const AFR_ATOMIC_FEATURE* atomic = shape->GetFeature();
  MfgFeatureLocationType location = MFG_LOCATION_NOT_SET;
  switch (atomic ? atomic->GetFeaType() : -1) {
    case 2:
      location = MFG_LOCATION_EXTERNAL;
      break;
    case 3:
      location = MFG_LOCATION_INTERNAL;
      break;
    case 4:
    case 5:
      location = MFG_LOCATION_LEFT_END_FACE;
      break;
    case 6:
      location = MFG_LOCATION_RIGHT_END_FACE;
      break;
    default:
      break;
  }
  feature->SetFeatureLocationType(location);
}

// Tries each face found by AnalyseFeatureFaces as the base of a further reading: the shape is
// turned against the face's normal and a fresh feature is filled from it. The list must already
// hold the filled primary reading at its head, as the faces come from there.
void CMfgCorePocketMapper::AddInterpretations(AFS* shape, int kind,
                                              CMfgList<CMfgObject*>& readings) {
  auto* primary = dynamic_cast<CMfgMillingFeature*>(readings.GetHead());
  AFRList<int> faces;
  if (!fr::mappers::AnalyseFeatureFaces(primary, faces)) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const FRUnitVector normal = MOD_FACE(faces[i]).planar_normal();
    // A face without a planar normal gives no direction to turn to.
    if (normal == FRNullUnitVector) continue;
    // The new axis runs against the normal: a face looking along (0, 0, 1) asks for (0, 0, -1). A
    // return of 0 means that the shape was not turned, so this face gives no reading.
    if (shape->ReorientFeature(FRUnitVector(-normal.x(), -normal.y(), -normal.z())) == 0) continue;
    // Seen along another axis the shape may be a different kind of feature. Only readings of the
    // same kind are chained, so the others are dropped before anything is created.
    if (CMfgAFSAnalyzer().Classify(shape, m_pCoreResults, m_bLocalRun) != kind) continue;
    CMfgMillingFeature* reading = NewMillingFeature(kind);
    if (!reading) continue;
    if (kind == MFG_SLOT_FEATURE) {
      FillSlot(shape, reading);
    } else {
      FillMillingFeature(shape, reading);
      SetBossLocationType(shape, reading);
    }
    readings.AddTail(reading);
  }
}

// The boss passed in stays the head of the chain, and its readings are not filtered for profiles,
// so the caller's pointer remains valid; ConvertSlot does not promise that.
void CMfgCorePocketMapper::ConvertBoss(AFS* shape, CMfgFeature* feature) {
  auto* boss = dynamic_cast<CMfgMillingFeature*>(feature);
  FillMillingFeature(shape, boss);
  SetBossLocationType(shape, boss);
  if (!boss) return;
  CMfgList<CMfgObject*> readings;
  readings.AddTail(boss);
  AddInterpretations(shape, MFG_BOSS_FEATURE, readings);
  ChainInterpretations(readings);
}

// The pointer is both input and output: after filtering it may name another reading, or be null
// when none was left.
void CMfgCorePocketMapper::ConvertSlot(AFS* shape, CMfgFeature** feature) {
  auto* slot = dynamic_cast<CMfgMillingFeature*>(*feature);
  FillSlot(shape, slot);
  if (!slot) return;
  CMfgList<CMfgObject*> readings;
  readings.AddTail(slot);
  AddInterpretations(shape, MFG_SLOT_FEATURE, readings);
  // Filtering needs at least two readings to choose from; a lone slot is kept even without
  // profiles.
  if (m_bFilterPocketsWithoutProfiles && readings.GetCount() >= 2) {
    *feature = nullptr;
    auto pos = readings.GetHeadPosition();
    while (pos) {
      // GetNext has moved pos on already, so this remembered position is the one to remove, and
      // the walk can continue after the removal.
      const auto at = pos;
      auto* member = dynamic_cast<CMfgMillingFeature*>(readings.GetNext(pos));
      // The first reading with both profile sheets becomes the result. If A lacks a sheet and B
      // has both, A is entered, cleared and deleted, and B takes the place; a later C with both
      // sheets stays in the list behind B.
      if (!*feature) *feature = member;
      if (member && member->GetTopProfileSheet() != 0 && member->GetBottomProfileSheet() != 0)
        continue;
      if (*feature == member) *feature = nullptr;
      readings.RemoveAt(at);
      delete member;
    }
  }
  // The links are set only after the filter, so none can point to a deleted reading.
  ChainInterpretations(readings);
}

// Sorts the core's faces into walls and ends, takes the blend faces out, and deals the blends into
// bottom, top and side fillets. Blends with a support on an end go first, then the corners
// crossing them, then those that rest on walls, and last the neighbours of what was found.
void CMfgCorePocketMapper::AssignFeatureFaces(AFS* shape, CMfgMillingFeature* feature,
                                              int* skipProfiles) {
  const AFR_ATOMIC_FEATURE* atomic = shape ? shape->GetFeature() : nullptr;
  if (!atomic || !feature) return;
  CoreFaceLists lists;
  lists.Sort(atomic->GetCreatedFaces(), true);
  lists.Sort(atomic->GetSharedFaces(), false);

  // Faces the core noted a second time as blends are not walls or ends of their own.
  AFRList<int> shellBlends, endBlends;
  for (const AFR_FACE_NODE* n = atomic->GetBlendFaces(); n; n = n->GetNext()) {
    const int kind = n->GetKind();
    const int face = n->GetPartFace().data();
    if (face == 0) continue;
    if (kind == 0 || kind == 3 || kind == 8 || kind == 10) {
      shellBlends.add(face);
    } else if (kind == 1 || kind == 11 || (kind >= 4 && kind <= 7) || kind == 9) {
      endBlends.add(face);
    }
  }
  for (int i = 0; i < shellBlends.num_entry(); ++i) lists.Remove(shellBlends[i]);
  for (int i = 0; i < endBlends.num_entry(); ++i) lists.Remove(endBlends[i]);

  const AFRList<CflFeature*> blends = shape->GetBlendFeatures();
  // Blend faces must leave the wall and end lists before the supports are tested; otherwise one
  // fillet could count as a wall for another without having been accepted.
  for (int i = 0; i < blends.num_entry(); ++i) lists.Remove(BlendFace(blends[i]));

  FilletGroup top, bottom, side;
  Candidates candidates;
  for (int i = 0; i < blends.num_entry(); ++i) {
    CflFeature* blend = blends[i];
    const AFRList<int> support = BlendSupportFaces(blend);
    // The bottom is tested first, so a blend that touches both ends is a bottom fillet. Only here
    // can an unmet cliff switch off the profiles.
    if (AnyFaceIn(support, lists.firstEnd)) {
      bottom.Add(BlendFace(blend), blend);
      if (IsUnmetCliff(blend)) *skipProfiles = 1;
    } else if (AnyFaceIn(support, lists.secondEnd)) {
      top.Add(BlendFace(blend), blend);
    } else {
      candidates.Add(BlendFace(blend), blend);
    }
  }

  // Corner blends that cross a top or bottom blend belong to it.
  const auto absorbCrossing = [&candidates](FilletGroup& group, bool angleTest) {
    // Collected first, because adding to the group would lengthen the blend list that is being
    // walked, and corners would then pull in corners of their own.
    std::vector<std::pair<int, CflFeature*>> noted;
    for (int b = 0; b < group.blends.num_entry(); ++b) {
      CflFeature* blend = group.blends[b];
      const CflFeatureData* data = blend ? blend->GetFeatureData() : nullptr;
      if (!data) continue;
      const bool typed = angleTest && blend->GetGeom() && blend->GetGeom()->GetAngleType() == 2;
      const AFRList<int>& cross = data->GetCrossFaces();
      for (int k = 0; k < cross.num_entry(); ++k) {
        const int at = candidates.IndexOf(cross[k]);
        if (at < 0) continue;
        CflFeature* candidate = candidates.blends[at];
        if (angleTest && !candidate) continue;
        // Used for the bottom only: a blend of angle type 2 takes just the candidates of topology
        // type 2. The candidate cannot be null here, since the angle test has already skipped
        // those.
        if (typed && candidate->GetTopolType() != 2) continue;
        noted.emplace_back(cross[k], candidate);
        candidates.RemoveAt(at);
      }
    }
    for (const auto& [face, blend] : noted) group.Add(face, blend);
  };
  // The top goes first, so a corner crossing both a top and a bottom blend is given to the top.
  absorbCrossing(top, false);
  absorbCrossing(bottom, true);

  // The index moves on only after a rejection, because a removal brings the next candidate to the
  // same position. The walls are rebuilt for each candidate and include the side fillets accepted
  // so far, so one fillet can carry the next.
  for (int c = 0; c < candidates.Count();) {
    const int e = candidates.faces[c];
    const AFRList<int> support = BlendSupportFaces(candidates.blends[c]);
    AFRList<int> walls = lists.createdShell;
    walls.add(lists.sharedShell);
    walls.add(lists.virtualShell);
    walls.add(side.faces);
    // A blend without support faces is not a side fillet, and a single support that fails rules
    // the candidate out.
    bool accepted = support.num_entry() > 0;
    for (int k = 0; k < support.num_entry() && accepted; ++k)
      accepted = PassesAgainstWalls(support[k], e, support, walls, blends);
    if (accepted) {
      side.Add(e, candidates.blends[c]);
      candidates.RemoveAt(c);
    } else {
      ++c;
    }
  }
  // The bottom chooses first, so a leftover touching both groups goes there. Candidates that
  // remain after both calls belong to no fillet group.
  AbsorbAdjacent(bottom, candidates);
  AbsorbAdjacent(top, candidates);

  CMfgMillingFeatureParameterizer parameterizer;
  AFRList<int> shared = lists.sharedShell;
  shared.add(lists.sharedEnd);
  const auto store = [&](FilletGroup& group,
                         void (CMfgMillingFeature::*setFaces)(const AFRList<int>&),
                         void (CMfgMillingFeature::*setFillets)(const CMfgList<CMfgObject*>&)) {
    // The enclosed faces are taken out of a copy. The group keeps its full face list, which the
    // removal from the wall and end lists below still needs.
    AFRList<int> faces = group.faces;
    parameterizer.RemoveEnclosedFilletFaces(blends, shared, &faces);
    (feature->*setFaces)(faces);
    CMfgList<CMfgObject*> fillets;
    (void)parameterizer.CreateFilletFeatures(group.blends, fillets);
    (feature->*setFillets)(fillets);
  };
  store(side, &CMfgMillingFeature::SetSideFilletShellFaces, &CMfgMillingFeature::SetSideFillets);
  store(top, &CMfgMillingFeature::SetTopFilletFaces, &CMfgMillingFeature::SetTopFillets);
  store(bottom, &CMfgMillingFeature::SetBottomFilletFaces, &CMfgMillingFeature::SetBottomFillets);

  for (int i = 0; i < top.faces.num_entry(); ++i) lists.Remove(top.faces[i]);
  for (int i = 0; i < bottom.faces.num_entry(); ++i) lists.Remove(bottom.faces[i]);
  feature->SetCreatedShellFaces(lists.createdShell);
  feature->SetSharedShellFaces(lists.sharedShell);
  feature->SetCreatedEndFaces(lists.createdEnd);
  feature->SetSharedEndFaces(lists.sharedEnd);
  feature->SetVirtualShellFaces(lists.virtualShell);
  feature->SetFirstEndFaces(lists.firstEnd);
  feature->SetSecondEndFaces(lists.secondEnd);
}
