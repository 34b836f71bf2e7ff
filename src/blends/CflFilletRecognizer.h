#pragma once

// Recognises fillets: edge fillets (a rolling-ball blend along an edge, of constant or
// variable radius) and vertex fillets (the corner patch where edge fillets meet). A face is
// judged from its curvature at its smooth boundary edges: the two rows of springs where it
// touches its supports, the cross edges to the next blend of a chain, and the blend angle
// between the supports. The coedges are classed for chaining and suppression.

#include "base/FRExport.h"
#include "blends/CflControls.h"
#include "blends/CflRecognizer.h"

class FR_API CflFilletRecognizer : public CflRecognizer {
 public:
  // Also copies the controls' non-manifold flag into CflGlobals.
  explicit CflFilletRecognizer(const CflFilletControls& controls);

  void Recognize(int body, AFRList<CflFeature*>& features) override;
  int IsEdgeFeature(const CflFace& face) override;
  int IsVertexFeature(const CflFace& face) override;
  int IsChainedEdgeFeature(const CflFace&) override { return 0; }
  // A constant or variable edge fillet, or a vertex fillet.
  CflGeom* MakeGeometry(const CflFace& face, const CflCoedgeList& springs1,
                        const CflCoedgeList& springs2, const CflCoedgeList& crosses) override;
  void PostProcess(int body, CflFaceList& candidates) override;

  // Whether the coedge's own face is curved across the edge; the curvature when it is.
  bool SideCurvature(const CflCoedge& coedge, double& curvature) const;
  // 1 this face is the curved side, 2 the neighbour, 0 neither; negative when the curvature
  // changes sign across the edge.
  int ClassifySmoothCoedge(const CflCoedge& coedge) const;
  // The angle between the supports at parameter t of the coedge against the opposite spring.
  double NormalAngle(const CflCoedge& coedge, double t, const CflCoedge& opposite) const;
  // The face's stored blend angle, else the normal angle at the spring's middle against its
  // opposite among springs2: false when there is none.
  bool BlendAngle(const CflCoedge& spring, const CflCoedgeList& springs2, double& angle) const;
  double CorrectionAngle(const CflCoedge& coedge, double angle) const;
  bool IsMitreEdge(const CflCoedge& coedge) const;

 private:
  // Splits the candidate springs into the two sides; false when none survives.
  bool SelectSprings(const CflFace& face, CflCoedgeList& springs, const CflCoedgeList& signChange,
                     bool isolated, CflCoedgeList& side1, CflCoedgeList& side2) const;
  // Rejects, without marking, faces bordering a single face and non-manifold faces.
  bool IsExcluded(const CflFace& face, const CflCoedgeList& coedges) const;
  CflGeom* MakeEdgeFilletGeometry(const CflFace& face, const CflCoedgeList& springs1,
                                  const CflCoedgeList& springs2);
  CflGeom* MakeVariableEdgeFillet(const CflFace& face, const CflCoedgeList& springs1,
                                  const CflCoedgeList& springs2, double angle);
  bool RollingBallHolds(const CflCoedgeList& sideA, const CflCoedgeList& sideB) const;
  void ReleaseSignChangeRuns(const CflCoedgeList& marked, int candidateCount) const;

  CflFilletControls m_controls;
};
