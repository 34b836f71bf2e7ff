#pragma once

// Small face, edge and blend questions the curve, point, louver and rib recognisers share.

#include "base/containers/AFRList.h"
#include "blends/CflModelAttribs.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "pocket/FRMcPocketControls.h"
#include "pocket/FRMcPocketFeature.h"
#include "pocket/McPocketEntry.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRStampUtil.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/stamps/SMFRStampClue.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

namespace fr::sheetmetal::stamps {

// The simplified surface kind that also knows extrusions and revolutions (1 cone or
// cylinder, 2 sphere).
inline MILSurfaceType SurfaceKindOf(int face) {
  MILSurfaceType kind = MIL_SURFACE_UNKNOWN;
  int simplified = 0;
  if (face) (void)MILFace(face).GetSimplifiedSurfaceType2(kind, simplified);
  return kind;
}

// The edge's convexity class at its middle seen from the coedge: 0 convex, 1 concave, 2
// smooth convex, 3 smooth concave, 4 smooth flat; -1 without a coedge.
inline int EdgeClassOf(const MOD_COEDGE& coedge) {
  return coedge.isNULL() ? -1 : static_cast<int>(coedge.edge_mid_convexity(nullptr));
}

inline bool IsSmoothClass(int kind) { return kind == 2 || kind == 3 || kind == 4; }

inline bool AreFacesAdjacent(int a, int b) {
  int convex = 0;
  return a && b && a != b && MOD_FACE(a).IsAdjacent(MOD_FACE(b), convex) != 0;
}

inline bool IsAdjacentToAny(int face, const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (AreFacesAdjacent(face, faces[i])) return true;
  }
  return false;
}

inline bool IsPlanarFace(int face) { return face && MILFace(face).IsPlanar().GetValue() != 0; }

inline bool IsSheetFace(int face) { return face && SMFRUtil().IsTopOrBottomFace(MOD_FACE(face)); }

inline bool IsBlendFace(int face) {
  return face && SMFRUtil().IsChamferOrFilletFace(MOD_FACE(face)) != 0;
}

// The chamfer or fillet recorded on the face; null for another face.
inline CflFeature* BlendFeatureOf(int face) {
  return face ? QueryCflFeatureFaceAttrib(face) : nullptr;
}

// The two support sides of the face's blend: its base (first side) and spring (second side)
// faces, appended.
inline void GetFeatureFacesOfChainFace(int face, AFRList<int>& base, AFRList<int>& spring) {
  const CflFeature* feature = BlendFeatureOf(face);
  const CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
  if (!data) return;
  base.add(data->GetSpringFaces1());
  spring.add(data->GetSpringFaces2());
}

// The planar support faces of the blends, outside `except`, appended: where a stamp's rim
// blends rest on the sheet.
inline void AddPlanarSupportsOfBlends(const AFRList<int>& blends, const AFRList<int>& except,
                                      AFRList<int>& out) {
  for (int i = 0; i < blends.num_entry(); ++i) {
    AFRList<int> supports;
    GetFeatureFacesOfChainFace(blends[i], supports, supports);
    for (int k = 0; k < supports.num_entry(); ++k) {
      if (IsPlanarFace(supports[k]) && !except.find(supports[k])) out.add(supports[k]);
    }
  }
}

// The faces sharing an edge with the face across a coedge of one of the classes given.
inline void GetNeighboursAcrossClasses(int face, int first, int second, AFRList<int>& out) {
  MODENT_LIST outer;
  MODENT_LIST inner;
  MOD_FACE(face).all_coedges(&outer, &inner);
  for (const MODENT_LIST* list : {&outer, &inner}) {
    for (int i = 0; i < list->num_ents(); ++i) {
      const MOD_COEDGE coedge(list->get(i));
      const int kind = EdgeClassOf(coedge);
      if (kind != first && kind != second) continue;
      const MOD_FACE other = coedge.owner_face_partner();
      if (!other.isNULL() && other.data() != face) out.add(other.data());
    }
  }
}

// Every planar face's unit normal has a dot product within FR_RESABS of 1 with every other's.
inline bool AreParallelPlanesSameSense(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!IsPlanarFace(faces[i])) return false;
  }
  for (int i = 0; i < faces.num_entry(); ++i) {
    const FRUnitVector a = MOD_FACE(faces[i]).planar_normal();
    for (int k = i + 1; k < faces.num_entry(); ++k) {
      const double dot = a % MOD_FACE(faces[k]).planar_normal();
      if (dot < 1.0 - 1e-4 || dot > 1.0 + 1e-4) return false;
    }
  }
  return true;
}

inline bool AreNormalsParallel(const MOD_FACE& a, const MOD_FACE& b) {
  const double dot = a.planar_normal() % b.planar_normal();
  return (dot > 1.0 - 1e-4 && dot < 1.0 + 1e-4) || (dot > -1.0 - 1e-4 && dot < -1.0 + 1e-4);
}

// A new record of the kind filled from the stamp's faces and those across the sheet from them,
// in the slot: 0 without a top-face recogniser, or when a face has nothing across the sheet
// while the part is no sheet body.
template <typename Record>
int FillStampFromFaces(const AFRList<int>& supportFaces, const AFRList<int>& stampFaces,
                       SMFRFeatureData*& slot) {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (!recogniser) return 0;
  AFRList<int> opposite;
  const int complete = SMFRUtil().GetOppositeFacesOfList(stampFaces, opposite);
  if (recogniser->GetStatus() == 0 && !complete) return 0;
  auto* record = new Record();
  SMFRStampUtil::FillStampFaces(supportFaces, stampFaces, opposite, record);
  delete slot;
  slot = record;
  return 1;
}

// One degenerate blind clue of the kind per region whose sheet faces around it (as the
// support function finds them) are one face or parallel planes; none without a top-face
// recogniser. The regions are deleted.
template <typename Support>
void MakeDegenerateClues(AFRList<FRRegion*>& regions, int kind, const char* stage, Support support,
                         AFRList<SMFRStampClue*>& clues) {
  if (SMFRTopFaceRecognizer::GetGlobal()) {
    SMFRProgressReporter progress;
    const int n = regions.num_entry();
    for (int i = 0; i < n; ++i) {
      progress.ReportProgress(n, i, stage);
      AFRList<int> around;
      support(*regions[i], around);
      AFRList<int> sheet;
      for (int k = 0; k < around.num_entry(); ++k) {
        if (IsSheetFace(around[k])) sheet.add(around[k]);
      }
      if (sheet.num_entry() == 0) continue;
      if (sheet.num_entry() > 1 && !SMFRStampUtil::AreFacesParallel(sheet)) continue;
      auto* clue = new SMFRBlindStampClue(regions[i]->GetFaces(), sheet, kind, 1);
      clue->SetDegenerate(1);
      clues.add(clue);
    }
  }
  DeleteRegions(regions);
  regions.clear();
}

// The recognition run on the blind pockets found at the face with default controls (0 when
// the search fails); the pockets are deleted after it.
template <typename Run>
int RunOnBlindPocketsAtFace(const MOD_FACE& face, Run run) {
  FRMcPocketControls controls;
  AFRList<FRMcPocketFeature*> pockets;
  const int tag = face.data();
  int result = 0;
  if (McPocketRecognizeBlindPocketsAtFace(&tag, &controls, &pockets).IsOk()) result = run(pockets);
  for (int i = 0; i < pockets.num_entry(); ++i) (void)McPocketDeleteFeature(pockets[i]);
  return result;
}

}  // namespace fr::sheetmetal::stamps
