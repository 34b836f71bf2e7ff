#pragma once

// The chamfer and fillet pass of a recognition run. A template is usually drawn on a part
// whose blends differ from those of the parts it should find; on request the run first
// recognises the part's chamfers and fillets, gives the part graph direct arcs across plain
// edge blends and drops the nodes of small blends, matches on that graph, and afterwards
// hands each feature found the blends that border it. The context holds the blends for one
// run: those no feature took are deleted by Clear.

#include "base/containers/AFRList.h"

class CflChain;
class CflFeature;
class UdfFeatureBase;
class UdfPart;

class UdfCflContext {
 public:
  UdfCflContext() = default;
  UdfCflContext(const UdfCflContext&) = delete;
  UdfCflContext& operator=(const UdfCflContext&) = delete;
  // Deletes the chains and the blends no feature took (as Clear).
  ~UdfCflContext();

  // Blends on every part face, bridged; taken holds the faces whose nodes left the graph.
  void PrepareGlobal(UdfPart* part, AFRList<int>& taken);
  // Fillets among the faces of around, bridged; around also receives the faces whose nodes
  // left the graph.
  void PrepareLocal(UdfPart* part, AFRList<int>& around);
  static void RecognizeCflGlobal(UdfPart* part, AFRList<CflFeature*>& features,
                                 AFRList<CflChain*>& chains);
  static void RecognizeCflLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                AFRList<CflChain*>& chains);
  // Arcs across edge blends of fewer than three other neighbours; blends of fewer than five
  // edges, and vertex blends, leave the graph (their faces appended to taken).
  static void BridgeCflFeatures(UdfPart* part, const AFRList<CflChain*>& chains,
                                AFRList<int>& taken);
  // Each feature of the list takes the blends that join it to itself or to its base faces,
  // blends joined through those included; a blend whose face left the graph is marked
  // suppressed.
  void AssignCflFeatures(UdfPart* part, const AFRList<UdfFeatureBase*>& features,
                         const AFRList<int>& taken);
  // Takes back the blends handed to a feature about to be deleted unused.
  void ReclaimCflFeatures(UdfFeatureBase* feature);
  void AddCflFaceAttribs();
  void RemoveCflFaceAttribs();
  // Deletes the chains and the blends no feature took.
  void Clear();
  // Refreshes the blends' data after a model change; their number.
  static int UpdateCflFeatures(const AFRList<CflFeature*>& features);
  // 1 with the blend whose face it is.
  static int FindCflFeatureOfFace(int face, CflFeature*& feature);
  // Adds, each once, the faces across the coedges of the listed faces.
  static void CollectAdjacentFaces(const AFRList<int>& faces, AFRList<int>& out);

  const AFRList<CflFeature*>& GetFeatures() const { return m_features; }

 private:
  AFRList<CflChain*> m_chains;
  AFRList<CflFeature*> m_features;
  // Blends given the face attribute, also those handed to features since.
  AFRList<CflFeature*> m_marked;
};
