// Face projection along the setup direction.

#include "pocket/view/FRFaceProjector.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRParBox.h"
#include "base/geometry/FRTransf.h"
#include "geomutil/FRFaceUtil.h"
#include "kernel/pk_boolean.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/mil_utilities.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "pocket/detail/FaceHolds.h"
#include "pocket/detail/PlaneSheet.h"
#include "pocket/view/FRVisibleRecords.h"

#include <cmath>
#include <memory>

namespace {

// The class of a set of normals against d.
class NormalClass {
 public:
  // A normal square to d within FR_RESABS sets neither flag, so a vertical wall's normals do not
  // count against a face.
  void Add(const FRUnitVector& n, const FRUnitVector& d) {
    const double c = n % d;
    if (c > FR_RESABS) m_towards = true;
    if (c < -FR_RESABS) m_away = true;
  }
  // Gives 0 when no normal points towards d, 1 when some do and none points away, and 2 when both
  // occur. Dot products of 0.8 and 0 give 1, 0.8 and -0.3 give 2, and -0.3 and 0 give 0.
  int Get() const { return !m_towards ? 0 : (m_away ? 2 : 1); }

 private:
  bool m_towards = false;
  bool m_away = false;
};

void DeleteBodies(const MODENT_LIST& bodies) {
  for (int i = 0; i < bodies.num_ents(); ++i) {
    if (bodies.get(i)) (void)MOD_BODY(bodies.get(i)).delete_body();
  }
}

}  // namespace

// The projection owns its projected sheet, so deleting the record also deletes the body. The face
// it came from belongs to the model and is left alone.
FRFaceProjection::~FRFaceProjection() {
  if (m_sheet != 0) (void)MOD_BODY(m_sheet).delete_body();
}

// Compares the edge class before the distance: a face with a non-zero class gets 1 against one
// with class 0, however far away it is. Within the same group the nearer face gets 1, so near
// distances of 2 and 5 give 1.
int McPocketCompareProjections(FRFaceProjection* a, FRFaceProjection* b) {
  if (!a || !b) return 0;
  if (a->m_edgeNormalClass != 0 && b->m_edgeNormalClass == 0) return 1;
  if (a->m_edgeNormalClass == 0 && b->m_edgeNormalClass != 0) return -1;
  return b->m_nearDist > a->m_nearDist + FR_RESABS ? 1 : -1;
}

int FRFaceProjector::Project(const MOD_BODY& body, const AFRList<int>& faces,
                             const FRPosition& point, const FRUnitVector& direction,
                             FRVisibilityMap** map) {
  return ProjectFaces(body, faces, point, direction, map);
}

int FRFaceProjector::ProjectFaces(const MOD_BODY& body, const AFRList<int>& faces,
                                  const FRPosition& point, const FRUnitVector& direction,
                                  FRVisibilityMap** map) {
  FRProjectionSet* set = nullptr;
  if (!CreateProjectionSet(body, faces, point, direction, &set) || !set) return 0;
  int result = 0;
  // An exception from the modeler ends here as result 0, so that the clean-up below still runs and
  // the temporary bodies do not stay in the session.
  try {
    (void)BuildProjectedSheets(set);
    result = BuildVisibilityMap(set, map);
  } catch (...) {
    result = 0;
  }
  // A plane sheet no map took is the run's to delete.
  if (!set->m_planeSheet.isNULL()) (void)set->m_planeSheet.delete_body();
  DeleteProjectionSet(set);
  return result;
}

int FRFaceProjector::CreateProjectionSet(const MOD_BODY& body, const AFRList<int>& faces,
                                         const FRPosition& point, const FRUnitVector& direction,
                                         FRProjectionSet** set) {
  if (!set) return 0;
  // Held by a unique_ptr until the sheet exists, so the failure return frees the half-filled set.
  auto made = std::make_unique<FRProjectionSet>();
  made->m_body = body;
  made->m_viewDir = direction;
  made->m_planePoint = point;
  made->m_faces = faces;
  FRBox box = GetProjectedBox(body.get_box(), point, direction);
  // The margin is a tenth of the projected box's diagonal, 10 for a diagonal of 100. It leaves
  // plane around the outermost outlines, which ProjectByImprint needs to get a separate face
  // outside each loop.
  box.expand(0.1 * box.low().distance(box.high()));
  MOD_BODY sheet;
  if (!MakePlaneSheet(point, direction, box, sheet) || sheet.isNULL()) {
    *set = nullptr;
    return 0;
  }
  // Two equal sheets with different uses: m_planeSheet collects the imprint of the projected
  // faces, while m_canvas stays unmarked and is copied for each loop that ProjectByImprint
  // handles.
  made->m_planeSheet = sheet;
  made->m_canvas = sheet.copy();
  *set = made.release();
  return 1;
}

// Frees the working bodies and the projections, whose destructor takes their sheets along. It does
// not touch m_planeSheet, which may have passed to a map and is dealt with in ProjectFaces, nor
// m_body, which is the caller's.
void FRFaceProjector::DeleteProjectionSet(FRProjectionSet* set) {
  if (!set) return;
  if (!set->m_canvas.isNULL()) (void)set->m_canvas.delete_body();
  if (!set->m_occluder.isNULL()) (void)set->m_occluder.delete_body();
  for (int i = 0; i < set->m_occluderParts.num_entry(); ++i) {
    (void)MOD_BODY(set->m_occluderParts[i]).delete_body();
  }
  for (int i = 0; i < set->m_projections.num_entry(); ++i) delete set->m_projections[i];
  set->m_projections.clear();
  delete set;
}

int FRFaceProjector::MakePlaneSheet(const FRPosition& point, const FRUnitVector& normal,
                                    const FRBox& box, MOD_BODY& sheet) {
  return fr::pocket::MakePlaneSheetOverBox(point, normal, box, sheet);
}

// Works in passes: make a record for each projectable face, project it, sort, then hide and
// imprint in sorted order. Each face is cut only by those handled before it, so the order decides
// which one counts as seen. A face that is partly visible is still imprinted with its whole
// outline.
int FRFaceProjector::BuildProjectedSheets(FRProjectionSet* set) {
  const FRPosition& p = set->m_planePoint;
  const FRUnitVector& d = set->m_viewDir;
  for (int i = 0; i < set->m_faces.num_entry(); ++i) {
    FRFaceProjection* projection = nullptr;
    if (MakeFaceProjection(MOD_FACE(set->m_faces[i]), p, d, &projection) && projection) {
      set->m_projections.push(projection);
    }
  }
  // Rejected projections are only noted here and removed at the end, because removing them at once
  // would shift the list under the running index.
  AFRList<FRFaceProjection*> dropped;
  for (int i = 0; i < set->m_projections.num_entry(); ++i) {
    FRFaceProjection* projection = set->m_projections[i];
    if (!ProjectFace(projection, p, d, set->m_canvas) || projection->m_sheet == 0) {
      dropped.add(projection);
    }
  }
  // Has to follow the projection pass, since ProjectFace replaces the near distance that the
  // comparison reads.
  set->m_projections.qsort(McPocketCompareProjections);
  for (int i = 0; i < set->m_projections.num_entry(); ++i) {
    FRFaceProjection* projection = set->m_projections[i];
    if (dropped.find(projection)) continue;
    const MOD_BODY projected(projection->m_sheet);
    if (m_removeHidden == 1) {
      if (set->m_occluder.isNULL()) {
        // A copy, because the occluder is later replaced and deleted while the projection keeps
        // its own sheet.
        set->m_occluder = projected.copy();
      } else {
        const MODENT_LIST pieces = VisiblePieces(set, projected);
        if (pieces.num_ents() == 0) {
          // Wholly behind the faces already seen.
          dropped.add(projection);
          continue;
        }
        // Only the parts still visible are added, as the rest is already covered. The pieces are
        // given up to UniteIntoOccluder and must not be used after it.
        for (int k = 0; k < pieces.num_ents(); ++k) {
          UniteIntoOccluder(set, MOD_BODY(pieces.get(k)), projected);
        }
      }
    }
    (void)ImprintOnPlane(projected, set->m_planeSheet);
  }
  // Deleting the record also deletes any sheet it holds, so no handle to that sheet may be used
  // after this.
  for (int i = 0; i < dropped.num_entry(); ++i) {
    set->m_projections.remove(dropped[i]);
    delete dropped[i];
  }
  return 1;
}

// Cuts a copy of the projection with one occluder after another and returns what is left, as new
// bodies for the caller to own. The projected sheet itself stays whole, and an empty list means it
// is fully hidden.
MODENT_LIST FRFaceProjector::VisiblePieces(FRProjectionSet* set, const MOD_BODY& projected) {
  MODENT_LIST pieces;
  pieces.push(projected.copy().data());
  // Works on a local copy of the parts list, so that adding the main occluder does not change the
  // set.
  AFRList<int> occluders = set->m_occluderParts;
  occluders.ins(set->m_occluder.data(), 0);
  const FRBox box = projected.get_box();
  for (int i = 0; i < occluders.num_entry() && pieces.num_ents() > 0; ++i) {
    const MOD_BODY occluder(occluders[i]);
    // Only an occluder over the projection can hide some of it.
    if (!(occluder.get_box() && box)) continue;
    MODENT_LIST left;
    for (int k = 0; k < pieces.num_ents(); ++k) {
      MILBody target(pieces.get(k));
      // The tool is a fresh copy for each piece, so the subtraction never gets the set's own
      // occluder.
      MILBody tool(occluder.copy().data());
      MODENT_LIST results;
      const int status = target.Subtract(tool, results.GetMDLEntList()).GetStatus();
      if (status == MIL_STATUS_NO_BODY_LEFT) {
        // Wholly hidden: the modeler put the piece back as it was; it goes.
        (void)MOD_BODY(pieces.get(k)).delete_body();
      } else if (status != MIL_STATUS_OK) {
        // A failed subtraction hides nothing.
        left.add(pieces.get(k));
      }
      for (int r = 0; r < results.num_ents(); ++r) left.add(results.get(r));
    }
    // The next occluder cuts only what this one left over, and the loop stops early once nothing
    // remains.
    pieces = left;
  }
  return pieces;
}

void FRFaceProjector::UniteIntoOccluder(FRProjectionSet* set, MOD_BODY piece,
                                        const MOD_BODY& projected) {
  // The union is tried on a copy and swapped in only on success, so a failed attempt leaves the
  // present occluder intact for the fallback.
  MOD_BODY grown = set->m_occluder.copy();
  if (!grown.isNULL() && grown.unite(piece) == 1) {
    (void)set->m_occluder.delete_body();
    set->m_occluder = grown;
    return;
  }
  if (!grown.isNULL()) (void)grown.delete_body();
  if (!piece.isNULL()) (void)piece.delete_body();
  // The modeler's union failed: the kernel's own, with a little tolerance, on the whole
  // projected sheet.
  const MOD_BODY tool = projected.copy();
  if (tool.isNULL()) return;
  PK_BODY_boolean_o_t options;
  options.o_t_version = 9;
  options.function = PK_boolean_unite;
  options.tolerance = 1.0e-5;
  const PK_BODY_t tools[1] = {tool.data()};
  PK_boolean_r_t results;
  (void)PK_BODY_boolean_2(set->m_occluder.data(), 1, tools, &options, nullptr, &results);
  // Projections apart from the rest stay bodies of their own: they still hide what lies
  // behind them.
  for (int i = 0; i < results.n_bodies; ++i) {
    // The body with the occluder's own tag is the grown target. Listing it as a part too would
    // have it subtracted twice and deleted twice.
    if (results.bodies[i] != set->m_occluder.data()) set->m_occluderParts.add(results.bodies[i]);
  }
  (void)PK_boolean_r_f(&results);
}

int FRFaceProjector::ImprintOnPlane(const MOD_BODY& projected, const MOD_BODY& planeSheet) {
  // The projection is left as it is, and only the plane's faces under it take the imprint:
  // the plane gains the outline of every face projected.
  FRBox reach = projected.get_box();
  // The sheet's box has next to no thickness, so this small growth keeps rounding from ruling out
  // plane faces that lie right against it.
  reach.expand(FR_RESABS);
  MODENT_LIST all, planeFaces, projectedFaces, o1, o2, o3, o4;
  (void)planeSheet.all_faces(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    if (MOD_FACE(all.get(i)).get_box() && reach) planeFaces.add(all.get(i));
  }
  // No plane face in reach leaves nothing to imprint, which counts as success.
  if (planeFaces.num_ents() == 0) return 1;
  (void)projected.all_faces(projectedFaces);
  return mil_imprint_faces(planeFaces, projectedFaces, o1, o2, o3, o4);
}

// Makes the record for a face that can be seen, and hands it to the caller to own. A result of 0
// means no record was made and the output pointer was not written.
int FRFaceProjector::MakeFaceProjection(const MOD_FACE& face, const FRPosition& point,
                                        const FRUnitVector& direction,
                                        FRFaceProjection** projection) {
  int wall = 0;
  if (!projection || !IsProjectableFace(face, direction, wall)) return 0;
  // A plane has a single normal, already judged by the visibility test, so it keeps class 1. A
  // curved face is refused only if neither its edges nor its samples have a normal towards the
  // direction. Class 2 passes here, but keeps the face from ProjectByImprint later.
  int edgeClass = 1, sampleClass = 1;
  if (face.analytic_type() != mil_surf_plane) {
    edgeClass = ClassifyEdgeNormals(face, direction);
    sampleClass = ClassifySampledNormals(face, direction);
    if (edgeClass == 0 && sampleClass == 0) return 0;
  }
  auto* made = new FRFaceProjection();
  made->m_face = face.data();
  made->m_edgeNormalClass = edgeClass;
  made->m_sampleNormalClass = sampleClass;
  MeasureFace(made, point, direction);
  *projection = made;
  return 1;
}

int FRFaceProjector::IsProjectableFace(const MOD_FACE& face, const FRUnitVector& direction,
                                       int& wall) {
  // Seen along the direction is visible against the reversed one.
  return FRFaceUtil().BasicVisibiltyTest(face, -direction, wall);
}

// Takes the normal at the start, middle and end of each coedge. A face without coedges, such as a
// full sphere, gives 0 and depends on the sampled normals instead.
int FRFaceProjector::ClassifyEdgeNormals(const MOD_FACE& face, const FRUnitVector& direction) {
  MDLEntList all;
  (void)MILFace(face.data()).GetAllCoEdges(all);
  const MODENT_LIST coedges(all);
  NormalClass normals;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const MOD_COEDGE c(coedges.get(i));
    normals.Add(c.start_norm(), direction);
    normals.Add(c.end_norm(), direction);
    normals.Add(c.mid_norm(), direction);
  }
  return coedges.num_ents() == 0 ? 0 : normals.Get();
}

// Samples a four by four grid inside the parameter box, to catch a surface that turns away between
// its edges. The bounds themselves are left out: for u from 0 to 10 the step is 2 and the samples
// lie at 2, 4, 6 and 8.
int FRFaceProjector::ClassifySampledNormals(const MOD_FACE& face, const FRUnitVector& direction) {
  double uv[4] = {0, 0, 0, 0};
  if (!face.GetUVBounds(uv)) return 0;
  const MILSurface surface(face.geometry().data());
  // The surface normal is that of the geometry, so it must be flipped where the face runs against
  // its surface.
  const bool reversed = face.sense() == 0;
  NormalClass normals;
  const double du = (uv[1] - uv[0]) / 5.0, dv = (uv[3] - uv[2]) / 5.0;
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      FRPosition p;
      FRUnitVector n;
      // A point that cannot be evaluated is skipped. If all of them fail, the class is 0.
      if (surface.EvalAtUVParam(uv[0] + i * du, uv[2] + j * dv, p, n).GetStatus() != 0) continue;
      normals.Add(reversed ? -n : n, direction);
    }
  }
  return normals.Get();
}

// Sets first distances from the plane, which ProjectFace later refines for the near one only. Both
// are unsigned.
void FRFaceProjector::MeasureFace(FRFaceProjection* projection, const FRPosition& point,
                                  const FRUnitVector& direction) {
  const MOD_FACE face(projection->m_face);
  projection->m_faceBox = face.get_box();
  FRPosition root;
  FRUnitVector n;
  // A plane that faces exactly along the direction has one depth, so near and far are equal. A
  // tilted or opposite plane goes on to the box measure.
  if (MILFace(face.data()).IsPlanar().GetValue() && face.get_analytic_plane_params(root, n) == 1 &&
      n == direction) {
    projection->m_nearDist = projection->m_farDist = std::fabs((root - point) % n);
    projection->m_seenFlat = 1;
    return;
  }
  // The box point farthest along the direction gives the near distance, the opposite one the far
  // distance. With direction +Z, the plane at z 50 and a box from z 10 to 30, near is 20 and far
  // is 40. This takes the plane to lie beyond the face along the direction.
  const FRPosition c1 = GetFarthestPointOnBoxAlongDirection(projection->m_faceBox, direction);
  const FRPosition c2 = GetFarthestPointOnBoxAlongDirection(projection->m_faceBox, -direction);
  projection->m_nearDist = c1.distance(c1.project_on_plane(point, direction));
  projection->m_farDist = c2.distance(c2.project_on_plane(point, direction));
  projection->m_seenFlat = 0;
}

// Tries four ways from the most exact to the coarsest, and records in m_method the one that
// worked: 1 moves a parallel plane, 2 imprints the loops, 3 takes the modeler's outline, 4 falls
// back on a box. On success the projection owns the sheet.
int FRFaceProjector::ProjectFace(FRFaceProjection* projection, const FRPosition& point,
                                 const FRUnitVector& direction, const MOD_BODY& canvas) {
  if (!projection) return 0;
  const MOD_FACE face(projection->m_face);
  MOD_BODY sheet;
  int method = 0;
  const FRUnitVector n = face.planar_normal();
  // The cross product vanishes for a normal along the direction or against it, so both count as
  // parallel.
  if (!(n == FRNullVector) && (direction * n).len() < FR_RESNOR &&
      ProjectPlanarFace(face, point, direction, sheet)) {
    method = 1;
  }
  // Imprinting the loops gives the true outline only if the face does not turn away from the
  // direction, since otherwise its silhouette can run inside the face. Hence both classes must be
  // 1.
  if (!method && projection->m_edgeNormalClass == 1 && projection->m_sampleNormalClass == 1) {
    if (ProjectByImprint(face, point, direction, canvas, sheet)) {
      method = 2;
    } else {
      // Second try with the face on a sheet body of its own, away from its neighbours. That body
      // is temporary and goes whether or not the try succeeds.
      const MOD_BODY copy = face.make_sheet();
      if (!copy.isNULL()) {
        if (ProjectByImprint(copy.face(), point, direction, canvas, sheet)) method = 2;
        MOD_BODY(copy.data()).delete_body();
      }
    }
  }
  if (!method && ProjectByOutline(face, point, direction, sheet)) method = 3;
  if (!method && ProjectByBox(face, point, direction, sheet) == 1) method = 4;
  if (!method || sheet.isNULL()) return 0;
  projection->m_method = method;
  projection->m_sheet = sheet.data();
  projection->m_sheetBox = sheet.get_box();
  const FRPosition q = face.get_closest_point(point);
  // Replaces the estimate from the box with the depth of the face point closest to the plane
  // point. With direction +Z, point (0, 0, 50) and closest point (3, 4, 30), it is 20.
  projection->m_nearDist = std::fabs((q - point) % direction);
  MODENT_LIST sheetEdges, faceEdges;
  (void)sheet.all_edges(sheetEdges);
  (void)face.all_edges(faceEdges);
  // Links a sheet edge to the first face edge whose midpoint, dropped onto the plane, lies on it.
  // A sheet edge that passes through no such midpoint gets no entry, so readers of the map must
  // allow for gaps.
  for (int i = 0; i < sheetEdges.num_ents(); ++i) {
    const MOD_EDGE e(sheetEdges.get(i));
    for (int k = 0; k < faceEdges.num_ents(); ++k) {
      const FRPosition m = MOD_EDGE(faceEdges.get(k)).mid_pos().project_on_plane(point, direction);
      FRPosition c;
      double t = 0.0;
      (void)e.getClosestPointOn(m, c, t);
      if (c.project_on_plane(point, direction).distance(m) < FR_KERN_RESABS) {
        projection->m_edgeMap[e.data()] = faceEdges.get(k);
        break;
      }
    }
  }
  return 1;
}

// Needs a face normal parallel to the direction, which ProjectFace has checked, because the sheet
// is moved along the normal alone.
int FRFaceProjector::ProjectPlanarFace(const MOD_FACE& face, const FRPosition& point,
                                       const FRUnitVector& direction, MOD_BODY& sheet) {
  FRPosition root;
  FRUnitVector n;
  if (face.get_analytic_plane_params(root, n) != 1) return 0;
  MOD_BODY made = face.make_sheet();
  if (made.isNULL()) return 0;
  (void)made.transform(GetTranslateTransf(((point - root) % n) * n));
  sheet = made;
  (void)direction;
  return 1;
}

// Imprints each loop by itself on a fresh canvas copy, keeps the face inside it, then subtracts
// the inner pieces from the outer one. It gives up if any loop fails, so a hole is not silently
// lost at this stage.
int FRFaceProjector::ProjectByImprint(const MOD_FACE& face, const FRPosition& point,
                                      const FRUnitVector& direction, const MOD_BODY& canvas,
                                      MOD_BODY& sheet) {
  MODENT_LIST outer, inner;
  face.all_loops(outer, inner);
  if (outer.num_ents() != 1 || canvas.isNULL()) return 0;
  // The outer loop goes first, so that retained piece 0 is the body from which the others are cut.
  MODENT_LIST loops = outer;
  loops.push(inner);
  MODENT_LIST retained;
  bool failed = false;
  for (int i = 0; i < loops.num_ents() && !failed; ++i) {
    MODENT_LIST coedges, edges;
    (void)MOD_LOOP(loops.get(i)).all_coedges(coedges);
    for (int k = 0; k < coedges.num_ents(); ++k)
      edges.add(MOD_COEDGE(coedges.get(k)).edge().data());
    MOD_BODY copy = canvas.copy();
    MODENT_LIST out;
    (void)MIL_MODELER::mil_modeler.ImprintEdgesNormalToBody(copy, edges, out);
    MODENT_LIST faces;
    (void)copy.all_faces(faces);
    int inside = 0;
    // A closed outline splits the canvas in two. The surrounding face has the outline as a second
    // loop, so the face with a single loop is the inside. Any other number of faces means the
    // outline did not close or split further.
    if (faces.num_ents() == 2) {
      for (int k = 0; k < 2 && !inside; ++k) {
        if (MOD_FACE(faces.get(k)).num_loops() == 1) inside = faces.get(k);
      }
    }
    if (inside) {
      const MOD_BODY piece = MOD_FACE(inside).make_sheet();
      if (piece.isNULL()) {
        failed = true;
      } else {
        retained.push(piece.data());
      }
    } else {
      failed = true;
    }
    (void)copy.delete_body();
  }
  if (failed || retained.num_ents() == 0) {
    DeleteBodies(retained);
    return 0;
  }
  MOD_BODY result(retained.get(0));
  for (int i = 1; i < retained.num_ents(); ++i) {
    MOD_BODY hole(retained.get(i));
    // The hole body is left to delete only when the subtraction fails, and the result then stays
    // uncut there.
    if (!result.subtract(hole)) (void)hole.delete_body();
  }
  sheet = result;
  (void)point;
  (void)direction;
  return 1;
}

// Lets the modeler find the silhouette, which also serves faces that turn away from the direction.
// The outline bodies it returns belong to this method: the first outer one becomes the result, and
// the rest are cut in or deleted.
int FRFaceProjector::ProjectByOutline(const MOD_FACE& face, const FRPosition& point,
                                      const FRUnitVector& direction, MOD_BODY& sheet) {
  MOD_BODY copy = face.make_sheet();
  if (copy.isNULL()) return 0;
  MODENT_LIST outer, inner;
  (void)MIL_MODELER::mil_modeler.GetOutlineSheetBodies(copy, point, direction, outer, inner);
  (void)copy.delete_body();
  if (outer.num_ents() == 0) {
    DeleteBodies(inner);
    return 0;
  }
  MOD_BODY result(outer.get(0));
  for (int i = 1; i < outer.num_ents(); ++i) (void)MOD_BODY(outer.get(i)).delete_body();
  for (int i = 0; i < inner.num_ents(); ++i) {
    MOD_BODY hole(inner.get(i));
    if (!result.subtract(hole)) (void)hole.delete_body();
  }
  sheet = result;
  return 1;
}

// The last resort, a rectangle over the face's projected box, which can cover more than the face
// does. The output sheet is set only on success.
int FRFaceProjector::ProjectByBox(const MOD_FACE& face, const FRPosition& point,
                                  const FRUnitVector& direction, MOD_BODY& sheet) {
  FRBox box = GetProjectedBox(face.get_box(), point, direction);
  // A face seen edge-on projects to a box of no width, and the growth gives it a little area so
  // that a sheet can be made.
  box.expand(2.0 * FR_RESABS);
  MOD_BODY made;
  const int result = MakePlaneSheet(point, direction, box, made);
  if (!result || made.isNULL() || made.num_faces() == 0) {
    if (!made.isNULL()) (void)made.delete_body();
    return 0;
  }
  sheet = made;
  return result;
}

// Checks one point per coedge, its midpoint dropped onto the plane, against the faces of the set's
// m_body. The first point that no face holds gives 1. A null set, or a face without coedges, gives
// 0.
int FRFaceProjector::HasEdgeOffSheet(const MOD_FACE& face, const FRProjectionSet* set) {
  if (!set) return 0;
  MODENT_LIST coedges, bodyFaces;
  (void)face.GetAllCoedges(&coedges);
  (void)set->m_body.all_faces(bodyFaces);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const FRPosition m =
        MOD_COEDGE(coedges.get(i)).mid_pos().project_on_plane(set->m_planePoint, set->m_viewDir);
    bool held = false;
    for (int k = 0; k < bodyFaces.num_ents() && !held; ++k) {
      held = fr::pocket::FaceHoldsPoint(bodyFaces.get(k), m);
    }
    if (!held) return 1;
  }
  return 0;
}
