#pragma once

// The working object of one extruded volume: the faces that bound it, its planar profile
// loop, depth, draft and direction, and the solid that results. A depression is material
// taken out of a part (its solid is united back to fill it), a protrusion material added
// (its solid is subtracted to remove it). The solid is made by sweeping the profile (from the
// faces, or from a given loop) or by letting the kernel close the faces.
//
// The feature owns its face records; it does not delete its solid from the kernel. Draft
// angles follow the loop sweep's convention: within FR_RESABS of plus or minus pi/2 means no
// taper. Results: 1 success; 0 no solid, too few faces, a failed measure or boolean; 4
// (depression) or 5 (protrusion) a failed volumetric check; -1 the host asked to stop after
// the body had been changed. A failed boolean leaves the body as it was.

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRVector.h"
#include "interactive/volume/VFaceQueries.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"

// 1 when the volumetric check of ApplyToBody runs (off at load). The host's own switch for
// it lives with the recognition core; a host or a higher layer mirrors it here.
namespace fr::interactive {
void VFeatureSetVolumeIntrusionTest(int on);
int VFeatureGetVolumeIntrusionTest();
}  // namespace fr::interactive

class VFeature {
 public:
  VFeature() = default;
  VFeature(const VFeature&) = delete;
  VFeature& operator=(const VFeature&) = delete;

  virtual int SweepFromFaces() { return 0; }
  virtual int SweepFromLoop() { return 0; }
  virtual ~VFeature();
  virtual int CreateBySweep(MOD_BODY& body);
  virtual int CreateFromFaces(MOD_BODY& body);
  virtual int ApplyToBody(MOD_BODY& body) {
    (void)body;
    return 0;
  }
  virtual int SweepLoopAndApply(const MOD_LOOP& loop, MOD_BODY& body, const FRVector& vector,
                                const double* draft);

  int GetVolumeType() const { return m_volumeType; }
  // Replaces the face list by the given records, which the feature takes over.
  void SetFaces(const AFR_Lin_List& faces);
  AFR_Lin_List GetFaces() const { return m_faces; }
  int GetFaceCount() const { return m_faces.num_entry(); }
  VFaceRecord* GetFace(int i) const { return fr::interactive::RecordAt(m_faces, i); }
  // 1 appended, 0 when an equal record is present (the caller keeps its record).
  int AddFace(VFaceRecord* record);
  void AddFaces(const AFR_Lin_List& records);
  // Stores the loop; the direction becomes its face's normal, reversed for a protrusion.
  void SetLoop(const MOD_LOOP& loop);
  MOD_LOOP GetLoop() const { return m_loop; }
  void SetDirection(const FRUnitVector& direction) { m_direction = direction; }
  FRUnitVector GetDirection() const { return m_direction; }
  void SetDepth(double depth) { m_depth = depth; }
  double GetDepth() const { return m_depth; }
  void SetDraftAngle(double angle) { m_draftAngle = angle; }
  double GetDraftAngle() const { return m_draftAngle; }
  void SetBody(const MOD_BODY& solid) { m_solid = solid; }
  MOD_BODY GetBody() const { return m_solid; }
  void SetKind(int kind) { m_kind = kind; }
  int GetKind() const { return m_kind; }
  void SetFromLoop(int fromLoop) { m_fromLoop = fromLoop; }
  int IsFromLoop() const { return m_fromLoop; }
  // The body of the first record's face; body untouched for an empty list.
  void GetOwnerBody(MOD_BODY& body) const;
  int IsEqual(const VFeature& other) const;
  // Appends this feature unless an equal one is listed: 1 appended, 0 not (the caller still
  // owns the feature).
  int AddToList(AFR_Lin_List& features);

 protected:
  // The united (depression) or subtracted (protrusion) solid; the check's failure code.
  int Combine(MOD_BODY& body, bool unite, int checkFailure);

  int m_volumeType = 2;
  int m_kind = 0;
  AFR_Lin_List m_faces;
  MOD_BODY m_solid;
  MOD_LOOP m_loop;
  double m_depth = 0.0;
  double m_draftAngle = 0.0;
  FRUnitVector m_direction;
  int m_fromLoop = 0;
};

class DepressionFeature : public VFeature {
 public:
  DepressionFeature() { m_volumeType = 0; }
  int SweepFromFaces() override;
  int SweepFromLoop() override;
  int ApplyToBody(MOD_BODY& body) override;
};

class ProtrusionFeature : public VFeature {
 public:
  ProtrusionFeature() { m_volumeType = 1; }
  int SweepFromFaces() override;
  int SweepFromLoop() override;
  int ApplyToBody(MOD_BODY& body) override;
};

// The primary offset from the base face to the far end of the side faces (records from index
// 1 on; the base the first record's face unless given) and theta: 1 when the measure holds.
int FindProfileDepth(const AFR_Lin_List& faces, MOD_FACE& base, FRVector& offset, double& angle,
                     int mode);
