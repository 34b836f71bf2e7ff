// The top-face recogniser's walk that decides which side of the sheet is the top: from the
// seed face over one side of the sheet across smooth edges, each visited face with opposite
// faces a top face and those opposite faces bottom faces; deferred and pending faces restart
// it until no pending face is left.

#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRFaceAttribute.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

AFRList<int> SMFRTopFaceRecognizer::PropagateTopFaces(int seedFace, AFRList<int>& pending) {
  AFRList<int> walk;
  walk.add(seedFace);
  AFRList<int> deferred;
  AFRList<int> topNullRadius;
  SMFRProgressReporter reporter;
  int i = 0;
  while (true) {
    while (i < walk.num_entry()) {
      const int face = walk[i++];
      (void)reporter.ReportProgress(walk.num_entry(), i, "UnRecognizedFacesTopFaceRecognizer");
      const MOD_FACE f(face);
      if (GetSMFRFaceClass(f) == SMFRFaceBottom) continue;
      AFRList<int> opposite;
      if (!CopyFaceList(m_oppositeFaces, face, opposite)) {
        if (m_nullRadiusBendFaces.find(face)) {
          (void)SetSMFRFaceAttrib(f, SMFRFaceTop);
          m_topFaces.add(face);
          topNullRadius.add(face);
          AFRList<int> neighbours;
          GetClassifiableNeighbours(f, neighbours);
          walk.add(neighbours);
        }
        // A pending face without opposite faces is done with: left pending, it would be
        // offered again and again and the walk would never end.
        pending.remove(face);
        continue;
      }
      (void)SetSMFRFaceAttrib(f, SMFRFaceTop);
      m_topFaces.add(face);
      pending.remove(face);
      pending.remove(opposite);

      AFRList<int> neighbours;
      GetClassifiableNeighbours(f, neighbours);
      AFRList<int> paired;
      AFRList<int> rest;
      SplitByOppositeNeighbours(neighbours, opposite, paired, rest);
      AFRList<int> smooth;
      AFRList<int> other;
      SplitByConvexity(f, rest, smooth, other);
      walk.add(smooth);
      deferred.add(other);
      pending.remove(paired);

      for (int k = 0; k < opposite.num_entry(); ++k) {
        const MOD_FACE y(opposite[k]);
        AFRList<int> across;
        if (GetSMFRFaceClass(y) == SMFRFaceBottom ||
            !CopyFaceList(m_oppositeFaces, y.data(), across)) {
          continue;
        }
        walk.add(across);
        AFRList<int> yNeighbours;
        GetClassifiableNeighbours(y, yNeighbours);
        AFRList<int> yPaired;
        AFRList<int> yRest;
        SplitByOppositeNeighbours(yNeighbours, across, yPaired, yRest);
        RemoveFacesAdjacentTo(f, yRest);
        AFRList<int> ySmooth;
        AFRList<int> yOther;
        SplitByConvexity(y, yRest, ySmooth, yOther);
        CollectOppositeFaces(ySmooth, walk);
        CollectOppositeFaces(yOther, deferred);
        pending.remove(yPaired);
      }
      // A face classed top keeps its class: it would otherwise stand in both lists.
      for (int k = 0; k < opposite.num_entry(); ++k) {
        const MOD_FACE y(opposite[k]);
        if (GetSMFRFaceClass(y) == SMFRFaceTop) continue;
        (void)SetSMFRFaceAttrib(y, SMFRFaceBottom);
        m_bottomFaces.add(y.data());
      }
    }
    if (deferred.num_entry() > 0) {
      walk.add(deferred);
      deferred.clear();
    } else {
      // Every face of the walk has been visited: a pending face among them was left
      // unclassed and is done with.
      while (pending.num_entry() > 0 && walk.find(pending[0])) pending.remove(pending[0]);
      if (pending.num_entry() > 0) walk.add(pending[0]);
    }
    if (pending.num_entry() == 0) break;
  }
  return topNullRadius;
}

void SMFRTopFaceRecognizer::GetClassifiableNeighbours(const MOD_FACE& face,
                                                      AFRList<int>& faces) const {
  MODENT_LIST neighbours;
  (void)face.get_nonmanifold_adjacent_faces(neighbours);
  for (int i = 0; i < neighbours.num_ents(); ++i) {
    if (GetSMFRFaceClass(MOD_FACE(neighbours.get(i))) != SMFRFaceUnrecognized) {
      faces.add(neighbours.get(i));
    }
  }
}

void SMFRTopFaceRecognizer::SplitByOppositeNeighbours(const AFRList<int>& faces,
                                                      const AFRList<int>& opposite,
                                                      AFRList<int>& paired,
                                                      AFRList<int>& rest) const {
  AFRList<int> across;
  CollectOppositeFaces(faces, across);
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE u(faces[i]);
    bool next = false;
    if (across.find(u.data())) {
      for (int k = 0; k < opposite.num_entry() && !next; ++k) {
        int convex = 0;
        next = u.IsAdjacent(MOD_FACE(opposite[k]), convex) != 0;
      }
    }
    (next ? paired : rest).add(u.data());
  }
}

void SMFRTopFaceRecognizer::SplitByConvexity(const MOD_FACE& face, const AFRList<int>& faces,
                                             AFRList<int>& smooth, AFRList<int>& other) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE x(faces[i]);
    const MOD_COEDGE coedge = x.find_common_coedge(face);
    const bool isSmooth =
        !coedge.isNULL() && MILIsSmoothEdgeClass(static_cast<int>(coedge.edge_mid_convexity()));
    (isSmooth ? smooth : other).add(x.data());
  }
}

void SMFRTopFaceRecognizer::RemoveFacesAdjacentTo(const MOD_FACE& face, AFRList<int>& faces) const {
  AFRList<int> neighbours;
  SMFRUtil().GetAdjacentFaces(face, neighbours);
  faces.remove(neighbours);
}
