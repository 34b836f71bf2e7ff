#pragma once

// Whole-body questions: whether a solid is a prism (a planar face swept straight along its
// normal) and its description, and whether one solid adds nothing to another.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

class FR_API FRExtrudeParams {
 public:
  FRExtrudeParams() = default;
  FRExtrudeParams(const MOD_FACE& firstCap, const MOD_FACE& secondCap,
                  const FRUnitVector& direction, double depth)
      : m_direction(direction), m_depth(depth), m_firstCap(firstCap), m_secondCap(secondCap) {}
  FRExtrudeParams(const FRExtrudeParams& other) = default;
  FRExtrudeParams& operator=(const FRExtrudeParams& other) = default;

  // From the first cap into the body.
  FRUnitVector GetDirection() const { return m_direction; }
  // The distance between the caps along the direction (metres); -1.0 when not set.
  double GetDepth() const { return m_depth; }
  MOD_FACE GetFirstCap() const { return m_firstCap; }
  MOD_FACE GetSecondCap() const { return m_secondCap; }

 private:
  FRUnitVector m_direction;
  double m_depth = -1.0;
  MOD_FACE m_firstCap;
  MOD_FACE m_secondCap;
};

class FR_API FRBodyUtil {
 public:
  FRBodyUtil() = default;

  // 1 with the description when the body is a prism: of the possible first caps, the one of
  // largest area (the last found among equals). 0, params untouched, otherwise.
  int IsExtrude(const MOD_BODY& body, FRExtrudeParams& params);
  // 1 when uniting body 1 into body 2 leaves body 2's volume unchanged (ratio within
  // FR_RESABS of 1); 0 otherwise, also when body 2 has no volume to compare with. Both
  // bodies are left as they were.
  int IsBody1ContainedInBody2(const MOD_BODY& body1, const MOD_BODY& body2);

 private:
  // A candidate with first as the first cap, its second cap taken from (and then removed
  // from) the work list.
  bool CreateExtrudeCandidate(const MOD_FACE& first, AFRList<int>& work, const MOD_BODY& body,
                              FRExtrudeParams& candidate);
};
