#pragma once

// The fills that stand for deleting faces and growing their neighbours over the opening,
// made straight from the faces, handed out as bodies of their own.

#include "kernel/occt/BodyView.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/pk_types.h"

#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace fr::kernel::occt {

// A fill of the selected faces (view indices): a solid of one shell, or null when the faces
// are no such opening; sources gets, per face of the shell in its order, the view index of the
// body's face it stands for (-1 for none).
using FillMaker = TopoDS_Shape (*)(const BodyView&, const std::vector<int>&, std::vector<int>&);

// The solid `make` builds of the faces, as a new body; faces and sources (n each) are its faces
// and the body's faces they stand for (0 for none). PK_ERROR_bad_value when it makes none.
PK_ERROR_code_t handOutFill(int n_faces, const PK_FACE_t* faces_in, FillMaker make,
                            PK_BODY_t* solid, int* n, PK_FACE_t** faces, PK_FACE_t** sources);

// The faces of a through notch and what bounds it, by view indices; chain in order from the
// wall meeting ends[0] to the one meeting ends[1]. The two ends may be one face, running round
// the notch beyond the caps (the top of a tab a slot is cut across).
struct Notch {
  std::vector<int> chain;
  int caps[2] = {-1, -1};
  int ends[2] = {-1, -1};
  std::vector<int> capEdge[2];  // per chain wall, its edge on each cap
  int endEdge[2] = {-1, -1};    // the chain's edges on the two ends
};

// The notch the walls make: each wall one loop of four edges, two on the caps (faces every
// wall meets) and two on walls or ends, the walls one chain between the ends. False when they
// make none.
bool notchShape(const BodyView& v, const std::vector<int>& walls, Notch& out);

// The box made smaller by in on every side.
inline Bnd_Box shrunkBy(const Bnd_Box& box, double in) {
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  Bnd_Box out;
  out.Update(x0 + in, y0 + in, z0 + in, x1 - in, y1 - in, z1 - in);
  return out;
}

// Whether no face of the body but those skip names comes within box, shrunk by a micrometre
// (the faces that bound what the box holds touch it), but for faces clear answers true for,
// given the face (view index) and its box (it lies off what the box holds, though within it).
template <typename Skip, typename Clear>
bool facesClearOf(const BodyView& v, Bnd_Box box, Skip&& skip, Clear&& clear) {
  if (box.IsVoid()) return false;
  box = shrunkBy(box, 1.0e-6);
  for (size_t fi = 0; fi < v.faces.size(); ++fi) {
    if (skip(static_cast<int>(fi))) continue;
    Bnd_Box b;
    addCoverBox(v.faces[fi].shape, b);
    if (!b.IsOut(box) && !clear(static_cast<int>(fi), b)) return false;
  }
  return true;
}

template <typename Skip>
bool facesClearOf(const BodyView& v, const Bnd_Box& box, Skip&& skip) {
  return facesClearOf(v, box, skip, [](int, const Bnd_Box&) { return false; });
}

}  // namespace fr::kernel::occt
