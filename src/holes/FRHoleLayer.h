#pragma once

// Groupings of hole chains the hole library hands back: a layer (chains that touch one
// another, each listed after the chains that end on it), a coaxial chain record (chains on
// one axis line) and the machining extents of one segment. None owns the chains or
// segments it lists.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/FRHoleFeature.h"

class FRHoleLayer {
 public:
  FRHoleLayer() = default;

  AFRList<FRHoleChain*>& GetChains() { return m_chains; }
  const AFRList<FRHoleChain*>& GetChains() const { return m_chains; }
  void SetChains(AFRList<FRHoleChain*> chains) { m_chains = chains; }
  // Adds every chain's feature faces (no repeats). Always 1.
  int GetFeatureFaces(AFRList<int>& faces, int excludeExtended) const;
  // The faces of the chains not yet suppressed, added in chain order. 0 with faces emptied
  // at the first chain that may not be suppressed; else 1.
  int GetUnsuppressedFaces(AFRList<int>& faces, int excludeExtended) const;

 private:
  AFRList<FRHoleChain*> m_chains;
};

class FRCoaxialChainInfo {
 public:
  FRCoaxialChainInfo() = default;

  AFRList<FRHoleChain*>& GetChains() { return m_chains; }
  const AFRList<FRHoleChain*>& GetChains() const { return m_chains; }
  void SetChains(AFRList<FRHoleChain*> chains) { m_chains = chains; }
  FRVector GetAxis() const { return m_axis; }
  void SetAxis(const FRVector& axis) { m_axis = axis; }

 private:
  AFRList<FRHoleChain*> m_chains;
  FRVector m_axis;
};

// The points a machining tool travels between for one segment.
class FRHoleNCMcInfo {
 public:
  FRHoleNCMcInfo() = default;
  virtual ~FRHoleNCMcInfo() = default;

  void GetUpperPoint(double& x, double& y, double& z) const;
  void SetUpperPoint(double x, double y, double z) { m_upper = FRPosition(x, y, z); }
  void GetLowerPoint(double& x, double& y, double& z) const;
  void SetLowerPoint(double x, double y, double z) { m_lower = FRPosition(x, y, z); }
  // The distance between the two points.
  double GetDepth() const { return m_upper.distance(m_lower); }

 private:
  FRPosition m_upper;
  FRPosition m_lower;
};
