#pragma once

// The profile of a planar face: which of a fixed set of outlines its boundary forms
// (filleted rectangle, obround, circle, U, tee, or any other single loop), its dimensions,
// and the named profile shape made from them. Angles in radians, lengths in model units.

#include "base/FRExport.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

#include <string>
#include <vector>

class AFR_ATOMIC_FEATURE;

enum SHAPE_TYPE : int {
  SHAPE_NONE = 0,
  SHAPE_RECTANGLE = 1,
  SHAPE_FILLETED_RECTANGLE = 2,
  SHAPE_CIRCLE = 3,
  SHAPE_IRREGULAR = 4,
  SHAPE_OBROUND = 5,
  SHAPE_U = 6,
  SHAPE_TEE = 7,
};

// The number of doubles every caller of ClassifyPlanarProfile hands over.
constexpr int kProfileValueCount = 20;

// Writes only the entries of the shape found (see the named sets in AFSShapeResult); an
// empty face gives SHAPE_NONE and writes nothing.
FR_API int ClassifyPlanarProfile(const MOD_FACE& face, double* values);

FR_API int IsFilletedRectangleProfile(const MOD_FACE& face, double* length, double* width,
                                      double* corner, double* radius1, double* radius2,
                                      double* radius3, double* radius4);
// Sets its eight outputs to 0 first.
FR_API int IsUProfile(const MOD_FACE& face, double* width, double* height, double* angle1,
                      double* angle2, double* radius1, double* radius2, double* radius3,
                      double* radius4);
// Sets values 0 to 12 to 0 first.
FR_API int IsTeeProfile(const MOD_FACE& face, double* values);
FR_API int IsObroundProfile(const MOD_FACE& face, double* length, double* width, double* radius);
FR_API int IsCircleProfile(const MOD_FACE& face, double* x, double* y, double* z, double* radius);
FR_API int IsIrregularProfile(const MOD_FACE& face, double* corner);
FR_API int IsSharpRectangleProfile(const MOD_FACE& face, double* length, double* width);
FR_API int IsConvexCornerArc(const MOD_COEDGE& coedge, const FRUnitVector& normal);
// 1 a turns left into b about the normal, 2 right, 3 straight on or back, 0 undecided.
FR_API int ClassifyTurn(const FRVector& a, const FRVector& b, const FRVector& normal);

struct FR_API AFR_PROFILE_SHAPE_PARAMETER {
  std::string name;  // empty until set
  double value = 0.0;
};

// A named profile: a shape name, a fixed number of named values and a reference position
// (the face centroid, or a circle's centre).
class FR_API AFSShapeResult {
 public:
  explicit AFSShapeResult(int count);

  const char* GetName() const { return m_hasName ? m_name.c_str() : nullptr; }
  // The first name stands; later calls do nothing.
  void SetName(const char* name);
  int GetCount() const { return static_cast<int>(m_parameters.size()); }
  // Null outside the profile.
  const AFR_PROFILE_SHAPE_PARAMETER* GetParameter(int index) const;
  // 0 outside the profile.
  int SetParameter(int index, const char* name, double value);
  // The value of entry index, 0 outside the profile.
  double Value(int index) const;
  const FRPosition& GetPosition() const { return m_position; }
  void SetPosition(const FRPosition& position) { m_position = position; }

  // An irregular profile built with its bounds deferred holds its face until they are
  // measured (MeasureBounds) or set by whoever measures them otherwise (DropPendingBounds).
  bool BoundsPending() const { return !m_boundsFace.isNULL(); }
  void DeferBounds(const MOD_FACE& face) { m_boundsFace = face; }
  void MeasureBounds();
  void DropPendingBounds() { m_boundsFace = MOD_FACE(); }

 private:
  MOD_FACE m_boundsFace;
  bool m_hasName = false;
  std::string m_name;
  FRPosition m_position;
  std::vector<AFR_PROFILE_SHAPE_PARAMETER> m_parameters;
};

// The centre of gravity of the face, as the sheet made of it alone measures it; false
// (centroid left alone) when it cannot be measured.
FR_API bool FaceCentroid(const MOD_FACE& face, FRPosition& centroid);

// *out := a new profile of the face when it classifies as 1 to 7, else null. The caller owns
// it. deferBounds: an irregular profile's bounds are left pending (see AFSShapeResult).
FR_API void BuildProfileShape(const MOD_FACE& face, AFSShapeResult** out, bool deferBounds = false);
// The profiles of the feature's two end faces on its solid; null for a missing end.
FR_API void ClassifyEndProfiles(const AFR_ATOMIC_FEATURE* feature, AFSShapeResult** first,
                                AFSShapeResult** second, bool deferBounds = false);
