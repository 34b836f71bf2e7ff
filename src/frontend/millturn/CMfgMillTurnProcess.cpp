/*
 * Takes a divided mill-turn part through three passes over the host's regions. Pass A moves the
 * region records' faces from the original body to the working body, pass B finds features region
 * by region, and pass C sets the mill regions' profiles. Within a region, the turning features
 * come first because the milling run is given just the faces they leave over. The axis, projection
 * point and handed-back body live in members that Run resets and later regions reuse, so the order
 * of regions matters. Features sit in owning lists until the region and the result list take them,
 * and each handover empties the list that gave them up.
 */
#include "frontend/millturn/CMfgMillTurnProcess.h"

#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgFeature.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "frontend/CMfgLocalProcess.h"
#include "frontend/detail/CoreScope.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "frontend/millturn/CMfgMillTurnRegionRecognizer.h"
#include "frontend/millturn/TurnMapperBridge.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgModuleMapper.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "turn/TfrFeature.h"
#include "turn/millturn/MillTurnFeatureGroups.h"
#include "turn/millturn/MillTurnRegions.h"

#include <memory>

namespace {

using fr::frontend::detail::Features;

// Region types the host may give beside those the region functions make.
constexpr int kRegionType3 = 3;
constexpr int kRegionType4 = 4;

// These types can hold turned and milled features together. RunRegion therefore filters their
// milling features against the turning axis and generates mill-turn links for them.
bool IsMixedRegion(int type) {
  return type == MFG_REGION_TURN_2 || type == kRegionType3 || type == kRegionType4;
}

// Deletes a body the run made, unless it is one the run was given.
void DeleteRunBody(int body, int keep1, int keep2) {
  if (body && body != keep1 && body != keep2) (void)MOD_BODY(body).delete_body();
}

// The region records' faces go back onto the original body however the run ends.
class RegionFacesBack {
 public:
  // Keeps references, not copies, so the region list and the context must outlive it. In Run it is
  // declared after the context and is destroyed before it.
  RegionFacesBack(CMfgList<CMfgMillTurnRegion*>& regions, const CMfgMapperContext& context)
      : m_regions(regions), m_context(context) {}
  RegionFacesBack(const RegionFacesBack&) = delete;
  RegionFacesBack& operator=(const RegionFacesBack&) = delete;
  ~RegionFacesBack() {
    // Until Arm is called the records still name faces of the original body, which are not keys of
    // the working-to-original map, so nothing is mapped.
    if (!m_armed) return;
    auto pos = m_regions.GetHeadPosition();
    while (pos) {
      CMfgMillTurnRegion* region = m_regions.GetNext(pos);
      TfrRegion* data = region ? region->GetData() : nullptr;
      if (!data) continue;
      AFRList<int> mapped;
      CMfgMapperContext::MapFaceList(m_context.GetFaceMap(), data->faces, mapped);
      data->faces = mapped;
    }
  }
  void Arm() { m_armed = true; }

 private:
  CMfgList<CMfgMillTurnRegion*>& m_regions;
  const CMfgMapperContext& m_context;
  bool m_armed = false;
};

}  // namespace

// Out of line, so that the exported class's constructor is in the library.
CMfgMillTurnProcess::CMfgMillTurnProcess() = default;

CMfgMillTurnProcess::~CMfgMillTurnProcess() {
  // Empties the list without deleting the regions, which belong to the host.
  m_regions.RemoveAll();
  AFRList<FRProfileSegment*> segments;
  auto pos = m_pathProfiles.GetStartPosition();
  int face = 0;
  FRProfileSegment* segment = nullptr;
  while (pos) {
    m_pathProfiles.GetNextAssoc(pos, face, segment);
    if (segment) segments.add(segment);
  }
  // Segments are deleted after the walk over the map has ended. The map still holds their pointers
  // at this point and is emptied next.
  for (int i = 0; i < segments.num_entry(); ++i) delete segments[i];
  m_pathProfiles.RemoveAll();
}

// Copies the segment out, so the caller's object does not depend on later runs that may replace
// the entry. A face without an entry leaves out as it was.
int CMfgMillTurnProcess::GetPathProfile(const int& face, FRProfileSegment& out) const {
  FRProfileSegment* segment = nullptr;
  if (!m_pathProfiles.Lookup(face, segment)) return 0;
  if (segment) out = *segment;
  return 1;
}

// Both inputs must name faces of the same body, as they are compared by number alone; RunRegion
// maps the region's faces to the original body first. Region faces 4, 5, 6 with 5 turned append 4
// and 6 to out, in region order.
void CMfgMillTurnProcess::GetNonTurnFaces(const AFRList<int>& regionFaces,
                                          const CMfgList<CMfgObject*>& turnFeatures,
                                          AFRList<int>& out) {
  AFRList<int> turned;
  for (CMfgFeature* f : Features(turnFeatures)) {
    if (f) f->GetFeatureFaces(turned);
  }
  for (int i = 0; i < regionFaces.num_entry(); ++i) {
    if (!turned.find(regionFaces[i])) out.push(regionFaces[i]);
  }
}

// Answers with the start point of the first non-null segment of the first turning feature that has
// one and does not lie on a left or right face. When it returns 0, point is untouched, so the
// reference position Run put there stays in force.
int CMfgMillTurnProcess::GetProfileProjectionPlane(const CMfgList<CMfgObject*>& turnFeatures,
                                                   double point[3]) {
  for (CMfgFeature* f : Features(turnFeatures)) {
    const auto* turn = dynamic_cast<const CMfgTurnFeature*>(f);
    if (!turn) continue;
    const int location = turn->GetFeatureLocationType();
    if (location == MFG_TURN_LOCATION_LEFT_FACE || location == MFG_TURN_LOCATION_RIGHT_FACE) {
      continue;
    }
    AFRList<FRProfileSegment*> profile;
    turn->GetProfile(profile);
    for (int i = 0; i < profile.num_entry(); ++i) {
      if (!profile[i]) continue;
      profile[i]->GetStartPos(point);
      return 1;
    }
  }
  return 0;
}

void CMfgMillTurnProcess::GetInterpretationWithoutIslands(int& original,
                                                          CMfgList<CMfgObject*>& features,
                                                          int& /*working*/) {
  // The type named here is the one whose features with islands get replaced: slots when corner
  // protrusions are allowed in pockets alone, pockets when allowed in slots alone. With neither
  // flag set there is nothing to reinterpret.
  const int target = m_pocketsOnly ? MFG_SLOT_FEATURE : m_slotsOnly ? MFG_POCKET_FEATURE : 0;
  if (!target) return;
  CMfgList<CMfgObject*> replace;
  auto pos = features.GetHeadPosition();
  while (pos) {
    // GetNext moves pos on before the node is removed, so the walk goes on from a valid position.
    auto here = pos;
    auto* m = dynamic_cast<CMfgMillingFeature*>(features.GetNext(pos));
    if (m && m->GetType() == target && m->NumIslands() != 0) {
      replace.AddTail(m);
      features.RemoveAt(here);
    }
  }
  if (replace.IsEmpty()) return;

  CMfgLocalProcess local;
  local.SetMillingFeatFlag(m_milling);
  local.SetHoleFlag(m_hole);
  local.SetCompHoleFlag(m_compoundHole);
  local.SetFilletedPocketFlag(m_filletedPocket);
  local.SetGenerateInteractionInfoFlag(1);
  local.SetRecognitionLevel(0);
  CMfgPocketControls pocket;
  pocket.SetModuleSelection(1);
  // These controls start from defaults rather than from GetControls(), so the host's settings do
  // not carry over to this second recognition.
  CMfgControls controls;
  controls.SetPocketControls(pocket);
  controls.SetFastRecognitionOption(1);
  local.SetControls(controls);

  CMfgFeatureInteraction interaction;
  CMfgOwningList<CMfgObject> collected;
  while (!replace.IsEmpty()) {
    // The feature has already left the features list, so this pointer is its owner and deletes it
    // at the end of the turn.
    std::unique_ptr<CMfgMillingFeature> feature(
        static_cast<CMfgMillingFeature*>(replace.RemoveHead()));
    AFRList<int> faces;
    feature->GetFeatureFaces(faces);
    CMfgList<CMfgObject*> islands;
    (void)feature->GetIslands(islands);
    // The island faces join the selection, so the local run sees the outer feature and its islands
    // as one set of faces.
    for (CMfgFeature* island : Features(islands)) {
      if (island) island->GetFeatureFaces(faces);
    }
    local.SetSelectedFacesList(faces);
    // On a copy of its own: the local run may take hole layers out of its body.
    const int copy = MOD_BODY(original).copy().data();
    // Run takes the body by reference and may put another handle in it. The copy and the body that
    // comes back are therefore compared and deleted separately.
    int body = copy;
    CMfgList<CMfgObject*> found;
    if (copy) (void)local.Run(body, found, original);
    if (body != copy) DeleteRunBody(body, 0, original);
    DeleteRunBody(copy, 0, original);
    collected.AddTail(found);
    // Links have to go before the feature and its islands are deleted, or neighbouring features
    // would keep pointers to them.
    CMfgFeatureInteraction::RemoveFeatureLinks(feature.get());
    for (CMfgFeature* island : Features(islands)) {
      if (island) CMfgFeatureInteraction::RemoveFeatureLinks(island);
    }
    // The re-recognition stands for the islands too; unlinked, they would belong to no one.
    for (CMfgFeature* island : Features(islands)) {
      // An island that is still in the features list is owned there and must survive.
      if (island && !features.Find(island)) delete island;
    }
  }
  while (!collected.IsEmpty()) {
    CMfgObject* f = collected.RemoveHead();
    if (f) features.AddTail(f);
  }
  // The old links went with the replaced features, so they are generated anew over the whole list,
  // old and new features together.
  interaction.Generate(features);
}

// Stores copies because the mapper that supplies the segments is destroyed when RunRegion returns.
// A later region's segment for the same face replaces the earlier one; null segments are skipped
// and leave an existing entry alone.
void CMfgMillTurnProcess::KeepPathProfiles(const CMfgModuleMapper& mapper) {
  const auto bridge = fr::frontend::GetTurnMapperBridge();
  if (!bridge.pathProfiles) return;
  FRMap<int, FRProfileSegment*> found;
  bridge.pathProfiles(mapper, found);
  auto pos = found.GetStartPosition();
  int face = 0;
  FRProfileSegment* segment = nullptr;
  while (pos) {
    found.GetNextAssoc(pos, face, segment);
    if (!segment) continue;
    FRProfileSegment* before = nullptr;
    // A segment replaced under its face is the process's own copy: it goes.
    if (m_pathProfiles.Lookup(face, before) && before) {
      // The old segment is deleted only if no other face's entry points to it. If faces 7 and 9
      // held the same pointer, replacing 7 must leave the segment for 9.
      bool shared = false;
      auto other = m_pathProfiles.GetStartPosition();
      int otherFace = 0;
      FRProfileSegment* otherSegment = nullptr;
      while (other) {
        m_pathProfiles.GetNextAssoc(other, otherFace, otherSegment);
        if (otherSegment == before && otherFace != face) shared = true;
      }
      if (!shared) delete before;
    }
    m_pathProfiles[face] = new FRProfileSegment(*segment);
  }
}

int CMfgMillTurnProcess::Run(int& working, CMfgList<CMfgObject*>& out, int& original) {
  if (MOD_BODY(working).IsNonManifold()) return 0;
  // The first non-null region gives the axis and reference position for the whole run, so the
  // regions are expected to share one turning axis.
  CMfgMillTurnRegion* first = nullptr;
  auto pos = m_regions.GetHeadPosition();
  while (pos && !first) first = m_regions.GetNext(pos);
  if (!first) return 0;

  fr::frontend::detail::CoreScope core(original);
  CMfgMapperContext context(original);
  // Maps working-body faces to original ones. RunRegion uses it for the region's faces, and the
  // guard below uses it to restore the records.
  context.SetFaceMap(CMfgMapperContext::BuildFaceMap(working, original));

  CMfgLocalProcess local;
  local.SetCompHoleFlag(m_compoundHole);
  local.SetFilletedPocketFlag(m_filletedPocket);
  local.SetHoleFlag(m_hole);
  local.SetMillingFeatFlag(m_milling);
  local.SetGenerateInteractionInfoFlag(1);
  local.SetRecognitionLevel(0);

  CMfgControls controls = GetControls();
  CMfgPocketControls pocket;
  controls.GetPocketControls(pocket);
  local.SetControls(controls);
  const int inPockets = pocket.IsAllowCornerProtnInPockets();
  const int inSlots = pocket.IsAllowCornerProtnInSlots();
  // Each flag needs one setting to be 1 and the other 0. Pockets 1 and slots 0 sets m_pocketsOnly;
  // equal settings set neither, and the island reinterpretation is skipped.
  m_pocketsOnly = inPockets == 1 && inSlots == 0 ? 1 : 0;
  m_slotsOnly = inPockets == 0 && inSlots == 1 ? 1 : 0;
  pocket.SetCornerProtrusionFlag(inPockets || inSlots ? 1 : 0);
  controls.SetPocketControls(pocket);
  SetControls(controls);

  for (double& v : m_axis) v = 0.0;
  for (double& v : m_reference) v = 0.0;
  first->GetAxis(m_axis);
  first->GetReferencePosition(m_reference);
  if (pocket.IsAllowMillTurnFlat()) {
    CMfgControls localControls = local.GetControls();
    CMfgPocketControls localPocket;
    localControls.GetPocketControls(localPocket);
    localPocket.SetTurnAxisInfo(m_axis, m_reference);
    localControls.SetPocketControls(localPocket);
    local.SetControls(localControls);
  }
  // The reference position serves as projection point until some region's turning features supply
  // a better one.
  m_projectionFound = 0;
  for (int i = 0; i < 3; ++i) m_projection[i] = m_reference[i];
  m_handedBack = 0;

  // Pass A: the records' faces onto the working body for the run.
  RegionFacesBack back(m_regions, context);
  pos = m_regions.GetHeadPosition();
  while (pos) {
    CMfgMillTurnRegion* region = m_regions.GetNext(pos);
    TfrRegion* data = region ? region->GetData() : nullptr;
    if (!data) continue;
    AFRList<int> moved;
    CMfgMapperContext::TransferFacesByPosition(original, working, data->faces, moved);
    data->faces = moved;
  }
  // From here the records hold working-body faces, the keys of the face map, so the guard can
  // translate them back on leaving Run.
  back.Arm();

  // Pass B.
  pos = m_regions.GetHeadPosition();
  // Regions are not independent: the projection point found in one, and the body handed back by
  // its mapper, stay in members for those that follow.
  while (pos) {
    CMfgMillTurnRegion* region = m_regions.GetNext(pos);
    if (region) RunRegion(*region, working, original, context, local, out);
  }

  // Pass C: mill regions' profiles in the plane the turning features fixed.
  pos = m_regions.GetHeadPosition();
  // A separate pass, because a mill region may come before the turning region that fixes the
  // projection point. It runs while the records still hold working-body faces.
  while (pos) {
    CMfgMillTurnRegion* region = m_regions.GetNext(pos);
    if (!region || region->GetRegionType() != MFG_REGION_MILL) continue;
    fr::frontend::detail::CoreScope millCore(original);
    FRPosition point(m_projection);
    (void)SetMillRegionProfile(region, point, m_projectionFound);
  }
  return out.GetCount();
}

void CMfgMillTurnProcess::RunRegion(CMfgMillTurnRegion& region, int& working, int& original,
                                    CMfgMapperContext& context, CMfgLocalProcess& local,
                                    CMfgList<CMfgObject*>& out) {
  // The type decides the steps. MFG_REGION_TURN_1 gets the turn step alone and the mixed types get
  // both. A mill region gets the mill step, plus the turn step if its flag is 1; an unclassified
  // one gets at most the turn step, again by the flag.
  const int type = region.GetRegionType();
  CMfgOwningList<CMfgObject> features;
  CMfgOwningList<CMfgObject> turnFeatures;
  CMfgList<CMfgObject*> turned;
  std::unique_ptr<CMfgModuleMapper> mapper;
  const auto bridge = fr::frontend::GetTurnMapperBridge();

  // Turn step.
  if ((type != MFG_REGION_MILL && type != MFG_REGION_UNCLASSIFIED) ||
      region.GetTurnElementForMillFlag() == 1) {
    fr::frontend::detail::CoreScope turnCore(original);
    if (bridge.create) mapper.reset(bridge.create(*this, region));
    if (mapper) {
      // Map gets a local handle, so a change it makes to the handle does not reach working, which
      // later regions still need.
      int body = working;
      (void)mapper->Map(body, turnFeatures, m_handedBack, &context);
    }
    if (!turnFeatures.IsEmpty()) {
      // The region's list owns them from here; turned only names them.
      turned.AddTail(turnFeatures);
      features.AddTail(turnFeatures);
      // For a moment two owning lists name the same features. Emptying this one leaves features as
      // the single owner.
      turnFeatures.RemoveAll();
      if (!m_projectionFound) m_projectionFound = GetProfileProjectionPlane(turned, m_projection);
      if (type != MFG_REGION_MILL) {
        FRPosition point(m_projection);
        (void)SetTurnRegionProfile(&region, m_handedBack ? m_handedBack : working, point);
      }
    }
  }

  // Mill step.
  if (type != MFG_REGION_UNCLASSIFIED && type != MFG_REGION_TURN_1) {
    // The record's faces are on the working body during the run, while the turned faces are
    // compared on the original, hence the mapping before GetNonTurnFaces.
    AFRList<int> regionFaces;
    (void)region.GetFaceList(regionFaces);
    AFRList<int> originalFaces;
    CMfgMapperContext::MapFaceList(context.GetFaceMap(), regionFaces, originalFaces);
    AFRList<int> nonTurn;
    GetNonTurnFaces(originalFaces, turned, nonTurn);

    CMfgOwningList<CMfgObject> milling;
    const int copy = MOD_BODY(original).copy().data();
    if (copy) {
      int body = copy;
      local.SetSelectedFacesList(nonTurn);
      CMfgList<CMfgObject*> found;
      (void)local.Run(body, found, original);
      milling.AddTail(found);
      // If the run swapped the body, the new one is deleted here and the copy further down;
      // working and original are spared in both cases.
      if (body != copy) DeleteRunBody(body, working, original);
      if (m_pocketsOnly || m_slotsOnly) GetInterpretationWithoutIslands(original, milling, working);
      CMfgPocketControls pocket;
      GetControls().GetPocketControls(pocket);
      if (pocket.GetFilterPocketsWithoutProfilesFlag() == 1) {
        RemoveMillFeaturesWithoutProfiles(milling);
      }
      DeleteRunBody(copy, working, original);

      if (pocket.GetRecognizeBaseBodyFlag() == 1 && m_milling == 1 && region.GetData()) {
        double regionAxis[3] = {0.0, 0.0, 0.0};
        region.GetAxis(regionAxis);
        const FRUnitVector along(regionAxis[0], regionAxis[1], regionAxis[2]);
        AFRList<int> bossFaces;
        for (int i = 0; i < nonTurn.num_entry(); ++i) {
          // Planes square to the axis are left out so that the boss search works on side faces.
          // With axis (0,0,1), a plane with normal (0,0,1) is skipped and one with normal (1,0,0)
          // is kept.
          const MOD_FACE face(nonTurn[i]);
          if (face.analytic_type() == mil_surf_plane &&
              parallel(face.planar_normal(), along) != 0) {
            continue;
          }
          bossFaces.push(nonTurn[i]);
        }
        // The recognizer reads its faces from the region, so the reduced list, in original-body
        // faces, is put in for the call. The working-body list must be restored afterwards, since
        // pass C and the guard rely on it.
        region.GetData()->faces = bossFaces;
        CMfgOwningList<CMfgObject> extra;
        {
          CMfgMillTurnRegionRecognizer recognizer;
          (void)recognizer.Recognize(original, milling, &region, extra);
        }
        region.GetData()->faces = regionFaces;
        RemoveMillFeaturesWithoutProfiles(extra);
        if (!extra.IsEmpty()) {
          milling.AddTail(extra);
          extra.RemoveAll();
          // The recognizer may have added and dropped milling features, so the links are generated
          // again over the new list.
          CMfgFeatureInteraction interaction;
          interaction.Generate(milling);
        }
      }
    }
    if (IsMixedRegion(type)) {
      CMfgList<CMfgObject*> kept;
      FilterMillFeaturesCoaxialWithTurnAxis(turned, milling, m_axis, m_reference, kept);
      milling.RemoveAll();
      features.AddTail(kept);
    } else if (type == MFG_REGION_MILL) {
      features.AddTail(milling);
      milling.RemoveAll();
    }
  }
  // Comes before the linking and placing below, because it can change which features are in the
  // list.
  MapIDToCoaxialHoles(m_axis, m_reference, features);

  if (IsMixedRegion(type)) {
    fr::frontend::detail::CoreScope linkCore(original);
    CMfgProcess::FeatureFaceAttachments attached(*this, features);
    CMfgFeatureInteraction interaction;
    interaction.GenerateMillTurnInteractions(features, mapper.get(), original, &region);
  }

  (void)SetLocationAndDirectionForMillTurnFeatures(features, m_axis, m_reference);

  if (type == kRegionType3 || type == kRegionType4) {
    MillTurnFeatureFilter filter;
    filter.SetMode(type);
    CMfgList<CMfgObject*> passed;
    CMfgList<CMfgObject*> input;
    input.AddTail(features);
    // Emptied before filtering, so that a feature the filter does not pass on is no longer owned
    // by this list as well.
    features.RemoveAll();
    (void)filter.Filter(input, type, passed);
    features.AddTail(passed);
  }

  CMfgTurnFeatureControls turn;
  GetControls().GetTurnControls(turn);
  if (turn.GetGroupTurnFeaturesInBlocks() == 1) MakeFeatureBlocks(features, mapper.get());

  region.SetFeatureList(features);
  out.AddTail(features);
  // The region and out now both name the features. Without this, the owning list would delete them
  // on return.
  features.RemoveAll();

  // Must happen while the mapper still exists; it is destroyed at the end of this method.
  if (mapper) KeepPathProfiles(*mapper);
}
