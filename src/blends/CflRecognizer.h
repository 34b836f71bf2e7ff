#pragma once

// What the chamfer and the fillet recogniser share: the pass over every face of a solid, the
// local pass that grows from selected faces under one of five propagation modes, the list of
// accepted faces, the chamfer faces handed on to the fillet recogniser, turning each
// accepted face into a CflFeature, and clearing the scratch attributes recognition leaves on
// the model. The concrete recognisers supply the face tests, the geometry and a
// post-processing step.
//
// Verdicts live on the faces' and edges' recognition attributes until
// ClearRecognitionAttributes; a face asked twice answers from them.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "blends/CflControls.h"
#include "blends/CflFaceAttrib.h"

class CflFeature;
class CflGeom;

class FR_API CflRecognizer {
 public:
  CflRecognizer() = default;
  CflRecognizer(const CflRecognizer&) = delete;
  CflRecognizer& operator=(const CflRecognizer&) = delete;
  // Empties the process-wide list of deferred chamfer faces.
  virtual ~CflRecognizer();

  // Appends a feature per accepted face of the body; the caller owns them.
  virtual void Recognize(int body, AFRList<CflFeature*>& features);
  // The same from the given faces (of one body), grown as the controls' mode says.
  virtual void RecognizeLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                              const CflInteractiveControls& controls);
  virtual void ReservedHook1(int) {}
  // Removes every face's and edge's recognition attributes.
  virtual void ClearRecognitionAttributes(int body);
  virtual int IsEdgeFeature(const CflFace& face) = 0;
  virtual int IsVertexFeature(const CflFace& face) = 0;
  virtual int IsChainedEdgeFeature(const CflFace&) { return 0; }
  // A new geometry for an accepted face, or null.
  virtual CflGeom* MakeGeometry(const CflFace& face, const CflCoedgeList& springs1,
                                const CflCoedgeList& springs2, const CflCoedgeList& crosses) = 0;
  virtual void PostProcess(int, CflFaceList&) {}
  virtual void ReservedHook2(int) {}
  virtual void ClearFaceAttributes(int face);
  virtual void PropagateFull(const AFRList<int>& faces, CflFaceList& candidates);
  virtual void PropagateFullFromFace(int face, CflFaceList& candidates);
  virtual void PropagateChains(const AFRList<int>& faces, CflFaceList& candidates);
  virtual void PropagateChainsFromFace(int face, CflFaceList& candidates);
  virtual void PropagateChainsAndCorners(const AFRList<int>& faces, CflFaceList& candidates);
  virtual void PropagateChainsAndCornersFromFace(int face, CflFaceList& candidates);
  virtual void PropagateNeighbours(const AFRList<int>& faces, CflFaceList& candidates);
  virtual void PropagateNeighboursFromFace(int face, CflFaceList& candidates);
  virtual void PropagateNone(const AFRList<int>& faces, CflFaceList& candidates);

  // Feature per candidate, in order; deferred chamfers that are not fillets are skipped.
  void BuildFeatures(const CflFaceList& candidates, AFRList<CflFeature*>& features);
  // A new feature for an accepted face, or null when its geometry cannot be built.
  CflFeature* MakeFeature(const CflFace& face);

  // Chamfer faces the chamfer recogniser offers to the fillet recogniser of the same run.
  static CflFaceList& DeferredChamferFaces();

 protected:
  // The whole-body pass without the start and end notifications.
  void RecognizeBody(int body, AFRList<CflFeature*>& features);
  // Chains (mode 1) or chains and corners (mode 2).
  void PropagateAlongCrosses(int face, CflFaceList& candidates, bool throughCorners);
};

// Appends the face unless it is a candidate already.
FR_API void CflAddCandidate(CflFaceList& candidates, const CflFace& face);
