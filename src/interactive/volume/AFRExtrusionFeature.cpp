/*
 * Makes an extrusion solid by sweeping a profile, which is either a loop of an existing planar
 * face or a sketch rebuilt from picked edges. On both routes the depth, draft and direction are
 * measured from the faces next to the profile, stored in m_param and handed to EAFRExtrusionSolid,
 * so the parameters have to be set before that solid is constructed. Picked edges are classified
 * first, and those that form no profile fall back to the face they bound. A volumeType of 0 is a
 * depression and 1 a protrusion.
 */
#include "interactive/volume/AFRExtrusionFeature.h"

#include "base/geometry/FRConstants.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/volume/EdgeProfile.h"
#include "interactive/volume/VCandidates.h"

#include <cmath>
#include <cstdio>
#include <memory>

using namespace fr::interactive;

AFRExtrusionFeature::AFRExtrusionFeature() : m_param(new EAFRExtrusionParam) {}

AFRExtrusionFeature::~AFRExtrusionFeature() {
  delete m_sketch;
  delete m_param;
}

// An outer loop takes the smallest depth found among its side faces, while an inner loop must have
// one uniform depth. An empty body means that a measurement failed or the sweep made nothing;
// after a failed measurement m_param is still as it was, because the setters run last.
MOD_BODY AFRExtrusionFeature::SweepProfileLoop(const MOD_LOOP& loop, int volumeType, double& depth,
                                               double& draft) {
  const MOD_FACE face = loop.face();
  const FRUnitVector normal = face.planar_normal();
  if (!LoopDraftAngle(loop, draft, volumeType)) return MOD_BODY();
  int type = volumeType;
  if (loop.external()) {
    AFR_Lin_List sides;
    (void)CollectFacesAcrossLoop(loop, sides, volumeType);
    bool ok = sides.num_entry() > 0;
    bool first = true;
    // A later offset replaces the kept one only when it is shorter by at least FR_RESABS: side
    // depths of 10, 8 and 9 end as 8. One side face without an offset fails the whole loop.
    for (int i = 0; i < sides.num_entry() && ok; ++i) {
      double angle = 0.0;
      int flag = 1;
      const std::unique_ptr<FRVector> offset(
          MeasureSideFaceOffset(face, RecordAt(sides, i)->GetFace(), angle, flag, volumeType));
      if (!offset) {
        ok = false;
      } else if (first || offset->len() <= depth - FR_RESABS) {
        depth = offset->len();
        first = false;
      }
    }
    // Released ahead of the check, so that the failure return frees the records too.
    ClearFaceRecordList(sides);
    if (!ok) return MOD_BODY();
  } else if (!LoopUniformDepth(loop, volumeType, depth)) {
    return MOD_BODY();
  }
  // Uses the caller's volumeType and not the flipped type below, so a hole is swept the same way
  // as the outline it is cut from.
  const FRUnitVector direction = volumeType == 1 ? -normal : normal;
  // A hole in the profile is swept as the opposite volume.
  if (!loop.external()) type = volumeType == 1 ? 0 : 1;
  m_param->SetDirection(direction.x(), direction.y(), direction.z());
  m_param->SetDraftAngle(draft);
  m_param->SetDepth(depth);
  m_param->SetVolumeType(type);
  m_param->SetSubType(0);
  // The record is a local; only the body it made leaves the method, and the caller has to store or
  // delete it.
  const EAFRExtrusionSolid solid(loop.data(), m_param);
  return MOD_BODY(solid.GetBody());
}

// The solid record is attached before the holes are cut but gets its body only when every cut has
// succeeded. After a failed cut the main body is deleted and the record stays without it.
bool AFRExtrusionFeature::FromFace(int face, int volumeType, bool withHoles) {
  AFR_Lin_List features;
  BuildFaceVFeature(features, face, volumeType);
  if (features.num_entry() == 0 || static_cast<VFeature*>(features[0])->GetFaceCount() == 0) {
    DeleteVFeatures(features);
    return false;
  }
  MODENT_LIST tags;
  // The tags are collected while the feature still holds its face records; DeleteVFeatures has to
  // come after.
  CollectFaceTags(tags, static_cast<VFeature*>(features[0])->GetFaces());
  AddFaces(ToList(tags));
  DeleteVFeatures(features);
  const MOD_FACE f(face);
  MOD_BODY sheet = f.make_sheet();
  // Set ahead of the sweep, so GetSheetBody has a tag even when the sweep then fails.
  m_sheetBody = sheet.data();
  double depth = 0.0, draft = 0.0;
  MOD_BODY main = SweepProfileLoop(FirstExternalLoop(f), volumeType, depth, draft);
  if (main.isNULL()) return false;
  auto* solid = new EAFRExtrusionSolid;
  SetSolid(solid);
  AFR_Lin_List inner;
  if (withHoles) (void)CollectInnerLoops(f, inner);
  bool ok = true;
  // With an outline of depth 20 and draft 0.1, a hole of depth 20 and draft -0.1 gives differences
  // of 0 and 0 and is cut. A hole draft of 0.1 sums to 0.2 and rejects the whole feature, not just
  // that hole.
  for (int i = 0; i < inner.num_entry() && ok; ++i) {
    double holeDepth = 0.0, holeDraft = 0.0;
    MOD_BODY hole =
        SweepProfileLoop(*static_cast<MOD_LOOP*>(inner[i]), volumeType, holeDepth, holeDraft);
    // A hole through the feature tapers the other way over the same depth.
    if (hole.isNULL() || std::fabs(holeDepth - depth) >= FR_RESABS ||
        std::fabs(holeDraft + draft) >= FR_RESABS) {
      if (!hole.isNULL()) (void)hole.delete_body();
      ok = false;
      break;
    }
    if (!main.subtract(hole)) ok = false;
  }
  ClearLoopList(inner);
  if (!ok) {
    (void)main.delete_body();
    return false;
  }
  (void)solid->SetBody(main);
  return true;
}

bool AFRExtrusionFeature::ExtrudeFromFace(int face, int volumeType) {
  return FromFace(face, volumeType, true);
}

bool AFRExtrusionFeature::ExtrudeFromFaceOuterLoop(int face, int volumeType) {
  return FromFace(face, volumeType, false);
}

// The records hold the profile face first, then the partner face of each coedge. The first coedge
// sets the convexity class and angle that the others must match, the angle within FR_RESABS.
// feature and coedgeTags are written only on success.
int MeasureEdgeProfile(MODENT_LIST edges, int volumeType, VFeature*& feature,
                       AFRList<int>& coedgeTags) {
  VFaceRecord face;
  AFR_Lin_List coedges;
  if (ClassifyEdgeProfile(edges, face, coedges) != 1) return 0;
  AFR_Lin_List records;
  records.push(new VFaceRecord(face));
  int refClass = -1;
  double refAngle = 0.0;
  bool ok = true;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const MOD_COEDGE coedge = *static_cast<MOD_COEDGE*>(coedges[i]);
    double angle = 0.0;
    const int cls = MidConvexity(coedge, &angle);
    if (i == 0) {
      refClass = cls;
      refAngle = angle;
    } else if (cls != refClass || std::fabs(angle - refAngle) > FR_RESABS) {
      ok = false;
    }
    records.push(PartnerFaceRecord(coedge));
  }
  // Class 1 sweeps along the face normal and class 0 against it. Another class gives no direction,
  // so the profile is refused.
  const int sense = refClass == 1 ? 1 : refClass == 0 ? -1 : 0;
  if (sense == 0) ok = false;
  double depth = 0.0, draft = 0.0;
  if (ok) {
    MOD_FACE base = face.GetFace();
    FRVector offset;
    double theta = 0.0;
    // A zero offset would sweep a solid without thickness, so it counts as a failure.
    ok = FindProfileDepth(records, base, offset, theta, 2) && offset.len() != 0.0;
    depth = offset.len();
    (void)LoopDraftAngle(FirstExternalLoop(face.GetFace()), draft, volumeType);
  }
  if (ok && (volumeType == 0 || volumeType == 1)) {
    feature = volumeType == 0 ? static_cast<VFeature*>(new DepressionFeature)
                              : static_cast<VFeature*>(new ProtrusionFeature);
    // From here the feature holds the records, so the success path clears only the coedges, while
    // the failure path clears both lists.
    feature->SetFaces(records);
    feature->SetDepth(depth);
    feature->SetDraftAngle(draft);
    feature->SetDirection(
        normalise(static_cast<double>(sense) * FRVector(face.GetFace().planar_normal())));
    // The tags go out in chain order, because BuildProfileSketch takes the start of the first and
    // the end of the last as the ends of the chain.
    for (int i = 0; i < coedges.num_entry(); ++i) {
      coedgeTags.append(static_cast<MOD_COEDGE*>(coedges[i])->data());
    }
    ClearCoedgeList(coedges);
    return 1;
  }
  ClearFaceRecordList(records);
  ClearCoedgeList(coedges);
  return 0;
}

// The incoming pointer is overwritten without being freed. When a segment can't be added, the
// partial sketch is deleted and the pointer reset, so the caller gets a whole sketch or null.
int BuildProfileSketch(AFRSketch*& sketch, const AFRList<int>& coedgeTags) {
  sketch = nullptr;
  if (coedgeTags.num_entry() == 0) return 0;
  // A single straight edge bounds nothing.
  if (coedgeTags.num_entry() == 1 && MOD_COEDGE(coedgeTags[0]).type() == mil_curve_line) return 0;
  for (int i = 0; i < coedgeTags.num_entry(); ++i) {
    const MOD_COEDGE coedge(coedgeTags[i]);
    FRPosition centre;
    double radius = 0.0;
    const mil_curve_type type = coedge.type(&centre, &radius);
    const AFRVertex start(coedge.start_pos());
    const AFRVertex end(coedge.end_pos());
    std::unique_ptr<AFRSegment> segment;
    if (type == mil_curve_line) {
      segment = std::make_unique<AFRLine>(start, end);
    } else if (type == mil_curve_circle) {
      segment = std::make_unique<AFRCircle>(start, AFRVertex(centre), end, radius);
    } else {
      // A curve that is neither a line nor a circle is replaced by an arc through its start,
      // middle and end, so between those points the sketch may differ from the edge.
      segment = std::make_unique<AFRArc>(start, AFRVertex(coedge.mid_pos()), end);
    }
    // Segments taken from part edges get mark 1; the closing line further down is not marked here.
    segment->SetMark(1);
    if (!sketch) {
      sketch = new AFRSketch(*segment);
    } else if (!sketch->AddSegment(*segment)) {
      delete sketch;
      sketch = nullptr;
      return 0;
    }
  }
  const AFRVertex first(MOD_COEDGE(coedgeTags[0]).start_pos());
  const AFRVertex last(MOD_COEDGE(coedgeTags[coedgeTags.num_entry() - 1]).end_pos());
  // Three sides of a rectangle running (0,0), (10,0), (10,5), (0,5) get a line from (0,5) back to
  // (0,0). A full circle already ends where it starts and gets none.
  if (!last.IsEqual(first)) {
    AFRLine closing(last, first);
    if (!sketch->AddSegment(closing)) {
      delete sketch;
      sketch = nullptr;
      return 0;
    }
  }
  return 1;
}

bool AFRExtrusionFeature::ExtrudeFromProfile(AFRList<int> edges, int volumeType) {
  VFeature* feature = nullptr;
  AFRList<int> coedgeTags;
  if (!MeasureEdgeProfile(ToEntList(edges), volumeType, feature, coedgeTags)) return false;
  MODENT_LIST tags;
  CollectFaceTags(tags, feature->GetFaces());
  AddFaces(ToList(tags));
  bool result = false;
  // BuildProfileSketch resets the pointer without freeing it, so the sketch of an earlier call has
  // to go first.
  delete m_sketch;
  m_sketch = nullptr;
  if (BuildProfileSketch(m_sketch, coedgeTags) && m_sketch) {
    const FRUnitVector direction = feature->GetDirection();
    m_param->SetDirection(direction.x(), direction.y(), direction.z());
    m_param->SetDraftAngle(feature->GetDraftAngle());
    m_param->SetDepth(feature->GetDepth());
    m_param->SetVolumeType(volumeType);
    m_param->SetSubType(0);
    MODENT_LIST entities = ToEntList(edges);
    auto* solid = new EAFRExtrusionSolid(m_sketch, m_param, &entities);
    SetSolid(solid);
    // The solid record stays attached even when its body is empty; only a nonzero body counts as
    // success.
    result = solid->GetBody() != 0;
  }
  delete feature;
  return result;
}

// Classifies only to choose the route, and ExtrudeFromProfile classifies the edges again. The call
// may reorder list so that its second edge touches the first, which suits FaceBoundedByEdges, as
// that looks for a face common to the first two.
bool AFRExtrusionFeature::ExtrudeFromEdges(AFRList<int> edges, int volumeType) {
  MODENT_LIST list = ToEntList(edges);
  VFaceRecord face;
  AFR_Lin_List coedges;
  const int profile = ClassifyEdgeProfile(list, face, coedges);
  ClearCoedgeList(coedges);
  if (profile == 1) return ExtrudeFromProfile(edges, volumeType);
  const MOD_FACE bounded = FaceBoundedByEdges(list);
  return bounded.isNULL() ? false : ExtrudeFromFace(bounded.data(), volumeType);
}

// Numbers are printed with %g, which keeps six significant digits: 12.3456789 appears as 12.3457.
// A null name or a file that can't be opened ends the call without any report.
void AFRExtrusionFeature::DumpParameters(const char* fileName) const {
  if (!fileName) return;
  std::FILE* file = std::fopen(fileName, "a");
  if (!file) return;
  const EAFRExtrusionParam param = *m_param;
  double x = 0.0, y = 0.0, z = 0.0, draft = 0.0, depth = 0.0;
  (void)param.GetDirection(x, y, z);
  (void)param.GetDraftAngle(draft);
  (void)param.GetDepth(depth);
  std::fprintf(file, "\nDirection of Sweep:");
  std::fprintf(file, "\n%g \n%g \n%g \n", x, y, z);
  std::fprintf(file, "\nDraft Angle:");
  std::fprintf(file, "\n%g \n", draft);
  std::fprintf(file, "\nSwept Length:");
  std::fprintf(file, "\n%g \n", depth);
  std::fclose(file);
}
