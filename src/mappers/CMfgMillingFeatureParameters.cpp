// Draft, extrusion, sweep type and curve, and the fillet features of a milling feature.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "features/CMfgFaceTaperInfo.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRVolumeFeature.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLVertex.h"
#include "param/FRPocketParameterizer.h"
#include "param/FRSweepParameterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Whether a lies further from the face than b. The distance to a face is at least the
// distance to a box holding it and at most the distance to any of its vertices: where those
// bounds settle it, the nearest points on the face (a search over its surface each) are not
// needed.
bool FurtherFrom(const MOD_FACE& face, const FRPosition& a, const FRPosition& b) {
  const CMfgCoverBox box(face.data());
  MODENT_LIST vertices;
  // A face without vertices gives no upper bound on the distance, so it goes straight to the
  // measured distances below.
  if (box.Found() && face.all_vertices(vertices) && vertices.num_ents() > 0) {
    auto least = [&](const FRPosition& p) { return box.DistanceTo(p); };
    auto most = [&](const FRPosition& p) {
      double nearest = std::numeric_limits<double>::max();
      for (int i = 0; i < vertices.num_ents(); ++i) {
        nearest = std::min(nearest, p.distance(MOD_VERTEX(vertices.get(i)).get_point()));
      }
      return nearest;
    };
    // Example: with a vertex 2 from a and the box 3 from b, the face is at most 2 from a and at
    // least 3 from b, so a cannot be further. When the two ranges overlap, neither test settles
    // it.
    if (most(a) < least(b)) return false;
    if (least(a) > most(b)) return true;
  }
  // The comparison is strict, so equal distances answer false and ComputeSweepCurve then leaves
  // the curve in its own direction.
  return face.get_shortest_distance(a) > face.get_shortest_distance(b);
}

enum class RecordFor { Draft, Sweep };

// The pocket record of the feature's faces: the draft reads the virtual shell faces as
// created walls, the extrusion and sweep analyses as shared ones.
FRUtilPocketFeature PocketRecordOf(const CMfgMillingFeature& f, RecordFor use) {
  // The record knows just two groups of fillets, so the top and bottom ones share a list while the
  // side ones go with the shell.
  AFRList<int> createdShell, sharedShell, virtualShell, createdEnd, sharedEnd, endFillets,
      shellFillets;
  f.GetCreatedShellFaces(createdShell);
  f.GetSharedShellFaces(sharedShell);
  f.GetVirtualShellFaces(virtualShell);
  f.GetCreatedEndFaces(createdEnd);
  f.GetSharedEndFaces(sharedEnd);
  f.GetTopFilletFaces(endFillets);
  f.GetBottomFilletFaces(endFillets);
  f.GetSideFilletFaces(shellFillets);
  if (use == RecordFor::Draft) {
    createdShell.add(virtualShell);
  } else {
    sharedShell.add(virtualShell);
  }
  // The side fillets are passed before the end fillets, the reverse of their declaration above.
  // All six lists have the same type, so a swap would still compile.
  return FRUtilPocketFeature(createdShell, sharedShell, createdEnd, sharedEnd, shellFillets,
                             endFillets);
}

// The zeros stand if GetAxis writes nothing, which is why ComputeDraft tests the result against
// the null vector before measuring.
FRUnitVector AxisOf(const CMfgMillingFeature& f) {
  double a[3] = {0.0, 0.0, 0.0};
  f.GetAxis(a);
  return FRUnitVector(a[0], a[1], a[2]);
}

}  // namespace

// Answers 1 once the draft is stored. A null feature, a null axis or a taper analysis that does
// not answer 1 gives 0 and leaves the feature as it was.
int CMfgMillingFeatureParameterizer::ComputeDraft(CMfgMillingFeature* feature) {
  if (!feature) return 0;
  FRUtilPocketFeature record = PocketRecordOf(*feature, RecordFor::Draft);
  const FRUnitVector axis = AxisOf(*feature);
  if (axis == FRNullUnitVector) return 0;
  FRPocketTaperInfo info;
  if (FRPocketParameterizer().GetPocketTaperInfo(&record, axis, &info) != 1) return 0;
  // The flag is written in both cases, because it tells a reader whether to look at the single
  // angle or at the list of entries for separate faces.
  feature->SetUniformDraft(info.IsUniformDraft());
  if (info.IsUniformDraft()) {
    feature->SetDraftAngle(info.GetUniformDraftAngle());
  } else {
    const AFRList<FRFaceTaperInfo*>& faces = info.GetFaceTaperInfoList();
    for (int i = 0; i < faces.num_entry(); ++i) {
      const FRFaceTaperInfo* t = faces[i];
      if (!t) continue;
      // The local info ends with this call, so the face, angle and extrude flag are carried into a
      // new object that the feature's list receives and this function does not delete.
      feature->AddToMfgFaceTaperInfoList(
          new CMfgFaceTaperInfo(t->GetFace().data(), t->GetAngle(), t->IsExtrude()));
    }
  }
  return 1;
}

// Decides in two stages: the floors of a blind feature must be flat and square to the axis, then
// the walls are checked along that axis. ComputeSweepType branches on the flag set here, so this
// has to run first.
void CMfgMillingFeatureParameterizer::ComputeIsExtrude(CMfgMillingFeature* feature) {
  if (!feature) return;
  const FRUnitVector axis = AxisOf(*feature);
  // Other end types skip the floor test, and a blind feature with no created end faces passes it.
  // One tilted or curved floor is enough to answer 0 without looking at the walls.
  if (feature->GetEndType() == MFG_END_BLIND) {
    AFRList<int> ends;
    feature->GetCreatedEndFaces(ends);
    for (int i = 0; i < ends.num_entry(); ++i) {
      // The type test comes first so that the normal is asked for only on a plane.
      const MOD_FACE end(ends[i]);
      if (end.analytic_type() != mil_surf_plane ||
          parallel(normalise(FRVector(end.planar_normal())), axis) == 0) {
        feature->SetIsExtrude(0);
        return;
      }
    }
  }
  FRUtilPocketFeature record = PocketRecordOf(*feature, RecordFor::Sweep);
  // Only created walls and side fillets are put to the test; shared and virtual walls reach the
  // check through the record alone.
  AFRList<int> sides;
  feature->GetCreatedShellFaces(sides);
  feature->GetSideFilletFaces(sides);
  feature->SetIsExtrude(FRPocketParameterizer().CheckIsExtrude(sides, &record, axis) != 0 ? 1 : 0);
}

// An extruded feature is typed by the surfaces of its walls, any other by the path that the groove
// analysis finds. If no path is found, the sweep type keeps its earlier value.
void CMfgMillingFeatureParameterizer::ComputeSweepType(CMfgMillingFeature* feature) {
  if (!feature) return;
  if (feature->IsExtrude()) {
    AFRList<int> sides;
    feature->GetCreatedShellFaces(sides);
    AFRList<int> fillets;
    feature->GetSideFilletFaces(fillets);
    sides.push(fillets);
    MfgFeatureSweepType type = MFG_SWEEP_LINEAR;
    for (int i = 0; i < sides.num_entry(); ++i) {
      // The call's answer is discarded, so each face starts as unknown: a query that leaves the
      // kind unset then counts as a general wall instead of inheriting the kind of the previous
      // face.
      MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
      int simplified = 0;
      (void)MILFace(sides[i]).GetSimplifiedSurfaceType2(kind, simplified);
      if (kind != MIL_SURFACE_PLANE && kind != MIL_SURFACE_CONE && kind != MIL_SURFACE_EXTRUDE &&
          kind != MIL_SURFACE_REVOLVE) {
        type = MFG_SWEEP_GENERAL_WALLS;
        break;
      }
    }
    feature->SetSweepType(type);
    return;
  }
  FRUtilPocketFeature record = PocketRecordOf(*feature, RecordFor::Sweep);
  MOD_EDGE path;
  if (FRSweepParameterizer().GetGrooveParameters(&record, path, nullptr, nullptr) != 1 ||
      path.isNULL()) {
    return;
  }
  const bool straight = path.analytic_type() == mil_curve_line;
  const MfgFeatureType type = feature->GetType();
  // For a pocket or boss only a straight path is recorded. A curved one changes neither its sweep
  // type nor its axis.
  if (type == MFG_POCKET_FEATURE || type == MFG_BOSS_FEATURE) {
    if (straight) feature->SetSweepType(MFG_SWEEP_LINEAR);
    return;
  }
  if (straight) {
    feature->SetSweepType(MFG_SWEEP_LINEAR);
  } else {
    feature->SetSweepType(MFG_SWEEP_CURVED_PATH);
    // A curved path has no single direction, so the axis is cleared. Whatever needs the axis, such
    // as ComputeDraft, must therefore run before this.
    const double none[3] = {0.0, 0.0, 0.0};
    feature->SetAxis(none);
  }
}

// Stores the groove path as a wire body that starts at the end nearer the second end face. Each
// early return leaves the feature without a new curve.
void CMfgMillingFeatureParameterizer::ComputeSweepCurve(CMfgMillingFeature* feature) {
  if (!feature) return;
  FRUtilPocketFeature record = PocketRecordOf(*feature, RecordFor::Sweep);
  MOD_EDGE path;
  if (FRSweepParameterizer().GetGrooveParameters(&record, path, nullptr, nullptr) != 1 ||
      path.isNULL()) {
    return;
  }
  FRPosition start = path.start_pos(), end = path.end_pos();
  MOD_CURVE curve = path.geometry();
  FRInterval interval;
  if (curve.isNULL() || curve.getInterval(interval, &start, &end) != 1) return;
  // The second end face fixes the direction of the curve, so without one no curve is stored. If
  // there are several, the first decides.
  AFRList<int> seconds;
  feature->GetSecondEndFaces(seconds);
  if (seconds.num_entry() == 0) return;
  const MOD_FACE second(seconds[0]);
  MOD_CURVE reversed;
  // Example: with the start 10 from the second end face and the end 0 from it, the curve is
  // reversed and begins at the face.
  if (FurtherFrom(second, start, end)) {
    reversed = curve.reverse();
    if (reversed.isNULL()) return;
    // The interval is taken again with the ends swapped, because the one found above belongs to
    // the unreversed curve. The reversed curve is this function's own until a wire is made from
    // it, so a failure must delete it; the edge's own curve is never deleted here.
    if (reversed.getInterval(interval, &end, &start) != 1) {
      (void)reversed.delete_curve();
      return;
    }
    curve = reversed;
  }
  MOD_BODY wire;
  if (curve.createWireBody(interval, wire) == 1 && !wire.isNULL()) {
    feature->SetSweepCurve(wire.data());
  } else if (!reversed.isNULL()) {
    (void)reversed.delete_curve();
  }
}

// The answer is the length of the input, not the number appended: three entries of which one is
// null append two features and answer 3.
int CMfgMillingFeatureParameterizer::CreateFilletFeatures(const AFRList<CflFeature*>& fillets,
                                                          CMfgList<CMfgObject*>& out) {
  const CMfgFeatureFactory factory;
  for (int i = 0; i < fillets.num_entry(); ++i) {
    if (!fillets[i]) continue;
    // The public feature gets its own copy, so it does not share the recogniser's object.
    CflFeature* copy = fillets[i]->Copy();
    if (!copy) continue;
    auto* fillet =
        dynamic_cast<CMfgFilletFeature*>(factory.CreateFeature(MFG_FILLET_FEATURE, nullptr));
    // The copy has not been handed to a feature yet, so it must be deleted here.
    if (!fillet) {
      delete copy;
      continue;
    }
    // From here the copy stays with the fillet feature, and the face lists are read from that copy
    // rather than from the recogniser's entry.
    fillet->SetData(copy);
    if (CflFeatureData* data = copy->GetFeatureData()) {
      fillet->SetSpringFaces1(data->GetSpringFaces1());
      fillet->SetSpringFaces2(data->GetSpringFaces2());
      fillet->SetCrossFaces(data->GetCrossFaces());
      fillet->SetFaceList(data->GetFaceList());
      fillet->SetIsCliffFlag(data->IsCliff());
    }
    out.AddTail(fillet);
  }
  return fillets.num_entry();
}
