#pragma once

// The face model used when features are recognised on faces the user selected rather than
// on the whole solid. Only the selection (or the region grown from it, AfrLRegion.h) and
// three rings of neighbours get face records; the selection and the first two rings are
// classified (so every neighbour a classification step asks for has a record), clue
// candidates come from the selection and the first ring, and a grown feature is kept only
// when it touches the selection or the region. In probable mode the given faces are the
// body's own and every accepted feature consumes its faces; otherwise they are faces of
// the original body, mapped onto this working copy through its part links (faces without a
// copy are dropped). The face map of the base is left empty: lookups scan the records.

#include "base/containers/AFR_Lin_List.h"
#include "core/AfrBody.h"
#include "modeler/handles/MDLEntList.h"

class AFR_LBODY : public AFR_BODY {
 public:
  AFR_LBODY(const MOD_BODY& body, const MODENT_LIST& faces, int probableMode);

  // 1: the selection is widened by region growth before classification, and a face set
  // needs only one face in the region.
  void SetRegionGrowth(int growth) { m_regionGrowth = growth; }
  // 1 per-seed regions, 2 one connected region.
  void SetRegionGrowthMode(int mode) { m_regionGrowthMode = mode; }
  // The caller's list of atomic features already accepted in probable mode; not owned.
  void SetProbableFeatures(AFR_Lin_List* features) { m_probableFeatures = features; }

  int Update(AFR_Lin_List& faces, int replace) override;
  int UpdateKeepingLoops(AFR_Lin_List& faces) override;
  int UpdateAround(AFR_Lin_List& faces, int changed) override;
  int Initialise() override;
  int RemoveFace(AFR_FACE* face) override;
  void PreparePass() override;
  // regionGrowth 1: a face in the region (and, with control 409, one selected); 0: every
  // face in the region. A refusal ORs 0xF00 into the status word.
  int AcceptFaceSet(AFR_ATOMIC_FEATURE* feature, int& status) override;
  // In probable mode: no face shared with an accepted feature.
  int AcceptProbableFeature(AFR_ATOMIC_FEATURE* feature) override;
  int IsProbableMode() override { return m_probableMode; }
  // The feature's faces leave the region, the rings and the clue candidates.
  void ConsumeFeatureFaces(AFR_ATOMIC_FEATURE* feature) override;

  int IsLocalAfrFace(AFR_FACE* face) const;
  // 0 once the selection is empty, else the clue candidates left.
  int RemainingLocalFaces() const;

  const MODENT_LIST& GetRecordFaces() const { return m_recordFaces; }
  const MODENT_LIST& GetSelectedFaces() const { return m_selectedFaces; }
  const MODENT_LIST& GetRegionFaces() const { return m_regionFaces; }
  const MODENT_LIST& GetNearFaces() const { return m_nearFaces; }
  const MODENT_LIST& GetOuterFaces() const { return m_outerFaces; }
  const AFR_Lin_List& GetClassifiedAfrFaces() const { return m_classifiedAfrFaces; }
  const AFR_Lin_List& GetLocalAfrFaces() const { return m_localAfrFaces; }

 private:
  void BuildRings();

  int m_probableMode;
  int m_regionGrowth = 0;
  int m_regionGrowthMode = 0;
  MODENT_LIST m_recordFaces;
  MODENT_LIST m_selectedFaces;
  MODENT_LIST m_regionFaces;
  MODENT_LIST m_nearFaces;
  MODENT_LIST m_outerFaces;
  AFR_Lin_List m_classifiedAfrFaces;
  AFR_Lin_List m_localAfrFaces;
  AFR_Lin_List* m_probableFeatures = nullptr;
};
