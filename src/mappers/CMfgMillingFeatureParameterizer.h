#pragma once

// The shape parameters of a milling feature (pocket, slot, boss, cavity volume) derived from
// its face lists, once a mapper has filled them: profile sheets with the map from each sheet
// edge to the wall it lies on, the named profile shape of a sheet, draft and per-face
// tapers, whether the walls sweep straight, the sweep type and curve, and the public fillet
// features of its blends. No state: callers make one on the stack.
//
// Sheets, curves and surfaces an operation makes and does not hand back are deleted before
// it returns; a sheet or shape handed back is the caller's. Lengths in model units, angles in
// radians.

#include "base/containers/AFRList.h"
#include "base/containers/CMfgList.h"
#include "base/containers/FRMap.h"
#include "base/geometry/FRBox.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

class AFR_Lin_List;
class CflFeature;
class CMfgMillingFeature;
class CMfgObject;
class CMfgShape;

// A box that holds a face or body, from the kernel's cover box: cheaper than the tight box,
// whose search over torus and spline faces can cost more than the profiling that asks.
class CMfgCoverBox {
 public:
  explicit CMfgCoverBox(int topol);
  // False when the kernel found no box.
  bool Found() const { return m_found; }
  // The distance from p to the box (0 inside).
  double DistanceTo(const FRPosition& p) const;

 private:
  bool m_found = false;
  double m_low[3] = {0.0, 0.0, 0.0};
  double m_high[3] = {0.0, 0.0, 0.0};
};

class CMfgMillingFeatureParameterizer {
 public:
  CMfgMillingFeatureParameterizer() = default;
  CMfgMillingFeatureParameterizer(const CMfgMillingFeatureParameterizer&) = delete;
  CMfgMillingFeatureParameterizer& operator=(const CMfgMillingFeatureParameterizer&) = delete;
  virtual ~CMfgMillingFeatureParameterizer() = default;

  // Profile sheets: 1 with a one-face planar sheet in sheet (the caller's) and its
  // edge-to-face map (0 where no face was found); 0 with sheet null otherwise.
  // The face records cut by the plane through point, clipped to the feature box grown a
  // little along the normal.
  int CreateProfileSheetFromPlane(AFR_Lin_List& records, FRBox& box, FRPosition point,
                                  FRUnitVector normal, MOD_BODY& sheet, FRMap<int, int>& map);
  // The closed curve where the first wall meets the end face, as a sheet on the plane of the
  // given normal (a circular end, say).
  int CreateProfileSheetFromIntersection(FRUnitVector& normal, const AFRList<int>& walls,
                                         MOD_FACE endFace, MOD_BODY& sheet, FRMap<int, int>& map);
  // The outline of a planar end face (its holes left out); each edge maps to the wall it lies
  // on. Success as soon as there is a sheet.
  int CreateProfileSheetFromEndFace(AFRList<int> walls, MOD_FACE endFace, MOD_BODY& sheet,
                                    FRMap<int, int>& map);
  // A copy of sheet moved by offset, each edge taking the face of the source edge it was
  // moved from.
  int OffsetProfileSheet(FRVector offset, MOD_BODY sheet, const FRMap<int, int>& map,
                         MOD_BODY& moved, FRMap<int, int>& movedMap);
  // *shape := a new shape named by the profile analysis of the face; untouched when the
  // analysis names none.
  void CreateProfileShape(MOD_FACE face, CMfgShape** shape);

  // Where a slot-like feature starts against the end face: the end of a wall edge nearest
  // the face from which every other such end lies straight ahead along the edge's direction
  // towards the face. 1 when found.
  int ComputeStartPositionAndDirection(MOD_FACE endFace, FRPosition* position,
                                       FRUnitVector* direction, CMfgMillingFeature* feature);
  // The smallest distance from an edge of the face to the edge facing it across the face;
  // 1 when it is not 0.
  int GetMinimumOppositeDistance(MOD_FACE face, double& distance);
  // The edges between two wall faces (created shell and side fillet faces), appended once.
  void GetWallEdges(const CMfgMillingFeature* feature, AFRList<int>& edges);
  // Removes from faces the blend faces whose support faces all lie in set.
  void RemoveEnclosedFilletFaces(AFRList<CflFeature*> fillets, AFRList<int> set,
                                 AFRList<int>* faces);
  // 1: an end face of feature is a shared end face of other; 0: a shell face of it is; -1
  // otherwise or for a null feature.
  int GetAttachmentType(const CMfgMillingFeature* other, const CMfgMillingFeature* feature);

  // Draft: 1 when the taper analysis answered (uniform angle, or one taper record per
  // face); 0 with the feature unchanged otherwise.
  int ComputeDraft(CMfgMillingFeature* feature);
  void ComputeIsExtrude(CMfgMillingFeature* feature);
  // Reads the extrude flag: run ComputeIsExtrude first.
  void ComputeSweepType(CMfgMillingFeature* feature);
  // A wire of the groove path from the end nearer the second end faces.
  void ComputeSweepCurve(CMfgMillingFeature* feature);
  // Edge-to-edge maps: for each edge of the profile sheet (top non-zero: the top one, the
  // bottom one for a boss), the part edge where its wall meets the face closing that end,
  // looking through fillets; 0 where none. Nothing without that sheet.
  void ComputeEdgeEdgeMaps(CMfgMillingFeature* feature, int top);
  // The face across the coedge's edge, or, when that is a face of one of the fillets, the
  // fillet's support on the far side; topology is set to 1 when the fillet is a vertex blend.
  void GetFaceAcrossCoedge(MOD_COEDGE coedge, const CMfgList<CMfgObject*>& fillets,
                           const AFRList<int>& filletFaces, int& face, int& topology);
  // The coedge whose start lies lowest along the axis (the first of near ties); 0 without
  // an axis.
  int GetLowestCoedge(const AFRList<int>& coedges, const double axis[3]);
  // The feature turned the other way up: axis negated, top and bottom exchanged (profiles,
  // maps, fillets), sweep curve reversed, first and second end faces exchanged.
  void FlipFeatureDirection(CMfgMillingFeature* feature);
  // The edges outlining a blind feature on the part: for a protrusion the loop of its second
  // end faces met by its own faces, for a pocket with a cliff fillet the rim of its floor,
  // for a slot its floor's outline. The list is replaced, or left alone when none applies.
  void GetContourEdges(const CMfgMillingFeature* feature, AFRList<int>& edges);

  // One public fillet feature per blend (a copy of it), appended; the length of fillets.
  int CreateFilletFeatures(const AFRList<CflFeature*>& fillets, CMfgList<CMfgObject*>& out);
};
