/*
 * Takes a feature off a sheet body by covering its area and merging the covers into neighbours of
 * equal level. SuppressFeature drives the work under a rollback mark: DeleteFaces makes the
 * covering faces and settles their levels, then MergeCreatedFaces deletes edges between faces
 * whose levels agree. Both halves share the model's level map, so the levels must be set before
 * merging starts. The face lists record the outcome for the caller.
 */
#include "suppress/FRSheetSuppressor.h"

#include "geomutil/FRRegion.h"
#include "geomutil/FRVolumeFeature.h"
#include "kernel/fr_kernel.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MilEulerOperators.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/operations/MilSetGeometry.h"
#include "modeler/topology/MDLSurface.h"
#include "suppress/FRLoopHole.h"
#include "suppress/SuppressGeometry.h"
#include "suppress/detail/FaceMerging.h"
#include "suppress/detail/LoopHoleBuild.h"

#include <vector>

int FRSheetSuppressionModel::GetFaceLevel(int face) const {
  int level = -1;
  return m_levels.Lookup(face, level) ? level : -1;
}

FRSheetSuppressor::~FRSheetSuppressor() {
  delete m_model;
  m_model = nullptr;
  m_feature = nullptr;
}

// Replaces the held model, so a pointer from an earlier call is dead afterwards and
// SuppressFeature accepts only the latest one.
FRSheetSuppressionModel* FRSheetSuppressor::InitializeSheetSuppressionModel(
    const MOD_BODY& body, const AFRList<FRUtilSheetFeature*>& features) {
  FRMap<int, int> levels;
  for (int i = 0; i < features.num_entry(); ++i) {
    const FRUtilSheetFeature* feature = features[i];
    if (!feature) continue;
    const AFRList<int>& faces = feature->GetFeatureFaces();
    for (int j = 0; j < faces.num_entry(); ++j) levels[faces[j]] = feature->GetFeatureLevel();
  }
  delete m_model;
  m_model = new FRSheetSuppressionModel(body.data(), levels);
  return m_model;
}

// Each stage runs only if the one before it succeeded, and an exception counts as a failure, so
// they all end in the same rollback. m_deletedFaces starts as the feature's own faces and grows
// when base faces are merged away.
int FRSheetSuppressor::SuppressFeature(FRSheetSuppressionModel* model, FRUtilSheetFeature* feature,
                                       const FRSheetSuppressorControls* controls) {
  if (!feature || !model || model != m_model) return 0;
  m_feature = feature;
  if (controls) m_controls = *controls;
  m_createdFaces.clear();
  m_baseFaces.clear();
  m_mergedFaces.clear();
  m_deletedFaces = feature->GetFeatureFaces();

  const MOD_BODY body(m_model->GetBody());
  int stamped = 0;
  (void)GetEntitiesToStamp(body, feature->GetFeatureFaces(), nullptr, stamped);
  MilRollback mark;
  // Without a mark a failure could not be undone: such a suppression is not started.
  if (!mark.SetMark(body)) {
    m_deletedFaces.clear();
    return 0;
  }
  // The levels go back with the sheet when the suppression fails.
  const FRMap<int, int> levels = m_model->GetLevels();
  int result = 0;
  try {
    result = body.Stamp(nullptr);
    if (result) result = DeleteFaces(feature->GetFeatureFaces());
    if (result && m_controls.GetMergeCreatedFacesFlag() == 1) {
      // MergeCreatedFaces also returns 0 when it deleted no edge, so with the merge flag at 1 a
      // suppression without any merge is undone.
      result = MergeCreatedFaces();
      if (result) result = SetGeometryAfterMerging(body, stamped);
    }
    // A rubber face left without a surface is no face of a sheet one can hand back.
    for (int i = 0; i < m_createdFaces.num_entry() && result; ++i) {
      if (MOD_FACE(m_createdFaces[i]).geometry().isNULL()) result = 0;
    }
    if (result) {
      // Faces covered while without geometry leave their edges and vertices loose.
      MODENT_LIST all;
      (void)body.all_faces(all);
      std::vector<PK_FACE_t> faces;
      for (int i = 0; i < all.num_ents(); ++i) faces.push_back(all.get(i));
      if (!faces.empty()) {
        (void)FR_KERNEL_FACE_reset_precision(static_cast<int>(faces.size()), faces.data());
      }
      result = body.check() == 1 ? 1 : 0;
    }
  } catch (...) {
    result = 0;
  }
  if (result) {
    feature->SetSuppressed(1);
  } else {
    (void)mark.Rollback(body);
    m_model->SetLevels(levels);
    m_createdFaces.clear();
    m_baseFaces.clear();
    m_mergedFaces.clear();
    m_deletedFaces.clear();
  }
  (void)mark.DeleteMark(body);
  return result;
}

// Rubber faces are handled one by one, so a face already raised counts with its new level when the
// next one looks at its neighbours.
int FRSheetSuppressor::DeleteFaces(const AFRList<int>& faces) {
  AFRList<int> rubber;
  if (!MergeInnerFaces(faces, rubber)) return 0;
  m_createdFaces.push(rubber);
  for (int i = 0; i < rubber.num_entry(); ++i) {
    AFRList<int> one;
    one.push(rubber[i]);
    if (!DeleteRegion(one)) return 0;
  }
  return 1;
}

// A single face is reused as it is. Several give way to one cover for each outer loop of their
// region, and their levels leave the model. The result starts at the feature's own level, which
// RaiseLevel compares with the neighbours.
int FRSheetSuppressor::MergeInnerFaces(const AFRList<int>& faces, AFRList<int>& rubberFaces) {
  if (faces.num_entry() == 0) return 0;
  int result = 1;
  AFRList<int> made;
  if (faces.num_entry() == 1) {
    made.push(faces[0]);
  } else {
    const FRRegion region(faces);
    const AFRList<FRBoundary*>& loops = region.GetOuterLoops();
    const int n = loops.num_entry();
    std::vector<MODENT_LIST> edgeLoops(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      if (!loops[i]) return 0;
      AFRList<int> edges;
      loops[i]->GetBoundaryEdges(edges);
      for (int j = 0; j < edges.num_entry(); ++j) {
        edgeLoops[static_cast<std::size_t>(i)].push(edges[j]);
      }
    }
    MODENT_LIST toDelete, covers;
    for (int i = 0; i < faces.num_entry(); ++i) toDelete.push(faces[i]);
    result = MilEulerOperators().CoverBoundaryLoops(toDelete, MODENT_LIST(), 1, n, edgeLoops.data(),
                                                    covers);
    if (!m_model) return 0;
    for (int i = 0; i < faces.num_entry(); ++i) m_model->RemoveFace(faces[i]);
    for (int i = 0; i < covers.num_ents(); ++i) made.push(covers.get(i));
  }
  if (!m_feature || !m_model) return 0;
  for (int i = 0; i < made.num_entry(); ++i) {
    m_model->SetFaceLevel(made[i], m_feature->GetFeatureLevel());
  }
  rubberFaces.push(made);
  return result;
}

// Uses the first face only; DeleteFaces passes one at a time. The hole is freed on success and
// failure alike.
int FRSheetSuppressor::DeleteRegion(const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return 0;
  FRLoopHole* hole = nullptr;
  int result = CreateLoopHole(MOD_FACE(faces[0]), hole);
  if (result) result = InitLoopHole(hole);
  if (result) result = SolveLoopHole(hole);
  delete hole;
  return result;
}

int FRSheetSuppressor::CreateLoopHole(const MOD_FACE& face, FRLoopHole*& hole) {
  fr::suppress::detail::LoopHoleRings rings;
  rings.openEnds = true;
  rings.baseFaces = &m_baseFaces;
  return fr::suppress::detail::BuildLoopHole(face, rings, hole);
}

// A hole without a real edge is no failure: no start edge is set, and DeleteLoopHole takes that as
// the mark of an enclosed face.
int FRSheetSuppressor::InitLoopHole(FRLoopHole* hole) {
  if (!hole) return 0;
  if (FRExternalEdge* first = fr::suppress::detail::FirstRealEdge(*hole)) hole->SetStartEdge(first);
  return 1;
}

// For the enclosed type a hole with a start edge gives 0, which makes SuppressFeature roll back.
// The other types only change a level here and leave the geometry alone.
int FRSheetSuppressor::DeleteLoopHole(FRLoopHole* hole) {
  if (!hole) return 0;
  if (m_controls.GetSuppressionType() != FR_SHEET_SUPPRESSION_ENCLOSED) return RaiseLevel(hole);
  if (!hole->GetStartEdge()) return DeleteInnerLoopHole(hole);
  return 0;
}

int FRSheetSuppressor::RaiseLevel(FRLoopHole* hole) {
  if (!hole || !m_model) return 0;
  const MOD_FACE face = hole->GetLoopFace();
  const int own = m_model->GetFaceLevel(face.data());
  const int type = m_controls.GetSuppressionType();
  int level = own;
  if (type == FR_SHEET_SUPPRESSION_GIVEN_LEVEL) {
    level = m_controls.GetSuppressionLevel();
  } else {
    MODENT_LIST adjacent;
    (void)face.get_adjacent_faces(adjacent);
    for (int i = 0; i < adjacent.num_ents(); ++i) {
      const int b = m_model->GetFaceLevel(adjacent.get(i));
      if (b <= own) continue;
      // level == own means that no higher neighbour is picked yet. With own 1 and neighbours 3, 2,
      // 5 the lowest rule goes 3, 2, 2 and the highest 3, 3, 5. Without a higher neighbour the
      // face keeps its level.
      if (type == FR_SHEET_SUPPRESSION_LOWEST_HIGHER && (level == own || b < level)) level = b;
      if (type == FR_SHEET_SUPPRESSION_HIGHEST_HIGHER && b > level) level = b;
    }
  }
  m_model->SetFaceLevel(face.data(), level);
  return 1;
}

// Needs exactly one distinct neighbour, of a strictly higher level. Taking over its level lets
// MergeCreatedFaces join the two, and its surface is set together with its sense so that the
// orientation matches.
int FRSheetSuppressor::DeleteInnerLoopHole(FRLoopHole* hole) {
  if (!hole || !m_model) return 0;
  const MOD_FACE face = hole->GetLoopFace();
  MODENT_LIST adjacent;
  (void)face.get_adjacent_faces(adjacent);
  AFRList<int> distinct;
  for (int i = 0; i < adjacent.num_ents(); ++i) distinct.add(adjacent.get(i));
  if (distinct.num_entry() != 1) return 0;
  const MOD_FACE around(distinct[0]);
  const int level = m_model->GetFaceLevel(around.data());
  if (level <= m_model->GetFaceLevel(face.data())) return 0;
  m_model->SetFaceLevel(face.data(), level);
  return MilSetGeometry().SetFaceGeometry(face, around.geometry(), around.sense());
}

// Faces missing from the model have level -1, so two of them compare equal.
bool FRSheetSuppressor::SameLevel(int a, int b) const {
  return m_model && m_model->GetFaceLevel(a) == m_model->GetFaceLevel(b);
}

// Suppose rubber face R merges into base face A and then A into base face B, in a type other than
// enclosed. R leaves m_createdFaces, A moves from m_baseFaces to m_deletedFaces, and only B stays
// in m_mergedFaces.
void FRSheetSuppressor::RecordMerge(int f, int n) {
  if (m_model) m_model->RemoveFace(f);
  (void)m_mergedFaces.remove(f);
  if (m_createdFaces.find(f)) {
    (void)m_createdFaces.remove(f);
  } else if (m_baseFaces.find(f)) {
    (void)m_baseFaces.remove(f);
    m_deletedFaces.push(f);
    if (m_baseFaces.find(n)) m_mergedFaces.add(n);
  }
  if (m_controls.GetSuppressionType() != FR_SHEET_SUPPRESSION_ENCLOSED) m_mergedFaces.add(n);
}

int FRSheetSuppressor::MergeCreatedFaces() {
  using fr::suppress::detail::BoundaryLoop;
  // RecordMerge takes faces out of m_createdFaces during the loop, so the work follows a copy.
  const AFRList<int> snapshot = m_createdFaces;
  const MilEulerOperators euler;
  fr::suppress::detail::RemoveTwoEdgeVertices(
      snapshot, [](const BoundaryLoop&) { return true; },
      [this](const MOD_COEDGE& l) {
        return SameLevel(l.owner_face().data(), l.owner_face_partner().data());
      });

  // As for solids, merging follows edges and the record of merges.
  fr::suppress::detail::FaceSurvivors survivors;
  int deletions = 0;
  for (const BoundaryLoop& loop : fr::suppress::detail::BoundaryLoopsOf(snapshot)) {
    const std::vector<fr::suppress::detail::BoundarySide> sides =
        fr::suppress::detail::SidesOf(loop.coedges);
    if (sides.empty()) continue;
    // A loop with no external entries is handled through its first side alone: one deletion
    // removes the ring edge and joins the two faces.
    if (loop.external.num_entry() == 0) {
      const int f = survivors.Current(sides[0].inside);
      const int n = survivors.Current(sides[0].across);
      if (n == 0 || !SameLevel(f, n)) continue;
      if (!euler.DeleteRingEdgeMergeFaces(MOD_EDGE(sides[0].edge), MOD_FACE(f))) return 0;
      ++deletions;
      survivors.Merged(f, n);
      RecordMerge(f, n);
      continue;
    }
    for (const fr::suppress::detail::BoundarySide& side : sides) {
      // sides was gathered before this loop deletes edges, so its tags may name faces already
      // merged away. Current gives the face that now stands for each.
      const int f = survivors.Current(side.inside);
      const int n = survivors.Current(side.across);
      if (n == 0 || !SameLevel(f, n)) continue;
      if (n != f) {
        if (!euler.DeleteEdgeMergeFaces(MOD_EDGE(side.edge), MOD_FACE(f))) return 0;
        survivors.Merged(f, n);
        RecordMerge(f, n);
      } else {
        // Both sides are already one face. If R meets N along e1 and e2, deleting e1 merges R into
        // N, so at e2 both f and n are N and only the edge is left to remove.
        MOD_LOOP made;
        if (!euler.DeleteEdgeSplitLoop(MOD_EDGE(side.edge), made)) return 0;
      }
      ++deletions;
    }
  }
  return deletions > 0 ? 1 : 0;
}
