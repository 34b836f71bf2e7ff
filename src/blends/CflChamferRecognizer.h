#pragma once

// Recognises chamfers: edge chamfers (a flat or nearly flat face cut along an edge, meeting
// its two supports at sharp springs), chamfers between chamfers, and vertex chamfers (the
// corner face where three or more edge chamfers meet). At each boundary coedge it measures
// the angle between the face and its neighbour and the width of the face there, pairs the
// springs of the two supports and checks the sum of the support angles.

#include "base/FRExport.h"
#include "blends/CflControls.h"
#include "blends/CflRecognizer.h"

class FR_API CflChamferRecognizer : public CflRecognizer {
 public:
  explicit CflChamferRecognizer(const CflChamferControls& controls) : m_controls(controls) {}

  // Doubtful (relaxed) chamfers are offered to the fillet recogniser only when a fillet pass
  // of the same run follows; otherwise they are reported as chamfers.
  void SetFilletPassFollows(bool follows) { m_filletPassFollows = follows; }

  void Recognize(int body, AFRList<CflFeature*>& features) override;
  void RecognizeLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                      const CflInteractiveControls& controls) override;
  int IsEdgeFeature(const CflFace& face) override;
  int IsVertexFeature(const CflFace& face) override;
  int IsChainedEdgeFeature(const CflFace& face) override;
  CflGeom* MakeGeometry(const CflFace& face, const CflCoedgeList& springs1,
                        const CflCoedgeList& springs2, const CflCoedgeList& crosses) override;
  void PostProcess(int body, CflFaceList& candidates) override;

  // Whether the coedge's face can be a chamfer meeting its neighbour there; the width.
  bool ChamferSpringTest(const CflCoedge& coedge, bool relaxed, double& width) const;
  // 1 a spring of this face, -1 of the neighbour, 0 neither.
  int ClassifyChamferCoedge(const CflCoedge& coedge) const;
  // The stored width, else the width of the face across from the coedge.
  double ChamferWidth(const CflCoedge& coedge) const;

 private:
  bool PairChamferSprings(const CflFace& face, CflCoedgeList& candidates, CflCoedgeList& side1,
                          CflCoedgeList& side2, bool relaxed) const;
  // The decrease of the angle sum at a spring on a curved support; false when none fits.
  bool AngleCorrection(const CflCoedge& spring, double sum, double& correction) const;

  CflChamferControls m_controls;
  bool m_filletPassFollows = false;
};
