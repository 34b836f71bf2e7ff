/*
 * Answers questions about chamfer and fillet faces and about the blend features behind them. A
 * face leads through its attribute to a feature, and from there either to the geometry (type,
 * angle, radius) or to the feature data (spring, cross and support entities); FeatureOf, GeomOf
 * and DataOf walk these links and give null as soon as one is missing. The face queries turn that
 * null into a return of 0 or an untouched output list. Two methods change features instead of
 * reading them, clearing their chain link or their suppression.
 */
#include "blends/CflChain.h"
#include "blends/CflModelAttribs.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

#include <cmath>

namespace {

// The chamfer or fillet feature a face is marked with; null for an empty handle, an
// unmarked face or a missing link.
CflFeature* FeatureOf(const MOD_FACE& face) {
  if (face.isNULL()) return nullptr;
  const CflFeatureFaceAttrib* attribute = QueryCflFeatureFaceAttrib(face);
  return attribute ? attribute->GetFeature() : nullptr;
}

const CflGeom* GeomOf(const MOD_FACE& face) {
  const CflFeature* feature = FeatureOf(face);
  return feature ? feature->GetGeom() : nullptr;
}

const CflFeatureData* DataOf(const MOD_FACE& face) {
  const CflFeature* feature = FeatureOf(face);
  return feature ? feature->GetFeatureData() : nullptr;
}

// The angle type of a feature's first face, 0 when it is no fillet face.
int AngleTypeOfFirstFace(const CflFeature* feature) {
  const CflFeatureData* data = feature->GetFeatureData();
  if (!data) return 0;
  const CflFeatureData copy(data);
  // The call's result can be dropped because angleType starts at 0 and is written only after the
  // type has passed as a fillet type.
  int type = 0;
  int angleType = 0;
  (void)SMFRUtil().GetFaceChainInfo(MOD_FACE(copy.GetFace()), type, angleType);
  return angleType;
}

}  // namespace

// Tests for the attribute alone, not for the feature behind it: a marked face whose feature link
// is null gives 1 here, yet 0 from GetFaceChainInfo.
int SMFRUtil::IsChamferOrFilletFace(const MOD_FACE& face) const {
  return !face.isNULL() && QueryCflFeatureFaceAttrib(face) ? 1 : 0;
}

void SMFRUtil::GetChamferAndFilletFaces(const AFRList<int>& faces, AFRList<int>& out) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsChamferOrFilletFace(MOD_FACE(faces[i]))) out.push(faces[i]);
  }
}

// An empty list gives 1 here but 0 from HasChamferOrFilletFace, so callers that need at least one
// such face must check for an empty list themselves.
int SMFRUtil::AreAllChamferOrFilletFaces(const AFRList<int>& faces) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!IsChamferOrFilletFace(MOD_FACE(faces[i]))) return 0;
  }
  return 1;
}

int SMFRUtil::HasChamferOrFilletFace(const AFRList<int>& faces) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsChamferOrFilletFace(MOD_FACE(faces[i]))) return 1;
  }
  return 0;
}

int SMFRUtil::GetFaceChainInfo(const MOD_FACE& face, int& type, int& angleType) const {
  const CflGeom* geom = GeomOf(face);
  if (!geom) return 0;
  type = geom->GetType();
  // Relies on the fillet types forming one unbroken range of the enumeration, from constant edge
  // to vertex fillet. The type is already written at this point, so a caller can read the type of
  // a non-fillet even though the return is 0; angleType stays as it was.
  if (type < CflConstEdgeFilletType || type > CflVertexFilletType) return 0;
  angleType = geom->GetAngleType();
  return 1;
}

int SMFRUtil::IsFilletAngleTypeOne(const MOD_FACE& face) const {
  int type = 0;
  int angleType = 0;
  (void)GetFaceChainInfo(face, type, angleType);
  return angleType == CflAngleNegative ? 1 : 0;
}

int SMFRUtil::IsConstantFilletFace(const MOD_FACE& face) const {
  int type = 0;
  int angleType = 0;
  (void)GetFaceChainInfo(face, type, angleType);
  return type == CflConstEdgeFilletType ? 1 : 0;
}

int SMFRUtil::IsVariableFilletFace(const MOD_FACE& face) const {
  int type = 0;
  int angleType = 0;
  (void)GetFaceChainInfo(face, type, angleType);
  return type == CflVariableEdgeFilletType ? 1 : 0;
}

// Unlike GetFaceChainInfo this does not check the type range, so any feature with geometry yields
// its angle type.
int SMFRUtil::GetFilletAngleType(const MOD_FACE& face, int& angleType) const {
  const CflGeom* geom = GeomOf(face);
  if (!geom) return 0;
  angleType = geom->GetAngleType();
  return 1;
}

int SMFRUtil::GetFilletAngle(const MOD_FACE& face, double& angle) const {
  const CflGeom* geom = GeomOf(face);
  if (!geom) return 0;
  // The type decides which class the geometry is cast to, so each cast must stay under its own
  // type test. Other types return 0 and leave the angle unwritten.
  if (geom->GetType() == CflConstEdgeFilletType) {
    angle = static_cast<const CflConstEdgeFillet*>(geom)->GetAngle();
    return 1;
  }
  if (geom->GetType() == CflVariableEdgeFilletType) {
    angle = static_cast<const CflVariableEdgeFillet*>(geom)->GetAngle();
    return 1;
  }
  return 0;
}

// Adds up the angles of the faces while counting faces joined across cross edges once. If F2 is
// among the cross faces of F1 and both have an angle of 1.5, the list F1, F2 gives 1.5: F1 is
// summed and its cross faces are marked, so F2 is skipped. One face without a fillet angle makes
// the whole call return 0 with the output unwritten; an empty list returns 0 too, but sets the
// angle to 0.
int SMFRUtil::GetTotalFilletAngle(const AFRList<int>& faces, double& angle) const {
  AFRList<int> visited;
  double sum = 0.0;
  int result = 0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    AFRList<int> cross;
    GetCrossFacesOfFilletFace(face, cross);
    if (visited.find(faces[i])) continue;
    visited.add(cross);
    double one = 0.0;
    result = GetFilletAngle(face, one);
    if (result == 0) return 0;
    sum += one;
  }
  angle = sum;
  return result;
}

int SMFRUtil::GetFilletRadius(const MOD_FACE& face, double& radius) const {
  const CflGeom* geom = GeomOf(face);
  if (!geom || geom->GetType() != CflConstEdgeFilletType) return 0;
  // The stored radius may carry a sign; callers get its magnitude, so -3 is reported as 3.
  radius = std::fabs(static_cast<const CflConstEdgeFillet*>(geom)->GetRadius());
  return 1;
}

int SMFRUtil::GetConstantFilletRadius(const MOD_FACE& face, double& radius) const {
  return GetFilletRadius(face, radius);
}

// The axis is that of the feature's first face, which need not be the face passed in. It is read
// into a local first, so the caller's axis keeps its value on failure.
int SMFRUtil::GetFilletConeParams(const MOD_FACE& face, FRUnitVector& axis) const {
  const CflFeatureData* data = DataOf(face);
  if (!data) return 0;
  FRPosition point;
  double radius = 0.0;
  double halfAngle = 0.0;
  FRUnitVector found;
  // A first face that is no cylinder or cone has no axis to give.
  if (MILFace(data->GetFace())
          .GetSimplifiedConeParams(point, radius, halfAngle, found)
          .GetStatus() != MIL_STATUS_OK) {
    return 0;
  }
  axis = found;
  return 1;
}

int SMFRUtil::GetFilletCoedges(const MOD_FACE& face, AFRList<int>& spring1, AFRList<int>& spring2,
                               AFRList<int>& cross) const {
  const CflFeatureData* data = DataOf(face);
  if (!data) return 0;
  spring1 = data->GetSpringCoedges1();
  spring2 = data->GetSpringCoedges2();
  cross = data->GetCrossCoedges();
  return 1;
}

// The return value tells whether the feature is a cliff, not whether the types were found. With
// data present both types are written even when the result is 0.
int SMFRUtil::GetFilletSupportTypes(const MOD_FACE& face, int& type1, int& type2) const {
  const CflFeatureData* data = DataOf(face);
  if (!data) return 0;
  type1 = data->GetSupportCoedgeType1();
  type2 = data->GetSupportCoedgeType2();
  return data->IsCliff() ? 1 : 0;
}

void SMFRUtil::GetSpringFacesOfFilletFace(const MOD_FACE& face, AFRList<int>& side1,
                                          AFRList<int>& side2) const {
  GetSpringFacesOfCflFeature(FeatureOf(face), side1, side2);
}

// Accepts a null feature. The lists are replaced, not appended to, and keep their old content when
// there is no data.
void SMFRUtil::GetSpringFacesOfCflFeature(const CflFeature* feature, AFRList<int>& side1,
                                          AFRList<int>& side2) const {
  const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
  if (!data) return;
  side1 = data->GetSpringFaces1();
  side2 = data->GetSpringFaces2();
}

void SMFRUtil::GetCrossFacesOfFilletFace(const MOD_FACE& face, AFRList<int>& faces) const {
  if (const CflFeatureData* data = DataOf(face)) faces = data->GetCrossFaces();
}

void SMFRUtil::GetCflFeaturesOfFaces(const AFRList<int>& faces,
                                     AFRList<CflFeature*>& features) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (CflFeature* feature = FeatureOf(MOD_FACE(faces[i]))) features.push(feature);
  }
}

void SMFRUtil::GetFilletFacesOfAngleType(const AFRList<int>& faces, MODENT_LIST& out,
                                         int angleType) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    int a = 0;
    (void)GetFilletAngleType(MOD_FACE(faces[i]), a);
    // A requested type of 0 takes faces with any non-zero angle type, while 1 and 2 take exact
    // matches: a face of type 2 is selected by 0 and by 2, not by 1. Faces without geometry keep a
    // at 0 and are never taken.
    if ((a != 0 && angleType == 0) || (a == 1 && angleType == 1) || (a == 2 && angleType == 2)) {
      out.push(faces[i]);
    }
  }
}

// The reference feature is itself returned if it is in the list. Features without fillet data
// share type 0 and therefore match one another.
void SMFRUtil::GetFeaturesOfSameAngleType(const CflFeature* feature,
                                          const AFRList<CflFeature*>& features,
                                          AFRList<CflFeature*>& out) const {
  if (!feature) return;
  const int t = AngleTypeOfFirstFace(feature);
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && AngleTypeOfFirstFace(features[i]) == t) out.push(features[i]);
  }
}

// If one set is empty the other is taken without any test. Otherwise the first set holding a face
// of the negative angle type is taken whole, with a tried before b; if neither holds one, nothing
// is added.
void SMFRUtil::SelectFaceSetByAngleType(const AFRList<int>& a, const AFRList<int>& b,
                                        AFRList<int>& out) const {
  if (a.num_entry() == 0 || b.num_entry() == 0) {
    out.push(a.num_entry() == 0 ? b : a);
    return;
  }
  auto holdsTypeOne = [this](const AFRList<int>& set) {
    for (int i = 0; i < set.num_entry(); ++i) {
      if (IsFilletAngleTypeOne(MOD_FACE(set[i]))) return true;
    }
    return false;
  };
  if (holdsTypeOne(a)) {
    out.push(a);
  } else if (holdsTypeOne(b)) {
    out.push(b);
  }
}

void SMFRUtil::DetachFeaturesFromChains(const AFRList<CflChain*>& chains) const {
  for (int i = 0; i < chains.num_entry(); ++i) {
    if (!chains[i]) continue;
    // Held by value, so the walk does not depend on the chain's own list while SetChain runs on
    // its features.
    const AFRList<CflFeature*> features = chains[i]->GetFeatures();
    for (int j = 0; j < features.num_entry(); ++j) {
      if (features[j]) features[j]->SetChain(nullptr);
    }
  }
}

void SMFRUtil::UnsuppressFeatures(const AFRList<CflFeature*>& features) const {
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) features[i]->SetSuppressed(0);
  }
}

// Appends to both lists, so results can be gathered over several features. The two spring sides
// end up in one list and can no longer be told apart.
void SMFRUtil::GetFeatureFacesOfChain(const CflFeature* feature, AFRList<int>& baseFaces,
                                      AFRList<int>& springFaces) const {
  const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
  if (!data) return;
  baseFaces.push(data->GetFaceList());
  springFaces.push(data->GetSpringFaces1());
  springFaces.push(data->GetSpringFaces2());
}

int SMFRUtil::IsLeafChainFace(const MOD_FACE& face) const { return IsFilletAngleTypeOne(face); }
