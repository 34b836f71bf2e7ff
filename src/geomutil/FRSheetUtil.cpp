/*
 * Cuts a sheet by a box and returns one piece inside it as a new sheet. The box becomes a
 * temporary block whose faces are imprinted on a copy, so the caller's sheet is not cut. The first
 * face of the copy that passes the boundary test and lies in the box is made into the result, and
 * both temporary bodies are deleted.
 */
#include "geomutil/FRSheetUtil.h"

#include "base/geometry/FRConstants.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

namespace {

// Loops of the face, a cone's degenerate apex loop not counted.
int LoopsWithoutApex(const MOD_FACE& face) {
  MODENT_LIST loops;
  const int n = face.all_loops(loops);
  FRPosition apex;
  if (MILFace(face.data()).IsConeAtApex(apex).GetValue() != 1) return n;
  int counted = 0;
  for (int i = 0; i < loops.num_ents(); ++i) counted += MOD_LOOP(loops.get(i)).at_apex() ? 0 : 1;
  return counted;
}

bool BoundedByNewEdges(const MOD_FACE& face, const MODENT_LIST& newEdges) {
  MODENT_LIST edges;
  // A face without edges would pass the loop below untested, so it is refused here.
  if (face.all_edges(edges) == 0) return false;
  for (int i = 0; i < edges.num_ents(); ++i) {
    if (!newEdges.find(edges.get(i))) return false;
  }
  return true;
}

}  // namespace

int FRSheetUtil::GetBoxSheetIntersection(const FRBox& box, const MOD_BODY& sheet, MOD_BODY& out) {
  if (sheet.isNULL()) return 0;
  MIL_MODELER& modeler = MIL_MODELER::mil_modeler;
  MOD_BODY block = modeler.create_body_from_box(FRUnitVector(0.0, 0.0, -1.0), box);
  if (block.isNULL()) return 0;
  MOD_BODY copy = sheet.copy();
  if (copy.isNULL()) {
    (void)block.delete_body();
    return 0;
  }
  MODENT_LIST copyFaces, blockFaces;
  (void)copy.all_faces(copyFaces);
  (void)block.all_faces(blockFaces);
  MODENT_LIST newEdges, toolEdges, newVertices, toolVertices;
  const int imprinted =
      modeler.ImprintFaces(copyFaces, blockFaces, newEdges, toolEdges, newVertices, toolVertices);
  (void)block.delete_body();
  if (!imprinted) {
    (void)copy.delete_body();
    return 0;
  }
  // The piece outside the box may also be bounded by one loop where the box crosses the
  // sheet's edge: only a piece inside the box is taken.
  FRBox inside = box;
  // Keeps a sampled point on the box's boundary from falling outside by rounding.
  inside.expand(FR_RESABS);
  MODENT_LIST pieces;
  (void)copy.all_faces(pieces);
  MOD_FACE taken;
  for (int i = 0; i < pieces.num_ents() && taken.isNULL(); ++i) {
    const MOD_FACE face(pieces.get(i));
    // A tube running through the box leaves a band with two loops, which only the new edge test
    // admits.
    if (LoopsWithoutApex(face) != 1 && !BoundedByNewEdges(face, newEdges)) continue;
    if (inside >> face.getPointOnFace()) taken = face;
  }
  MOD_BODY made;
  // taken belongs to the copy, so the new sheet must be made before the copy is deleted.
  if (!taken.isNULL()) made = taken.make_sheet();
  (void)copy.delete_body();
  if (made.isNULL()) return 0;
  out = made;
  return 1;
}
