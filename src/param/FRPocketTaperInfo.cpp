// The draft of a pocket's walls, face by face and as a whole.

#include "param/FRPocketParameterizer.h"

#include "base/geometry/FRConstants.h"
#include "param/detail/FaceLists.h"

using fr::param::detail::Union;

// The records are owned by this object once they are in the list, so they are deleted with it.
FRPocketTaperInfo::~FRPocketTaperInfo() { DeleteFaceTaperInfoList(m_faces); }

void FRPocketTaperInfo::AddToFaceTaperInfoList(FRFaceTaperInfo* info) { m_faces.add(info); }

void FRPocketTaperInfo::PushToFaceTaperInfoList(FRFaceTaperInfo* info) { m_faces.push(info); }

// Pushes a copy of each non-null record, so the caller keeps ownership of its own records; those
// already in this list stay.
void FRPocketTaperInfo::SetFaceTaperInfoList(const AFRList<FRFaceTaperInfo*>& list) {
  for (int i = 0; i < list.num_entry(); ++i) {
    if (list[i]) m_faces.push(new FRFaceTaperInfo(*list[i]));
  }
}

// A record may be listed more than once, so the pointers are first gathered without repeats and
// each is deleted a single time. The list is emptied before that, so it holds no pointer to a
// deleted record.
void FRPocketTaperInfo::DeleteFaceTaperInfoList(AFRList<FRFaceTaperInfo*>& list) {
  AFRList<FRFaceTaperInfo*> distinct;
  for (int i = 0; i < list.num_entry(); ++i) {
    if (list[i]) distinct.add(list[i]);
  }
  list.clear();
  for (int i = 0; i < distinct.num_entry(); ++i) delete distinct[i];
}

namespace {

// 0 for a wall running along the axis; positive when its normal has a component along it.
double DeviationFromAxis(const FRUnitVector& axis, const FRVector& normal) {
  // A normal 80 degrees from the axis gives pi/2 - 1.3963 = 0.1745 (10 degrees); one at 100
  // degrees gives -0.1745. A failed angle reads as 0, the same as a wall along the axis.
  double angle = 0.0;
  if (!axis.angle(normal, angle)) return 0.0;
  return FR_PI / 2.0 - angle;
}

}  // namespace

// Returns 0 for a null argument or a pocket without walls, otherwise 1, even when the draft is not
// uniform; the uniform flag tells that.
int FRPocketParameterizer::GetPocketTaperInfo(FRUtilPocketFeature* feature,
                                              const FRUnitVector& axis, FRPocketTaperInfo* info) {
  if (!feature || !info) return 0;
  const AFRList<int> walls = Union(feature->GetCreatedShellFaces(), feature->GetShellFilletFaces());
  if (walls.num_entry() == 0) return 0;
  for (int i = 0; i < walls.num_entry(); ++i) {
    MOD_FACE face(walls[i]);
    const MILFace mil(face.data());
    MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
    int simplified = 0;
    FRPosition point;
    FRUnitVector faceAxis;
    double d1 = 0.0, d2 = 0.0;
    const bool known = mil.GetSimplifiedSurfParams2(kind, simplified, point, faceAxis, d1, d2)
                           .GetStatus() == MIL_STATUS_OK;
    double angle = 0.0;
    int extrude = 0;
    // The angle to the pocket axis is constant over such a face only if the face's own axis runs
    // along it, in either direction. Other faces keep angle 0 and extrude 0.
    if (known && (kind == MIL_SURFACE_CONE || kind == MIL_SURFACE_EXTRUDE) &&
        parallel(faceAxis, axis) != 0) {
      double box[4] = {0.0, 0.0, 0.0, 0.0};
      FRPosition at;
      FRUnitVector normal;
      // One normal, at the middle of the parameter box, stands for the whole face.
      if (face.GetUVBounds(box) &&
          face.geometry().eval_UVparam((box[0] + box[1]) * 0.5, (box[2] + box[3]) * 0.5, &at,
                                       &normal)) {
        // The surface normal is turned to the face's side, since the sign of the angle depends on
        // it.
        if (face.sense() == 0) normal = -normal;
        angle = DeviationFromAxis(axis, normal);
        extrude = 1;
      }
    } else if (known && kind == MIL_SURFACE_PLANE) {
      angle = DeviationFromAxis(axis, face.planar_normal());
      extrude = 1;
    }
    // The record passes to info, also for a face that could not be measured, so one such wall
    // rules out a uniform draft below.
    info->AddToFaceTaperInfoList(new FRFaceTaperInfo(face, angle, extrude));
  }
  const AFRList<FRFaceTaperInfo*>& records = info->GetFaceTaperInfoList();
  if (records.num_entry() == 0 || !records[0] || !records[0]->IsExtrude()) return 1;
  double a0 = records[0]->GetAngle();
  for (int i = 1; i < records.num_entry(); ++i) {
    const FRFaceTaperInfo* record = records[i];
    if (!record) continue;
    const double a = record->GetAngle();
    // Each angle is compared with the first one, not with its neighbour, so small differences
    // cannot add up along the list.
    if (!record->IsExtrude() || !(a0 - FR_RESABS < a && a < a0 + FR_RESABS)) return 1;
  }
  info->SetUniformDraft(1);
  info->SetUniformDraftAngle(a0);
  return 1;
}
