#pragma once

// The hole recogniser's records of one hole segment and of a chain of coaxial segments, as far
// as the public hole classes read them. The hole recogniser adds its relation lists and flags.

#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "base/messages/FROutcome.h"
#include "base/values/FRObject.h"

class FRHoleChain;
class FRHoleParam;

class FRHoleFeature : public FRFeature {
 public:
  FRHoleFeature() = default;
  // Two records would own one parameter block.
  FRHoleFeature(const FRHoleFeature&) = delete;
  FRHoleFeature& operator=(const FRHoleFeature&) = delete;
  // Deletes the parameter block.
  ~FRHoleFeature();

  AFRList<int>& GetShellFaces() { return m_shellFaces; }
  AFRList<int>& GetEndFaces1() { return m_endFaces1; }
  AFRList<int>& GetEndFaces2() { return m_endFaces2; }
  AFRList<int>& GetSupportEndFaces1() { return m_supportEndFaces1; }
  AFRList<int>& GetSupportEndFaces2() { return m_supportEndFaces2; }
  // Support end faces 1 followed by those of end 2 not already listed.
  AFRList<int>& GetSharedFaces();
  void SetShellFaces(const AFRList<int>& faces) { m_shellFaces = faces; }
  void SetEndFaces1(const AFRList<int>& faces) { m_endFaces1 = faces; }
  void SetEndFaces2(const AFRList<int>& faces) { m_endFaces2 = faces; }
  void SetSupportEndFaces1(const AFRList<int>& faces) { m_supportEndFaces1 = faces; }
  void SetSupportEndFaces2(const AFRList<int>& faces) { m_supportEndFaces2 = faces; }

  FRHoleChain* GetChain() const { return m_chain; }
  void SetChain(FRHoleChain* chain) { m_chain = chain; }
  // The block is owned; setting one does not delete the block held before.
  FRHoleParam* GetHoleParam() const { return m_param; }
  void SetHoleParam(FRHoleParam* param) { m_param = param; }
  // 1 depression, 2 protrusion, 3 mixed.
  int GetVolumeType() const { return m_volumeType; }
  void SetVolumeType(int v) { m_volumeType = v; }
  // 1-2 cylinder, 3-4 cone, 5-6 torus, 7-8 sphere (analytic, spline).
  int GetSurfaceType() const { return m_surfaceType; }
  void SetSurfaceType(int v) { m_surfaceType = v; }
  // 1 closed, 2 open, 3 mixed.
  int GetEndType1() const { return m_endType1; }
  void SetEndType1(int v) { m_endType1 = v; }
  int GetEndType2() const { return m_endType2; }
  void SetEndType2(int v) { m_endType2 = v; }

 private:
  AFRList<int> m_shellFaces;
  AFRList<int> m_endFaces1;
  AFRList<int> m_endFaces2;
  AFRList<int> m_sharedFaces;
  AFRList<int> m_supportEndFaces1;
  AFRList<int> m_supportEndFaces2;
  FRHoleChain* m_chain = nullptr;
  FRHoleParam* m_param = nullptr;
  int m_volumeType = 0;
  int m_surfaceType = 0;
  int m_endType1 = 0;
  int m_endType2 = 0;
};

class FRHoleChain : public FRFeature {
 public:
  FRHoleChain() = default;
  // Two records would own one tool body.
  FRHoleChain(const FRHoleChain&) = delete;
  FRHoleChain& operator=(const FRHoleChain&) = delete;
  // Deletes the tool body, never the segments.
  ~FRHoleChain();

  // The segments in chain order; not owned.
  AFRList<FRHoleFeature*>& GetHoleFeatures() { return m_holeFeatures; }
  const AFRList<FRHoleFeature*>& GetHoleFeatures() const { return m_holeFeatures; }
  void SetHoleFeatures(const AFRList<FRHoleFeature*>& features) { m_holeFeatures = features; }
  FRVector GetChainAxis() const { return m_axis; }
  void SetChainAxis(const FRVector& axis) { m_axis = axis; }
  FRPosition GetChainUpperMaxExtent() const { return m_upperMaxExtent; }
  void SetChainUpperMaxExtent(const FRPosition& p) { m_upperMaxExtent = p; }
  FRPosition GetChainLowerMaxExtent() const { return m_lowerMaxExtent; }
  void SetChainLowerMaxExtent(const FRPosition& p) { m_lowerMaxExtent = p; }
  int GetChainType() const { return m_chainType; }
  void SetChainType(int type) { m_chainType = type; }
  // The revolved solid of the chain; owned (a body held before is not deleted).
  void SetToolBody(int body) { m_toolBody = body; }
  int GetToolBody() const { return m_toolBody; }

 private:
  AFRList<FRHoleFeature*> m_holeFeatures;
  FRVector m_axis;
  FRPosition m_upperMaxExtent;
  FRPosition m_lowerMaxExtent;
  int m_chainType = 0;
  int m_toolBody = 0;
};

// Delete every record of the list (each once) and empty it. Always a success outcome.
FROutcome FRHoleDeleteChains(AFRList<FRHoleChain*>& chains);
FROutcome FRHoleDeleteFeatures(AFRList<FRHoleFeature*>& features);
