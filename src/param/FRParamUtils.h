#pragma once

// The profile toolbox of the parameterisers: a planar profile is a list of FRProfileSegment
// (a curve with a start and an end) cut out of a chain of faces. FRParamUtils copies,
// orders, orients and cleans profiles; builds face information lists (FRFaceWithLimits
// records) from edge loops and face chains; cuts such a chain with a section plane into a
// profile; turns a profile into a planar sheet body; gives the generator segment of a face
// of revolution; and answers plane, distance and volume-sense questions around profiles.
//
// One object serves one task on the caller's thread. It holds the last profile sheet body
// made by a sketch (and deletes it with itself), the segment-to-face map of the sketches and
// its controls. Operations answer 1 or 0 and throw nothing; lists, arrays and kernel entities
// they hand out belong to the caller. Lengths in metres. End positions are matched at
// FR_KERN_RESABS unless a caller gives a tolerance; everything else at FR_RESABS.

#include "base/FRExport.h"
#include "base/containers/AFRList.h"
#include "base/containers/AFR_Lin_List.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRInterval.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/FRProfileSegment.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"

class FRFaceWithLimits;

// A profile: the list owns nothing, its holder owns the segments (DeleteProfiles).
using FRProfile = AFRList<FRProfileSegment*>;
// Profile segment (by address) to the kernel tag of the face it was cut from.
using FRProfileFaceMap = FRMap<FRProfileSegment*, int>;

class FR_API FRParamUtilsControls {
 public:
  FRParamUtilsControls() = default;
  FRParamUtilsControls(const FRParamUtilsControls&) = default;
  FRParamUtilsControls& operator=(const FRParamUtilsControls&) = default;
  ~FRParamUtilsControls() {}

  // Nonzero (the default): the profile sketches also build the profile sheet body.
  void SetSheetBodyCreationFlag(const int& flag) { m_sheetBody = flag; }
  int GetSheetBodyCreationFlag() const { return m_sheetBody; }
  // The axis of the revolve operations; the null direction (the default) means no axis.
  void SetRevolveAxisInfo(const FRUnitVector& direction, const FRPosition& point) {
    m_axisDirection = direction;
    m_axisPoint = point;
  }
  void GetRevolveAxisInfo(FRUnitVector& direction, FRPosition& point) const {
    direction = m_axisDirection;
    point = m_axisPoint;
  }
  // Kept for the callers; no operation of FRParamUtils reads it.
  void SetUseIsoCurvesForSplinesFlag(const int& flag) { m_isoForSplines = flag; }
  int GetUseIsoCurvesForSplinesFlag() const { return m_isoForSplines; }

 private:
  int m_sheetBody = 1;
  FRUnitVector m_axisDirection;
  FRPosition m_axisPoint;
  int m_isoForSplines = 0;
};

class FR_API FRParamUtils {
 public:
  FRParamUtils() = default;
  // The object owns its held sheet body, so it is not copied.
  FRParamUtils(const FRParamUtils&) = delete;
  FRParamUtils& operator=(const FRParamUtils&) = delete;
  // Deletes the held sheet body from the model.
  ~FRParamUtils();

  void SetControls(FRParamUtilsControls& controls) { m_controls = controls; }
  // A kernel copy of the held sheet body, the caller's; a null body when none is held.
  MOD_BODY GetProfileSheetBody();
  FRProfileFaceMap GetProfileFaceIndexMap() const { return m_faceMap; }

  // Profile lists.
  // A new list of copies of the segments, in order; null for a null profile.
  FRProfile* CopyProfile(const FRProfile* profile);
  // Deletes every segment and the list; the pointer becomes null.
  void DeleteProfiles(FRProfile*& profile);
  // Appends the segments to result in end-to-end order (neither reversing nor copying
  // them): 1 when the chain takes every segment. A tolerance other than the kernel's
  // resolution is tried when an iteration attaches nothing at that resolution.
  int OrderProfileList(FRProfile* profile, AFR_Lin_List& result, double* tolerance);
  // Appends the segments in nearest-neighbour order from the first.
  int OrderDistProfileList(FRProfile* profile, AFR_Lin_List& result);
  // The segment of the list whose ends come nearest to the given one's (1 also for an
  // empty list, result then untouched).
  int GetClosestSegment(FRProfileSegment* segment, FRProfile* profile, FRProfileSegment*& result);
  // Reverses segments so that each ends where the next begins (tolerance 0: the kernel's
  // resolution); the list order is kept. 1 when the last end meets the first start within
  // 1e-6.
  int ArrangeProfileList(FRProfile& profile, double tolerance);
  // Deletes zero-length lines and segments duplicating an earlier one (same ends, either
  // way round, and the same middle point), with their map entries. Lists of at most two
  // segments are left alone.
  void FilterProfileList(FRProfile* profile);

  // Face information lists (records in an AFR_Lin_List, appended with add).
  // One face-and-two-edges record per consecutive edge pair of the loop (the last pairing
  // with the first) for which a face of the list is found, never the previous pair's face.
  void BuildFaceInfoList(AFRList<int>& edges, AFRList<int>& faces, AFR_Lin_List& result);
  // One record per face of a closed chain whose two limits (shared edges, or the one
  // intersection curve with the neighbour's surface) can be found.
  void BuildSurfaceInfoList(AFRList<int>& faces, AFR_Lin_List& result);
  // Records whose face is in a or b take the start direction normalise(direction x face
  // normal), negated when the face is only in b.
  void SetCurveDirectionClues(AFR_Lin_List& records, FRUnitVector direction, AFRList<int>& a,
                              AFRList<int>& b);
  // Deletes every record; the list itself is the caller's.
  void DeleteFaceInfoList(AFR_Lin_List& records);

  // Profile sketches: one segment per record, cut by the plane of the section body's first
  // face between the points where the record's limits cross it. profile is set to a new
  // list in every case once the inputs are usable; the caller deletes it. 1 when every
  // record gave a segment (the sheet body, when asked for, is made from it and held; the
  // answer does not say whether it could be made).
  int CreateProfileSketchUsingIntersection(AFR_Lin_List& records, MOD_BODY section,
                                           FRProfile*& profile, int closeOpenProfile,
                                           int passThrough);
  // The same by imprinting the plane on a sheet of each record's surface; with sheet
  // creation on, a failed sheet body answers 0.
  int CreateProfileSketchUsingImprint(AFR_Lin_List& records, MOD_BODY section, FRProfile*& profile,
                                      int closeOpenProfile, int passThrough);
  // Where a line, a circle (or an edge simplified to one) crosses the plane: count and a new
  // array (delete[]); nonzero when points were found.
  int IntersectCurvePlane(MOD_EDGE& edge, MOD_CURVE& curve, FRPosition point, FRUnitVector normal,
                          int& count, FRPosition*& points);
  // The same for the edge's simplified circle: the number of points (0 to 2).
  int IntersectCirclePlane(MOD_EDGE& edge, FRPosition point, FRUnitVector normal, int& count,
                           FRPosition*& points);

  // Profile sheet bodies.
  // Vertex array (3 doubles per curve, in loop order) and curve array of the profile as it
  // stands, with a closing line when closed is 0: new[] arrays the caller deletes with
  // delete[], the closing line (the last curve) a new curve the caller deletes. 0, both
  // pointers null, when consecutive segments are more than FR_RESABS apart.
  int CreatePositionAndCurveArray(const FRProfile& profile, double*& vertices, int*& curves,
                                  int closed);
  // Filters, orders and arranges the caller's profile (its segments are reversed in place
  // where needed), closes an open one with a line when asked, and builds the planar sheet
  // with the loop running anticlockwise about the normal (the normal is turned when it
  // does not). 1 when a sheet was made.
  int CreateSheetBodyFromProfile(FRProfile* profile, const FRUnitVector& normal, MOD_BODY& body,
                                 int closeOpenProfile, int ignored, double tolerance);
  // The sheet of the segments in list order, untouched: they must already run head to tail
  // round a closed loop.
  int CreateSheetBodyFromProfile2(FRProfile* profile, const FRUnitVector& normal, MOD_BODY& body,
                                  double tolerance);

  // Revolve profiles (the controls' revolve axis must be set).
  // Adds the generator segment of the record's face in the half-plane of the section body's
  // first face, between the record's limits.
  int GetIsoRevolveProfile(const FRFaceWithLimits*& record, FRProfile*& profile,
                           const MOD_BODY& section);
  // The generator curve (a new curve the caller deletes) and its interval.
  int GetRevolveProfile(MOD_FACE& face, const FRFaceWithLimits* record, MOD_CURVE& curve,
                        FRInterval& interval, MOD_FACE& sectionFace);
  // The curve interval between the record's limits; running is 1 when the curve runs in v.
  int GetCurveInterval(MOD_FACE& face, const FRFaceWithLimits* record, MOD_CURVE& curve, double u,
                       double v, int running, FRInterval& interval);
  // 1 when ten samples of the curve lie at one distance (within FR_RESABS) from the axis.
  int CheckSplineCurveCircular(MOD_CURVE& curve, double* radius, FRPosition* centre);
  // closed 1 and the period when both ends of the curve's interval meet; always 1.
  int GetCurvePeriodicity(MOD_CURVE& curve, int* closed, double* period);
  // 0 when no axis is set.
  double GetDistanceOfPointFromRevAxis(const FRPosition& point);

  // Planes, distances and volume sense.
  // A new plane surface through the edges (the caller's); 0 for a single straight edge or
  // points that are not coplanar.
  int CreatePlaneFromEdges(const MODENT_LIST& edges, MOD_SURFACE& plane);
  int FindDistPointAndPlane(FRPosition point, MOD_SURFACE& plane, double& distance);
  // The distance between two parallel planes (normals either way).
  int FindDistParallelSurfs(MOD_SURFACE& first, MOD_SURFACE& second, double& distance);
  // The smallest and largest distance of the edges' extreme points from the plane.
  int FindDistEdgesAndPlane(const MODENT_LIST& edges, MOD_SURFACE& plane, double& smallest,
                            double& largest);
  // Two vectors perpendicular to v (not normalised); 0 for a vector below FR_RESABS.
  int GetPerpendicularVector(FRVector& v, FRVector* first, FRVector* second);
  // The index in the body's edge order of the edge carrying the profile's first segment;
  // -1 when none.
  int GetFirstEdgeDiplacementID(FRProfile* profile, const MOD_BODY& body);
  // 1 when a torus or revolved face's normal points towards its axis at some coedge
  // middles and away from it at others.
  int IsMixedVolTypeFace(MOD_FACE& face);
  // The same along a curve of the face between two points, about the revolve axis.
  int IsMixedVolTypeCurve(MOD_CURVE& curve, MOD_FACE& face, const FRPosition& start,
                          const FRPosition& end, const int running);

 private:
  // Maps the segment at each index to the face of the record there, when the counts agree.
  void FillProfileFaceMap(FRProfile* profile, AFR_Lin_List& records);
  // Replaces the held sheet body, deleting the one held before.
  void HoldSheetBody(const MOD_BODY& body);
  // The plane of the section body's first face: 0 when there is none.
  int SectionPlane(const MOD_BODY& section, MOD_FACE& face, FRPosition& point,
                   FRUnitVector& normal) const;
  int HasRevolveAxis() const;

  MOD_BODY m_sheet;
  FRProfileFaceMap m_faceMap;
  FRParamUtilsControls m_controls;
};
