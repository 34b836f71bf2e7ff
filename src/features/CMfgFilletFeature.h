#pragma once

// One recognised chamfer or fillet: owns the blend recogniser's record (CflFeature) and keeps
// the blend's faces, its spring faces on both sides and its cross faces as its creator copied
// them; translates the record's kind, geometry, angle sign and topology into the public
// numbers and its sizes into a flat parameter array.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "features/CMfgFeature.h"

class CflFeature;

class FR_API CMfgFilletFeature : public CMfgFeature {
 public:
  CMfgFilletFeature() = default;
  // Would share the owned record; Copy duplicates a fillet feature.
  CMfgFilletFeature(const CMfgFilletFeature&) = delete;
  CMfgFilletFeature& operator=(const CMfgFilletFeature&) = delete;
  // Deletes the record.
  ~CMfgFilletFeature() override;

  MfgFeatureType GetType() const override { return MFG_FILLET_FEATURE; }
  // Adds nothing: the blend's faces are read with GetFaceList, so the container's
  // validation does not compare fillets with the features they border.
  void GetFeatureFaces(AFRList<int>& /*faces*/) const override {}

  // Stores the record (owned); a record held before is not deleted, so a caller that only
  // borrows a record sets null again before the feature goes.
  void SetData(CflFeature* data) { m_data = data; }

  // Setters replace the list with a copy; getters add what the caller's list lacks.
  void SetFaceList(const AFRList<int>& faces) { m_faces = faces; }
  void SetSpringFaces1(const AFRList<int>& faces) { m_springFaces1 = faces; }
  void SetSpringFaces2(const AFRList<int>& faces) { m_springFaces2 = faces; }
  void SetCrossFaces(const AFRList<int>& faces) { m_crossFaces = faces; }
  void GetFaceList(AFRList<int>& faces) const { faces.add(m_faces); }
  void GetSpringFaces1(AFRList<int>& faces) const { faces.add(m_springFaces1); }
  void GetSpringFaces2(AFRList<int>& faces) const { faces.add(m_springFaces2); }
  void GetCrossFaces(AFRList<int>& faces) const { faces.add(m_crossFaces); }

  void SetIsCliffFlag(int flag) { m_cliff = flag; }
  int IsCliff() const { return m_cliff; }

  // 0 without a record (or, for the geometry and angle, without geometry).
  MfgFilletFeatureType GetCflType() const;
  MfgFilletGeomType GetGeomType() const;
  MfgFilletAngleType GetAngleType() const;
  MfgFilletTopolType GetTopolType() const;

  // Number of doubles GetParameters writes: constant edge fillet 2 (radius, angle); variable
  // edge fillet 4n+1 (n, then x, y, z, radius per sample); vertex fillet 1 (radius); edge
  // chamfer 3 (width, angle 1, angle 2); anything else 0.
  int GetParamSize() const;
  // Writes GetParamSize() doubles into the caller's array; nothing for a null array.
  void GetParameters(double*& params) const;

  // A new fillet feature with its own copy of the record, the cliff flag and the four face
  // lists; relations, interpretations, module name and information are not copied. Null
  // without a record.
  [[nodiscard]] CMfgFilletFeature* Copy() const;

 private:
  CflFeature* m_data = nullptr;
  AFRList<int> m_faces;
  AFRList<int> m_springFaces1;
  AFRList<int> m_springFaces2;
  AFRList<int> m_crossFaces;
  int m_cliff = 0;
};
