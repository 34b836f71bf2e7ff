#pragma once

// Where the compound-hole matcher reads holes from. A source wraps the results of one hole
// recogniser (its hole list is not owned) and hands the holes out as untyped handles that
// only it looks into: it groups them into coaxial groups and connected chains, orients a
// chain and answers, per hole, the geometry that decides the hole's symbol.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"

#include <vector>

class FRHoleChain;

// A list of untyped entries: chains, holes or groups, as the source gives them.
using GFHoleList = std::vector<void*>;

class GFHoleInfoInterface {
 public:
  GFHoleInfoInterface() = default;
  GFHoleInfoInterface(const GFHoleInfoInterface&) = default;
  GFHoleInfoInterface& operator=(const GFHoleInfoInterface&) = default;
  virtual ~GFHoleInfoInterface() = default;

  virtual int SetCircularHoleList(const void* list) = 0;
  // The entries to be grouped, in order.
  virtual GFHoleList GetChainList() = 0;
  virtual int GetNumberOfCircularHoles() = 0;
  // Drops the entries that are not depressions.
  virtual int RetainDepressionHoleChains(GFHoleList& entries) = 0;
  virtual int RetainSetUpAllignedHoles() = 0;
  // 1 with the hole's axis point and axis, its taper angle, its end radii and depth; 0 when
  // the source has no parameters for it. A second radius above the first widens along axis.
  virtual int GetHoleParams(void* hole, FRPosition& position, FRUnitVector& axis, double& angle,
                            double& firstRadius, double& secondRadius, double& depth) = 0;
  // Moves the next coaxial group from entries into group.
  virtual int GetCoaxialHoleList(GFHoleList& entries, FRUnitVector& direction,
                                 GFHoleList& group) = 0;
  // Moves one connected run of holes out of group into chain, in chain order.
  virtual int GetConnectedHoles(GFHoleList& group, GFHoleList& chain, const std::vector<int>& ids,
                                int& through, int& baseId) = 0;
  virtual int GetHoleFeatureID(void* hole) = 0;
  // The direction the chain is read in, first hole to last.
  virtual int GetChainDirection(GFHoleList& chain, FRUnitVector& direction,
                                const FRUnitVector& setupDirection, int setupGiven) = 0;
  // 1 open at both ends, 0 not, -1 unknown.
  virtual int IsChainThrough(GFHoleList& chain) = 0;
  virtual int IsConeAtApex(void* hole, int isLast) = 0;
  virtual int IsSpherical(void* hole) = 0;
  virtual int IsToroidal(void* hole) = 0;
  // The edge convexity classes at the hole's ends, first end to last; 0 when unknown.
  virtual int GetConvexities(const GFHoleList& /*context*/, void* /*hole*/,
                             std::vector<int>& /*convexities*/) {
    return 0;
  }
};

// The hole library's chains (an AFRList<FRHoleChain*>); holes are FRHoleFeature*.
class GFGhlInfoInterface : public GFHoleInfoInterface {
 public:
  explicit GFGhlInfoInterface(const AFRList<FRHoleChain*>* chains = nullptr) : m_chains(chains) {}

  int SetCircularHoleList(const void* list) override;
  GFHoleList GetChainList() override;
  int GetNumberOfCircularHoles() override;
  int RetainDepressionHoleChains(GFHoleList& entries) override;
  int RetainSetUpAllignedHoles() override { return m_chains ? 1 : 0; }
  int GetHoleParams(void* hole, FRPosition& position, FRUnitVector& axis, double& angle,
                    double& firstRadius, double& secondRadius, double& depth) override;
  int GetCoaxialHoleList(GFHoleList& entries, FRUnitVector& direction, GFHoleList& group) override;
  int GetConnectedHoles(GFHoleList& group, GFHoleList& chain, const std::vector<int>& ids,
                        int& through, int& baseId) override;
  int GetHoleFeatureID(void* /*hole*/) override { return -1; }
  int GetChainDirection(GFHoleList& chain, FRUnitVector& direction,
                        const FRUnitVector& setupDirection, int setupGiven) override;
  int IsChainThrough(GFHoleList& chain) override;
  int IsConeAtApex(void* hole, int isLast) override;
  int IsSpherical(void* hole) override;
  int IsToroidal(void* hole) override;
  int GetConvexities(const GFHoleList& context, void* hole, std::vector<int>& convexities) override;

 private:
  const AFRList<FRHoleChain*>* m_chains;
};

class AFS;
class AFR_FEATURE_LIST;

// The recognition core's result list (AFR_FEATURE_LIST); holes are the AFS shapes of its
// cylindrical and conical hole features. The first radius is the smaller one, the axis the
// hole face's own.
class GFAFRHoleInfoInterface : public GFHoleInfoInterface {
 public:
  explicit GFAFRHoleInfoInterface(const AFR_FEATURE_LIST* list = nullptr) : m_list(list) {}

  int SetCircularHoleList(const void* list) override;
  GFHoleList GetChainList() override;
  int GetNumberOfCircularHoles() override;
  int RetainDepressionHoleChains(GFHoleList& entries) override;
  int RetainSetUpAllignedHoles() override { return m_list ? 1 : 0; }
  int GetHoleParams(void* hole, FRPosition& position, FRUnitVector& axis, double& angle,
                    double& firstRadius, double& secondRadius, double& depth) override;
  int GetCoaxialHoleList(GFHoleList& entries, FRUnitVector& direction, GFHoleList& group) override;
  int GetConnectedHoles(GFHoleList& group, GFHoleList& chain, const std::vector<int>& ids,
                        int& through, int& baseId) override;
  int GetHoleFeatureID(void* hole) override;
  int GetChainDirection(GFHoleList& chain, FRUnitVector& direction,
                        const FRUnitVector& setupDirection, int setupGiven) override;
  int IsChainThrough(GFHoleList& chain) override;
  int IsConeAtApex(void* hole, int isLast) override;
  int IsSpherical(void* /*hole*/) override { return 0; }
  int IsToroidal(void* /*hole*/) override { return 0; }

 private:
  const AFR_FEATURE_LIST* m_list;
};

// Taper angle, end radii (the smaller first) and depth of a core hole, with its axis point
// and axis when those are wanted: 0 for a null shape, else 1 with what could be measured.
int GFAFRHoleParams(AFS* shape, FRPosition* position, FRUnitVector* axis, double& angle,
                    double& firstRadius, double& secondRadius, double& depth);
// Depth and end radii of a core hole along the axis: from the shape's stored values when
// both end profiles are regular round ones, else from the edges at its two ends. 0 with
// zeros when it cannot tell.
int afr_vol_hole_extent(AFS* shape, const FRUnitVector& axis, const FRPosition& axisPoint,
                        double& depth, double& firstRadius, double& secondRadius);

class FFeatureCoaxChain;

// The generic-hole recogniser's coaxial chains (an AFRList<FFeatureCoaxChain*>); holes are
// FAtomicHoleFeature*. The first radius is the larger one, at the start of the axis.
class GFGenHoleInfoInterface : public GFHoleInfoInterface {
 public:
  explicit GFGenHoleInfoInterface(const AFRList<FFeatureCoaxChain*>* chains = nullptr)
      : m_chains(chains) {}

  int SetCircularHoleList(const void* list) override;
  GFHoleList GetChainList() override;
  int GetNumberOfCircularHoles() override;
  int RetainDepressionHoleChains(GFHoleList& entries) override;
  int RetainSetUpAllignedHoles() override { return m_chains ? 1 : 0; }
  int GetHoleParams(void* hole, FRPosition& position, FRUnitVector& axis, double& angle,
                    double& firstRadius, double& secondRadius, double& depth) override;
  int GetCoaxialHoleList(GFHoleList& entries, FRUnitVector& direction, GFHoleList& group) override;
  int GetConnectedHoles(GFHoleList& group, GFHoleList& chain, const std::vector<int>& ids,
                        int& through, int& baseId) override;
  int GetHoleFeatureID(void* hole) override;
  int GetChainDirection(GFHoleList& chain, FRUnitVector& direction,
                        const FRUnitVector& setupDirection, int setupGiven) override;
  int IsChainThrough(GFHoleList& /*chain*/) override { return 1; }
  int IsConeAtApex(void* hole, int isLast) override;
  int IsSpherical(void* /*hole*/) override { return 0; }
  int IsToroidal(void* hole) override;

 private:
  const AFRList<FFeatureCoaxChain*>* m_chains;
};
