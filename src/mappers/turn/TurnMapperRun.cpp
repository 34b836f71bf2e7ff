// The mapping run: one turn body and one turning run per region, the conversion of what the
// run found, and the faces of the features put back onto the original body.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgGrooveFeature.h"
#include "features/CMfgGrooveProfileFeature.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRHoleFeature.h"
#include "features/FRProfileSegment.h"
#include "holes/FRHoleLibrary.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/CompoundHoleTemplates.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/TfrCallBack.h"
#include "turn/TfrFeature.h"
#include "turn/TfrSquareBox.h"
#include "turn/TfrTurnRecogniser.h"
#include "turn/millturn/MillTurnProfile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int NotifyTurnHost(int code) {
  CMfgCallBack callback(code, nullptr);
  return CMfgCallBackRegistry::Notify(callback);
}

// The body's faces and edges, sorted: a body that any change reached lists others.
std::vector<int> TurnMapTopology(int body) {
  std::vector<int> out;
  MODENT_LIST faces, edges;
  (void)MOD_BODY(body).all_faces(faces);
  (void)MOD_BODY(body).all_edges(edges);
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  for (int i = 0; i < edges.num_ents(); ++i) out.push_back(edges.get(i));
  std::sort(out.begin(), out.end());
  return out;
}

AFRList<int> TurnMapBodyFaces(int body) {
  AFRList<int> out;
  if (body == 0) return out;
  MODENT_LIST faces;
  (void)MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) out.add(faces.get(i));
  return out;
}

// The list with each face replaced by its partner; faces without one drop out.
void TurnMapList(const FRMap<int, int>& map, AFRList<int>& faces) {
  AFRList<int> out;
  CMfgMapperContext::MapFaceList(map, faces, out);
  faces = out;
}

// The faces with every face that the turn body joined with one of them, each once.
AFRList<int> TurnMapWithGroups(const FRMap<int, AFRList<int>>& groups, const AFRList<int>& faces) {
  AFRList<int> out;
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFRList<int> members;
    members.add(faces[i]);
    if (groups.Lookup(faces[i], members)) members.ins(faces[i], 0);
    for (int k = 0; k < members.num_entry(); ++k) {
      if (!out.find(members[k])) out.add(members[k]);
    }
  }
  return out;
}

// The constituents of a compound turning feature.
void TurnMapConstituents(CMfgObject* object, CMfgList<CMfgObject*>& parts) {
  if (auto* end = dynamic_cast<CMfgEndProfileFeature*>(object)) end->GetFeatureList(parts);
  if (auto* compound = dynamic_cast<CMfgGrooveProfileFeature*>(object)) {
    compound->GetFeatureList(parts);
    compound->GetBoundaryElementaryFeatures(parts);
  }
}

// Each feature of the list and, recursively, each constituent, once.
void TurnMapCollect(const CMfgList<CMfgObject*>& list, CMfgList<CMfgObject*>& all) {
  auto pos = list.GetHeadPosition();
  while (pos) {
    CMfgObject* f = list.GetNext(pos);
    if (!f || all.Find(f)) continue;
    all.AddTail(f);
    CMfgList<CMfgObject*> parts;
    TurnMapConstituents(f, parts);
    TurnMapCollect(parts, all);
  }
}

}  // namespace

double CMfgTurnFeatureMapper::AxialPosition(const FRPosition& p) const {
  return AxialCoordinate(p, m_Axis, m_RefPosition);
}

double CMfgTurnFeatureMapper::AxialCoordinate(const FRPosition& p, const FRUnitVector& axis,
                                              const FRPosition& origin) {
  return (p - origin) % axis;
}

int CMfgTurnFeatureMapper::Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
                               CMfgMapperContext* context) {
  if (body == 0 || !context) return 0;
  m_Body = body;
  m_BodyBoxKnown = false;
  newBody = body;
  m_ContextFaceMap = context->GetFaceMap();

  TfrTurnControls options;
  FillTurnControls(m_Settings, options);

  // Features of the regions mapped so far; they go to the caller only when every region
  // ran, and are deleted otherwise.
  CMfgList<CMfgObject*> converted;
  // The region bodies and the turning driver's bodies serve this run alone; the body handed
  // back is a copy of the driver's profile body in model space, which the driver deletes.
  struct RunBodies {
    std::vector<int> tags;
    ~RunBodies() {
      for (int tag : tags) {
        MOD_BODY b(tag);
        if (!b.isNULL()) (void)b.delete_body();
      }
      TfrTurnRecogniser::DeleteGlobal();
    }
  } bodies;
  int handedBack = 0;
  auto pos = m_Regions.GetHeadPosition();
  while (pos) {
    CMfgMillTurnRegion* region = m_Regions.GetNext(pos);
    if (!region || !region->GetData()) continue;
    if (NotifyTurnHost(25) == 0) {
      // Constituents of compound features are no longer in any list of their own.
      CMfgList<CMfgObject*> all;
      TurnMapCollect(converted, all);
      while (!all.IsEmpty()) delete all.RemoveHead();
      m_Features.RemoveAll();
      m_ExternalElements.RemoveAll();
      m_InternalElements.RemoveAll();
      if (handedBack != 0) (void)MOD_BODY(handedBack).delete_body();
      newBody = body;
      return 0;
    }
    const TfrCallBackGuard relay(&CMfgTurnFeatureMapper::RelayTurnNotification);

    double axis[3] = {0.0, 0.0, 0.0}, ref[3] = {0.0, 0.0, 0.0};
    region->GetData()->GetAxis(axis);
    region->GetData()->GetReferencePosition(ref);
    if (axis[0] + axis[1] + axis[2] < -FR_RESABS) {
      for (double& c : axis) c = -c;
    }
    m_Axis = FRUnitVector(axis[0], axis[1], axis[2]);
    m_RefPosition = FRPosition(ref[0], ref[1], ref[2]);

    TfrTurnRecogniser::DeleteGlobal();
    TfrTurnRecogniser::CreateGlobal();
    m_RegionBody = 0;
    if (!PrepareRegionBody(region, options)) continue;
    bodies.tags.push_back(m_RegionBody);
    if (m_RegionSheet != 0) bodies.tags.push_back(m_RegionSheet);
    const std::vector<int> built = TurnMapTopology(m_RegionBody);
    RepairRegionFaceMap();
    SuppressUserHolesInBore();

    TfrRegion turnRegion(TurnMapBodyFaces(m_RegionBody), 0);
    const double refArray[3] = {m_RefPosition.x(), m_RefPosition.y(), m_RefPosition.z()};
    const double axisArray[3] = {m_Axis.x(), m_Axis.y(), m_Axis.z()};
    turnRegion.SetReferencePosition(refArray);
    turnRegion.SetAxis(axisArray);
    turnRegion.SetRegionIndex(0);
    turnRegion.SetEndRegion(1);
    turnRegion.SetRegionCount(1);
    if (m_Settings.suppressFilletChamfer == 1)
      (void)SuppressRegionBlends(m_RegionBody, TurnMapBodyFaces(m_RegionBody));
    CollectArtificialFaces(options);

    TfrTurnRecogniser* driver = TfrTurnRecogniser::GetGlobal();
    if (!driver) continue;
    AFRList<TfrFeature*> recognised;
    // The region body is itself a turn body: while nothing changed it since it was built, the
    // turning runs on it as it is rather than on a turn body built from it again.
    const int ran = m_RegionSheet != 0 && TurnMapTopology(m_RegionBody) == built
                        ? driver->RunOnTurnBody(MOD_BODY(m_RegionBody), MOD_BODY(m_RegionSheet), {},
                                                &turnRegion, recognised, &options)
                        : driver->Run(m_RegionBody, &turnRegion, recognised, &options);

    MOD_BODY turnBody, turnSheet;
    driver->GetTurnBody(turnBody);
    driver->GetTurnSheetBody(turnSheet);
    for (const MOD_BODY* b : {&turnBody, &turnSheet}) {
      if (!b->isNULL() &&
          std::find(bodies.tags.begin(), bodies.tags.end(), b->data()) == bodies.tags.end())
        bodies.tags.push_back(b->data());
    }
    if (!turnBody.isNULL()) {
      FRPosition low, high;
      fr::turn::BoxEndsSquareTo(turnBody, m_Axis, low, high);
      const FRPosition ph = m_RefPosition + m_Axis * ((high - m_RefPosition) % m_Axis);
      const FRPosition pl = m_RefPosition + m_Axis * ((low - m_RefPosition) % m_Axis);
      // The box's low corner lies on the part's far side from its high corner whichever way
      // the axis runs, so the same measure serves both orientations.
      if (ph.distance(pl) > FR_RESABS) region->SetMinRadius(pl.distance(low) / std::sqrt(2.0));
    }
    if (!ran) {
      (void)TfrReleaseTurnResults(recognised);
      continue;
    }
    BuildPathProfiles(driver);
    AafrGrooveRecogniser* grooves = driver->GetGrooveRecogniser();
    if (!grooves) {
      (void)TfrReleaseTurnResults(recognised);
      continue;
    }
    (void)NotifyTurnHost(26);
    CMfgList<CMfgObject*> made;
    if (recognised.num_entry() > 0) ConvertFeatures(recognised, made);
    // The profile body is moved into model space once the conversion, which reads it in
    // profile coordinates, is done.
    MOD_BODY work = grooves->GetBody();
    MOD_BODY placed = work.isNULL() ? MOD_BODY() : work.copy();
    if (!placed.isNULL()) {
      if (placed.transform(grooves->GetTransform())) {
        if (handedBack != 0) (void)MOD_BODY(handedBack).delete_body();
        handedBack = placed.data();
        newBody = handedBack;
      } else {
        (void)placed.delete_body();
      }
    }
    auto at = made.GetHeadPosition();
    while (at) {
      CMfgObject* f = made.GetNext(at);
      if (!m_Features.Find(f)) m_Features.AddTail(f);
      if (!converted.Find(f)) converted.AddTail(f);
    }
    (void)TfrReleaseTurnResults(recognised);
  }
  if (m_Features.IsEmpty()) return 0;

  CMfgMapperContext::MapTurnFeatures(m_RegionFaceMap, m_Features);
  SetSplitEndFacesRecursive(m_Features);
  CMfgMapperContext::MapTurnFeatures(m_ContextFaceMap, m_Features);
  TurnMapList(m_ComposedFaceMap, m_ExternalElementFaces);
  TurnMapList(m_ComposedFaceMap, m_InternalElementFaces);
  TurnMapList(m_ComposedFaceMap, m_ExternalGrooveFaces);
  TurnMapList(m_ComposedFaceMap, m_InternalGrooveFaces);
  features.AddTail(m_Features);
  return 1;
}

void CMfgTurnFeatureMapper::FillTurnControls(const Settings& settings, TfrTurnControls& options) {
  options.allowGrooveWithMultipleChildren = settings.allowGrooveWithMultipleChildren;
  options.allowOnlyFourtyFiveDegreeChamfers = settings.onlyFortyFiveDegreeChamfers;
  options.SetJoinDisconnectedProfileSegments(settings.joinDisconnectedProfileSegments);
  options.SetConcaveAngleForGrooveSignatures(settings.concaveAngleForGrooveSignatures);
  options.SetVeeGrooveRecognition(settings.veeGrooves);
  options.SetDoveTailGrooveRecognition(settings.dovetailGrooves);
  options.genericGrooveRecognition = settings.genericGrooves;
  options.SetContourGrooveRecognition(settings.contourGrooves);
  options.SetRadiusGrooveRecognition(settings.radiusGrooves);
  if (settings.grooveMaxBaseWidthCheck)
    options.SetGrooveMaxBaseWidthCheck(settings.grooveMaxBaseWidth);
  if (settings.grooveMaxBaseWidthIDCheck)
    options.SetGrooveMaxBaseWidthIDCheck(settings.grooveMaxBaseWidthID);
  if (settings.grooveMaxBaseWidthODCheck)
    options.SetGrooveMaxBaseWidthODCheck(settings.grooveMaxBaseWidthOD);
  if (settings.faceGrooveMaxBaseWidthCheck)
    options.SetFaceGrooveMaxBaseWidthCheck(settings.faceGrooveMaxBaseWidth);
  if (settings.grooveLeadAngleCheck) options.SetGrooveLeadAngleCheck(settings.grooveLeadAngle);
  if (settings.veeGrooveMaxAngleCheck) options.SetVeeGrooveMaxAngle(settings.veeGrooveMaxAngle);
  options.SetProfileDefinitionPath(
      settings.profileDefinitions.empty() ? nullptr : settings.profileDefinitions.c_str());
}

void CMfgTurnFeatureMapper::WorkingBodyCorners(FRPosition& low, FRPosition& high) {
  // The run reads the working body and never changes it; its box is worked out once for each
  // turning axis.
  if (!m_BodyBoxKnown || !(m_BodyBoxAxis == m_Axis)) {
    fr::turn::BoxEndsSquareTo(MOD_BODY(m_Body), m_Axis, m_BodyLow, m_BodyHigh);
    m_BodyBoxAxis = m_Axis;
    m_BodyBoxKnown = true;
  }
  low = m_BodyLow;
  high = m_BodyHigh;
}

int CMfgTurnFeatureMapper::RelayTurnNotification(unsigned int code, AFR_Lin_List* list) {
  switch (code) {
    case 12:
      return NotifyTurnHost(27);
    case 13:
      return NotifyTurnHost(28);
    case 14:
      return NotifyTurnHost(29);
    case 15:
      return NotifyTurnHost(30);
    default:
      return TfrDefaultTurningCallback(code, list);
  }
}

int CMfgTurnFeatureMapper::PrepareRegionBody(CMfgMillTurnRegion* region, TfrTurnControls& options) {
  if (!region || !region->GetData()) return 0;
  int sheet = 0;
  int turnBody = m_RegionBody;
  m_RegionSheet = 0;
  m_RegionFaceMap.RemoveAll();
  m_SplitFaceMap.RemoveAll();
  m_RegionFaceList.clear();
  TfrRegion* data = region->GetData();
  FROutcome outcome;
  // A region marked for turn elements on a milled part has its turn body made up to the
  // outline its faces sweep, so that the milled faces do not cut into the turned profile.
  const int outerProfile = region->GetTurnElementForMillFlag();
  GetTurnBodyFromRegionEx(outcome, m_Body, data, outerProfile, turnBody, sheet, m_RegionFaceMap,
                          m_SplitFaceMap, &m_RegionFaceList,
                          options.GetJoinDisconnectedProfileSegments(), 0, 0.002, 0.001);
  if (!outcome.IsOk()) {
    double axis[3] = {0.0, 0.0, 0.0};
    data->GetAxis(axis);
    const double reversed[3] = {-axis[0], -axis[1], -axis[2]};
    data->SetAxis(reversed);
    GetTurnBodyFromRegionEx(outcome, m_Body, data, outerProfile, turnBody, sheet, m_RegionFaceMap,
                            m_SplitFaceMap, &m_RegionFaceList, 0, 0, 0.002, 0.001);
    data->SetAxis(axis);
  }
  if (!outcome.IsOk()) {
    if (sheet != 0) (void)DeleteBody(sheet);
    return 0;
  }
  m_RegionBody = turnBody;
  m_RegionSheet = sheet;
  m_ComposedFaceMap.RemoveAll();
  auto pos = m_RegionFaceMap.GetStartPosition();
  while (pos) {
    int turnFace = 0, working = 0, original = 0;
    m_RegionFaceMap.GetNextAssoc(pos, turnFace, working);
    if (m_ContextFaceMap.Lookup(working, original)) m_ComposedFaceMap.SetAt(turnFace, original);
  }
  return 1;
}

void CMfgTurnFeatureMapper::RepairRegionFaceMap() {
  const AFRList<int> before = TurnMapBodyFaces(m_RegionBody);
  (void)MOD_BODY(m_RegionBody).removeRedundantTopology();
  const AFRList<int> after = TurnMapBodyFaces(m_RegionBody);
  auto axialExtent = [this](int face) {
    FRPosition low, high;
    fr::turn::BoxEndsSquareTo(MOD_FACE(face), m_Axis, low, high);
    return std::fabs(AxialPosition(high) - AxialPosition(low));
  };
  for (int i = 0; i < before.num_entry(); ++i) {
    const int f = before[i];
    int g = 0;
    if (after.find(f) || !m_RegionFaceMap.Lookup(f, g)) continue;
    const FRPosition p = MOD_FACE(g).getPointOnFace();
    MOD_FACE on;
    const FRPosition q = MOD_BODY(m_RegionBody).GetClosestPoint(p, on);
    int h = 0;
    if (!(q == p) || on.data() == 0 || !m_RegionFaceMap.Lookup(on.data(), h)) continue;
    if (axialExtent(h) + FR_RESABS < axialExtent(g)) m_RegionFaceMap.SetAt(on.data(), g);
  }
}

void CMfgTurnFeatureMapper::CollectArtificialFaces(TfrTurnControls& options) {
  AFRList<int> artificial;
  const AFRList<int> faces = TurnMapBodyFaces(m_RegionBody);
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!m_RegionFaceMap.Contains(faces[i])) artificial.add(faces[i]);
  }
  options.SetExcludedFaces(artificial);
}

void CMfgTurnFeatureMapper::BuildPathProfiles(TfrTurnRecogniser* driver) {
  AafrGrooveRecogniser* grooves = driver ? driver->GetGrooveRecogniser() : nullptr;
  if (!grooves) return;
  const FRTransf placement = grooves->GetTransform();
  FRMap<int, TfrEdgeElement*> elements;
  grooves->GetEdgeElementMap(elements);
  FRMap<int, int> profileFaces;
  driver->GetProfileFaceMap(profileFaces);
  auto pos = elements.GetStartPosition();
  while (pos) {
    int key = 0;
    TfrEdgeElement* element = nullptr;
    elements.GetNextAssoc(pos, key, element);
    if (!element) continue;
    int face = 0;
    (void)profileFaces.Lookup(key, face);
    TfrEdgeElem view(element);
    int curve = 0;
    view.GetCurve(curve);
    double s[3], e[3];
    view.GetStartPosition(s);
    view.GetEndPosition(e);
    FRPosition start(s[0], s[1], s[2]), end(e[0], e[1], e[2]);
    FRProfileSegment* segment = MakeSegmentFromCurve(curve, start, end, placement);
    if (!segment) continue;
    FRProfileSegment* old = nullptr;
    if (m_PathProfiles.Lookup(face, old)) delete old;
    m_PathProfiles.SetAt(face, segment);
  }
}

void CMfgTurnFeatureMapper::SetSplitEndFaces(CMfgTurnFeature* feature) {
  AFRList<int> faces, split;
  feature->GetFeatureFaces(faces);
  for (int i = 0; i < faces.num_entry(); ++i) {
    AFRList<int> parts;
    if (m_SplitFaceMap.Lookup(faces[i], parts)) split.add(parts);
  }
  feature->SetRadiallySplitEndFaces(split);
  // A blend ring the turn body made of several faces (a fillet split in halves) is a fillet
  // of all of them, not of the one the turn body's face was mapped back to.
  AFRList<int> blends;
  feature->GetFilletFaces(blends);
  feature->SetFilletFaces(TurnMapWithGroups(m_SplitFaceMap, blends));
  CMfgList<CMfgObject*> fillets;
  fr::mappers::turnmap::OwnFillets(feature, fillets);
  auto pos = fillets.GetHeadPosition();
  while (pos) {
    auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos));
    if (!fillet) continue;
    AFRList<int> own;
    fillet->GetFaceList(own);
    fillet->SetFaceList(TurnMapWithGroups(m_SplitFaceMap, own));
  }
}

void CMfgTurnFeatureMapper::SetSplitEndFacesRecursive(CMfgList<CMfgObject*>& features) {
  auto pos = features.GetHeadPosition();
  while (pos) {
    auto* feature = dynamic_cast<CMfgTurnFeature*>(features.GetNext(pos));
    if (!feature) continue;
    SetSplitEndFaces(feature);
    CMfgList<CMfgObject*> parts;
    if (auto* end = dynamic_cast<CMfgEndProfileFeature*>(feature)) end->GetFeatureList(parts);
    if (auto* compound = dynamic_cast<CMfgGrooveProfileFeature*>(feature)) {
      compound->GetFeatureList(parts);
      compound->GetBoundaryElementaryFeatures(parts);
    }
    if (!parts.IsEmpty()) SetSplitEndFacesRecursive(parts);
  }
}

void CMfgTurnFeatureMapper::SuppressUserHolesInBore() {
  if (!m_Settings.onlyUserHolesInBore || m_RegionBody == 0) return;
  // The chain templates would take every stepped bore; they are left out for this step and
  // put back (only those that were loaded) however it ends.
  struct ChainTemplatesOut {
    const char* names[2] = {"CBORE-CHAIN-1", "CBORE-CHAIN-2"};
    int unloaded[2] = {0, 0};
    ChainTemplatesOut() {
      for (int i = 0; i < 2; ++i) unloaded[i] = CMfgProcess::UnloadCompoundHoleTemplate(names[i]);
    }
    ~ChainTemplatesOut() {
      for (int i = 0; i < 2; ++i) {
        if (unloaded[i]) (void)CMfgProcess::LoadCompoundHoleTemplate(names[i]);
      }
    }
  } chainTemplatesOut;
  const auto* loaded = CMfgProcess::GetLoadedCompHoleTemplates();
  if (!loaded || loaded->empty()) return;

  const fr::mappers::HoleSessionScope session;
  AFRList<FRHoleFeature*> holes;
  AFRList<FRHoleChain*> chains;
  (void)FRHoleRecognizeHoles(m_RegionBody, holes, nullptr);
  (void)FRHoleCreateChains(holes, chains, nullptr);
  std::vector<fr::mappers::CompoundHoleMatch> matches;
  fr::mappers::HoleLibraryCompoundHoleMatcher().Extract(chains, *loaded, matches);
  // Each matched chain once, paired with its compound hole.
  std::vector<FRHoleChain*> matched;
  std::vector<fr::mappers::CompoundHoleMatch> kept;
  for (const auto& match : matches) {
    FRHoleChain* chain =
        match.members.empty() || !match.members[0] ? nullptr : match.members[0]->GetChain();
    if (!chain || std::find(matched.begin(), matched.end(), chain) != matched.end()) continue;
    matched.push_back(chain);
    kept.push_back(match);
  }
  if (!matched.empty()) {
    AFRList<FRHoleFeature*> trimmed;  // still in holes, deleted with them
    CMfgCompoundHoleMapper::TrimChainsToCompoundHoles(matched, kept, trimmed);
    AFRList<FRHoleChain*> suppress;
    for (FRHoleChain* chain : matched) suppress.add(chain);
    (void)FRHoleSuppressChains(m_RegionBody, suppress, nullptr);
  }
  (void)FRHoleDeleteChains(chains);
  (void)FRHoleDeleteFeatures(holes);
}
