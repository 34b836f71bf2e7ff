#pragma once

// The flat pattern of a sheet part: the part's top side is copied into a sheet body, its walls
// and bends are recognised on that sheet, every record is laid into the plane of a fixed top
// face (a bend by its flat length at the neutral radius), and the flat sheet is thickened into
// a new solid. The input body is never changed; every body the run makes but the result is
// deleted before Unfold returns, whatever the outcome.
//
// One unfolder serves one run. Lengths in metres.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRUnitVector.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/regions/FacePairingCache.h"

#include <string>
#include <vector>

class SMFRFeatureData;
class SMFRRecogManagerData;

class FR_API SMFRUnfolder {
 public:
  // One coedge of a loop: from vertex, to vertex, along the edge.
  struct FlatStep {
    int from;
    int to;
    int edge;
  };

  SMFRUnfolder() = default;
  SMFRUnfolder(const SMFRUnfolder&) = delete;
  SMFRUnfolder& operator=(const SMFRUnfolder&) = delete;
  ~SMFRUnfolder();

  // 1 with the flat solid in result and the input's top faces mapped to its faces; 0 with
  // both untouched and the reason in GetFailure.
  int Unfold(const MOD_FACE& fixedFace, const MOD_BODY& body, MOD_BODY& result,
             FRMap<int, int>& faceMap);
  const std::string& GetFailure() const { return m_failure; }
  // The pairing cache the unfolding's top-face recognition uses: the caller's from now on
  // (the host's run on the body, which outlives the unfolding), or with null its own again.
  void SetPairingCache(fr::sheetmetal::FacePairingCache* cache) {
    m_pairing = cache ? cache : &m_ownPairing;
  }

  int GetThicknessAndTopFaces(const MOD_FACE& face, const MOD_BODY& body, double& thickness,
                              AFRList<int>& topFaces) const;
  int MakeSheetBody(const MOD_BODY& body, const AFRList<int>& topFaces, double thickness,
                    MOD_BODY& sheet);
  int MakeSheetFromTopFaces(const AFRList<int>& topFaces, MOD_BODY& sheet) const;
  void MatchFacesByBox(const AFRList<int>& faces, const MOD_BODY& body, FRMap<int, int>& map) const;
  void InvertFaceMap(const FRMap<int, int>& map, FRMap<int, int>& out) const;
  int RecognizeSheetFeatures(const MOD_FACE& sheetFace, const MOD_BODY& sheet, double thickness,
                             AFRList<SMFRFeatureData*>& records);
  // Stamps are not unfolded: their faces are taken out of the sheet, and each stamp's outline,
  // pressed into the plane of the face it stands on, is kept to fill its place in the flat
  // pattern. 1 when none is left.
  int RemoveStamps(const MOD_BODY& sheet, AFRList<SMFRFeatureData*>& records);
  // The outline of the stamp's faces on the sheet in the plane of the face around it; false
  // when the stamp stands on no planar face of a record.
  bool RecordStampOutline(const AFRList<int>& stampFaces, const AFRList<SMFRFeatureData*>& records,
                          const AFRList<int>& allStampFaces);
  // Planar sheets of the stamp outlines laid flat, openings inside them cut out; appended.
  // False when one cannot be made.
  bool BuildStampPatches(MODENT_LIST& pieces) const;
  int GetStampOutlineCount() const { return static_cast<int>(m_stampOutlines.size()); }
  int SetFixedFace(const MOD_FACE& face, const AFRList<SMFRFeatureData*>& records);
  // Lays the records flat: the sheet is replaced by the flat sheet on success and left as it
  // was on failure.
  int UnfoldFeatures(const AFRList<SMFRFeatureData*>& records, double thickness, MOD_BODY& sheet);
  // The solid of the flat sheet: the sheet itself thickened, or a copy of it when the
  // thickness is nil.
  int ThickenSheet(MOD_BODY& sheet, double thickness, MOD_BODY& result) const;
  void BuildResultFaceMap(const MOD_BODY& sheet, const MOD_BODY& result,
                          FRMap<int, int>& map) const;
  void Cleanup(MOD_BODY& sheet);

  // Transforms of the records and flat positions of the vertices, for a run in progress.
  void ComputeTransforms(SMFRFeatureData* fixed, const AFRList<SMFRFeatureData*>& records,
                         double thickness);
  int ApplyTransforms(SMFRFeatureData* fixed, const AFRList<SMFRFeatureData*>& records,
                      double thickness, const MOD_BODY& sheet, MOD_BODY& flat);
  FRVector GetNearestWallDirection(SMFRFeatureData* record,
                                   const AFRList<SMFRFeatureData*>& processed) const;
  void FlattenVertices(const AFRList<int>& vertices, const FRTransf& transform);
  // A new sheet of every face of the sheet in the fixed plane, sewn: the fixed record's faces
  // copied, the others rebuilt through the flat positions of their vertices.
  int BuildFlatSheet(const AFRList<SMFRFeatureData*>& records, const MOD_BODY& sheet,
                     MOD_BODY& flat);
  // A planar sheet of the face laid flat, its openings cut out; null when it cannot be made.
  MOD_BODY BuildFlatFace(const MOD_FACE& face, const FRTransf& transform) const;
  // A planar sheet of one loop of steps (vertex to vertex along an edge) laid flat.
  MOD_BODY BuildFlatLoop(const std::vector<FlatStep>& loop, const FRTransf& transform) const;
  // A circular edge of a planar face: carried over by its record's transform.
  int IsCarriedOver(const MOD_EDGE& edge) const;
  void GetVerticesOfFaces(const AFRList<int>& faces, AFRList<int>& vertices) const;
  void GetEdgesOfFaces(const AFRList<int>& faces, AFRList<int>& edges) const;

  // Tests make the rebuild fail at the n-th face that moves (0: never).
  void FailEdgesAtRecord(int n) { m_failAt = n; }

 private:
  // One closed loop in a plane: points with the curve to the next (a line, or an arc round
  // the centre).
  struct PlaneLoop {
    std::vector<FRPosition> points;
    std::vector<int> arcs;
    std::vector<double> radii;
    std::vector<FRPosition> centres;
  };
  struct StampOutline {
    SMFRFeatureData* support = nullptr;
    std::vector<PlaneLoop> loops;  // the widest first
  };
  MOD_BODY BuildPlaneLoop(const PlaneLoop& loop, const FRTransf& transform) const;

  // How a cylindrical bend face lies flat: from the line it shares with the record it was laid
  // out from, its length along the axis stays and its angle round the axis becomes the arc at
  // the bend's neutral radius.
  struct BendUnroll {
    FRPosition centre;
    FRUnitVector axis;
    FRVector startRadial;  // from the axis to the start line, unit
    double turn = 1.0;     // the sense of the turn into the bend round the axis
    FRPosition start;      // a vertex of the start line, and where it lies flat
    FRPosition flatStart;
    FRVector along;  // the start line's direction, and its flat image
    FRVector flatAlong;
    FRVector flatAcross;  // flat, away from the start line into the bend
    double neutralRadius = 0.0;
  };
  bool GetBendUnroll(const MOD_FACE& face, BendUnroll& unroll) const;
  FRPosition UnrollPoint(const BendUnroll& unroll, const FRPosition& point) const;
  // An opening of a bend face laid flat by its unrolled edges, each sampled finely.
  MOD_BODY BuildUnrolledLoop(const std::vector<FlatStep>& loop, const BendUnroll& unroll) const;

  void Fail(const std::string& reason) {
    if (m_failure.empty()) m_failure = reason;
  }

  SMFRRecogManagerData* m_manager = nullptr;
  SMFRFeatureData* m_fixedFeature = nullptr;
  FRUnitVector m_fixedNormal;
  FRPosition m_fixedPoint;
  MOD_FACE m_fixedFace;
  MOD_BODY m_bentSheet;  // the sheet before it was laid flat, kept to the end of the run
  FRMap<int, int> m_sheetToTopFace;
  FRMap<int, int> m_topToSheetFace;
  FRMap<SMFRFeatureData*, FRTransf*> m_transforms;
  FRMap<SMFRFeatureData*, SMFRFeatureData*> m_parents;
  FRMap<int, FRPosition*> m_flatPositions;
  std::string m_failure;
  std::vector<StampOutline> m_stampOutlines;
  double m_thickness = 0.0;
  int m_failAt = 0;
  fr::sheetmetal::FacePairingCache m_ownPairing;
  fr::sheetmetal::FacePairingCache* m_pairing = &m_ownPairing;
  int m_rewritten = 0;
};
