#pragma once

// Flanges: a wall of the sheet bent off a support face across one bend (edge flange), a chain
// of walls and bends turning about parallel axes (contour flange), two opposite equal bends
// offsetting the sheet (jog), or the sheet folded back on itself (hems: open, closed, roll,
// tear-drop). The driver tries hem, jog, contour and edge in that order, each behind its
// switch (hems always), and hands out the first record made.
//
// Recognisers are stack objects for one call and read the process-wide top-face recogniser
// for the sides of the sheet; a call that fails leaves no record and no face mark behind.
// Records handed out are the caller's. Lengths in metres, angles in radians.

#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRTransf.h"
#include "base/geometry/FRUnitVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRSketch.h"
#include "sheetmetal/infrastructure/SMFROptions.h"
#include "sheetmetal/regions/SMFRRecognizer.h"

class SMFREdgeFlangeRecreationInfo;
class SMFRFeatureData;
class SMFRFlangeData;

// One switch: whether recreation information is built.
class SMFREdgeFlangeOptions {
 public:
  SMFREdgeFlangeOptions& SetRecreationFlag(const int& value) {
    m_recreation = value;
    return *this;
  }
  int GetRecreationFlag() const { return m_recreation; }

 private:
  int m_recreation = 0;
};
class SMFRContourFlangeOptions : public SMFREdgeFlangeOptions {};
class SMFRJogFlangeOptions : public SMFREdgeFlangeOptions {};

class SMFRHemFlangeOptions {
 public:
  SMFRHemFlangeOptions& SetRecreationFlag(const int& v) { return Set(m_recreation, v); }
  SMFRHemFlangeOptions& SetPropagateFlag(const int& v) { return Set(m_propagate, v); }
  SMFRHemFlangeOptions& SetAcceptFlag(const int& v) { return Set(m_accept, v); }
  SMFRHemFlangeOptions& SetOpenHemFlag(const int& v) { return Set(m_open, v); }
  SMFRHemFlangeOptions& SetClosedHemFlag(const int& v) { return Set(m_closed, v); }
  SMFRHemFlangeOptions& SetTearDropHemFlag(const int& v) { return Set(m_tearDrop, v); }
  SMFRHemFlangeOptions& SetRollHemFlag(const int& v) { return Set(m_roll, v); }
  int GetRecreationFlag() const { return m_recreation; }
  int GetPropagateFlag() const { return m_propagate; }
  int GetAcceptFlag() const { return m_accept; }
  int GetOpenHemFlag() const { return m_open; }
  int GetClosedHemFlag() const { return m_closed; }
  int GetTearDropHemFlag() const { return m_tearDrop; }
  int GetRollHemFlag() const { return m_roll; }

 private:
  SMFRHemFlangeOptions& Set(int& field, int value) {
    field = value;
    return *this;
  }
  int m_recreation = 0;
  int m_propagate = 0;
  int m_accept = 1;
  int m_open = 1;
  int m_closed = 1;
  int m_tearDrop = 0;
  int m_roll = 0;
};

class SMFREdgeFlangeRecognizer {
 public:
  SMFREdgeFlangeRecognizer() = default;
  virtual ~SMFREdgeFlangeRecognizer() = default;
  int Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                const SMFREdgeFlangeOptions& options, SMFRFeatureData*& record) const;
  // The bend faces, then the wall faces, of the flange leaving the support across the bend.
  int FindFlangeFaces(const MOD_FACE& bendFace, const MOD_FACE& supportFace,
                      AFRList<int>& faces) const;
  // 1 planar wall face, 3 bend face, 0 neither.
  int ClassifyFace(const MOD_FACE& face) const;

  // Pi less the angle between the base face's normal and the last planar side face's (pi/2
  // for a square flange, 0 for one folded flat back); 0 when the base face is not planar.
  static double ComputeFlangeAngle(const MOD_FACE& base, const AFRList<int>& side);
  // The section, wall and flat sketches of the flange on one side of the sheet, drawn on a
  // copy of the body with the flange's bends taken out and placed where the flange leaves the
  // base face (the attachment edges). 0, and none of the three, when the bends cannot be
  // taken out; the copy never outlives the call.
  int CreateRecreationSketches(const AFRList<int>& side, const MOD_FACE& base, double radius,
                               const AFRList<int>& edges, SMFREdgeFlangeRecreationInfo* info) const;
  // The sketch with every position mapped into the plane (MapSketchPosition): a new entity of
  // the same kind for each entity, the plane's root mapped and its normal kept.
  static void ProjectSketch(const FRTransf& transform, const FRSketch& sketch,
                            const AFRList<int>& edges, const MOD_SURFACE& plane, FRSketch& out);
  // A position at an end of the first attachment edge as it lay before the transform moves
  // with the transform; any other is projected onto the plane (so is every position when
  // there is no attachment edge).
  static FRPosition MapSketchPosition(const FRTransf& transform, const FRPosition& position,
                                      const AFRList<int>& edges, const FRPosition& root,
                                      const FRUnitVector& normal);
  // The coedges of the first face's loops, the loop it shares with the neighbour starting
  // right after the coedges on the neighbour; as found when the two share no edge.
  static AFRList<int> GetFaceLoopFromNeighbour(const AFRList<int>& faces,
                                               const MOD_FACE& neighbour);
  // The loop turned to start at the first coedge after the run, walking on from the run.
  static void OrderLoopAfterRun(const AFRList<int>& run, AFRList<int>& loop);
  // The length of a sketch that is one line; 0 otherwise.
  static double GetSectionLength(const FRSketch& sketch);
  // The wall face's outline from the base face, in the plane of the normal, transformed.
  static FRSketch CreateOutlineSketch(const AFRList<int>& faces, const MOD_FACE& base,
                                      const FRUnitVector& normal, const FRTransf& transform);
  // The coedges' partners (the outline as the neighbouring faces run along it), or the coedges
  // themselves, sketched in the plane of the normal and transformed.
  static FRSketch CreatePartnerOutlineSketch(const AFRList<int>& coedges,
                                             const FRUnitVector& normal, const FRTransf& transform);
  static FRSketch CreateOutlineSketchDirect(const AFRList<int>& coedges, const FRUnitVector& normal,
                                            const FRTransf& transform);
  // A copy of the body with the flange's bends taken out, cut where the flange leaves its base
  // (the plane square to the base through the attachment edge): the piece holding the base
  // goes to out, the caller's to delete; the part stays as it was. 0, with nothing left
  // behind, for a record without recreation sketches to find the attachment by, a length not
  // above the kernel's resolution, bends that cannot be taken out or a cut that parts nothing.
  int TrimEdgeFlangeOnCopy(const MOD_BODY& body, SMFRFeatureData*& record, double length,
                           MOD_BODY& out) const;

 private:
  SMFRFeatureData* CreateFlangeData(const MOD_FACE& supportFace, const AFRList<int>& faces) const;
  int CreateRecreationInfo(const MOD_FACE& supportFace, SMFRFeatureData* record) const;
};

class SMFRContourFlangeRecognizer {
 public:
  SMFRContourFlangeRecognizer() = default;
  virtual ~SMFRContourFlangeRecognizer() = default;
  int Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                const SMFRContourFlangeOptions& options, SMFRFeatureData*& record) const;
  int FindContourFaces(const MOD_FACE& bendFace, const MOD_FACE& supportFace,
                       AFRList<int>& faces) const;

 private:
  // None of the step's faces is taken already or is one of the support's faces.
  static int IsNewSegment(const AFRList<int>& step, const AFRList<int>& found,
                          const AFRList<int>& supports);
  // The first side of the sheet beside the wall, not yet taken, bent about the axis.
  int FindParallelBend(const MOD_FACE& wall, const AFRList<int>& faces, const FRUnitVector& axis,
                       MOD_FACE& bend) const;
  int AdvanceAlongChain(const AFRList<int>& faces, const FRUnitVector& axis, MOD_FACE& support,
                        MOD_FACE& bend) const;
  int IsNextBendUnique(const MOD_FACE& bend, const MOD_FACE& support) const;
  void GetParallelBendFaces(const MOD_FACE& bend, const MOD_FACE& support, AFRList<int>& out) const;
};

class SMFRJogFlangeRecognizer {
 public:
  int Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                const SMFRJogFlangeOptions& options, SMFRFeatureData*& record) const;
  int FindJogFaces(const MOD_FACE& bendFace, const MOD_FACE& supportFace,
                   AFRList<int>& faces) const;

 private:
  int FindFarWalls(const AFRList<int>& nearFaces, const AFRList<int>& bendFaces,
                   AFRList<int>& walls) const;
  int FindSecondBends(const MOD_FACE& bend, const AFRList<int>& walls, AFRList<int>& out) const;
  int FindParallelWalls(const MOD_FACE& support, const AFRList<int>& faces,
                        AFRList<int>& out) const;
  void SetBendValues(SMFRFeatureData* record) const;
};

class SMFRHemFlangeRecognizer {
 public:
  SMFRHemFlangeRecognizer() = default;
  SMFRHemFlangeRecognizer(const SMFRHemFlangeRecognizer&) = delete;
  SMFRHemFlangeRecognizer& operator=(const SMFRHemFlangeRecognizer&) = delete;
  // Takes the flange-face marks this recogniser gave off again.
  virtual ~SMFRHemFlangeRecognizer();

  int RecognizeHemFlange(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                         const SMFRHemFlangeOptions& options, SMFRFeatureData*& record);
  int ClassifyHemFace(const MOD_FACE& face, const SMFRHemFlangeOptions& options);
  int ClassifySupportFace(const MOD_FACE& face, int& code, const SMFRHemFlangeOptions& options);
  int IsWallFace(const MOD_FACE& face) const;
  // A hem taken without the driver's acceptance must end in sides square to its wall and be
  // bounded all round by its own faces and the wall.
  int ValidateHemFlange(const SMFRFeatureData* record) const;
  int AreLateralFacesSquare(const MOD_FACE& wall, const AFRList<int>& lateral,
                            const SMFRFeatureData* record) const;
  int IsHemBoundaryClosed(const SMFRFeatureData* record) const;
  // An empty record of the hem kind (2 open, 3 closed, 4 roll, 5 tear-drop); null otherwise.
  static void NewHemFlangeData(int kind, SMFRFeatureData*& record);
  void SetHemFlangeFaces(const AFRList<int>& top, const AFRList<int>& bottom,
                         SMFRFeatureData*& record) const;
  void SetWallFaces(const AFRList<int>& faces) { m_wallFaces = faces; }
  AFRList<int> GetWallFaces() const { return m_wallFaces; }
  void MarkFace(const MOD_FACE& face, int value);
  void UnmarkFace(const MOD_FACE& face);
  // The attachment edges in face-map order become the path; a chain at the hem's first end
  // the profile. 0 when the record has no face map.
  int SetProfileAndPathEdges(SMFRFeatureData* record) const;
  int SetProfileEdgesFromEndFaces(SMFRFeatureData* record) const;
  // The edges a segment of the hem shares with the lateral faces at one of its ends.
  int FindProfileEdges(const SMFRFeatureData* record, AFRList<int>& out) const;
  // The lateral faces closing the segment at its two ends: a face touching two of its faces,
  // or a pair of parallel faces that together do.
  static void FindEndFaces(const AFRList<int>& segment, const AFRList<int>& lateral,
                           AFRList<int>& first, AFRList<int>& second);
  // The first list when it runs on tangentially, else the second when the first is empty and
  // it does: 1 when one was appended.
  static int SelectTangentEdgeChain(const AFRList<int>& first, const AFRList<int>& second,
                                    AFRList<int>& out);
  int GetHemKind() const { return m_kind; }
  // The part cut through where the hem leaves the face it is recreated from (the plane square
  // to that face): the piece holding that face goes to out, the caller's to delete; the part
  // stays as it was. 0, with nothing left behind, for a record without that face (made with
  // recreation off), a length not above the kernel's resolution or a cut that parts nothing.
  int TrimHemFlangeOnCopy(const MOD_BODY& body, SMFRFeatureData*& record, double length,
                          MOD_BODY& out) const;

  // A closed hem's sides: the faces joining its faces to the layer pressed against them, and
  // those rising square from it to the wall's far side.
  void GetClosedHemLateralFaces(const AFRList<int>& top, const AFRList<int>& bottom,
                                AFRList<int>& out) const;
  void GetClosedHemSideFaces(const AFRList<int>& hemFaces, AFRList<int>& out) const;
  // Further closed-hem bends beside the wall, with the faces paired with the wall across a
  // double thickness.
  void CollectClosedHemFaces();
  AFRList<int> GetClosedHemFaces() const { return m_closedHemFaces; }
  // The faces paired with the faces across another thickness than the sheet's, each once.
  static void GetMultipleThicknessPartners(const AFRList<int>& faces, AFRList<int>& out);

  int IsHalfTurnBend(const MOD_FACE& face) const;
  int IsTearDropHemFace(const MOD_FACE& face) const;
  int IsRollHemFace(const MOD_FACE& face) const;
  int IsClosedHemFace(const MOD_FACE& face) const;

 private:
  void CollectWallFaces(const MOD_FACE& support);
  void GetCandidateFlangeFaces(const MOD_FACE& bend, AFRList<int>& out) const;
  void FindHemFlange(const MOD_FACE& support, const MOD_FACE& bend, const AFRList<int>& candidates,
                     SMFRFeatureData*& record);
  int AreFacesOpposed(const MOD_FACE& a, const MOD_FACE& b) const;
  int IsFlangeTouchingSupport(const MOD_FACE& support, const MOD_FACE& flange) const;
  void BuildHemFlangeData(const AFRList<int>& faces, SMFRFeatureData*& record) const;
  void SetHemValues(SMFRFeatureData* record) const;
  void OrientTopAndBottom(const MOD_FACE& support, SMFRFeatureData* record) const;
  void PropagateHemFlange(SMFRFeatureData* record, const SMFRHemFlangeOptions& options);

  int m_kind = 0;
  AFRList<int> m_closedHemFaces;
  AFRList<int> m_wallFaces;
  AFRList<int> m_markedFaces;
};

// Extends a hem along its attachment edge over faces that continue its bend and flange, one
// step at a time in both directions, and keys each step's faces by the wall edges they hang on.
// The walk marks faces (1 wall, 2 hem flange, 3 hem bend) through its own hem recogniser, whose
// destructor takes the marks off again.
class SMFRHemFlangePropagator {
 public:
  SMFRHemFlangePropagator() = default;
  SMFRHemFlangePropagator(const SMFRHemFlangePropagator&) = delete;
  SMFRHemFlangePropagator& operator=(const SMFRHemFlangePropagator&) = delete;
  virtual ~SMFRHemFlangePropagator() = default;

  void SetSheetFaces(const AFRList<int>& faces) { m_sheetFaces = faces; }
  void SetWallFaces(const AFRList<int>& faces) { m_wallFaces = faces; }
  void GetWallFaces(AFRList<int>& faces) const { faces.push(m_wallFaces); }
  void SetOptions(const SMFRHemFlangeOptions& options) { m_options = options; }
  // 1 when faces were added to the record.
  int Propagate(SMFRFeatureData* record);
  // One step from the front: the new faces split in two groups, each added to the side list
  // whose faces it touches all round. 1 when a group of two or more faces is left.
  int Step(const AFRList<int>& front, AFRList<int>& first, AFRList<int>& second);

  // The steps' face lists in order from one end of the hem to the other; empty when the steps
  // show neither an end nor a ring.
  void OrderFaceMap(const FRMap<int, AFRList<int>>& segments, FRMap<int, AFRList<int>>& out);
  static void CopyFaceMapInOrder(const FRMap<int, AFRList<int>>& segments, const AFRList<int>& keys,
                                 FRMap<int, AFRList<int>>& out);
  void GetWallEdges(const AFRList<int>& faces, AFRList<int>& edges) const;
  int IsTangentContinuation(const AFRList<int>& front, const AFRList<int>& kept) const;

 private:
  void CollectSheetFaces();
  void PropagateBothWays(SMFRFeatureData* record, AFRList<int>& first, AFRList<int>& second);
  void PropagateOneWay(const AFRList<int>& front, const AFRList<int>& previous,
                       const AFRList<int>& other, AFRList<int>& found);
  void MapWallEdges(const AFRList<int>& faces);
  void GrowMarkedFaces(const AFRList<int>& front, const AFRList<int>& excluded,
                       AFRList<int>& grown);
  void GroupNewFaces(const AFRList<int>& grown, AFRList<int>& first, AFRList<int>& second);
  void AssignToGroup(int face, AFRList<int>& first, AFRList<int>& second);
  int IsConnectedToGroup(int face, const AFRList<int>& group) const;
  void FilterGroup(const AFRList<int>& front, AFRList<int>& group);
  void GetMarkedNeighbours(int face, AFRList<int>& out) const;
  void GetMarkSummary(int face, const AFRList<int>& list, int& flange, int& bend, int& wall) const;
  int IsFlangeFaceOfStep(int face, const AFRList<int>& front, const AFRList<int>& group) const;
  int IsBendFaceOfStep(int face, const AFRList<int>& front, const AFRList<int>& group);
  void ExtendWallFaces(int face);
  int TouchesMarkedAcrossSheet(int face, const AFRList<int>& group, int mark) const;
  void CompleteSingleFaceGroup(const AFRList<int>& front, AFRList<int>& group);
  int HasMarkedNeighbourIn(int face, const AFRList<int>& list, int mark) const;
  void AddGroupToSide(const AFRList<int>& group, AFRList<int>& first, AFRList<int>& second) const;
  int IsSheetFace(int face) const { return m_sheetFaces.find(face) ? 1 : 0; }

  AFRList<int> m_wallFaces;
  AFRList<int> m_sheetFaces;
  int m_flangeKind = 0;
  SMFRHemFlangeRecognizer m_recogniser;
  SMFRHemFlangeOptions m_options;
  FRMap<int, AFRList<int>> m_segments;
};

class SMFRFlangeRecognizer : public SMFRRecognizer {
 public:
  explicit SMFRFlangeRecognizer(const SMFROptions& options) : m_options(options) {}
  SMFROptions GetOptions() const { return m_options; }

  int RecognizeFlange(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                      SMFRFeatureData*& record) const;
  // 1 when the flange turns up off the face (concave edge), -1 down (convex), 0 otherwise.
  int GetFlangeDirection(const MOD_FACE& face, const SMFRFeatureData* record) const;
  // The flange divided around the claimed faces; the pieces appended to the results. The
  // record is deleted and the pointer nulled.
  void SplitFlange(const MOD_FACE& supportFace, const AFRList<int>& claimed,
                   SMFRFeatureData*& record, AFRList<SMFRFeatureData*>& results) const;
  // The hems left of a split hem: each run of its segments not removed, in map order, becomes
  // a record of the kind (hems only); a ring's last run joins its first.
  void RebuildFromSegments(const FRMap<int, AFRList<int>>& map, const AFRList<int>& removed,
                           int kind, AFRList<SMFRFeatureData*>& pieces) const;
  // The same, the record left as it was.
  void SplitFlangeKeeping(const MOD_FACE& supportFace, const AFRList<int>& claimed,
                          const SMFRFeatureData* record, AFRList<SMFRFeatureData*>& results) const;

 private:
  SMFROptions m_options;
};
