#pragma once

// What the host exchanges with the interactive recognisers: the result of one recognised
// feature (its solid, the profile sheet the solid was swept from and the body's faces sorted
// by the part they play), the extrusion result (sweep vector and draft), the extrusion
// options, and the message module whose codes every interactive function returns.
//
// A result owns the two bodies whose tags it holds. Copies share them: a body is deleted once,
// by the last result that names it. A setter does not delete a body it replaces.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/messages/FRMessageModule.h"

#include <memory>

// The sense of a picked feature: material taken out of the body or added to it. The revolve
// chain builder also takes IFR_COAXIAL_CHAIN, a plain coaxial chain.
enum VOLUME_TYPE : int {
  IFR_DEPRESSION = 0,
  IFR_PROTRUSION = 1,
  IFR_COAXIAL_CHAIN = 2,
};

// Module "Ifr": the text of each row is its name.
extern FR_API FRMessageModule FRIfrError;
struct FRIfrErrorRows {
  static constexpr int IFR_ERROR_wrong_inputs = 0;
  static constexpr int IFR_ERROR_draft_angle_check_failed = 1;
  static constexpr int IFR_ERROR_height_check_failed = 2;
  static constexpr int IFR_ERROR_geometry_check_failed = 3;
  static constexpr int IFR_ERROR_boolean_failed = 4;
  static constexpr int IFR_ERROR_sweep_failed = 5;
  static constexpr int IFR_ERROR_create_feature_solid_failed = 6;
  static constexpr int IFR_ERROR_deletefaces_volume_check_failed = 7;
};

namespace fr::interactive::detail {
// A kernel body that its last holder deletes; a tag of 0 names none.
class OwnedBody {
 public:
  explicit OwnedBody(int tag) : m_tag(tag) {}
  OwnedBody(const OwnedBody&) = delete;
  OwnedBody& operator=(const OwnedBody&) = delete;
  ~OwnedBody();
  int Tag() const { return m_tag; }
  // The body outlives this holder.
  void Release() { m_tag = 0; }

 private:
  int m_tag;
};
}  // namespace fr::interactive::detail

class FR_API IfrFeature {
 public:
  IfrFeature() = default;
  IfrFeature(const IfrFeature& other);
  IfrFeature& operator=(const IfrFeature& other);
  ~IfrFeature();

  int GetSolid() const;
  int GetSheetBody() const;
  void SetSolid(int solid);
  void SetSheetBody(int sheet);

  // Getters return copies; setters replace the content (the argument's reversed flag is not
  // taken over).
  AFRList<int> GetCreatedFaces() const { return m_createdFaces; }
  AFRList<int> GetCreatedShellFaces() const { return m_createdShellFaces; }
  AFRList<int> GetCreatedEndFaces() const { return m_createdEndFaces; }
  AFRList<int> GetSupportShellFaces() const { return m_supportShellFaces; }
  AFRList<int> GetSupportEndFaces() const { return m_supportEndFaces; }
  AFRList<int> GetSharedShellFaces() const { return m_sharedShellFaces; }
  AFRList<int> GetSharedEndFaces() const { return m_sharedEndFaces; }
  AFRList<int> GetSweepEdges() const { return m_sweepEdges; }
  // Add the faces the given list lacks, after what it held.
  void GetCreatedEndFaces(AFRList<int>& out) const;
  void GetSharedEndFaces(AFRList<int>& out) const;

  void SetCreatedFaces(AFRList<int> faces);
  void SetCreatedShellFaces(AFRList<int> faces);
  void SetCreatedEndFaces(AFRList<int> faces);
  void SetSupportShellFaces(AFRList<int> faces);
  void SetSupportEndFaces(AFRList<int> faces);
  void SetSharedShellFaces(AFRList<int> faces);
  void SetSharedEndFaces(AFRList<int> faces);
  void SetSweepEdges(AFRList<int> edges);

 private:
  using Holder = std::shared_ptr<fr::interactive::detail::OwnedBody>;
  static void Replace(Holder& holder, int tag);

  Holder m_solid;
  Holder m_sheetBody;
  AFRList<int> m_createdFaces;
  AFRList<int> m_createdShellFaces;
  AFRList<int> m_createdEndFaces;
  AFRList<int> m_supportShellFaces;
  AFRList<int> m_supportEndFaces;
  AFRList<int> m_sharedShellFaces;
  AFRList<int> m_sharedEndFaces;
  AFRList<int> m_sweepEdges;
};

// An extruded feature: the sweep vector (its direction is the sweep of the profile sheet, its
// length the depth, metres) and the draft angle (radians, 0 for straight walls).
class FR_API IfrExtrusionFeature : public IfrFeature {
 public:
  IfrExtrusionFeature() = default;
  // Copies also the face and edge lists: a copy is the whole result.
  IfrExtrusionFeature(const IfrExtrusionFeature& other) = default;
  IfrExtrusionFeature& operator=(const IfrExtrusionFeature& other) = default;
  ~IfrExtrusionFeature() = default;

  void GetSweepDir(double out[3]) const;
  void SetSweepDir(const double* in);
  double GetDraftAngle() const { return m_draftAngle; }
  void SetDraftAngle(const double& angle) { m_draftAngle = angle; }
  // The length of the sweep vector.
  double GetDepth() const;

 private:
  double m_sweep[3] = {0.0, 0.0, 0.0};
  double m_draftAngle = 0.0;
};

class FR_API IfrExtrusionControls {
 public:
  IfrExtrusionControls() = default;
  IfrExtrusionControls(const IfrExtrusionControls& other) = default;
  IfrExtrusionControls& operator=(const IfrExtrusionControls& other) = default;
  ~IfrExtrusionControls() {}

  // Non-zero: a profile of picked arcs of one circle becomes the whole disc of that circle.
  int GetNaturalExtensionProfile() const { return NaturalExtensionProfile; }
  void SetNaturalExtensionProfile(int flag) { NaturalExtensionProfile = flag; }

 private:
  int NaturalExtensionProfile = 0;
};
