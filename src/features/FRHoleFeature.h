#pragma once

// The hole recogniser's records: one hole segment (one cylindrical, conical, toroidal or
// spherical stretch of a hole) and a chain of coaxial segments. The public hole classes read
// them; the hole recogniser (src/holes) fills them. Face, coedge and body references are
// kernel tags.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "base/messages/FROutcome.h"
#include "base/values/FRObject.h"

class FRHoleChain;
class FRHoleParam;

class FR_API FRHoleFeature : public FRFeature {
 public:
  FRHoleFeature() = default;
  // Two records would own one parameter block: copy with CopyDataFrom.
  FRHoleFeature(const FRHoleFeature&) = delete;
  FRHoleFeature& operator=(const FRHoleFeature&) = delete;
  // Deletes the parameter block, nothing else.
  ~FRHoleFeature();

  // Takes every list (faces, coedges, relations), the chain pointer, the types, the partial,
  // obstruction, mark and suppressed flags, and each face beyond an end the other has. The
  // parameter block and the combined flag stay this record's own.
  void CopyDataFrom(const FRHoleFeature& other);

  AFRList<int>& GetShellFaces() { return m_shellFaces; }
  AFRList<int>& GetEndFaces1() { return m_endFaces1; }
  AFRList<int>& GetEndFaces2() { return m_endFaces2; }
  // End faces that reach beyond the end loop.
  AFRList<int>& GetExtendedEndFaces() { return m_extendedEndFaces; }
  AFRList<int>& GetSupportEndFaces1() { return m_supportEndFaces1; }
  AFRList<int>& GetSupportEndFaces2() { return m_supportEndFaces2; }
  AFRList<int>& GetEndCoedges1() { return m_endCoedges1; }
  AFRList<int>& GetEndCoedges2() { return m_endCoedges2; }
  const AFRList<int>& GetShellFaces() const { return m_shellFaces; }
  const AFRList<int>& GetEndFaces1() const { return m_endFaces1; }
  const AFRList<int>& GetEndFaces2() const { return m_endFaces2; }
  const AFRList<int>& GetExtendedEndFaces() const { return m_extendedEndFaces; }
  const AFRList<int>& GetSupportEndFaces1() const { return m_supportEndFaces1; }
  const AFRList<int>& GetSupportEndFaces2() const { return m_supportEndFaces2; }
  const AFRList<int>& GetEndCoedges1() const { return m_endCoedges1; }
  const AFRList<int>& GetEndCoedges2() const { return m_endCoedges2; }
  // Support end faces 1 followed by those of end 2 not already listed (rebuilt each call).
  AFRList<int>& GetSharedFaces();
  void SetShellFaces(const AFRList<int>& faces) { m_shellFaces = faces; }
  void SetEndFaces1(const AFRList<int>& faces) { m_endFaces1 = faces; }
  void SetEndFaces2(const AFRList<int>& faces) { m_endFaces2 = faces; }
  void SetExtendedEndFaces(const AFRList<int>& faces) { m_extendedEndFaces = faces; }
  void SetSharedFaces(const AFRList<int>& faces) { m_sharedFaces = faces; }
  void SetSupportEndFaces1(const AFRList<int>& faces) { m_supportEndFaces1 = faces; }
  void SetSupportEndFaces2(const AFRList<int>& faces) { m_supportEndFaces2 = faces; }
  void SetEndCoedges1(const AFRList<int>& coedges) { m_endCoedges1 = coedges; }
  void SetEndCoedges2(const AFRList<int>& coedges) { m_endCoedges2 = coedges; }

  // Replaces faces by the shell faces plus both end-face lists (no repeats); with
  // excludeExtended non-zero the extended end faces are then taken out. Always 1.
  int GetFeatureFaces(AFRList<int>& faces, int excludeExtended) const;

  // Relations to other segments (not owned). Add appends unless present; Remove takes out
  // the first occurrence.
  // Coaxial segments that meet this one at a support face (symmetric).
  AFRList<FRHoleFeature*>& GetCoaxialAdjacentHoles() { return m_coaxialAdjacent; }
  void SetCoaxialAdjacentHoles(const AFRList<FRHoleFeature*>& l) { m_coaxialAdjacent = l; }
  void AddCoaxialAdjacentHole(FRHoleFeature* f) { m_coaxialAdjacent.add(f); }
  void RemoveCoaxialAdjacentHole(FRHoleFeature* f) { m_coaxialAdjacent.remove(f); }
  // Segments that end on this one (the inverse of ends-on).
  AFRList<FRHoleFeature*>& GetEndedOnByHoles() { return m_endedOnBy; }
  void SetEndedOnByHoles(const AFRList<FRHoleFeature*>& l) { m_endedOnBy = l; }
  void AddEndedOnByHole(FRHoleFeature* f) { m_endedOnBy.add(f); }
  void RemoveEndedOnByHole(FRHoleFeature* f) { m_endedOnBy.remove(f); }
  // Segments on whose faces this one ends.
  AFRList<FRHoleFeature*>& GetEndsOnHoles() { return m_endsOn; }
  void SetEndsOnHoles(const AFRList<FRHoleFeature*>& l) { m_endsOn = l; }
  void AddEndsOnHole(FRHoleFeature* f) { m_endsOn.add(f); }
  void RemoveEndsOnHole(FRHoleFeature* f) { m_endsOn.remove(f); }
  // Segments of the same volume type touching this one's shell (symmetric).
  AFRList<FRHoleFeature*>& GetSideAdjacentHoles() { return m_sideAdjacent; }
  void SetSideAdjacentHoles(const AFRList<FRHoleFeature*>& l) { m_sideAdjacent = l; }
  void AddSideAdjacentHole(FRHoleFeature* f) { m_sideAdjacent.add(f); }
  void RemoveSideAdjacentHole(FRHoleFeature* f) { m_sideAdjacent.remove(f); }

  // The chain the segment belongs to; not owned.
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
  // 1 for a segment wrapping less than a full turn about its axis.
  int GetPartialFlag() const { return m_partial; }
  void SetPartialFlag(int v) { m_partial = v; }
  int GetObstructionFlag() const { return m_obstruction; }
  void SetObstructionFlag(int v) { m_obstruction = v; }
  // 1 when the end coedges came from splitting a partial segment off its face, not from
  // edges of the body.
  int GetMarkFlag() const { return m_mark; }
  void SetMarkFlag(int v) { m_mark = v; }
  // 1 on a segment combined from disconnected pieces.
  int GetCombinedFlag() const { return m_combined; }
  void SetCombinedFlag(int v) { m_combined = v; }
  // A copy of the owning chain's suppressed flag.
  int GetSuppressedFlag() const { return m_suppressed; }
  void SetSuppressedFlag(int v) { m_suppressed = v; }
  // The face seen beyond an end. Set stores *tag when it is non-zero, else clears; Get
  // answers 1 and writes *tag when a face is stored, else 0 leaving *tag alone.
  void SetFaceBeyondEnd1(const int* tag) { m_faceBeyond1 = (tag && *tag) ? *tag : 0; }
  void SetFaceBeyondEnd2(const int* tag) { m_faceBeyond2 = (tag && *tag) ? *tag : 0; }
  int GetFaceBeyondEnd1(int* tag) const;
  int GetFaceBeyondEnd2(int* tag) const;

 private:
  AFRList<int> m_shellFaces;
  AFRList<int> m_endFaces1;
  AFRList<int> m_endFaces2;
  AFRList<int> m_extendedEndFaces;
  AFRList<int> m_sharedFaces;
  AFRList<int> m_supportEndFaces1;
  AFRList<int> m_supportEndFaces2;
  AFRList<int> m_endCoedges1;
  AFRList<int> m_endCoedges2;
  AFRList<FRHoleFeature*> m_coaxialAdjacent;
  AFRList<FRHoleFeature*> m_endedOnBy;
  AFRList<FRHoleFeature*> m_endsOn;
  AFRList<FRHoleFeature*> m_sideAdjacent;
  FRHoleChain* m_chain = nullptr;
  FRHoleParam* m_param = nullptr;
  int m_volumeType = 0;
  int m_surfaceType = 0;
  int m_endType1 = 0;
  int m_endType2 = 0;
  int m_partial = 0;
  int m_obstruction = 0;
  int m_mark = 0;
  int m_combined = 0;
  int m_faceBeyond1 = 0;
  int m_faceBeyond2 = 0;
  int m_suppressed = 0;
};

class FR_API FRHoleChain : public FRFeature {
 public:
  FRHoleChain() = default;
  // Two records would own one tool body.
  FRHoleChain(const FRHoleChain&) = delete;
  FRHoleChain& operator=(const FRHoleChain&) = delete;
  // Deletes the tool body, never the segments (they may already be gone).
  ~FRHoleChain();

  // The segments in chain order (ascending along the chain axis); not owned.
  AFRList<FRHoleFeature*>& GetHoleFeatures() { return m_holeFeatures; }
  const AFRList<FRHoleFeature*>& GetHoleFeatures() const { return m_holeFeatures; }
  void SetHoleFeatures(const AFRList<FRHoleFeature*>& features) { m_holeFeatures = features; }
  int GetChainId() const { return m_chainId; }
  void SetChainId(int id) { m_chainId = id; }
  // 1 depression, 2 protrusion, 3 segments of both kinds.
  int GetVolumeType() const { return m_volumeType; }
  void SetVolumeType(int v) { m_volumeType = v; }
  // 0 keeps the chain out of layer suppression.
  int GetSuppressibleFlag() const { return m_suppressible; }
  void SetSuppressibleFlag(int v) { m_suppressible = v; }
  // 1 once the chain's faces are gone from the body. Setting it sets every segment's too.
  int GetSuppressedFlag() const { return m_suppressed; }
  void SetSuppressedFlag(int v);
  FRVector GetChainAxis() const { return m_axis; }
  void SetChainAxis(const FRVector& axis) { m_axis = axis; }
  FRPosition GetChainUpperMaxExtent() const { return m_upperMaxExtent; }
  void SetChainUpperMaxExtent(const FRPosition& p) { m_upperMaxExtent = p; }
  FRPosition GetChainLowerMaxExtent() const { return m_lowerMaxExtent; }
  void SetChainLowerMaxExtent(const FRPosition& p) { m_lowerMaxExtent = p; }
  // 0 until the chain builder sets it; 1 to 10.
  int GetChainType() const { return m_chainType; }
  void SetChainType(int type) { m_chainType = type; }
  // The revolved solid of the chain; owned (a body held before is not deleted).
  void SetToolBody(int body) { m_toolBody = body; }
  int GetToolBody() const { return m_toolBody; }
  // 0 for a chain a setup direction rejects.
  int GetValidFlag() const { return m_valid; }
  void SetValidFlag(int v) { m_valid = v; }

  // Adds (no repeats, faces not emptied) each segment's GetFeatureFaces. Always 1.
  int GetFeatureFaces(AFRList<int>& faces, int excludeExtended) const;
  // The support end faces at the chain's start (the first segment's end 2) and finish (the
  // last segment's end 1); faces is left alone when that segment is missing.
  void GetChainEndFaces1(AFRList<int>& faces) const;
  void GetChainEndFaces2(AFRList<int>& faces) const;
  // The chains of the segments each segment ends on (is ended on by, touches at the side),
  // each once in order of first appearance; a related segment without chain gives a null.
  AFRList<FRHoleChain*> GetEndsOnChains() const;
  AFRList<FRHoleChain*> GetEndedOnByChains() const;
  AFRList<FRHoleChain*> GetSideAdjacentChains() const;

 private:
  AFRList<FRHoleFeature*> m_holeFeatures;
  int m_chainId = 0;
  int m_volumeType = 0;
  int m_suppressible = 1;
  int m_suppressed = 0;
  FRVector m_axis;
  FRPosition m_upperMaxExtent;
  FRPosition m_lowerMaxExtent;
  int m_chainType = 0;
  int m_toolBody = 0;
  int m_valid = 1;
};

// Delete every record of the list (each once) and empty it. Always a success outcome.
FR_API FROutcome FRHoleDeleteChains(AFRList<FRHoleChain*>& chains);
FR_API FROutcome FRHoleDeleteFeatures(AFRList<FRHoleFeature*>& features);
