/*
 * Turns the cavity volumes that pocket recognition finds between a stock body and the working body
 * into milling features. Map checks that the part lies inside the stock, runs the recogniser and
 * passes its clusters to ConvertVolumes, which makes a record and a feature for each usable
 * volume. Profiles come first, then the solid swept from the bottom profile, then the cut from the
 * stock. The stock is a running value: what one volume leaves is what the next is cut from, so the
 * order of conversion matters. Profile building shared with pockets is delegated to m_pockets,
 * which needs the working body set beforehand.
 */
#include "mappers/CMfgMcVolMapper.h"

#include "base/geometry/FRConstants.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgMillingFeature.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "mappers/CMfgProcess.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kVolumeStart = 16;
constexpr int kVolumeEnd = 17;

// Deletes the bodies of the list from position from on, except keep.
void DeleteBodies(const MODENT_LIST& bodies, int from, int keep) {
  for (int i = from; i < bodies.num_ents(); ++i) {
    if (bodies.get(i) != keep) (void)MOD_BODY(bodies.get(i)).delete_body();
  }
}

}  // namespace

// ConvertVolumes empties the record map when it finishes, so records are left here only if a
// conversion was cut short.
CMfgMcVolMapper::~CMfgMcVolMapper() {
  CMfgMcPocketMapper::DeleteRecords(m_FeatureInfo);
  m_pContext = nullptr;
}

int CMfgMcVolMapper::IsInsideStock(int body, int stock) {
  if (body == 0 || stock == 0) return 0;
  double volume = 0.0;
  (void)MOD_BODY(body).volume(volume);
  // The boolean changes its operands, so it runs on copies, and every exit below deletes whichever
  // copies still exist.
  MOD_BODY common = MOD_BODY(stock).copy();
  MOD_BODY tool = MOD_BODY(body).copy();
  if (common.isNULL() || tool.isNULL()) {
    if (!common.isNULL()) (void)common.delete_body();
    if (!tool.isNULL()) (void)tool.delete_body();
    return 0;
  }
  const int met = common.intersect(tool);
  if (!tool.isNULL()) (void)tool.delete_body();
  if (met != 1) {
    if (!common.isNULL()) (void)common.delete_body();
    return 0;
  }
  double inside = 0.0;
  (void)common.volume(inside);
  (void)common.delete_body();
  // The booleans move geometry by about the modeller's resolution over the whole surface,
  // so the tolerance grows with the body; an absolute one fails on any body of real size.
  const double tolerance = std::max(FR_KERN_RESABS, 1e-6 * volume);
  // For a body of volume 1000 the relative tolerance is 0.001, so a common volume of 999.5 means
  // that part of the body sticks out of the stock and the answer is 0.
  return std::fabs(volume - inside) < tolerance ? 1 : 0;
}

int CMfgMcVolMapper::Map(int& body, CMfgList<CMfgObject*>& features, int& newBody,
                         CMfgMapperContext* context) {
  if (!context || !m_pProcess) return 0;
  // Set ahead of the checks below, so the caller gets its own body back as the new body even when
  // nothing is mapped.
  newBody = body;
  m_nBody = body;
  m_pockets.SetProfileBody(body);
  const CMfgControls host = m_pProcess->GetControls();
  m_nWIPBody = host.GetWIPBody();
  if (IsInsideStock(body, m_nWIPBody) != 1) return 0;
  m_pContext = context;
  const FRMap<int, int> faceMap = context->GetFaceMap();
  if (body == 0) return 0;

  FRMcPocketControls controls;
  controls.SetCavityVolumeFlag(1);
  controls.SetWIPBody(m_nWIPBody);
  controls.SetSlabsFlag(m_bSlabs);
  controls.SetBodySenseFlag(m_bBodySense);
  controls.SetMapperSwitch(0);
  double setup[3] = {0.0, 0.0, 0.0};
  host.GetSetup(setup);
  // The setup direction steers recognition only when it is not the null vector and the host does
  // not already use it as a filter; otherwise the plain entry point runs without a direction.
  const bool setupPipeline =
      FRVector(setup[0], setup[1], setup[2]) != FRNullVector && host.GetUseSetupAsFilterFlag() == 0;
  if (setupPipeline) controls.SetSetupDirection(setup);

  // A zero answer stops the mapping before any cluster exists, so there is nothing to delete and
  // no end notice is sent.
  if (fr::mappers::NotifyHost(kVolumeStart) == 0) return 0;
  AFRList<FRMcPocketCluster*> clusters;
  (void)(setupPipeline ? McPocketRecognizePockets2(body, clusters, &controls)
                       : McPocketRecognizePockets(body, clusters, &controls));
  (void)fr::mappers::NotifyHost(kVolumeEnd);
  // Deliver deletes the clusters once the conversion has run, so whatever a feature needs from
  // them must be copied inside the lambda.
  return CMfgMcPocketMapper::Deliver(
      clusters, [this, &clusters] { (void)ConvertVolumes(clusters, m_Features); }, faceMap,
      m_Features, features);
}

CMfgMcPocketInfo* CMfgMcVolMapper::MakeRecord(FRMcPocketFeature* volume) {
  if (!volume || volume->GetKind() != McPocketKindFloorOnly) return nullptr;
  auto* r = new CMfgMcPocketInfo();
  CMfgMcPocketMapper::ReadFaceRoles(volume, r);
  r->m_nEndType = MFG_END_BLIND;
  r->m_nVolumeType = MFG_VOLUME_DEPRESSION;
  r->m_SecondEndFaces = r->m_SharedEndFaces;
  r->m_FirstEndFaces = r->m_CreatedEndFaces;
  r->m_dMaxDepth = volume->GetDepth();
  r->m_BottomPosition = volume->GetBasePoint();
  // The axis points into the material, so the top lies against it. With axis (0, 0, -1), depth 10
  // and a base point at z = 0, the top is at z = 10.
  r->m_TopPosition = r->m_BottomPosition + (-r->m_Axis) * r->m_dMaxDepth;
  return r;
}

int CMfgMcVolMapper::ConvertVolumes(AFRList<FRMcPocketCluster*>& clusters,
                                    CMfgList<CMfgObject*>& out) {
  // Starts as the host's stock and is replaced by each successful cut. CutFromStock copies it
  // before cutting, so the host's body is not altered.
  int stock = m_nWIPBody;
  for (int c = 0; c < clusters.num_entry(); ++c) {
    FRMcPocketCluster* cluster = clusters[c];
    if (!cluster) continue;
    const AFRList<FRMcPocketFeature*>& volumes = cluster->GetFeatures();
    for (int v = volumes.num_entry() - 1; v >= 0; --v) {
      CMfgMcPocketInfo* record = MakeRecord(volumes[v]);
      if (!record) continue;
      // A face flush with the stock has no material over it.
      if (record->m_dMaxDepth < FR_RESABS) {
        // A plain delete is enough here, because the only sheet the record can refer to so far is
        // the recogniser's, which it does not own.
        delete record;
        continue;
      }
      CMfgMillingFeature* feature = nullptr;
      CreateFeature(record, &feature);
      if (!feature) {
        delete record;
        continue;
      }
      (void)ComputeProfiles(record, 1);
      // Needs the bottom sheet just built and must run before the record gives it up below. A
      // volume without a bottom sheet still becomes a feature, but gets no solid and leaves the
      // stock as it was.
      CutFromStock(record, feature, stock);
      feature->SetTopProfileSheet(record->m_nTopProfileSheet);
      feature->SetBottomProfileSheet(record->m_nBottomProfileSheet);
      feature->SetTopProfileShape(record->m_pTopProfileShape);
      feature->SetBottomProfileShape(record->m_pBottomProfileShape);
      feature->SetTopEdgeFaceMap(record->m_TopEdgeFaceMap);
      feature->SetBottomEdgeFaceMap(record->m_BottomEdgeFaceMap);
      // The feature has the sheets and shapes now. Clearing them keeps DeleteRecords from deleting
      // profiles that the feature still uses.
      record->m_nTopProfileSheet = record->m_nBottomProfileSheet = 0;
      record->m_pTopProfileShape = record->m_pBottomProfileShape = nullptr;
      m_FeatureInfo.SetAt(feature, record);
      out.AddTail(feature);
    }
  }
  CMfgMcPocketMapper::DeleteRecords(m_FeatureInfo);
  return 1;
}

// A null sheet or a failed sweep returns before the feature or the stock is touched. The sweep
// runs from the floor back to the opening, against the axis and over the full depth.
void CMfgMcVolMapper::CutFromStock(CMfgMcPocketInfo* r, CMfgMillingFeature* feature, int& stock) {
  const MOD_BODY bottom(r->m_nBottomProfileSheet);
  if (bottom.isNULL()) return;
  const FRVector path = (-r->m_Axis) * r->m_dMaxDepth;
  MOD_BODY solid;
  if (bottom.Sweep(path, 0.0, solid) != 1 || solid.isNULL()) {
    if (!solid.isNULL()) (void)solid.delete_body();
    return;
  }
  feature->SetFeatureSolid(solid.data());
  if (stock == 0) return;
  MOD_BODY left = MOD_BODY(stock).copy();
  // The feature keeps the solid itself, so a copy serves as the cutting tool.
  MOD_BODY tool = solid.copy();
  if (left.isNULL() || tool.isNULL()) {
    if (!left.isNULL()) (void)left.delete_body();
    if (!tool.isNULL()) (void)tool.delete_body();
    return;
  }
  if (left.subtract(tool) == 1) {
    feature->SetLeftWIPBody(left.data());
    stock = left.data();
  } else {
    // The cut split the stock: keep what lies beyond the volume's floor.
    MODENT_LIST first, second;
    if (left.section(r->m_BottomPosition, normalise(-r->m_Axis), first, second) == 1) {
      const int kept = second.num_ents() > 0 ? second.get(0) : 0;
      DeleteBodies(first, 0, kept);
      if (kept) {
        feature->SetLeftWIPBody(kept);
        stock = kept;
        DeleteBodies(second, 1, kept);
      }
      // The section may or may not list the body it was given among its results. It is deleted
      // here only when it is in neither list, since a listed one was already dealt with above.
      if (kept != left.data() && !first.find(left.data()) && !second.find(left.data())) {
        (void)left.delete_body();
      }
    } else {
      (void)left.delete_body();
    }
  }
  if (!tool.isNULL()) (void)tool.delete_body();
}

void CMfgMcVolMapper::CreateFeature(CMfgMcPocketInfo* r, CMfgMillingFeature** out) {
  if (!out) return;
  *out = nullptr;
  if (!r) return;
  CMfgMcPocketMapper::KeepSharedWalls(r);
  auto* f = dynamic_cast<CMfgMillingFeature*>(
      CMfgFeatureFactory().CreateFeature(MFG_MCVOL_FEATURE, nullptr));
  if (!f) return;
  f->SetModuleName(MFG_MODULE_POCKET);
  CMfgMcPocketMapper::FillFeature(r, f, false);
  *out = f;
}

int CMfgMcVolMapper::ComputeProfiles(CMfgMcPocketInfo* r, int reuse) {
  return m_pockets.ComputeProfilesWith(r,
                                       [this, r, reuse] { return BuildBottomProfile(r, reuse); });
}

// Without a reusable sheet the profile is built from the walls and the first created end face
// alone. A volume with no created end face gets no bottom profile, and the record is left with no
// sheet and an empty map.
int CMfgMcVolMapper::BuildBottomProfile(CMfgMcPocketInfo* r, int reuse) {
  if (!r) return 0;
  // Whatever the number of its mapped edges, the recogniser's sheet is taken as it is.
  if (reuse == 1 && r->m_nBottomProfileSheet) return CMfgMcPocketMapper::TakeCopyOfSheet(r);
  // The recogniser's sheet goes with the recogniser's result, never to a feature.
  r->m_nBottomProfileSheet = 0;
  r->m_BottomEdgeFaceMap.RemoveAll();
  if (r->m_CreatedEndFaces.num_entry() == 0) return 0;
  MOD_BODY sheet;
  FRMap<int, int> map;
  const int made = CMfgMillingFeatureParameterizer().CreateProfileSheetFromEndFace(
      r->m_WallFaces, MOD_FACE(r->m_CreatedEndFaces[0]), sheet, map);
  if (made != 1 || sheet.isNULL()) return 0;
  r->m_nBottomProfileSheet = sheet.data();
  r->m_BottomEdgeFaceMap = map;
  return 1;
}

int CMfgMcVolMapper::BuildTopProfile(CMfgMcPocketInfo* r) {
  return r ? m_pockets.BuildTopProfile(r) : 0;
}

int CMfgMcVolMapper::BuildPlaneCutProfile(CMfgMcPocketInfo* r, const FRUnitVector& normal,
                                          const FRPosition& position, int& sheet,
                                          FRMap<int, int>& map) {
  // Cleared first so that a null record cannot leave the caller with an old sheet number.
  sheet = 0;
  return r ? m_pockets.BuildPlaneCutProfile(r, normal, position, sheet, map) : 0;
}
