// The faces round a recognised extrusion sorted into the result's lists: created (the
// feature's own), support (the material round it) and shared (created faces that also touch
// the rest of the body), each split into shell (along the sweep) and end faces.

#include "base/geometry/FRConstants.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/extrude/IfrExtrusionWorker.h"
#include "interactive/revolve/IfrRevolveUtil.h"

#include <cmath>

using namespace fr::interactive;

namespace {

bool Near(double value, double target) { return std::fabs(value - target) < FR_RESABS; }

}  // namespace

// Makes the first sort from the profile edges alone: the profile face goes to the created or
// support ends, and the face across each edge to the created or support shell. Volume type 1 is a
// protrusion and 0 a depression. With the face normal up, a protrusion swept up gives parallelTo
// 1, so the face carries the feature and is support; swept down it gives -1, and the face is the
// feature's own top. A null flag counts as 0 and makes the face an end. The four lists in
// m_feature are replaced, not extended.
void IfrExtrusionWorker::CollectCreatedFaces(FROutcome& out, const MOD_FACE& profileFace,
                                             MODENT_LIST coedges, const int* parallelFlag,
                                             int volumeType, AFRList<int>& created) {
  const int parallelTo = parallelFlag ? *parallelFlag : 0;
  // The profile face is an end of the feature unless the feature stands on it or is cut
  // into it.
  const bool endFace =
      !((parallelTo == 1 && volumeType == 1) || (parallelTo == -1 && volumeType == 0));
  AFRList<int> createdEnd, createdShell, supportEnd, supportShell;
  if (endFace) {
    created.add(profileFace.data());
    createdEnd.add(profileFace.data());
  } else {
    supportEnd.add(profileFace.data());
  }
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE coedge(coedges.get(i));
    bool convex = IsConvexLike(MidConvexity(coedge));
    // The same wall meets the feature's own end and the face it stands on with opposite convexity:
    // a boss wall is convex at the top and concave at the base. Flipping the second case lets one
    // test below serve both.
    if (!endFace) convex = !convex;
    const MOD_FACE across = coedge.owner_face_partner();
    // An edge with no face on its other side has nothing to sort.
    if (across.isNULL()) continue;
    if ((volumeType == 1 && convex) || (volumeType == 0 && !convex)) {
      created.add(across.data());
      createdShell.add(across.data());
    } else {
      supportShell.add(across.data());
    }
  }
  m_feature.SetCreatedEndFaces(createdEnd);
  m_feature.SetCreatedShellFaces(createdShell);
  m_feature.SetSupportEndFaces(supportEnd);
  m_feature.SetSupportShellFaces(supportShell);
  out = FROutcome(0);
}

// Refines the first sort in a fixed order, since each step reads lists the one before stored: the
// end faces are told apart with the help of the support shell, and the shared faces are split from
// the finished created lists. A step that fails skips those after it, except the reclaiming, which
// runs in any case. Only a zero face gives a code other than 0.
void IfrExtrusionWorker::ClassifyFeatureFaces(FROutcome& out, const int& face,
                                              const MODENT_LIST& coedges,
                                              const FRUnitVector& direction) {
  if (face == 0) {
    out = FROutcome(FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs));
    return;
  }
  FROutcome step = ClassifyShellFaces(coedges, direction);
  if (step.ok()) step = ClassifyEndFaces(MOD_FACE(face), coedges, direction);
  if (step.ok()) ClassifySharedFaces();
  ReclaimSharedEndFaces();
  out = FROutcome(0);
}

// Finds the walls beside the feature: whatever face meets a created shell face along a sweep edge
// becomes support shell. The sweep edges stay in m_feature as part of the result.
FROutcome IfrExtrusionWorker::ClassifyShellFaces(const MODENT_LIST& coedges,
                                                 const FRUnitVector& direction) {
  if (coedges.num_ents() == 0 || direction == FRNullVector) {
    return FROutcome(FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs));
  }
  CollectSweepEdges(coedges, direction);
  AFRList<int> supportShell = m_feature.GetSupportShellFaces();
  const AFRList<int> sweepEdges = m_feature.GetSweepEdges();
  for (int i = 0; i < sweepEdges.num_entry(); ++i) {
    MOD_FACE first, second;
    MOD_EDGE(sweepEdges[i]).adjacent_faces(first, second);
    if (!first.isNULL()) supportShell.add(first.data());
    if (!second.isNULL()) supportShell.add(second.data());
  }
  // Every sweep edge borders a created shell face, so the loop has added the feature's own walls
  // as well; they are taken out again here.
  supportShell.remove(m_feature.GetCreatedShellFaces());
  m_feature.SetSupportShellFaces(supportShell);
  return FROutcome(0);
}

// Picks, among the edges of the created shell faces, those that leave a profile vertex at the
// draft angle to the sweep. The vertices come from the profile coedges, so an edge that touches
// the profile at neither end is passed over.
void IfrExtrusionWorker::CollectSweepEdges(const MODENT_LIST& coedges,
                                           const FRUnitVector& direction) {
  MODENT_LIST edges;
  const AFRList<int> shells = m_feature.GetCreatedShellFaces();
  for (int i = 0; i < shells.num_entry(); ++i) {
    MODENT_LIST faceEdges;
    (void)MOD_FACE(shells[i]).all_edges(faceEdges);
    AddAll(edges, faceEdges);
  }
  MODENT_LIST vertices;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_EDGE edge = MOD_COEDGE(coedges.get(i)).edge();
    if (!edge.start_vertex().isNULL()) vertices.add(edge.start_vertex().data());
    if (!edge.end_vertex().isNULL()) vertices.add(edge.end_vertex().data());
  }
  const double draft = std::fabs(m_feature.GetDraftAngle());
  AFRList<int> sweepEdges;
  for (int i = 0; i < edges.num_ents(); ++i) {
    const MOD_EDGE edge(edges.get(i));
    const MOD_VERTEX start = edge.start_vertex();
    const MOD_VERTEX end = edge.end_vertex();
    FRVector along;
    // The vector is taken from the profile end outwards, whichever way the edge itself runs;
    // otherwise half the edges would measure near pi instead of near the draft.
    if (!start.isNULL() && Contains(vertices, start.data())) {
      along = edge.end_pos() - edge.start_pos();
    } else if (!end.isNULL() && Contains(vertices, end.data())) {
      along = edge.start_pos() - edge.end_pos();
    } else {
      continue;
    }
    const FRUnitVector unit = normalise(along);
    // An edge whose ends coincide has no direction to compare.
    if (unit == FRNullVector) continue;
    double angle = 0.0;
    if (!direction.angle(unit, angle)) continue;
    // With no draft an edge straight along the sweep has angle 0 and is kept, while a profile edge
    // square to it has pi/2 and is not. The draft's sign was dropped because the angle has none.
    if (std::fabs(angle - draft) < FR_RESABS) sweepEdges.append(edge.data());
  }
  m_feature.SetSweepEdges(sweepEdges);
}

// Walks round every created shell face and sorts the faces across its edges that are still
// unplaced into created ends, support ends or further support shell. Needs the sheet body and the
// created shell in m_feature beforehand, and the depth and draft to limit the search to the length
// of the sweep. On missing input it returns before any list is written.
FROutcome IfrExtrusionWorker::ClassifyEndFaces(const MOD_FACE& profileFace,
                                               const MODENT_LIST& coedges,
                                               const FRUnitVector& direction) {
  AFRList<int> createdEnd = m_feature.GetCreatedEndFaces();
  AFRList<int> supportEnd = m_feature.GetSupportEndFaces();
  const AFRList<int> createdShell = m_feature.GetCreatedShellFaces();
  AFRList<int> supportShell = m_feature.GetSupportShellFaces();
  const MOD_BODY sheet(m_feature.GetSheetBody());
  if (profileFace.isNULL() || sheet.isNULL() || coedges.num_ents() == 0) {
    return FROutcome(FRIfrError.MessageCode(FRIfrErrorRows::IFR_ERROR_wrong_inputs));
  }
  const PlaneExtent extent(sheet.face());
  const MOD_COEDGE reference(coedges.get(0));
  const double draft = m_feature.GetDraftAngle();
  const double depth = m_feature.GetDepth();
  const int protrusion = m_volumeType == 1 ? 1 : 0;

  for (int s = 0; s < createdShell.num_entry(); ++s) {
    MODENT_LIST shellCoedges;
    (void)MOD_FACE(createdShell[s]).GetAllCoedges(&shellCoedges);
    for (int i = 0; i < shellCoedges.num_ents(); ++i) {
      const MOD_COEDGE coedge(shellCoedges.get(i));
      const MOD_FACE across = coedge.owner_face_partner();
      // Support shell faces found during this walk are in the local list, so they are skipped when
      // another edge leads to them.
      if (across.isNULL() || across.data() == profileFace.data() ||
          createdShell.find(across.data()) || supportShell.find(across.data())) {
        continue;
      }
      double nearDistance = 0.0;
      if (!MeasureSweepDistance(extent, draft, reference, coedge, nearDistance, direction, 1,
                                protrusion) ||
          nearDistance > depth + FR_RESABS) {
        continue;
      }
      const double c = across.planar_normal() % direction;
      // c is the cosine between the face normal and the sweep. For a boss swept down from its top,
      // the base it meets faces up, so c is -1 and the base is support; for a pocket swept down
      // from its opening, the floor also gives -1 but is the pocket's own end.
      bool support = (Near(c, -1.0) && protrusion) || (Near(c, 1.0) && !protrusion);
      const bool convex = IsConvexLike(MidConvexity(coedge));
      if (Near(c, 1.0) || Near(c, -1.0)) {
        // Convexity can overrule the normal: a protrusion meets the material round it along
        // concave edges, a depression along convex ones.
        if ((protrusion && !convex) || (!protrusion && convex)) support = true;
      } else if ((protrusion && convex) || (!protrusion && !convex)) {
        // A face not square to the sweep, joined by an edge of the feature's own kind, borders it
        // sideways and ends nothing, so it is shell and needs no far check.
        supportShell.add(across.data());
        continue;
      } else {
        support = true;
      }
      if (Near(nearDistance, depth)) {
        // The face begins at the far end of the sweep: it must not reach beyond it.
        double farDistance = 0.0;
        if (!MeasureSweepDistance(extent, draft, reference, coedge, farDistance, direction, 0,
                                  protrusion) ||
            farDistance > depth + FR_RESABS) {
          continue;
        }
      }
      (support ? supportEnd : createdEnd).add(across.data());
    }
  }
  m_feature.SetCreatedEndFaces(createdEnd);
  m_feature.SetSupportEndFaces(supportEnd);
  m_feature.SetSupportShellFaces(supportShell);
  return FROutcome(0);
}

// Has the split worked out from the whole feature and stores the five lists it changes together,
// so that created and shared stay in step. The support lists are left as they are.
void IfrExtrusionWorker::ClassifySharedFaces() {
  const IfrSharedSplit split = IfrRevolveUtil().SplitSharedFaces(m_feature);
  m_feature.SetCreatedEndFaces(split.createdEnd);
  m_feature.SetCreatedShellFaces(split.createdShell);
  m_feature.SetSharedEndFaces(split.sharedEnd);
  m_feature.SetSharedShellFaces(split.sharedShell);
  m_feature.SetCreatedFaces(split.created);
}

// Moves shared end faces back to the created ones when they are no larger than the solid's own
// end. The measure is the first planar face of the solid whose normal runs along the sweep. With a
// measure of 100, a shared face of 100 is reclaimed and one of 250 stays shared. Without a solid
// end to measure by, the lists stay as they are.
void IfrExtrusionWorker::ReclaimSharedEndFaces() {
  const FRUnitVector sweep = UnitSweep();
  MODENT_LIST solidFaces;
  (void)MOD_BODY(m_feature.GetSolid()).all_faces(solidFaces);
  MOD_FACE reference;
  for (int i = 0; i < solidFaces.num_ents() && reference.isNULL(); ++i) {
    const MOD_FACE face(solidFaces.get(i));
    if (IsPlanarFace(face) && parallel(face.planar_normal(), sweep) == 1) reference = face;
  }
  if (reference.isNULL()) return;
  // Areas are integrated: the same face measured twice may differ in the last digits.
  const double limit = reference.area(0.1) * (1.0 + 1e-9) + FR_KERN_RESNOR;
  // The feature's far end faces along the sweep on a protrusion and against it on a depression, as
  // a pocket floor looks back at the opening.
  const int wanted = m_volumeType == 1 ? 1 : -1;
  AFRList<int> sharedEnd = m_feature.GetSharedEndFaces();
  AFRList<int> createdEnd = m_feature.GetCreatedEndFaces();
  AFRList<int> created = m_feature.GetCreatedFaces();
  // Gathered first and removed after the loop, so the list being indexed does not shrink under it.
  AFRList<int> reclaimed;
  for (int i = 0; i < sharedEnd.num_entry(); ++i) {
    const MOD_FACE face(sharedEnd[i]);
    if (IsPlanarFace(face) && parallel(face.planar_normal(), sweep) == wanted &&
        face.area(0.1) <= limit) {
      reclaimed.append(face.data());
    }
  }
  if (reclaimed.num_entry() == 0) return;
  sharedEnd.remove(reclaimed);
  AddAll(createdEnd, reclaimed);
  AddAll(created, reclaimed);
  m_feature.SetSharedEndFaces(sharedEnd);
  m_feature.SetCreatedEndFaces(createdEnd);
  m_feature.SetCreatedFaces(created);
}
