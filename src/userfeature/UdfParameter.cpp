/*
 * Evaluates template parameters on one found instance. Each Evaluate first turns its stored ids
 * into kernel tags through the entity map, then measures those entities or builds a sheet body
 * from them. A parameter keeps no result, so the same one can be evaluated with the map of another
 * instance. Measures leave the model as it is, while each sketch that succeeds adds a body the
 * caller must delete.
 */
#include "userfeature/UdfParameter.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRSheetUtil.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRParamUtils.h"
#include "userfeature/UdfEntityMap.h"

#include <cmath>

namespace {

// No length or distance can be negative, so -1.0 cannot be mistaken for one.
constexpr double kUnknown = -1.0;

// A missing map and an unknown id both give 0, so callers can test the tag alone.
int TagOf(const UdfEntityMap* map, long id) { return map ? static_cast<int>(map->Lookup(id)) : 0; }

}  // namespace

// A null name is ignored and leaves an earlier name in place.
void UdfParameterBase::SetName(const char* name) {
  if (!name) return;
  m_name = name;
  m_hasName = true;
}

std::unique_ptr<UdfParameterBase> UdfEdgeAngleParameter::Clone() const {
  return std::make_unique<UdfEdgeAngleParameter>(edgeId);
}

double UdfEdgeAngleParameter::Evaluate(const UdfEntityMap* map) const {
  const int edge = TagOf(map, edgeId);
  if (!map || edge == 0) return kUnknown;
  const MOD_COEDGE coedge = MOD_EDGE(edge).coedge();
  if (coedge.data() == 0) return kUnknown;
  // Starts as unknown because the status of the call below is dropped: if it writes no angle, -1.0
  // is answered.
  double angle = kUnknown;
  (void)coedge.edge_mid_convexity(&angle);
  return angle;
}

std::unique_ptr<UdfParameterBase> UdfEdgeLengthParameter::Clone() const {
  return std::make_unique<UdfEdgeLengthParameter>(edgeId);
}

double UdfEdgeLengthParameter::Evaluate(const UdfEntityMap* map) const {
  const int edge = TagOf(map, edgeId);
  if (!map || edge == 0) return kUnknown;
  return MOD_EDGE(edge).length();
}

std::unique_ptr<UdfParameterBase> UdfPlanePlaneAngleParameter::Clone() const {
  return std::make_unique<UdfPlanePlaneAngleParameter>(firstFaceId, secondFaceId);
}

double UdfPlanePlaneAngleParameter::Evaluate(const UdfEntityMap* map) const {
  const int a = TagOf(map, firstFaceId), b = TagOf(map, secondFaceId);
  if (!map || a == 0 || b == 0) return kUnknown;
  double angle = 0.0;
  (void)FRVector(MOD_FACE(a).planar_normal()).angle(FRVector(MOD_FACE(b).planar_normal()), angle);
  return angle;
}

std::unique_ptr<UdfParameterBase> UdfPlanePlaneDistanceParameter::Clone() const {
  return std::make_unique<UdfPlanePlaneDistanceParameter>(firstFaceId, secondFaceId);
}

double UdfPlanePlaneDistanceParameter::Evaluate(const UdfEntityMap* map) const {
  const int a = TagOf(map, firstFaceId), b = TagOf(map, secondFaceId);
  if (!map || a == 0 || b == 0) return kUnknown;
  const FRPosition p1 = MOD_FACE(a).get_point_on_face();
  const FRPosition p2 = MOD_FACE(b).get_point_on_face();
  const FRVector n = MOD_FACE(b).planar_normal();
  // The choice of p2 does not matter, since moving it within the second plane is perpendicular to
  // n. With p2 - p1 = (3, 4, 0.01) and n = (0, 0, 1) the distance is 0.01. If the planes are not
  // parallel, the result depends on which point of the first face was taken.
  return std::fabs((p2 - p1) % n);
}

std::unique_ptr<UdfParameterBase> UdfEndFaceSketch::Clone() const {
  return std::make_unique<UdfEndFaceSketch>(faceId, referenceFaceId);
}

int UdfEndFaceSketch::Evaluate(const UdfEntityMap* map) const {
  const int face = TagOf(map, faceId);
  const int reference = TagOf(map, referenceFaceId);
  if (face == 0) return 0;
  const MOD_BODY sheet = MOD_FACE(face).make_sheet();
  // From here on a sheet exists, so a missing reference or point still answers it, unmoved.
  if (sheet.data() == 0 || reference == 0) return sheet.data();
  const MILReturn<FRPosition> p = MILFace(face).GetPointOnFace();
  if (p.GetStatus() != MIL_STATUS_OK) return sheet.data();
  FRPosition q;
  // The shift takes p to its closest point q on the reference surface: p at z = 0.02 and q at z =
  // 0.05 move the sheet by 0.03 along z. It is a pure translation, so the sheet keeps its
  // orientation.
  if (MOD_FACE(reference).geometry().GetClosestPoint(p.GetValue(), q) == 1) {
    (void)sheet.transform(GetTranslateTransf(q - p.GetValue()));
  }
  return sheet.data();
}

std::unique_ptr<UdfParameterBase> UdfShellSketch::Clone() const {
  return std::make_unique<UdfShellSketch>(shellFaceIds, baseFaceId);
}

int UdfShellSketch::Evaluate(const UdfEntityMap* map) const {
  const int n = shellFaceIds.num_entry();
  const int base = TagOf(map, baseFaceId);
  if (!map || n == 0 || base == 0) return 0;
  AFRList<int> faces, edges;
  for (int i = 0; i < n; ++i) {
    const int a = TagOf(map, shellFaceIds[i]);
    // The modulo closes the ring: with 4 faces, the last one (i = 3) is paired with face 0.
    const int b = TagOf(map, shellFaceIds[(i + 1) % n]);
    // Appended before the null test, so a face without a tag still holds its place in the ring as
    // 0.
    faces.append(a);
    if (a == 0 || b == 0) continue;
    const MODENT_LIST common = MOD_FACE(a).find_common_coedge_list(MOD_FACE(b));
    for (int k = 0; k < common.num_ents(); ++k) {
      (void)edges.add(MOD_COEDGE(common.get(k)).edge().data());
    }
  }
  FRParamUtils utils;
  AFR_Lin_List infos;
  utils.BuildFaceInfoList(edges, faces, infos);
  const MOD_FACE baseFace(base);
  const MOD_SURFACE surface = baseFace.geometry();
  FRParBox box;
  MOD_BODY full, cut;
  if (surface.getUVRange(box) == 1 &&
      MIL_MODELER::mil_modeler.CreateSheetFromSurface(surface, box, full) == 1) {
    (void)FRSheetUtil().GetBoxSheetIntersection(baseFace.body().get_box(), full, cut);
  }
  FRProfile* segments = nullptr;
  MOD_BODY profile;
  // A failed range, sheet or intersection leaves cut null; the profile then stays null and 0 is
  // answered.
  if (cut.data() != 0) {
    (void)utils.CreateProfileSketchUsingIntersection(infos, cut, segments, 0, 0);
    profile = utils.GetProfileSheetBody();
  }
  utils.DeleteFaceInfoList(infos);
  utils.DeleteProfiles(segments);
  // The full sheet and its cut are working bodies only.
  if (full.data() != 0) (void)full.delete_body();
  if (cut.data() != 0) (void)cut.delete_body();
  return profile.data();
}
