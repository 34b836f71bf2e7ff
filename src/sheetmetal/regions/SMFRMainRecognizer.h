#pragma once

// The recogniser of every feature of one sheet-metal region. The recognition driver makes
// one per region to be recognised, gives it a copy of the options, runs RecognizeFeatures,
// reads the records, the faces no record took, the adjacency layers and the split walls, and
// deletes it; the process-wide top-face recogniser it made for the region is the driver's to
// delete. It never deletes the records it hands out.

#include "base/containers/AFRList.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/infrastructure/SMFROptions.h"

class FRRegion;
class SMFRFeatureData;
class SMFRRegionData;

class SMFRMainRecognizer {
 public:
  // The region's parts and data, either may be null; the reference face and thickness come
  // from the data.
  SMFRMainRecognizer(AFRList<FRRegion*>* regionFaceSet, SMFRRegionData* region);
  SMFRMainRecognizer(const SMFRMainRecognizer&) = delete;
  SMFRMainRecognizer& operator=(const SMFRMainRecognizer&) = delete;
  virtual ~SMFRMainRecognizer() = default;

  void SetOptions(const SMFROptions& options) { m_options = options; }
  // Recognises the region's features into the list: their number; 0 with the list untouched
  // when walls are switched off.
  int RecognizeFeatures(AFRList<SMFRFeatureData*>& features);
  void GetNonRecognizedFaces(AFRList<int>& faces) const { faces = m_nonRecognizedFaces; }
  // The layer lists are shared, not copied.
  void GetAdjacencyLayers(AFRList<AFRList<SMFRFeatureData*>*>& layers) const {
    layers = m_adjacencyLayers;
  }
  void GetSplitWalls(AFRList<SMFRFeatureData*>& walls) const { walls = m_wallsToSplit; }
  // Does nothing: 0.
  int RecognizeFeaturesOfRecord(SMFRFeatureData* record, int value);

 private:
  // Publishes the options the top-face recogniser reads and makes sure it exists for the
  // region: 1 when the region has a top face.
  int SetFaces();
  void SetNonRecognizedFaces();

  AFRList<FRRegion*>* m_regionFaceSet;
  SMFRRegionData* m_region;
  MOD_FACE m_referenceFace;
  double m_thickness = -1.0;
  SMFROptions m_options;
  AFRList<SMFRFeatureData*> m_features;
  AFRList<SMFRFeatureData*> m_wallsToSplit;
  AFRList<AFRList<SMFRFeatureData*>*> m_adjacencyLayers;
  AFRList<int> m_topFaces;
  AFRList<int> m_bottomFaces;
  AFRList<int> m_nonRecognizedFaces;
  AFRList<int> m_excludedFaces;
};
