// The face lists of a revolve result, and the open-edge test the extrusion lists share.
// Circles about the axis, where a revolved face meets the faces at its axial ends, lead to
// end faces; edges along the axis, where a partial revolution meets its sides, to shell faces.

#include "geomutil/FRRegion.h"
#include "interactive/detail/IfrTopology.h"
#include "interactive/revolve/IfrRevolveFeature.h"
#include "interactive/revolve/IfrRevolveUtil.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"

#include <cmath>

using namespace fr::interactive;

namespace {

bool PlanarKind(const MOD_FACE& face) {
  mil_surf_type type = mil_surf_unknown;
  int isSimplified = 0;
  return face.surf_type(type, isSimplified) && type == mil_surf_plane;
}

}  // namespace

// An empty setA gives 1. Without collect the walk stops at the first open edge, since the answer
// is then known; with it the walk goes on to gather later open faces too.
int IfrRevolveUtil::FindFacesWithOpenEdges(const AFRList<int>& setA, const AFRList<int>& setB,
                                           const AFRList<int>& edges, AFRList<int>* collect) const {
  int result = 1;
  for (int i = 0; i < setA.num_entry(); ++i) {
    const MOD_FACE face(setA[i]);
    MODENT_LIST coedges;
    (void)face.GetAllCoedges(&coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      const MOD_COEDGE coedge(coedges.get(j));
      const int across = coedge.owner_face_partner().data();
      if (setA.find(across) || setB.find(across) || edges.find(coedge.edge().data())) continue;
      result = 0;
      if (!collect) return 0;
      collect->add(face.data());
    }
  }
  return result;
}

void IfrRevolveUtil::FillRevolveFaceLists(IfrRevolveFeature& feature, const AFRList<int>& faces,
                                          int volumeType) const {
  const AFRList<int> work = faces;
  // The order matters: the revolve faces become the created shell first, ClassifyShellFaces
  // extends that list and may take faces out of the support ends that ClassifyEndFaces filed, and
  // ClassifySharedFaces needs both results to tell open faces from closed ones.
  SetCreatedShellFromFaces(feature, work);
  AFRList<int> shellCoedges, endCoedges;
  SplitBoundaryCoedges(feature, work, shellCoedges, endCoedges);
  ClassifyEndFaces(feature, work, endCoedges, volumeType);
  ClassifyShellFaces(feature, work, shellCoedges, volumeType);
  ClassifySharedFaces(feature);
}

void IfrRevolveUtil::SetCreatedShellFromFaces(IfrRevolveFeature& feature,
                                              const AFRList<int>& faces) const {
  feature.SetCreatedShellFaces(faces);
}

void IfrRevolveUtil::SplitBoundaryCoedges(IfrRevolveFeature& feature, const AFRList<int>& faces,
                                          AFRList<int>& shellCoedges,
                                          AFRList<int>& endCoedges) const {
  const double* a = feature.GetRevolveAxis();
  if (!a || !feature.GetRefPosOnAxis()) return;
  const FRUnitVector axis(a[0], a[1], a[2]);
  const FRRegion region(faces);
  AFRList<int> inner;
  // Edges of the region's inner loops go to the shell side without any test of their shape, and
  // ahead of the outer ones, which gives them the first say in ClassifyShellFaces.
  GetBoundaryCoedgesOfLoops(region.GetInnerLoops(), inner);
  AddAll(shellCoedges, inner);
  AFRList<int> outer;
  GetBoundaryCoedgesOfLoops(region.GetOuterLoops(), outer);
  for (int i = 0; i < outer.num_entry(); ++i) {
    const MOD_COEDGE coedge(outer[i]);
    const MOD_EDGE edge = coedge.edge();
    FRPosition centre;
    FRVector circleAxis;
    double radius = 0.0;
    // A circle is sorted by the direction of its axis alone: parallel to the revolve axis it is an
    // end edge, otherwise a shell edge.
    if (edge.analytic_type() == mil_curve_circle &&
        edge.getAnalyticCircleParams(centre, circleAxis, radius)) {
      (parallel(circleAxis, axis) != 0 ? endCoedges : shellCoedges).add(coedge.data());
      continue;
    }
    // Other edges are judged by the face across. On a planar side that holds the axis, axis % n is
    // 0, so a section line at 60 degrees to the axis has 0.5 against 0 and is a shell edge; on a
    // cap square to the axis it is 0 against 1, an end edge.
    const MOD_COEDGE partner = coedge.partner();
    const FRUnitVector n = partner.mid_norm();
    const FRUnitVector t = partner.mid_tangent();
    // Along the axis more than across it: a shell coedge. At 45 degrees (a chamfer's edge) the
    // two differ by rounding alone, which moves with the way the part lies: such a tie is an
    // end, as an exact one is.
    constexpr double kTie = 1e-9;
    const bool along = std::fabs(axis % t) > std::fabs(axis % n) + kTie;
    (along ? shellCoedges : endCoedges).add(coedge.data());
  }
}

// Created wins over support whatever the order of the edges: a face in the created list is skipped
// from then on, while one filed as support can still be moved by a later edge. A planar face met
// first across an outward edge and then across an inward one from a cylinder thus ends as created.
void IfrRevolveUtil::ClassifyEndFaces(IfrRevolveFeature& feature, const AFRList<int>& faces,
                                      const AFRList<int>& endCoedges, int volumeType) const {
  AFRList<int> createdEnd = feature.GetCreatedEndFaces();
  AFRList<int> supportEnd = feature.GetSupportEndFaces();
  for (int i = 0; i < endCoedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(endCoedges[i]);
    const MOD_FACE face = coedge.owner_face();
    const MOD_FACE across = coedge.owner_face_partner();
    if (across.isNULL() || faces.find(across.data()) || createdEnd.find(across.data())) continue;
    const MOD_COEDGE partner = coedge.partner();
    if (!coedge.loop().external() || partner.isNULL() || !partner.loop().external()) {
      supportEnd.add(across.data());
      continue;
    }
    // Inward is the edge sense that closes the feature: concave for volumeType 0, as where a
    // pocket's wall meets its floor, and convex for 1, as at the rim of a boss's top. With another
    // volumeType both flags stay false and this edge files nothing.
    const int cls = MidConvexity(coedge);
    const bool inward =
        (volumeType == 0 && IsConcaveLike(cls)) || (volumeType == 1 && IsConvexLike(cls));
    const bool outward =
        (volumeType == 0 && IsConvexLike(cls)) || (volumeType == 1 && IsConcaveLike(cls));
    if (inward) {
      const bool planarAcross = PlanarKind(across);
      if (!planarAcross) {
        supportEnd.add(across.data());
      } else if (!PlanarKind(face)) {
        supportEnd.remove(across.data());
        createdEnd.add(across.data());
      } else {
        createdEnd.remove(across.data());
        supportEnd.add(across.data());
      }
    } else if (outward) {
      supportEnd.add(across.data());
    }
  }
  feature.SetCreatedEndFaces(createdEnd);
  feature.SetSupportEndFaces(supportEnd);
}

void IfrRevolveUtil::ClassifyShellFaces(IfrRevolveFeature& feature, const AFRList<int>& faces,
                                        const AFRList<int>& shellCoedges, int volumeType) const {
  AFRList<int> supportShell = feature.GetSupportShellFaces();
  AFRList<int> createdShell = feature.GetCreatedShellFaces();
  AFRList<int> supportEnd = feature.GetSupportEndFaces();
  // Unlike the end faces, a face here is settled by the first edge that files it, as both shell
  // lists are checked before its convexity; the order of shellCoedges therefore counts.
  for (int i = 0; i < shellCoedges.num_entry(); ++i) {
    const MOD_COEDGE coedge(shellCoedges[i]);
    const MOD_FACE across = coedge.owner_face_partner();
    if (across.isNULL() || faces.find(across.data()) || supportShell.find(across.data()) ||
        createdShell.find(across.data())) {
      continue;
    }
    const MOD_COEDGE partner = coedge.partner();
    if (!coedge.loop().external() || partner.isNULL() || !partner.loop().external()) {
      supportShell.add(across.data());
      continue;
    }
    if (!PlanarKind(across)) {
      supportShell.add(across.data());
      continue;
    }
    const int cls = MidConvexity(coedge);
    // The planar side of a partial revolution meets it across a sharp edge of the feature's
    // own sense; a smooth one continues the material round it.
    const int sharp = volumeType == 0 ? 1 : 0;
    const int smooth = volumeType == 0 ? 3 : 2;
    if (volumeType != 0 && volumeType != 1) continue;
    if (cls == sharp) {
      // ClassifyEndFaces may have filed the same plane as an end support; left there it would be
      // both created and support.
      supportEnd.remove(across.data());
      createdShell.add(across.data());
    } else if (cls == smooth) {
      createdShell.remove(across.data());
      supportShell.add(across.data());
    } else if ((volumeType == 0 && IsConvexLike(cls)) || (volumeType == 1 && IsConcaveLike(cls))) {
      supportShell.add(across.data());
    }
  }
  feature.SetSupportShellFaces(supportShell);
  feature.SetCreatedShellFaces(createdShell);
  feature.SetSupportEndFaces(supportEnd);
}

IfrSharedSplit IfrRevolveUtil::SplitSharedFaces(const IfrFeature& feature) const {
  IfrSharedSplit split;
  split.createdShell = feature.GetCreatedShellFaces();
  split.createdEnd = feature.GetCreatedEndFaces();
  AddAll(split.created, split.createdShell);
  AddAll(split.created, split.createdEnd);
  AFRList<int> support = feature.GetSupportEndFaces();
  AddAll(support, feature.GetSupportShellFaces());
  // The open test runs once, against the full created set, before any face is moved. With created
  // faces 10 and 11 and support 20, an edge from 11 to 30 makes 11 shared, yet 10 stays created
  // although its neighbour 11 has left the list.
  AFRList<int> open;
  (void)FindFacesWithOpenEdges(split.created, support, AFRList<int>(), &open);
  for (int i = 0; i < open.num_entry(); ++i) {
    const int face = open[i];
    if (split.createdShell.find(face)) {
      split.sharedShell.append(face);
      split.createdShell.remove(face);
      split.created.remove(face);
    } else if (split.createdEnd.find(face)) {
      split.sharedEnd.append(face);
      split.createdEnd.remove(face);
      split.created.remove(face);
    }
  }
  return split;
}

void IfrRevolveUtil::ClassifySharedFaces(IfrRevolveFeature& feature) const {
  IfrSharedSplit split = SplitSharedFaces(feature);
  // The ends join the shell list only after the split, which needs the two apart to fill sharedEnd
  // and sharedShell. From here on the created shell list stands for created faces of both kinds.
  AddAll(split.createdShell, split.createdEnd);
  feature.SetCreatedEndFaces(AFRList<int>());
  feature.SetCreatedShellFaces(split.createdShell);
  feature.SetSharedEndFaces(split.sharedEnd);
  feature.SetSharedShellFaces(split.sharedShell);
  feature.SetCreatedFaces(split.created);
}
