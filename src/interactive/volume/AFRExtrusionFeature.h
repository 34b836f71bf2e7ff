#pragma once

// An extrusion described by parameters (direction, draft, depth, volume type) and a profile
// (a sketch, or the planar face it was built from), with the solid swept from them; built
// from a picked face or picked edges, and its parameters appended to a text file on request.

#include "base/containers/AFRList.h"
#include "interactive/records/AFRSketch.h"
#include "interactive/records/EAFRFeature.h"
#include "interactive/volume/VFeature.h"
#include "modeler/topology/MDLLoop.h"

class AFRExtrusionFeature : public EAFRVolFeature {
 public:
  AFRExtrusionFeature();
  ~AFRExtrusionFeature() override;
  int GetType() const override { return 2; }

  EAFRExtrusionParam GetParam() const { return *m_param; }
  AFRSketch* GetSketch() const { return m_sketch; }
  int GetSheetBody() const { return m_sheetBody; }

  // From a face: its outer loop swept, each inner loop's solid (a hole of the same depth and
  // the opposite draft) cut from it. false when no feature can be made.
  bool ExtrudeFromFace(int face, int volumeType);
  bool ExtrudeFromFaceOuterLoop(int face, int volumeType);
  // From picked edges: a planar profile of them, else the face they bound exactly.
  bool ExtrudeFromEdges(AFRList<int> edges, int volumeType);
  bool ExtrudeFromProfile(AFRList<int> edges, int volumeType);
  // The solid swept from one loop of a face, with the depth and draft it measured; empty
  // when the loop's side faces do not agree.
  MOD_BODY SweepProfileLoop(const MOD_LOOP& loop, int volumeType, double& depth, double& draft);
  // Appends the direction, draft angle and swept length to the text file.
  void DumpParameters(const char* fileName) const;

 private:
  bool FromFace(int face, int volumeType, bool withHoles);

  AFRSketch* m_sketch = nullptr;
  EAFRExtrusionParam* m_param;
  int m_sheetBody = 0;
};

// The profile face's feature of picked edges that all meet their neighbours one way: the
// face records, depth, draft and direction go into feature (a new object the caller deletes);
// the coedges' tags are appended. 0 when the edges are no such profile.
int MeasureEdgeProfile(MODENT_LIST edges, int volumeType, VFeature*& feature,
                       AFRList<int>& coedgeTags);
// A closed sketch of the coedges (lines, circular arcs, three-point arcs), closed by a line
// when the chain is open: 1 with a new sketch the caller deletes.
int BuildProfileSketch(AFRSketch*& sketch, const AFRList<int>& coedgeTags);
