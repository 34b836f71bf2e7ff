/*
 * Recognises milled pockets and slots on a body, or round selected faces, and turns them into
 * features for the host. A run translates the host's controls, may grow the selection, calls the
 * recogniser, converts each pocket it returns through a working record, and appends the results to
 * the caller's list. The records link each feature to its pocket data while the passes over
 * neighbouring features run, and are deleted afterwards. The recogniser and blend sessions are
 * shared by all live mappers through a count, so a mapper holds them from construction to
 * destruction.
 */
#include "mappers/CMfgMcPocketMapper.h"

#include "base/geometry/FRConstants.h"
#include "blends/CflModelAttribs.h"
#include "blends/CflSession.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgShape.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FRCoedgeUtil.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgProcess.h"
#include "mappers/FeatureLinkHooks.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"

namespace {

// A function-local static, so that the hold and release functions below share one count for the
// whole process.
int& PocketSessionHolders() {
  static int holders = 0;
  return holders;
}

constexpr int kPocketStart = 16;
constexpr int kPocketEnd = 17;

// The recogniser's controls from the host's; local runs read the turn axis and the
// mill-turn flats, whole-body runs the advanced switches.
FRMcPocketControls RecogniserControls(const CMfgControls& host, int filleted, int bodySense,
                                      bool local) {
  FRMcPocketControls out;
  CMfgPocketControls pocket;
  host.GetPocketControls(pocket);
  CMfgHoleControls holes;
  host.GetHoleControls(holes);
  out.SetRecognizeBlendsFlag(filleted != 0 ? 1 : 0);
  if (!local && host.GetAdvancedFeatureOption() == 1) {
    out.SetFirstAdvancedSwitch(1);
    out.SetSecondAdvancedSwitch(1);
  }
  // Three doubles for each direction, with room for the largest number of clues the controls can
  // hold.
  double clues[3 * CMfgPocketControls::kMaxClues] = {};
  const int count = pocket.GetDirectionClue(clues);
  out.SetDirectionClues(count, clues);
  out.SetIgnoreOtherClueDirectionsFlag(pocket.GetIgnoreOtherClueDirns());
  out.SetAllowGenericProtrusions(pocket.IsAllowGenericProtrusions());
  if (local) {
    out.SetAllowMillTurnFlat(pocket.IsAllowMillTurnFlat());
    double axis[3] = {0.0, 0.0, 0.0}, position[3] = {0.0, 0.0, 0.0};
    pocket.GetTurnAxisInfo(axis, position);
    // A null direction is what says no turn axis was given; any position is a position,
    // the world origin included.
    if (FRVector(axis[0], axis[1], axis[2]) != FRNullVector) {
      out.SetReferenceVectors(FRVector(axis[0], axis[1], axis[2]),
                              FRVector(position[0], position[1], position[2]));
    }
  }
  out.SetBodySenseFlag(bodySense);
  out.SetBodyTag(0);
  out.SetMapperSwitch(1);
  out.SetHoleDiameterLimit(holes.GetUpperLimitDiameter());
  if (host.GetAdvancedCornerSlotOption() == 1) out.SetCornerThroughPocketFlag(1);
  return out;
}

// Faces of the selection grown by the face round each selected island or opening.
void AddSurroundingFaces(AFRList<int>& faces) {
  FRCoedgeUtil util;
  // The scan runs over this snapshot, and accepted faces wait in their own list until the end. A
  // face added here therefore can't pull in its own neighbours or help another face qualify.
  const AFRList<int> entry = faces;
  AFRList<int> accepted, rejected;
  const auto acrossIgnoringFillets = [&util](int coedge) {
    const MOD_COEDGE partner = util.GetPartnerIgnoringFillets(MOD_COEDGE(coedge), 1, 0);
    return partner.isNULL() ? 0 : partner.owner_face().data();
  };
  for (int i = 0; i < entry.num_entry(); ++i) {
    MODENT_LIST outer;
    MOD_FACE(entry[i]).all_coedges(&outer, nullptr);
    for (int c = 0; c < outer.num_ents(); ++c) {
      const int n = acrossIgnoringFillets(outer.get(c));
      if (n == 0 || faces.find(n) || accepted.find(n) || rejected.find(n)) continue;
      MODENT_LIST outerLoops, innerLoops;
      MOD_FACE(n).all_loops(outerLoops, innerLoops);
      bool surrounds = false;
      for (int l = 0; l < innerLoops.num_ents() && !surrounds; ++l) {
        MODENT_LIST coedges;
        (void)MOD_LOOP(innerLoops.get(l)).all_coedges(coedges);
        // A loop without coedges must not count as surrounded, so the test starts out false for
        // it.
        bool all = coedges.num_ents() > 0;
        for (int k = 0; k < coedges.num_ents() && all; ++k) {
          all = faces.find(acrossIgnoringFillets(coedges.get(k))) != 0;
        }
        surrounds = all;
      }
      if (surrounds) {
        accepted.add(n);
      } else {
        // Remembered so that a face met again over another edge isn't tested twice.
        rejected.add(n);
      }
    }
  }
  for (int i = 0; i < accepted.num_entry(); ++i) faces.add(accepted[i]);
}

// The selected faces that meet their neighbours across a concave edge (or a concave blend),
// with those neighbours; the others drop out.
void ExpandAcrossConcaveEdges(AFRList<int>& faces) {
  // The neighbours are gathered first because a blend lies next to the selected face, not in the
  // selection. Recognising blends among them lets the second loop look past each one.
  AFRList<int> neighbours;
  for (int i = 0; i < faces.num_entry(); ++i) {
    MODENT_LIST all, outer;
    (void)MOD_FACE(faces[i]).get_adjacent_faces(all, &outer, nullptr);
    for (int k = 0; k < outer.num_ents(); ++k) neighbours.add(outer.get(k));
  }
  AFRList<CflFeature*> blends;
  (void)CflRecognizeFilletsAndChamfersLocal(neighbours, blends);
  CflAddFeatureFaceAttribs(blends);
  AFRList<int> result;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE f(faces[i]);
    int k = 0;
    AFRList<int> found;
    MODENT_LIST outer;
    f.all_coedges(&outer, nullptr);
    for (int c = 0; c < outer.num_ents(); ++c) {
      const MOD_COEDGE coedge(outer.get(c));
      const MOD_FACE n = coedge.owner_face_partner();
      CflFeature* blend = n.isNULL() ? nullptr : QueryCflFeatureFaceAttrib(n.data());
      if (blend && blend->GetFeatureData()) {
        const CflFeatureData* data = blend->GetFeatureData();
        // The spring faces are the faces on the two sides of the blend. The selected face is on
        // one side, so the other side's faces are taken as its neighbours and the blend face
        // itself is not.
        if (data->GetSpringFaces1().find(f.data())) {
          found.add(data->GetSpringFaces2());
        } else if (data->GetSpringFaces2().find(f.data())) {
          found.add(data->GetSpringFaces1());
        }
        // Here the blend's angle type decides whether the crossing counts as concave, since the
        // edge next to a blend doesn't show the corner it replaces.
        if (blend->GetGeom() && blend->GetGeom()->GetAngleType() == 1) ++k;
        continue;
      }
      const mil_ed_convexity convexity = coedge.edge_mid_convexity();
      if (convexity == MIL_EDGE_CONCAVE || convexity == MIL_EDGE_SMOOTH_CONCAVE) ++k;
      if (!n.isNULL()) found.add(n.data());
    }
    // One concave crossing is enough to keep the face, and then every neighbour found round its
    // outer loop comes along. A face with one concave and three convex edges brings in all four
    // neighbours.
    if (k > 0) {
      result.add(found);
      result.add(f.data());
    }
  }
  // The attributes refer to the blend features, so they come off the faces before the features are
  // deleted.
  CflRemoveFeatureFaceAttribs(blends);
  CflDeleteFeatures(blends);
  faces.clear();
  faces.add(result);
}

}  // namespace

namespace fr::mappers {

void HoldPocketSessions() {
  // Only the first holder starts the sessions. With two mappers alive the count is 2; destroying
  // one leaves 1 and the sessions stay open until the second goes.
  if (PocketSessionHolders()++ == 0) {
    (void)McPocketInitializeSession();
    (void)CflInitializeSession();
  }
}

void ReleasePocketSessions() {
  // A release without a hold is ignored, so the count can't fall below zero.
  if (PocketSessionHolders() == 0) return;
  if (--PocketSessionHolders() == 0) {
    (void)CflTerminateSession();
    (void)McPocketTerminateSession(0);
  }
}

}  // namespace fr::mappers

// Adds to out without clearing it. The shared faces are left out, as they bound the pocket without
// being made by it.
void CMfgMcPocketInfo::GetOwnFaces(AFRList<int>& out) const {
  out.add(m_CreatedShellFaces);
  out.add(m_CreatedEndFaces);
  out.add(m_BottomFilletFaces);
  out.add(m_TopFilletFaces);
  out.add(m_SideFilletShellFaces);
}

CMfgMcPocketMapper::CMfgMcPocketMapper() {
  fr::mappers::HoldPocketSessions();
  m_holdsSessions = true;
}

CMfgMcPocketMapper::~CMfgMcPocketMapper() {
  if (m_holdsSessions) fr::mappers::ReleasePocketSessions();
  DeleteRecords();
  m_pContext = nullptr;
}

void CMfgMcPocketMapper::DeleteRecords() {
  DeleteRecords(m_FeatureInfo);
  m_Replacements.RemoveAll();
}

// Frees the records with their profiles but not the features used as keys, which have gone to the
// output list.
void CMfgMcPocketMapper::DeleteRecords(FRMap<CMfgFeature*, CMfgMcPocketInfo*>& records) {
  auto pos = records.GetStartPosition();
  while (pos) {
    CMfgFeature* f = nullptr;
    CMfgMcPocketInfo* record = nullptr;
    records.GetNextAssoc(pos, f, record);
    DeleteRecordProfiles(record);
    delete record;
  }
  records.RemoveAll();
}

// Whole-body entry. The null passed to Run stands for no selection and is what picks the
// whole-body recogniser there.
int CMfgMcPocketMapper::Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
                            CMfgMapperContext* context) {
  if (!context || !m_pProcess) return 0;
  newBody = body;
  m_nBody = body;
  m_pContext = context;
  if (body == 0) return 0;
  return Run(nullptr, body, features);
}

int CMfgMcPocketMapper::MapLocal(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& features,
                                 int& newBody, CMfgMapperContext* context) {
  if (!context) return 0;
  newBody = body;
  if (!m_pLocalProcess) return 0;
  m_nBody = body;
  m_pContext = context;
  if (body == 0) return 0;
  return Run(&faces, body, features);
}

int CMfgMcPocketMapper::Run(AFRList<int>* selected, int body, CMfgList<CMfgObject*>& features) {
  const bool local = selected != nullptr;
  const CMfgControls host = (local ? m_pLocalProcess : m_pProcess)->GetControls();
  const FRMap<int, int> faceMap = m_pContext->GetFaceMap();
  FRMcPocketControls controls = RecogniserControls(host, m_bFilletedPocket, m_bBodySense, local);
  double setup[3] = {0.0, 0.0, 0.0};
  host.GetSetup(setup);
  const bool setupPipeline =
      FRVector(setup[0], setup[1], setup[2]) != FRNullVector && host.GetUseSetupAsFilterFlag() == 0;
  // With a setup direction given and not merely used as a filter, the second pair of recogniser
  // calls is used. AddSlotInterpretations then returns at once, because its switch is off.
  if (setupPipeline) {
    controls.SetSetupDirection(setup);
    m_bSlotInterpretations = 0;
    m_bPostProcess = 0;
  }
  // A zero answer from the host cancels the run before the selection is changed or anything is
  // recognised.
  if (fr::mappers::NotifyHost(kPocketStart, 0.0) == 0) return 0;
  // The caller's selection grows in place.
  if (local && !setupPipeline) {
    // Level 0 adds surrounding faces, levels 1 and 2 expand across concave edges, and other levels
    // leave the selection as it is.
    const int level = GetRecognitionLevel();
    if (level == 0) {
      AddSurroundingFaces(*selected);
    } else if (level == 1 || level == 2) {
      ExpandAcrossConcaveEdges(*selected);
    }
  }
  const AFRList<int> faces = local ? *selected : AFRList<int>();
  AFRList<FRMcPocketCluster*> clusters;
  if (local) {
    (void)(setupPipeline ? McPocketRecognizePocketsLocal2(body, faces, clusters, &controls)
                         : McPocketRecognizePocketsLocal(body, faces, clusters, &controls));
  } else {
    (void)(setupPipeline ? McPocketRecognizePockets2(body, clusters, &controls)
                         : McPocketRecognizePockets(body, clusters, &controls));
  }
  (void)fr::mappers::NotifyHost(kPocketEnd, 100.0);
  return Deliver(
      clusters, [this, &clusters] { (void)ConvertClusters(clusters, m_Features); }, faceMap,
      m_Features, features);
}

// Runs the conversion and frees the clusters whether it succeeds or throws, so convert must not
// leave anything that still points into them. Returns 0 if no feature came out.
int CMfgMcPocketMapper::Deliver(AFRList<FRMcPocketCluster*>& clusters,
                                const std::function<void()>& convert,
                                const FRMap<int, int>& faceMap, CMfgList<CMfgObject*>& converted,
                                CMfgList<CMfgObject*>& features) {
  try {
    convert();
  } catch (...) {
    (void)McPocketDeleteClusters(clusters);
    throw;
  }
  (void)McPocketDeleteClusters(clusters);
  if (converted.IsEmpty()) return 0;
  // Mapped while still in a separate list, since the caller's list may already hold features from
  // elsewhere that must not be mapped with these.
  CMfgMapperContext::MapMillingFeatures(faceMap, converted);
  features.AddTail(converted);
  // Emptied so that the next run doesn't deliver the same features again.
  converted.RemoveAll();
  return 1;
}

// Makes a record and a feature for each pocket, skipping those that fail, then runs the passes
// that need the whole set. The order within the loop matters: blends and axis come before the
// feature, and profiles are computed only for a feature that was accepted.
int CMfgMcPocketMapper::ConvertClusters(AFRList<FRMcPocketCluster*>& clusters,
                                        CMfgList<CMfgObject*>& out) {
  for (int c = 0; c < clusters.num_entry(); ++c) {
    FRMcPocketCluster* cluster = clusters[c];
    if (!cluster) continue;
    const AFRList<FRMcPocketFeature*>& pockets = cluster->GetFeatures();
    for (int p = 0; p < pockets.num_entry(); ++p) {
      FRMcPocketFeature* pocket = pockets[p];
      if (!pocket) continue;
      CMfgMcPocketInfo* record = MakeRecord(pocket);
      if (!record) continue;
      ClassifyBlends(pocket->GetCflFeatures(), record);
      (void)ComputeAxisAndDepth(record);
      CMfgMillingFeature* feature = nullptr;
      CreateFeature(record, &feature);
      if (!feature) {
        delete record;
        continue;
      }
      if (feature->GetType() == MFG_SLOT_FEATURE) AddSlotInterpretations(feature, record);
      if (!IsAcceptableFeature(feature, 1)) {
        delete feature;
        // No profiles have been computed at this point, so a plain delete is enough for the
        // record.
        delete record;
        continue;
      }
      (void)ComputeProfiles(record, 1);
      HandOverProfiles(record, feature, pocket->GetKind() == McPocketKindReversedBlind);
      // Flipped only after the profiles have been handed over, so the feature already carries them
      // when it is turned.
      if (record->m_nEndType == MFG_END_THROUGH) FlipThroughFeature(feature);
      // Keeps the record reachable through its feature until DeleteRecords runs after the last
      // pass.
      m_FeatureInfo.SetAt(feature, record);
      out.AddTail(feature);
    }
  }
  // The passes that reshape features by their neighbours need the relations.
  if (const auto generate = fr::mappers::GetFeatureLinkHooks().generateInteractions;
      generate && !out.IsEmpty()) {
    generate(out);
  }
  ProcessInteractingFeatures(out);
  AdjustOpenSlotsWithIslands(out);
  DeleteRecords();
  return 1;
}

// Moves the two profiles from the record to the feature. With swap set, as for a reversed blind
// pocket, the record's bottom sheet, shape and edge map become the feature's top ones and the
// other way round.
void CMfgMcPocketMapper::HandOverProfiles(CMfgMcPocketInfo* record, CMfgMillingFeature* feature,
                                          bool swap) {
  if (!record || !feature) return;
  const int top = swap ? record->m_nBottomProfileSheet : record->m_nTopProfileSheet;
  const int bottom = swap ? record->m_nTopProfileSheet : record->m_nBottomProfileSheet;
  CMfgShape* topShape = swap ? record->m_pBottomProfileShape : record->m_pTopProfileShape;
  CMfgShape* bottomShape = swap ? record->m_pTopProfileShape : record->m_pBottomProfileShape;
  const FRMap<int, int>& topMap = swap ? record->m_BottomEdgeFaceMap : record->m_TopEdgeFaceMap;
  const FRMap<int, int>& bottomMap = swap ? record->m_TopEdgeFaceMap : record->m_BottomEdgeFaceMap;
  feature->SetTopProfileSheet(top);
  feature->SetBottomProfileSheet(bottom);
  feature->SetTopProfileShape(topShape);
  feature->SetBottomProfileShape(bottomShape);
  feature->SetTopEdgeFaceMap(topMap);
  feature->SetBottomEdgeFaceMap(bottomMap);
  // Clearing the record leaves the feature as sole holder, so deleting the record later doesn't
  // take the profiles with it.
  record->m_nTopProfileSheet = record->m_nBottomProfileSheet = 0;
  record->m_pTopProfileShape = record->m_pBottomProfileShape = nullptr;
}
