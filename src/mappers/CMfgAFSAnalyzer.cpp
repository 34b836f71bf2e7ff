/*
 * Sorts a recognised shape into pocket, slot, boss or nothing, and cuts the two end profiles of a
 * milling feature. ComputeProfiles drives the second job: it has the faces split into walls, ends
 * and fillets, fixes a point and a normal for each end, picks a way to build each sheet and stores
 * the results in the feature. Building works on faces of the feature's solid, while the stored
 * maps must name part faces, so a map is translated once, just before it is stored.
 */
#include "mappers/CMfgAFSAnalyzer.h"

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRVector.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfsShape.h"
#include "features/CMfgMillingFeature.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRVolumeFeature.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "param/FRParamUtils.h"
#include "param/FRPocketParameterizer.h"

#include <cmath>
#include <vector>

namespace {

// Created faces use 0 from this set and shared faces use 3, 8 and 10. CollectSolidFaces repeats
// these numbers, so change both places together.
bool IsShellKind(int kind) { return kind == 0 || kind == 3 || kind == 8 || kind == 10; }
bool IsEndKind(int kind) {
  return kind == 1 || kind == 11 || (kind >= 4 && kind <= 7) || kind == 9;
}

// The part face of the node whose face on the solid is the given one: created nodes first,
// then shared, then blend nodes; 0 when none.
int PartFaceOfSolidFace(const AFR_ATOMIC_FEATURE* atomic, int solid) {
  const AFR_FACE_NODE* lists[] = {atomic->GetCreatedFaces(), atomic->GetSharedFaces(),
                                  atomic->GetBlendFaces()};
  for (const AFR_FACE_NODE* n : lists) {
    for (; n; n = n->GetNext()) {
      // A solid of 0 would match the first node that has no face on the solid, so callers filter
      // out 0 beforehand.
      if (n->GetSolidFace().data() == solid) return n->GetPartFace().data();
    }
  }
  return 0;
}

// Opposite directions count as parallel: a dot product of -1 becomes 1 after the inner fabs and 0
// after the subtraction.
bool Parallel(const FRUnitVector& a, const FRUnitVector& b) {
  return std::fabs(std::fabs(a % b) - 1.0) < FR_RESABS;
}

FRUnitVector Reversed(const FRUnitVector& v) { return FRUnitVector(-v.x(), -v.y(), -v.z()); }

}  // namespace

// Nothing is read from results; it is only tested for null. The order of the tests matters: a
// double blind subtype gives 0 whatever else is set, and a protrusion of feature type 2 gives 7,
// not 5.
int CMfgAFSAnalyzer::Classify(const AFS* shape, const void* results, int /*local*/) const {
  if (!results || !shape) return 0;
  const AFR_ATOMIC_FEATURE* atomic = shape->GetFeature();
  if (!atomic) return 0;
  if (atomic->GetFeaSubType() == FEA_DOUBLE_BLIND) return 0;
  if (atomic->GetVolumeType() == VOLUME_PROTRUSION) return 7;
  switch (atomic->GetFeaType()) {
    case 1:
    case 4:
    case 8:
      return 4;
    case 2:
    case 3:
    case 5:
    case 6:
      return 5;
    default:
      return 0;
  }
}

// Appends to the three lists and expects them empty, since anything walls holds on entry would be
// passed on to all. The shape must have an atomic feature, which ComputeProfiles tests before
// calling.
void CMfgAFSAnalyzer::CollectSolidFaces(AFS* shape, AFRList<int>& walls, AFRList<int>& all,
                                        AFRList<int>& shellEdges) {
  const AFR_ATOMIC_FEATURE* atomic = shape->GetFeature();
  // Blends are remembered by part face, because a created or shared node on the same part face is
  // then taken for a fillet.
  AFRList<int> shellBlendParts, endBlendParts;
  for (const AFR_FACE_NODE* n = atomic->GetBlendFaces(); n; n = n->GetNext()) {
    if (IsShellKind(n->GetKind())) shellBlendParts.add(n->GetPartFace().data());
    if (IsEndKind(n->GetKind())) endBlendParts.add(n->GetPartFace().data());
  }
  AFRList<int> createdShell, createdEnd, sharedShell, sharedEnd, shellFillets, endFillets;
  for (const AFR_FACE_NODE* n = atomic->GetCreatedFaces(); n; n = n->GetNext()) {
    const int solid = n->GetSolidFace().data();
    if (solid == 0) continue;
    const int part = n->GetPartFace().data();
    if (n->GetKind() == 0) {
      createdShell.add(solid);
      if (shellBlendParts.find(part)) shellFillets.add(solid);
    } else if (n->GetKind() == 1 || n->GetKind() == 11) {
      createdEnd.add(solid);
      if (endBlendParts.find(part)) endFillets.add(solid);
    }
  }
  for (const AFR_FACE_NODE* n = atomic->GetSharedFaces(); n; n = n->GetNext()) {
    const int solid = n->GetSolidFace().data();
    if (solid == 0) continue;
    const int part = n->GetPartFace().data();
    const int kind = n->GetKind();
    if (kind == 3 || kind == 8 || kind == 10) {
      sharedShell.add(solid);
      if (shellBlendParts.find(part)) shellFillets.add(solid);
    } else if (kind == 2 || (kind >= 4 && kind <= 7) || kind == 9) {
      sharedEnd.add(solid);
      if (endBlendParts.find(part)) endFillets.add(solid);
    }
  }
  // Each fillet was entered in its shell or end group as well as in a fillet list. A face 42 held
  // once in createdShell and once in shellFillets is left just in shellFillets.
  const auto removeFirst = [&](int face) {
    AFRList<int>* order[] = {&createdShell, &createdEnd, &sharedShell, &sharedEnd};
    for (AFRList<int>* list : order) {
      if (list->remove(face)) return;
    }
  };
  for (int i = 0; i < shellFillets.num_entry(); ++i) removeFirst(shellFillets[i]);
  for (int i = 0; i < endFillets.num_entry(); ++i) removeFirst(endFillets[i]);

  AFRList<int> wallParts;
  for (int i = 0; i < createdShell.num_entry(); ++i)
    wallParts.add(PartFaceOfSolidFace(atomic, createdShell[i]));
  for (int i = 0; i < sharedShell.num_entry(); ++i)
    wallParts.add(PartFaceOfSolidFace(atomic, sharedShell[i]));

  // A blend along the walls stays a wall only when it runs between walls of the feature.
  const AFRList<CflFeature*>& blends = shape->GetBlendFeatures();
  // The index advances only when the fillet stays. With A, B, C and B removed at 1, C now sits at
  // 1 and would be skipped by a step forward.
  for (int i = 0; i < shellFillets.num_entry();) {
    const int part = PartFaceOfSolidFace(atomic, shellFillets[i]);
    const CflFeatureData* data = nullptr;
    for (int b = 0; b < blends.num_entry() && !data; ++b) {
      const CflFeatureData* d = blends[b] ? blends[b]->GetFeatureData() : nullptr;
      if (d && d->GetFace() == part) data = d;
    }
    bool keep = false;
    if (data) {
      AFRList<int> support = data->GetSpringFaces1();
      support.add(data->GetSpringFaces2());
      // Without this test an empty support list would pass, because the loop below would run zero
      // times and leave keep true.
      keep = support.num_entry() > 0;
      for (int k = 0; k < support.num_entry() && keep; ++k) {
        // The face itself is looked for first. Failing that, a wall with the same geometry is
        // accepted, so a support face that is another piece of a wall's surface still counts.
        bool found = wallParts.find(support[k]) != 0;
        for (int w = 0; w < wallParts.num_entry() && !found; ++w)
          found = MOD_FACE(wallParts[w]).geometry_is_same(MOD_FACE(support[k])) != 0;
        keep = found;
      }
    }
    if (keep) {
      ++i;
    } else {
      // Copied before remove_index, after which i names another entry. The fillet still reaches
      // all through endFillets, but no longer walls.
      endFillets.add(shellFillets[i]);
      (void)shellFillets.remove_index(i);
    }
  }
  walls.add(createdShell);
  walls.add(sharedShell);
  walls.add(shellFillets);
  all.add(walls);
  all.add(createdEnd);
  all.add(sharedEnd);
  all.add(endFillets);
  FRUtilPocketFeature pocket(createdShell, sharedShell, createdEnd, sharedEnd, shellFillets,
                             endFillets);
  (void)FRPocketParameterizer().GetShellEdges(&pocket, shellEdges);
}

// Mind the order of the results: p2 lies on second and p1 on first. Two parallel planes need just
// one loop point each. Otherwise the edge extremes farthest apart along the axis are taken. If
// feature is null or no pair is more than 1e-6 apart, both positions keep the caller's values.
void CMfgAFSAnalyzer::ComputeEndPositions(const MOD_FACE& first, const MOD_FACE& second,
                                          FRPosition& p2, FRPosition& p1,
                                          const CMfgMillingFeature* feature) {
  if (!feature) return;
  const FRUnitVector n1 = first.planar_normal();
  const FRUnitVector n2 = second.planar_normal();
  if (n1 != FRNullUnitVector && n2 != FRNullUnitVector && Parallel(n1, n2)) {
    p2 = second.loop().start().start_pos();
    p1 = first.loop().start().start_pos();
    return;
  }
  double values[3] = {0.0, 0.0, 0.0};
  feature->GetAxis(values);
  const FRUnitVector axis(values[0], values[1], values[2]);
  const auto extremes = [&axis](const MOD_FACE& face, std::vector<FRPosition>& out) {
    MODENT_LIST outer, inner;
    face.all_coedges(&outer, &inner);
    for (int pass = 0; pass < 2; ++pass) {
      const MODENT_LIST& list = pass == 0 ? outer : inner;
      for (int i = 0; i < list.num_ents(); ++i) {
        FRPosition high, low;
        MOD_COEDGE(list.get(i)).get_maxmin_points(axis, high, low);
        out.push_back(high);
        out.push_back(low);
      }
    }
  };
  std::vector<FRPosition> onFirst, onSecond;
  extremes(first, onFirst);
  extremes(second, onSecond);
  double best = 0.0;
  for (const FRPosition& p : onFirst) {
    for (const FRPosition& q : onSecond) {
      const double separation = std::fabs((q - p) % axis);
      // Heights 0 and 2 on first against 10 and 7 on second give 10, 7, 8 and 5, so the first pair
      // stands. Near ties within 1e-6 keep the earlier pair.
      if (separation > best + 1e-6) {
        best = separation;
        p2 = q;
        p1 = p;
      }
    }
  }
}

// Rewrites the map in place and must run once per map: a second run would search for part faces
// among the solid faces. Edges absent from the map stay absent.
void CMfgAFSAnalyzer::MapEdgesToPartFaces(AFS* shape, const MOD_BODY& sheet, FRMap<int, int>& map) {
  const AFR_ATOMIC_FEATURE* atomic = shape->GetFeature();
  MODENT_LIST edges;
  (void)sheet.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    int solid = 0;
    if (!map.Lookup(edges.get(i), solid)) continue;
    map.SetAt(edges.get(i), solid ? PartFaceOfSolidFace(atomic, solid) : 0);
  }
}

int CMfgAFSAnalyzer::ComputeProfiles(AFS* shape, CMfgMillingFeature* feature) {
  if (!shape || !feature) return 0;
  const int bottomFilleted = feature->IsBottomFilleted();
  const AFR_ATOMIC_FEATURE* atomic = shape->GetFeature();
  if (!atomic) return 0;
  const AFR_FACE_NODE* firstNode = atomic->GetFirstEndFace();
  const AFR_FACE_NODE* secondNode = atomic->GetSecondEndFace();
  if (!firstNode || !secondNode) return 0;
  const MOD_FACE first = firstNode->GetSolidFace();
  const MOD_FACE second = secondNode->GetSolidFace();
  if (first.isNULL() || second.isNULL()) return 0;
  const bool boss = feature->GetType() == MFG_BOSS_FEATURE;

  AFRList<int> walls, all, shellEdges;
  CollectSolidFaces(shape, walls, all, shellEdges);
  FRParamUtils utils;
  AFR_Lin_List records;
  // The records are released by DeleteFaceInfoList at the end, so a return added in between must
  // release them too.
  utils.BuildFaceInfoList(shellEdges, walls, records);
  FRBox box = FRFaceUtil().GetUnionBox(all);

  double values[3] = {0.0, 0.0, 0.0};
  feature->GetAxis(values);
  const FRUnitVector axis(values[0], values[1], values[2]);
  FRPosition p1, p2;
  // Linear and general-wall sweeps keep these opposite directions. Other sweeps take each face's
  // planar normal, which may be the null vector; the plane cuts below test for that.
  FRUnitVector n1 = axis, n2 = Reversed(axis);
  const MfgFeatureSweepType sweep = feature->GetSweepType();
  if (sweep == MFG_SWEEP_LINEAR || sweep == MFG_SWEEP_GENERAL_WALLS) {
    ComputeEndPositions(first, second, p2, p1, feature);
  } else {
    // A curved path has no start frame of its own here: each end is cut in its own plane.
    p1 = first.getPointOnFace();
    n1 = first.planar_normal();
    p2 = second.getPointOnFace();
    n2 = second.planar_normal();
  }

  // Decides whether the first end face can itself serve as the profile. A filleted bottom rules it
  // out. If there are more blends than listed fillet faces, the unlisted ones decide: with 3
  // blends and 2 listed, the third rules the face out when one of its spring faces is a first end
  // face. Otherwise the face must be planar with its normal along the axis.
  bool useEndFace = false;
  if (!bottomFilleted) {
    AFRList<int> filletFaces, firstEnds;
    feature->GetBottomFilletFaces(filletFaces);
    feature->GetTopFilletFaces(filletFaces);
    feature->GetSideFilletFaces(filletFaces);
    feature->GetFirstEndFaces(firstEnds);
    const AFRList<CflFeature*>& blends = shape->GetBlendFeatures();
    if (blends.num_entry() > filletFaces.num_entry()) {
      useEndFace = true;
      for (int b = 0; b < blends.num_entry() && useEndFace; ++b) {
        const CflFeatureData* data = blends[b] ? blends[b]->GetFeatureData() : nullptr;
        if (!data || filletFaces.find(data->GetFace())) continue;
        AFRList<int> support = data->GetSpringFaces1();
        support.add(data->GetSpringFaces2());
        for (int k = 0; k < support.num_entry() && useEndFace; ++k)
          useEndFace = firstEnds.find(support[k]) == 0;
      }
    } else {
      const FRUnitVector normal = first.planar_normal();
      useEndFace = normal != FRNullUnitVector && Parallel(normal, axis);
    }
  }

  CMfgMillingFeatureParameterizer parameterizer;
  MOD_BODY s1;
  FRMap<int, int> m1;
  int made1 = 0;
  if (useEndFace) {
    made1 = parameterizer.CreateProfileSheetFromEndFace(walls, first, s1, m1);
  } else if (walls.num_entry() == 1) {
    made1 = parameterizer.CreateProfileSheetFromIntersection(n1, walls, first, s1, m1);
  } else if (n1 != FRNullUnitVector) {
    made1 = parameterizer.CreateProfileSheetFromPlane(records, box, p1, n1, s1, m1);
  }
  // Copied before keep rewrites m1 with part faces. The offset sheet's map m2 is translated in its
  // turn, so it has to start from solid faces.
  const FRMap<int, int> m1OnSolid = m1;
  // Keeps a built sheet as the feature's profile at one end (the top when atTop), else
  // deletes what was made.
  const auto keep = [&](int made, MOD_BODY& sheet, FRMap<int, int>& map, bool atTop) {
    if (made != 1 || sheet.isNULL()) {
      if (!sheet.isNULL()) (void)sheet.delete_body();
      return false;
    }
    MapEdgesToPartFaces(shape, sheet, map);
    CMfgShape* profile = nullptr;
    parameterizer.CreateProfileShape(sheet.face(), &profile);
    if (atTop) {
      feature->SetTopProfileSheet(sheet.data());
      feature->SetTopEdgeFaceMap(map);
      feature->SetTopProfileShape(profile);
    } else {
      feature->SetBottomProfileSheet(sheet.data());
      feature->SetBottomEdgeFaceMap(map);
      feature->SetBottomProfileShape(profile);
    }
    return true;
  };
  // The first end is a boss's top and a depression's floor.
  const bool haveFirst = keep(made1, s1, m1, boss);

  MOD_BODY s2;
  FRMap<int, int> m2;
  int made2 = 0;
  const double draft = feature->GetDraftAngle();
  // Shifting the first sheet fits only when both ends have the same outline: a straight sweep with
  // uniform draft within FR_RESABS of zero. haveFirst is required because keep deletes a rejected
  // s1.
  if (haveFirst && sweep == MFG_SWEEP_LINEAR && feature->IsUniformDraft() == 1 &&
      draft > -FR_RESABS && draft < FR_RESABS) {
    const FRPosition foot = p2.project(p1, axis);
    made2 = parameterizer.OffsetProfileSheet(foot - p1, s1, m1OnSolid, s2, m2);
  } else if (walls.num_entry() == 1) {
    made2 = parameterizer.CreateProfileSheetFromIntersection(n2, walls, second, s2, m2);
  } else if (n2 != FRNullUnitVector) {
    made2 = parameterizer.CreateProfileSheetFromPlane(records, box, p2, n2, s2, m2);
  }
  (void)keep(made2, s2, m2, !boss);
  utils.DeleteFaceInfoList(records);
  return 1;
}
