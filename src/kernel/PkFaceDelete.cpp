// Face deletion: growing the neighbours over the opening (OpenCASCADE's defeaturing), covering
// it with faces without geometry, deleting blends, and taking faces out of sheets.

#include "kernel/fr_kernel_facedelete.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/FaceBoxes.h"
#include "kernel/occt/FaceBuild.h"
#include "kernel/occt/FaceVolume.h"
#include "kernel/occt/FillOut.h"
#include "kernel/occt/GeomQuery.h"
#include "kernel/occt/LocalDefeature.h"
#include "kernel/occt/MergeRegion.h"
#include "kernel/occt/PlaneNormal.h"
#include "kernel/occt/PlanePcurves.h"
#include "kernel/pk_modify.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Bodies a change left and one check result each.
struct Outcome {
  std::vector<int> bodies;
  std::vector<PK_TOKEN_t> checks;
};

// The body takes the first piece; the others become new bodies. New bodies are made first,
// so a failure leaves the body as it was.
PK_ERROR_code_t commitPieces(int bodyTag, const std::vector<TopoDS_Shape>& pieces,
                             const Handle(BRepTools_History) & history, const ChangeNotes* notes,
                             std::vector<int>& bodies) {
  std::vector<int> made;
  for (size_t k = 1; k < pieces.size(); ++k) {
    int body = 0;
    const PK_ERROR_code_t err = adoptShape(pieces[k], body, notes);
    if (err != PK_ERROR_no_errors) {
      for (int b : made) session().deleteBody(b);
      return err;
    }
    made.push_back(body);
  }
  const PK_ERROR_code_t err = replaceBodyShape(bodyTag, pieces.front(), history, notes);
  if (err != PK_ERROR_no_errors) {
    for (int b : made) session().deleteBody(b);
    return err;
  }
  bodies.assign(1, bodyTag);
  bodies.insert(bodies.end(), made.begin(), made.end());
  return PK_ERROR_no_errors;
}

// Curves in the plane for the edges of planar faces, stored for the length of one deletion.
// Without them the library projects each edge onto its plane again at every query, and the
// defeaturing and the check after it ask many thousand times; the stored curves are exactly
// those projections, so no answer changes. They are taken away again afterwards: the model's
// shapes are shared with marks and must come out as they went in.
class PlaneCurves {
 public:
  PlaneCurves() = default;
  PlaneCurves(const PlaneCurves&) = delete;
  PlaneCurves& operator=(const PlaneCurves&) = delete;
  ~PlaneCurves() {
    BRep_Builder builder;
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) {
      try {
        builder.UpdateEdge(it->first, Handle(Geom2d_Curve)(), it->second,
                           BRep_Tool::Tolerance(it->first));
      } catch (...) {  // a destructor must not throw; the curve is then merely left stored
      }
    }
  }

  // Stores the missing curves of the shape's planar faces.
  void store(const TopoDS_Shape& shape) { (void)occt::storePlanePcurves(shape, &added_); }

 private:
  std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> added_;
};

// Whether the last growing over deleted faces failed because the library refused them.
bool lastGrowRefused = false;

// Defeaturing of the selected faces of a solid.
PK_ERROR_code_t growOver(const BodyEntities& selected, double fuzzy, bool check, Outcome& outcome) {
  lastGrowRefused = false;
  const BodyView& view = *selected.view;
  if (view.bodyType != PK_BODY_type_solid) return PK_ERROR_modeller_failure;
  if (lacksGeometry(view)) return PK_ERROR_no_geometry;
  if (selected.indices.size() >= view.faces.size()) return PK_ERROR_bad_value;
  if (!removalTimeLeft()) return PK_ERROR_modeller_failure;
  PlaneCurves planeCurves;
  planeCurves.store(view.root);
  // Both roads draw from one budget: the whole body only gets what the piece left.
  const BudgetPool pool(workFor(view.root));
  Defeatured done;
  // On a piece round the faces first: far cheaper on a large body; the whole body when the
  // piece cannot decide.
  if (!defeatureLocally(view, selected.indices, fuzzy, done)) {
    if (refusedOnPiece()) {
      lastGrowRefused = true;
      return PK_ERROR_modeller_failure;
    }
    std::vector<TopoDS_Shape> faces;
    for (int fi : selected.indices) faces.push_back(view.faces[fi].shape);
    if (!defeature(view.root, faces, fuzzy, done)) {
      lastGrowRefused = lastRemovalRefused();
      return PK_ERROR_modeller_failure;
    }
  }
  std::vector<TopoDS_Shape> solids = solidsOf(done.root);
  if (solids.empty()) return PK_ERROR_modeller_failure;
  // The largest piece stays the body.
  std::stable_sort(solids.begin(), solids.end(), [](const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return shapeVolume(a) > shapeVolume(b);
  });
  const TopoDS_Shape before = view.root;
  const PK_ERROR_code_t err =
      commitPieces(selected.bodyTag, solids, done.history, nullptr, outcome.bodies);
  if (err != PK_ERROR_no_errors) return err;
  // The healing hands back every face it did not touch as it was: a merge after it need only
  // look where it worked, as after a boolean.
  TopoDS_Shape now;
  if (solids.size() == 1 && bodyShape(selected.bodyTag, now) == PK_ERROR_no_errors) {
    rememberChangeOfMerged(before, now);
  }
  for (size_t k = 0; k < solids.size(); ++k) {
    if (check) planeCurves.store(solids[k]);
    outcome.checks.push_back(
        check ? localCheck(solids[k], changedFaces(before, solids[k]), outcome.bodies[k])
              : PK_local_check_not_done);
  }
  return PK_ERROR_no_errors;
}

// The loops of the openings the deleted faces leave, seen from the deleted side: each runs
// over the boundary edges the way the deleted faces used them, walking round a vertex through
// the deleted faces to the next boundary edge. An opening that reaches a free edge of the
// deleted region is open and has no loop. region[i] is the connected group of deleted faces
// loop i bounds.
struct Openings {
  std::vector<LoopUses> loops;
  std::vector<int> region;
  std::vector<int> shell;  // the view's shell of the deleted faces it bounds
};

Openings openingsOf(const BodyView& v, const std::vector<char>& deleted) {
  const int nFins = static_cast<int>(v.fins.size());
  auto next = [&v](int fin) {
    const LoopRec& l = v.loops[v.fins[fin].loop];
    return fin + 1 < l.firstFin + l.nFins ? fin + 1 : l.firstFin;
  };
  // Per edge: its kept fins and deleted fins.
  std::vector<int> kept(v.edges.size(), 0), gone(v.edges.size(), -1), nGone(v.edges.size(), 0);
  for (size_t e = 0; e < v.edges.size(); ++e) {
    const EdgeRec& edge = v.edges[e];
    for (int k = edge.firstFin; k < edge.firstFin + edge.nFins; ++k) {
      const int fin = v.edgeFins[k];
      if (deleted[v.faceOfFin(fin)]) {
        if (gone[e] < 0) gone[e] = fin;
        ++nGone[e];
      } else {
        ++kept[e];
      }
    }
  }
  auto boundary = [&](int e) { return kept[e] == 1 && nGone[e] >= 1; };

  // Connected groups of deleted faces, through the edges only they use.
  std::vector<int> group(v.faces.size());
  std::iota(group.begin(), group.end(), 0);
  auto root = [&group](int i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  for (size_t e = 0; e < v.edges.size(); ++e) {
    if (kept[e] != 0 || nGone[e] < 2) continue;
    const EdgeRec& edge = v.edges[e];
    const int first = v.faceOfFin(v.edgeFins[edge.firstFin]);
    for (int k = edge.firstFin + 1; k < edge.firstFin + edge.nFins; ++k) {
      group[root(v.faceOfFin(v.edgeFins[k]))] = root(first);
    }
  }

  Openings out;
  std::vector<char> done(v.edges.size(), 0);
  for (size_t e0 = 0; e0 < v.edges.size(); ++e0) {
    if (!boundary(static_cast<int>(e0)) || done[e0]) continue;
    const int start = gone[e0];
    LoopUses loop;
    bool closed = false;
    int fin = start;
    for (int steps = 0; steps <= nFins; ++steps) {
      const int e = v.fins[fin].edge;
      done[e] = 1;
      loop.push_back(EdgeUse{v.edges[e].shape, v.fins[fin].positive});
      // Round the end vertex through the deleted faces to the next boundary edge.
      int n = next(fin);
      for (int turns = 0; n >= 0 && !boundary(v.fins[n].edge); ++turns) {
        const EdgeRec& edge = v.edges[v.fins[n].edge];
        int other = -1;
        for (int k = edge.firstFin; k < edge.firstFin + edge.nFins; ++k) {
          const int candidate = v.edgeFins[k];
          if (candidate != n && deleted[v.faceOfFin(candidate)]) other = candidate;
        }
        n = other < 0 || turns > nFins ? -1 : next(other);
      }
      if (n < 0) break;
      if (n == start) {
        closed = true;
        break;
      }
      fin = n;
    }
    if (!closed) continue;
    out.loops.push_back(std::move(loop));
    out.region.push_back(root(v.faceOfFin(start)));
    out.shell.push_back(v.faces[v.faceOfFin(start)].shell);
  }
  return out;
}

// Deletion that covers each opening with a face without geometry. The kept faces and the
// boundary edges stay as they are, so they keep their tags without a history.
PK_ERROR_code_t coverOver(const BodyEntities& selected, bool independent, bool check,
                          Outcome& outcome) {
  const BodyView& v = *selected.view;
  if (v.bodyType != PK_BODY_type_solid && v.bodyType != PK_BODY_type_sheet) {
    return PK_ERROR_bad_value;
  }
  if (selected.indices.size() >= v.faces.size()) return PK_ERROR_bad_value;
  std::vector<char> deleted(v.faces.size(), 0);
  for (int fi : selected.indices) deleted[fi] = 1;
  const Openings openings = openingsOf(v, deleted);

  // One cover per loop, or per region of deleted faces.
  std::vector<std::vector<LoopUses>> covers;
  std::vector<int> coverShell, coverKey;
  for (size_t i = 0; i < openings.loops.size(); ++i) {
    const int key = independent ? static_cast<int>(i) : openings.region[i];
    const auto at = std::find(coverKey.begin(), coverKey.end(), key);
    if (at == coverKey.end()) {
      coverKey.push_back(key);
      coverShell.push_back(openings.shell[i]);
      covers.push_back({openings.loops[i]});
    } else {
      covers[at - coverKey.begin()].push_back(openings.loops[i]);
    }
  }
  ChangeNotes notes;
  std::vector<std::vector<TopoDS_Face>> shellFaces(v.shells.size());
  for (size_t s = 0; s < v.shells.size(); ++s) {
    for (TopoDS_Iterator it(v.shells[s].shape); it.More(); it.Next()) {
      const int fi = v.faceIndex(it.Value());
      if (fi >= 0 && !deleted[fi]) shellFaces[s].push_back(TopoDS::Face(it.Value()));
    }
  }
  for (size_t c = 0; c < covers.size(); ++c) {
    const TopoDS_Face face = provisionalFace(covers[c]);
    if (face.IsNull()) return PK_ERROR_modeller_failure;
    notes.noGeometry.push_back(face);
    shellFaces[std::max(0, coverShell[c])].push_back(face);
  }

  BRep_Builder builder;
  std::vector<TopoDS_Shape> pieces;
  if (v.bodyType == PK_BODY_type_solid) {
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    for (TopoDS_Iterator it(v.root); it.More(); it.Next()) {
      const int si = v.shellIndex(it.Value());
      if (si < 0 || shellFaces[si].empty()) continue;
      builder.Add(solid, shellOf(shellFaces[si]).Oriented(it.Value().Orientation()));
    }
    pieces.push_back(solid);
  } else {
    std::vector<TopoDS_Face> all;
    for (const auto& faces : shellFaces) all.insert(all.end(), faces.begin(), faces.end());
    for (const auto& group : connectedGroups(all)) pieces.push_back(shellOf(group));
  }
  const PK_ERROR_code_t err =
      commitPieces(selected.bodyTag, pieces, Handle(BRepTools_History)(), &notes, outcome.bodies);
  if (err != PK_ERROR_no_errors) return err;
  for (const TopoDS_Shape& piece : pieces) {
    // The covers have no geometry to check; the solid must still be closed.
    outcome.checks.push_back(check ? localCheck(piece, {}) : PK_local_check_not_done);
  }
  return PK_ERROR_no_errors;
}

PK_ERROR_code_t answer(const Outcome& outcome, int* n_bodies, PK_BODY_t** bodies,
                       PK_TOKEN_t** check_results) {
  PK_BODY_t* bodyArray = bodies ? handOut(outcome.bodies) : nullptr;
  try {
    if (check_results) *check_results = handOut(outcome.checks);
  } catch (...) {
    std::free(bodyArray);
    throw;
  }
  if (bodies) *bodies = bodyArray;
  *n_bodies = static_cast<int>(outcome.bodies.size());
  return PK_ERROR_no_errors;
}

// The faces of a sheet left after deleting some, as connected pieces.
PK_ERROR_code_t sheetPieces(const BodyEntities& selected, std::vector<TopoDS_Shape>& pieces) {
  const BodyView& v = *selected.view;
  if (v.bodyType != PK_BODY_type_sheet) return PK_ERROR_bad_value;
  if (selected.indices.size() >= v.faces.size()) return PK_ERROR_bad_value;
  std::vector<char> deleted(v.faces.size(), 0);
  for (int fi : selected.indices) deleted[fi] = 1;
  std::vector<TopoDS_Face> kept;
  for (size_t s = 0; s < v.shells.size(); ++s) {
    for (TopoDS_Iterator it(v.shells[s].shape); it.More(); it.Next()) {
      const int fi = v.faceIndex(it.Value());
      if (fi >= 0 && !deleted[fi]) kept.push_back(TopoDS::Face(it.Value()));
    }
  }
  pieces.clear();
  for (const auto& group : connectedGroups(kept)) pieces.push_back(shellOf(group));
  return PK_ERROR_no_errors;
}

}  // namespace

PK_ERROR_code_t PK_FACE_delete(int n_faces, const PK_FACE_t* faces, PK_TOKEN_t heal_action,
                               PK_LOGICAL_t heal_loops_independently, PK_LOGICAL_t local_check,
                               int* n_bodies, PK_BODY_t** bodies, PK_TOKEN_t** check_results) {
  lastGrowRefused = false;
  return guarded([&] {
    if (!n_bodies) return PK_ERROR_null_arg;
    if (heal_action != PK_FACE_heal_grow && heal_action != PK_FACE_heal_cover) {
      return PK_ERROR_bad_value;
    }
    BodyEntities selected;
    PK_ERROR_code_t err = resolveInOneBody(n_faces, faces, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    Outcome outcome;
    err = heal_action == PK_FACE_heal_grow
              ? growOver(selected, 0.0, local_check != 0, outcome)
              : coverOver(selected, heal_loops_independently != 0, local_check != 0, outcome);
    if (err != PK_ERROR_no_errors) return err;
    return answer(outcome, n_bodies, bodies, check_results);
  });
}

PK_ERROR_code_t PK_FACE_delete_blends(int n_faces, const PK_FACE_t* faces, double tolerance,
                                      const PK_FACE_delete_blends_o_t* options,
                                      PK_TOPOL_track_r_t* tracking,
                                      PK_TOKEN_t* local_check_result) {
  lastGrowRefused = false;
  return guarded([&] {
    const PK_FACE_delete_blends_o_t defaults;
    const PK_FACE_delete_blends_o_t& o = options ? *options : defaults;
    if (!local_check_result) return PK_ERROR_null_arg;
    if ((o.local_check != PK_local_check_yes && o.local_check != PK_local_check_no) ||
        o.unblend != PK_blend_unblend_sharp || tolerance < 0) {
      return PK_ERROR_bad_value;
    }
    BodyEntities selected;
    PK_ERROR_code_t err = resolveInOneBody(n_faces, faces, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    const std::shared_ptr<const BodyView> before = session().body(selected.bodyTag)->view;
    const bool check = o.local_check == PK_local_check_yes;
    Outcome outcome;
    err = growOver(selected, tolerance, check, outcome);
    if (err != PK_ERROR_no_errors) return err;
    trackChange(*before, *session().body(selected.bodyTag)->view, tracking);
    const PK_TOKEN_t result = outcome.checks.front();
    *local_check_result = !check                        ? PK_local_status_not_checked
                          : result == PK_local_check_ok ? PK_local_status_ok
                                                        : PK_local_status_failed;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_FACE_delete_from_sheet(int n_faces, const PK_FACE_t* faces,
                                          const PK_FACE_delete_from_sheet_o_t* options,
                                          int* n_sheets, PK_BODY_t** sheets) {
  return guarded([&] {
    if (!n_sheets) return PK_ERROR_null_arg;
    const PK_FACE_delete_from_sheet_o_t defaults;
    const PK_FACE_delete_from_sheet_o_t& o = options ? *options : defaults;
    BodyEntities selected;
    PK_ERROR_code_t err = resolveInOneBody(n_faces, faces, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<TopoDS_Shape> pieces;
    err = sheetPieces(selected, pieces);
    if (err != PK_ERROR_no_errors) return err;
    if (pieces.size() > 1 && !o.allow_disjoint) return PK_ERROR_modeller_failure;
    Outcome outcome;
    err = commitPieces(selected.bodyTag, pieces, Handle(BRepTools_History)(), nullptr,
                       outcome.bodies);
    if (err != PK_ERROR_no_errors) return err;
    return answerList(outcome.bodies, n_sheets, sheets);
  });
}

PK_ERROR_code_t PK_FACE_delete_from_sheet_body(PK_FACE_t face) {
  return guarded([&] {
    BodyEntities selected;
    PK_ERROR_code_t err = resolveInOneBody(1, &face, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    std::vector<TopoDS_Shape> pieces;
    err = sheetPieces(selected, pieces);
    if (err != PK_ERROR_no_errors) return err;
    if (pieces.size() != 1) return PK_ERROR_modeller_failure;
    std::vector<int> bodies;
    return commitPieces(selected.bodyTag, pieces, Handle(BRepTools_History)(), nullptr, bodies);
  });
}

namespace {

// Directions this close to parallel or square count as such (sine or cosine).
constexpr double kNotchAngle = 1.0e-9;
// Points this close to the opening's plane lie on it (metres).
constexpr double kNotchOnPlane = 1.0e-7;
// The solid's volume and that of its profile times its height agree to this share.
constexpr double kNotchVolumeShare = 1.0e-9;
// Planes whose normals' cross product is shorter than this meet too far off to close a
// corner (sine of the angle between them).
constexpr double kCornerSine = 1.0e-3;
// A face's side of an edge is looked for this far from the edge's middle (metres), and no
// farther than this share of the edge's length.
constexpr double kSideStep = 1.0e-5;
constexpr double kSideShare = 1.0e-2;
// A polygon's signed area tells how its wire turns when it exceeds this share of its
// perimeter squared (a square's is 1/16).
constexpr double kClearTurn = 1.0e-3;

// The plane's normal facing out of the face's material.
gp_Dir outwardNormal(const TopoDS_Face& face, const gp_Pln& plane) {
  const gp_Dir n = planeNormal(plane);
  return face.Orientation() == TopAbs_REVERSED ? n.Reversed() : n;
}

}  // namespace

bool fr::kernel::occt::notchShape(const BodyView& v, const std::vector<int>& walls, Notch& out) {
  if (walls.size() < 2) return false;
  std::vector<char> wall(v.faces.size(), 0);
  for (int fi : walls) wall[fi] = 1;
  // Per wall: (edge, face across) for its four edges.
  std::map<int, std::vector<std::pair<int, int>>> across;
  std::map<int, std::vector<int>> touching;  // other face -> walls it meets
  for (int fi : walls) {
    const FaceRec& f = v.faces[fi];
    if (f.nLoops != 1 || f.nEdges != 4) return false;
    for (int k = f.firstEdge; k < f.firstEdge + f.nEdges; ++k) {
      const int e = v.faceEdges[k];
      const EdgeRec& edge = v.edges[e];
      if (edge.nFins != 2) return false;
      const int a = v.faceOfFin(v.edgeFins[edge.firstFin]),
                b = v.faceOfFin(v.edgeFins[edge.firstFin + 1]);
      if (a == b) return false;
      const int other = a == fi ? b : a;
      across[fi].emplace_back(e, other);
      if (!wall[other]) {
        std::vector<int>& t = touching[other];
        if (std::find(t.begin(), t.end(), fi) != t.end()) return false;  // twice: no notch
        t.push_back(fi);
      }
    }
  }
  int nCaps = 0, nEnds = 0, bothEnds = -1;
  for (const auto& [face, met] : touching) {
    if (met.size() == walls.size()) {
      if (nCaps == 2) return false;
      out.caps[nCaps++] = face;
    } else if (met.size() == 1) {
      if (nEnds == 2) return false;
      out.ends[nEnds++] = face;
    } else if (met.size() == 2 && bothEnds < 0) {
      // One face at both ends of a chain of three walls or more (with two walls it meets
      // every wall, as a cap does).
      bothEnds = face;
    } else {
      return false;
    }
  }
  if (bothEnds >= 0) {
    if (nEnds != 0) return false;
    out.ends[0] = out.ends[1] = bothEnds;
    nEnds = 2;
  }
  if (nCaps != 2 || nEnds != 2) return false;
  // Walk the chain from the wall meeting the first end.
  int at = touching[out.ends[0]].front(), from = -1;
  const int last = touching[out.ends[1]].back();
  if (at == last) return false;
  std::vector<char> seen(v.faces.size(), 0);
  while (true) {
    if (seen[at]) return false;
    seen[at] = 1;
    out.chain.push_back(at);
    int capEdges[2] = {-1, -1}, next = -1, nSides = 0;
    for (const auto& [e, other] : across[at]) {
      if (other == out.caps[0] || other == out.caps[1]) {
        capEdges[other == out.caps[0] ? 0 : 1] = e;
        continue;
      }
      ++nSides;
      if (other == out.ends[0] && other == out.ends[1]) {
        out.endEdge[at == last ? 1 : 0] = e;
      } else if (other == out.ends[0]) {
        out.endEdge[0] = e;
      } else if (other == out.ends[1]) {
        out.endEdge[1] = e;
      } else if (other != from) {
        if (next >= 0) return false;
        next = other;
      }
    }
    if (capEdges[0] < 0 || capEdges[1] < 0 || nSides != 2) return false;
    out.capEdge[0].push_back(capEdges[0]);
    out.capEdge[1].push_back(capEdges[1]);
    if (at == last) break;
    if (next < 0) return false;
    from = at;
    at = next;
  }
  return out.chain.size() == walls.size() && out.endEdge[0] >= 0 && out.endEdge[1] >= 0;
}

namespace {

// The planes of a notch's caps and ends, and the caps' normal d; false unless all four are
// planes and the caps are parallel.
bool notchPlanes(const BodyView& v, const Notch& notch, gp_Pln (&capPlane)[2],
                 gp_Pln (&endPlane)[2], gp_Dir& d) {
  for (int c = 0; c < 2; ++c) {
    BRepAdaptor_Surface cap(v.faces[notch.caps[c]].shape, Standard_False);
    BRepAdaptor_Surface end(v.faces[notch.ends[c]].shape, Standard_False);
    if (cap.GetType() != GeomAbs_Plane || end.GetType() != GeomAbs_Plane) return false;
    capPlane[c] = cap.Plane();
    endPlane[c] = end.Plane();
  }
  d = capPlane[0].Axis().Direction();
  return gp_Vec(d).Crossed(gp_Vec(capPlane[1].Axis().Direction())).Magnitude() <= kNotchAngle;
}

// Whether the notch's walls all run along a: its planes hold a, its cylinders' axes lie
// along it.
bool wallsAlong(const BodyView& v, const Notch& notch, const gp_Dir& a) {
  for (int fi : notch.chain) {
    BRepAdaptor_Surface s(v.faces[fi].shape, Standard_False);
    if (s.GetType() == GeomAbs_Plane) {
      if (std::abs(s.Plane().Axis().Direction().Dot(a)) > kNotchAngle) return false;
    } else if (s.GetType() == GeomAbs_Cylinder) {
      if (gp_Vec(s.Cylinder().Axis().Direction()).Crossed(gp_Vec(a)).Magnitude() > kNotchAngle)
        return false;
    } else {
      return false;
    }
  }
  return true;
}

// Whether a notch's walls all run in one direction: the caps' normal d for walls square to
// the caps, else the line two walls meet along (or a cylinder's axis), for a notch cut through
// at a slant; not when that lies too near the caps' planes. prism: the ends' planes hold that
// direction too, so the solid is a prism, upright or slanted, of the profile's area on a cap times
// the height between the caps; else its ends cut across it at other angles.
bool notchAxis(const BodyView& v, const Notch& notch, const gp_Pln (&endPlane)[2], const gp_Dir& d,
               bool& prism) {
  gp_Dir a = d;
  if (!wallsAlong(v, notch, a)) {
    bool found = false;
    for (size_t i = 0; i < notch.chain.size() && !found; ++i) {
      BRepAdaptor_Surface s(v.faces[notch.chain[i]].shape, Standard_False);
      if (s.GetType() == GeomAbs_Cylinder) {
        a = s.Cylinder().Axis().Direction();
        found = true;
      } else if (s.GetType() == GeomAbs_Plane && i > 0) {
        BRepAdaptor_Surface r(v.faces[notch.chain[i - 1]].shape, Standard_False);
        if (r.GetType() != GeomAbs_Plane) continue;
        const gp_Vec line =
            gp_Vec(r.Plane().Axis().Direction()).Crossed(gp_Vec(s.Plane().Axis().Direction()));
        if (line.Magnitude() < kCornerSine) continue;
        a = gp_Dir(line);
        found = true;
      }
    }
    if (!found || std::abs(a.Dot(d)) < kCornerSine || !wallsAlong(v, notch, a)) return false;
  }
  prism = true;
  for (const gp_Pln& end : endPlane) {
    prism = prism && std::abs(end.Axis().Direction().Dot(a)) <= kNotchAngle;
  }
  return true;
}

// The solid of a notch's walls turned round, its two cap faces and the faces over its opening
// (each with the face of the body it stands for), checked: closed, valid, and enclosing the
// profile's area times the height between the caps when it is a prism (as notchAxis says),
// else some volume. sources gets the body's faces in the solid's order. Null when it does not
// hold.
TopoDS_Shape closedPrism(const BodyView& v, const Notch& notch, const TopoDS_Face (&capFace)[2],
                         const gp_Pln (&capPlane)[2], const gp_Dir& d, bool prism,
                         const std::vector<std::pair<TopoDS_Face, int>>& covers,
                         std::vector<int>& sources) {
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  sources.clear();
  for (int fi : notch.chain) {
    builder.Add(shell, v.faces[fi].shape.Reversed());
    sources.push_back(fi);
  }
  builder.Add(shell, capFace[0]);
  sources.push_back(notch.caps[0]);
  for (const auto& [cover, source] : covers) {
    builder.Add(shell, cover);
    sources.push_back(source);
  }
  builder.Add(shell, capFace[1]);
  sources.push_back(notch.caps[1]);
  shell.Closed(Standard_True);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  if (!edgesBalanced(solid) || !BRepCheck_Analyzer(solid).IsValid()) return {};
  GProp_GProps profile;
  BRepGProp::SurfaceProperties(capFace[0], profile);
  const double height =
      std::abs(gp_Vec(capPlane[0].Location(), capPlane[1].Location()).Dot(gp_Vec(d)));
  const double expected = profile.Mass() * height;
  // Planes and cylinders measured in closed form, far inside the share of the quadrature.
  std::vector<TopoDS_Shape> bounding;
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next()) {
    bounding.push_back(ex.Current());
  }
  const double volume = volumeBehindQuick(bounding);
  if (!(expected > 0.0) || !(volume > 0.0)) return {};
  if (prism && std::abs(volume - expected) > kNotchVolumeShare * expected) return {};
  return solid;
}

// Whether no face of the body but the notch's own comes near its walls and the given points.
// Boxes square to the part's axes swell round walls that run aslant of them (on a part turned
// off the axes), so a face found near is tried again in boxes square to the notch: along the
// caps' normal d and the opening's outward normal across.
bool notchClear(const BodyView& v, const Notch& notch, std::initializer_list<gp_Pnt> more,
                const gp_Dir& d, const gp_Dir& across) {
  Bnd_Box near;
  for (int fi : notch.chain) addCoverBox(v.faces[fi].shape, near);
  if (near.IsVoid()) return false;
  for (const gp_Pnt& p : more) near.Add(p);
  // The notch's frame and its walls' box there, made when first needed.
  const gp_Vec side = gp_Vec(across) - gp_Vec(d) * across.Dot(d);
  TopLoc_Location inNotch;
  Bnd_Box within;
  const auto squared = [&] {
    if (!within.IsVoid()) return true;
    if (side.Magnitude() < kCornerSine) return false;
    gp_Trsf toNotch;
    toNotch.SetTransformation(gp_Ax3(gp_Pnt(0, 0, 0), d, gp_Dir(side)));
    inNotch = TopLoc_Location(toNotch);
    Bnd_Box walls;
    for (int fi : notch.chain) addCoverBox(v.faces[fi].shape.Moved(inNotch), walls);
    for (const gp_Pnt& p : more) walls.Add(p.Transformed(toNotch));
    within = shrunkBy(walls, 1.0e-6);
    return true;
  };
  return facesClearOf(
      v, near,
      [&notch](int i) {
        return std::find(notch.chain.begin(), notch.chain.end(), i) != notch.chain.end() ||
               i == notch.caps[0] || i == notch.caps[1] || i == notch.ends[0] || i == notch.ends[1];
      },
      [&](int fi, const Bnd_Box&) {
        if (!squared()) return false;
        Bnd_Box b;
        addCoverBox(v.faces[fi].shape.Moved(inNotch), b);
        return b.IsOut(within);
      });
}

// Whether every wall's edges on the caps lie behind the opening, as height (above the
// opening's planes) tells: clear of it but at the chain's two ends.
template <typename Height>
bool capEdgesBehind(const BodyView& v, const Notch& notch, Height&& height) {
  for (int c = 0; c < 2; ++c) {
    for (int e : notch.capEdge[c]) {
      BRepAdaptor_Curve curve(v.edges[e].shape);
      const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
      for (int k = 0; k <= 8; ++k) {
        const double h = height(curve.Value(t0 + (t1 - t0) * k / 8.0));
        if (h > kNotchOnPlane || ((k > 0 && k < 8) && h > -kNotchOnPlane)) return false;
      }
    }
  }
  return true;
}

// A face on the surface of on, bounded by the edges in turn and oriented as on; null when
// they do not make one closed wire.
TopoDS_Face faceOnBoundedBy(const TopoDS_Face& on, const std::vector<TopoDS_Edge>& edges) {
  BRepBuilderAPI_MakeWire wire;
  for (const TopoDS_Edge& e : edges) {
    wire.Add(e);
    if (!wire.IsDone()) return {};
  }
  if (!wire.Wire().Closed()) return {};
  BRepBuilderAPI_MakeFace face(BRep_Tool::Surface(on), wire.Wire(), Standard_True);
  if (!face.IsDone()) return {};
  return TopoDS::Face(face.Face().Oriented(on.Orientation()));
}

// The edges of the notch's walls on cap c, in turn.
std::vector<TopoDS_Edge> capEdges(const BodyView& v, const Notch& notch, int c) {
  std::vector<TopoDS_Edge> edges;
  for (int e : notch.capEdge[c]) edges.push_back(v.edges[e].shape);
  return edges;
}

// The solid of the notch, walls turned round; null when the geometry does not fit.
TopoDS_Shape notchSolid(const BodyView& v, const Notch& notch, std::vector<int>& sources) {
  // Caps: parallel planes, the walls running across them in one direction.
  gp_Pln capPlane[2], endPlane[2];
  gp_Dir d;
  bool prism = true;
  if (!notchPlanes(v, notch, capPlane, endPlane, d) || !notchAxis(v, notch, endPlane, d, prism))
    return {};
  const gp_Dir out0 = outwardNormal(v.faces[notch.ends[0]].shape, endPlane[0]);
  const gp_Dir out1 = outwardNormal(v.faces[notch.ends[1]].shape, endPlane[1]);
  if (out0.Dot(out1) < 1.0 - kNotchAngle) return {};
  const gp_Pnt origin = endPlane[0].Location();
  auto behind = [&](const gp_Pnt& p) { return gp_Vec(origin, p).Dot(gp_Vec(out0)); };
  if (std::abs(behind(endPlane[1].Location())) > kNotchOnPlane) return {};
  // Every wall behind the opening's plane, clear of it but at the chain's two ends: the
  // opening closes along one straight line on each cap. No other face of the body near.
  if (!capEdgesBehind(v, notch, behind) || !notchClear(v, notch, {}, d, out0)) return {};

  // The closing lines on the caps, between the chain's end vertices there.
  const TopoDS_Edge side[2] = {v.edges[notch.endEdge[0]].shape, v.edges[notch.endEdge[1]].shape};
  TopoDS_Edge closing[2];
  TopoDS_Face capFace[2];
  for (int c = 0; c < 2; ++c) {
    const std::vector<int>& path = notch.capEdge[c];
    TopoDS_Vertex a, b;
    if (!TopExp::CommonVertex(side[0], v.edges[path.front()].shape, a) ||
        !TopExp::CommonVertex(side[1], v.edges[path.back()].shape, b) || a.IsSame(b))
      return {};
    BRepBuilderAPI_MakeEdge line(TopoDS::Vertex(a.Oriented(TopAbs_FORWARD)),
                                 TopoDS::Vertex(b.Oriented(TopAbs_FORWARD)));
    if (!line.IsDone()) return {};
    closing[c] = line.Edge();
    std::vector<TopoDS_Edge> bound = capEdges(v, notch, c);
    bound.push_back(closing[c]);
    capFace[c] = faceOnBoundedBy(v.faces[notch.caps[c]].shape, bound);
    if (capFace[c].IsNull()) return {};
    // The closing lines are new: their plane curves spare the check and the boolean
    // projecting them again (the walls' edges hold theirs).
    (void)storeEdgesPlanePcurves(capFace[c], {closing[c]});
  }
  const TopoDS_Face cover =
      faceOnBoundedBy(v.faces[notch.ends[0]].shape, {closing[0], side[1], closing[1], side[0]});
  if (cover.IsNull()) return {};
  (void)storeEdgesPlanePcurves(cover, {closing[0], closing[1]});

  return closedPrism(v, notch, capFace, capPlane, d, prism,
                     {{cover, std::min(notch.ends[0], notch.ends[1])}}, sources);
}

// The point on all three planes; false when they do not meet in one point.
bool meetingPoint(const gp_Pln& a, const gp_Pln& b, const gp_Pln& c, gp_Pnt& p) {
  const gp_XYZ na = a.Axis().Direction().XYZ(), nb = b.Axis().Direction().XYZ(),
               nc = c.Axis().Direction().XYZ();
  const double det = na.Dot(nb.Crossed(nc));
  if (std::abs(det) < kCornerSine) return false;
  const double da = na.Dot(a.Location().XYZ()), db = nb.Dot(b.Location().XYZ()),
               dc = nc.Dot(c.Location().XYZ());
  p = gp_Pnt((nb.Crossed(nc) * da + nc.Crossed(na) * db + na.Crossed(nb) * dc) / det);
  return true;
}

// The solid of a through notch whose two ends lie on two planes that meet along a line across
// the caps (a step cut along an edge of the body): growing the ends over the opening closes it
// where they meet. Walls turned round, the caps' faces out to that line, and a face over the
// opening on each end's plane; null when the geometry does not fit.
TopoDS_Shape cornerSolid(const BodyView& v, const Notch& notch, std::vector<int>& sources) {
  gp_Pln capPlane[2], endPlane[2];
  gp_Dir d;
  bool prism = true;
  if (!notchPlanes(v, notch, capPlane, endPlane, d) || !notchAxis(v, notch, endPlane, d, prism))
    return {};
  gp_Dir out[2];
  for (int c = 0; c < 2; ++c) out[c] = outwardNormal(v.faces[notch.ends[c]].shape, endPlane[c]);
  // Ends on one plane are the plain notch's; ends facing nearly the same way or opposite
  // ways meet far off or not at all.
  if (gp_Vec(out[0]).Crossed(gp_Vec(out[1])).Magnitude() < kCornerSine) return {};
  auto behind = [&](int c, const gp_Pnt& p) {
    return gp_Vec(endPlane[c].Location(), p).Dot(gp_Vec(out[c]));
  };
  // Every wall behind both ends' planes, clear of them but at the chain's two ends: the
  // opening closes along the two planes on each cap, round a convex corner.
  if (!capEdgesBehind(v, notch,
                      [&](const gp_Pnt& p) { return std::max(behind(0, p), behind(1, p)); })) {
    return {};
  }
  const TopoDS_Edge side[2] = {v.edges[notch.endEdge[0]].shape, v.edges[notch.endEdge[1]].shape};
  gp_Pnt corner[2];
  TopoDS_Vertex chainEnd[2][2];  // per cap, the chain's vertex on each end's plane
  for (int c = 0; c < 2; ++c) {
    if (!meetingPoint(capPlane[c], endPlane[0], endPlane[1], corner[c])) return {};
    const std::vector<int>& path = notch.capEdge[c];
    if (!TopExp::CommonVertex(side[0], v.edges[path.front()].shape, chainEnd[c][0]) ||
        !TopExp::CommonVertex(side[1], v.edges[path.back()].shape, chainEnd[c][1]) ||
        chainEnd[c][0].IsSame(chainEnd[c][1]))
      return {};
    // Each end of the chain lies on its own plane and well behind the other's.
    for (int k = 0; k < 2; ++k) {
      const gp_Pnt p = BRep_Tool::Pnt(chainEnd[c][k]);
      if (std::abs(behind(k, p)) > kNotchOnPlane || behind(1 - k, p) > -kNotchOnPlane) return {};
    }
  }
  // No other face of the body near the solid, corner and all.
  if (!notchClear(v, notch, {corner[0], corner[1]}, d, out[0])) return {};

  // On each cap, lines from the chain's ends to the corner; between the caps, the line along
  // which the ends' planes meet.
  TopoDS_Vertex cornerVertex[2];
  TopoDS_Edge toCorner[2][2];  // per cap, from the chain's vertex on each end's plane
  TopoDS_Face capFace[2];
  for (int c = 0; c < 2; ++c) {
    cornerVertex[c] = BRepBuilderAPI_MakeVertex(corner[c]).Vertex();
    for (int k = 0; k < 2; ++k) {
      BRepBuilderAPI_MakeEdge line(TopoDS::Vertex(chainEnd[c][k].Oriented(TopAbs_FORWARD)),
                                   cornerVertex[c]);
      if (!line.IsDone()) return {};
      toCorner[c][k] = line.Edge();
    }
    std::vector<TopoDS_Edge> bound = capEdges(v, notch, c);
    bound.push_back(toCorner[c][1]);
    bound.push_back(toCorner[c][0]);
    capFace[c] = faceOnBoundedBy(v.faces[notch.caps[c]].shape, bound);
    if (capFace[c].IsNull()) return {};
    (void)storeEdgesPlanePcurves(capFace[c], {toCorner[c][0], toCorner[c][1]});
  }
  BRepBuilderAPI_MakeEdge alongLine(cornerVertex[0], cornerVertex[1]);
  if (!alongLine.IsDone()) return {};
  const TopoDS_Edge along = alongLine.Edge();
  TopoDS_Face cover[2];
  for (int k = 0; k < 2; ++k) {
    cover[k] = faceOnBoundedBy(v.faces[notch.ends[k]].shape,
                               {side[k], toCorner[0][k], along, toCorner[1][k]});
    if (cover[k].IsNull()) return {};
    (void)storeEdgesPlanePcurves(cover[k], {toCorner[0][k], along, toCorner[1][k]});
  }

  return closedPrism(v, notch, capFace, capPlane, d, prism,
                     {{cover[0], notch.ends[0]}, {cover[1], notch.ends[1]}}, sources);
}

constexpr double kTwoPi = 6.283185307179586;

// The angle from a to b about the section's normal n, in (-pi, pi].
double angleAbout(const gp_Vec& a, const gp_Vec& b, const gp_Dir& n) {
  return std::atan2(a.Crossed(b).Dot(gp_Vec(n)), a.Dot(b));
}

// How far, as an angle turned about the circle's centre from `from` in sense (+1 about n,
// -1 against), the circle first meets the line through p along dir within [lo, hi] of its
// length from p (no bounds for an endless line); past 2 pi when it does not. A line touching
// the circle meets it too. Meetings within a tenth of the on-plane distance of `from` are
// where the turning starts, not where it is stopped.
double firstMeeting(const gp_Pnt& centre, double radius, const gp_Dir& n, const gp_Pnt& from,
                    double sense, const gp_Pnt& p, const gp_Dir& dir, double lo, double hi) {
  const gp_Vec toP(centre, p);
  const gp_Vec along(dir);
  // Points p + t along at distance radius from the centre, in the section's plane.
  const double b = toP.Dot(along), c = toP.SquareMagnitude() - radius * radius;
  double disc = b * b - c;
  if (disc < -2.0 * radius * kNotchOnPlane) return 10.0;
  disc = std::max(disc, 0.0);
  const gp_Vec start(centre, from);
  double first = 10.0;
  for (const double t : {-b - std::sqrt(disc), -b + std::sqrt(disc)}) {
    if (t < lo - kNotchOnPlane || t > hi + kNotchOnPlane) continue;
    const gp_Pnt q = p.Translated(along * t);
    if (q.Distance(from) <= kNotchOnPlane) continue;
    double turned = sense * angleAbout(start, gp_Vec(centre, q), n);
    if (turned <= 0.0) turned += kTwoPi;
    first = std::min(first, turned);
  }
  return first;
}

// The end of the notch that growing its other end leaves out of the opening's closing, or -1:
// an end on a cylinder along the walls, grown round its circle from the chain's end over the
// opening, meets a wall before it reaches the other end's plane, so the opening closes between
// the walls and the cylinder alone. Only walls that are planes along the caps' normal and an
// other end that is such a plane are read; anything else gives -1.
int endLeftOut(const BodyView& v, const Notch& notch) {
  if (notch.ends[0] == notch.ends[1]) return -1;
  BRepAdaptor_Surface capSurface(v.faces[notch.caps[0]].shape, Standard_False);
  if (capSurface.GetType() != GeomAbs_Plane) return -1;
  const gp_Pln cap = capSurface.Plane();
  const gp_Dir d = cap.Axis().Direction();
  auto onCap = [&](const gp_Pnt& p) {
    return p.Translated(gp_Vec(d) * -gp_Vec(cap.Location(), p).Dot(gp_Vec(d)));
  };
  // The walls on the cap: straight edges between two vertices.
  struct Segment {
    gp_Pnt a;
    gp_Dir dir;
    double length;
  };
  std::vector<Segment> walls;
  for (size_t i = 0; i < notch.chain.size(); ++i) {
    BRepAdaptor_Surface s(v.faces[notch.chain[i]].shape, Standard_False);
    if (s.GetType() != GeomAbs_Plane || std::abs(s.Plane().Axis().Direction().Dot(d)) > kNotchAngle)
      return -1;
    TopoDS_Vertex a, b;
    TopExp::Vertices(TopoDS::Edge(v.edges[notch.capEdge[0][i]].shape), a, b);
    if (a.IsNull() || b.IsNull()) return -1;
    const gp_Pnt pa = onCap(BRep_Tool::Pnt(a)), pb = onCap(BRep_Tool::Pnt(b));
    if (pa.Distance(pb) <= kNotchOnPlane) return -1;
    walls.push_back({pa, gp_Dir(gp_Vec(pa, pb)), pa.Distance(pb)});
  }
  for (int k = 0; k < 2; ++k) {
    const TopoDS_Face& end = v.faces[notch.ends[k]].shape;
    BRepAdaptor_Surface cylinder(end, Standard_False);
    BRepAdaptor_Surface other(v.faces[notch.ends[1 - k]].shape, Standard_False);
    if (cylinder.GetType() != GeomAbs_Cylinder || other.GetType() != GeomAbs_Plane) continue;
    const gp_Cylinder cyl = cylinder.Cylinder();
    if (gp_Vec(cyl.Axis().Direction()).Crossed(gp_Vec(d)).Magnitude() > kNotchAngle) continue;
    const gp_Pln plane = other.Plane();
    if (std::abs(plane.Axis().Direction().Dot(d)) > kNotchAngle) continue;
    // The chain's vertex on this end, on the cap.
    const size_t at = k == 0 ? 0 : notch.chain.size() - 1;
    TopoDS_Vertex start;
    if (!TopExp::CommonVertex(TopoDS::Edge(v.edges[notch.endEdge[k]].shape),
                              TopoDS::Edge(v.edges[notch.capEdge[0][at]].shape), start))
      continue;
    const gp_Pnt centre = onCap(cyl.Location()), from = onCap(BRep_Tool::Pnt(start));
    const double radius = cyl.Radius();
    if (std::abs(centre.Distance(from) - radius) > kNotchOnPlane) continue;
    // The cylinder's face lies to one side of the chain's end; it grows the other way.
    double u0, u1, w0, w1;
    BRepTools::UVBounds(end, u0, u1, w0, w1);
    const gp_Pnt inner = onCap(cylinder.Value(0.5 * (u0 + u1), 0.5 * (w0 + w1)));
    const double side = angleAbout(gp_Vec(centre, from), gp_Vec(centre, inner), d);
    if (std::abs(side) * radius <= kNotchOnPlane) continue;
    const double sense = side > 0.0 ? -1.0 : 1.0;
    double wall = 10.0;
    for (const Segment& w : walls) {
      wall =
          std::min(wall, firstMeeting(centre, radius, d, from, sense, w.a, w.dir, 0.0, w.length));
    }
    // The plane's line on the cap: square to its normal and the caps'.
    const gp_Dir line(gp_Vec(plane.Axis().Direction()).Crossed(gp_Vec(d)));
    const double meetsPlane = firstMeeting(centre, radius, d, from, sense, onCap(plane.Location()),
                                           line, -1.0e30, 1.0e30);
    if (wall < kTwoPi && (meetsPlane - wall) * radius > kNotchOnPlane) return notch.ends[1 - k];
  }
  return -1;
}

// Which side of a wall's plane (front: its normal towards the depression) the face across
// their common straight edge runs to from that edge: 1 in front (the edge is concave, the
// face stands beside the depression), -1 behind (the edge is convex), 0 when that cannot be
// told (the face is too narrow there, or nearly on the wall's plane).
int sideOfWall(const TopoDS_Face& across, const gp_Pln& acrossPlane, const TopoDS_Edge& edge,
               const gp_Dir& front) {
  BRepAdaptor_Curve curve(edge);
  if (curve.GetType() != GeomAbs_Line) return 0;
  const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
  const gp_Pnt mid = curve.Value(0.5 * (t0 + t1));
  const gp_Vec along = gp_Vec(curve.Line().Direction());
  const gp_Vec inPlane = gp_Vec(acrossPlane.Axis().Direction()).Crossed(along);
  const double reach = std::min(kSideStep, kSideShare * std::abs(t1 - t0));
  int found = 0;
  for (const double sense : {1.0, -1.0}) {
    const gp_Pnt p = mid.Translated(inPlane * (sense * reach));
    // The point lies in the plane: its parameters there are the ones the classifier's
    // projection would find.
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(acrossPlane, p, u, v);
    BRepClass_FaceClassifier in(across, gp_Pnt2d(u, v), kNotchOnPlane);
    if (in.State() != TopAbs_IN) continue;
    if (found != 0) return 0;
    const double rise = inPlane.Dot(gp_Vec(front)) * sense;
    if (std::abs(rise) < kCornerSine) return 0;
    found = rise > 0 ? 1 : -1;
  }
  return found;
}

// True when the box lies wholly on the far side of one of the bounds' planes, off the convex
// region behind them all.
template <class Bound>
bool boxBeyond(const Bnd_Box& box, const std::vector<Bound>& bounds) {
  double a[2][3];
  box.Get(a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2]);
  for (const Bound& bound : bounds) {
    bool off = true;
    for (int c = 0; c < 8 && off; ++c) {
      const gp_Pnt p(a[c & 1][0], a[(c >> 1) & 1][1], a[(c >> 2) & 1][2]);
      off = gp_Vec(bound.plane.Location(), p).Dot(gp_Vec(bound.out)) >= -kNotchOnPlane;
    }
    if (off) return true;
  }
  return false;
}

// Twice the signed area of the polygon through the points in the given order, in the plane's
// parameters, and its perimeter there.
double twiceAreaIn(const gp_Pln& plane, const std::vector<gp_Pnt>& points,
                   const std::vector<size_t>& order, double& perimeter) {
  double area = 0.0, u0 = 0.0, v0 = 0.0, uA = 0.0, vA = 0.0;
  perimeter = 0.0;
  ElSLib::Parameters(plane, points[order.front()], u0, v0);
  for (size_t i = 1; i <= order.size(); ++i) {
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(plane, points[order[i % order.size()]], u, v);
    u -= u0;
    v -= v0;
    area += uA * v - u * vA;
    perimeter += std::hypot(u - uA, v - vA);
    uA = u;
    vA = v;
  }
  return area;
}

// The material a depression took when its walls and every face across their edges are planes
// and it is convex: the region in front of every wall and of every face across a concave edge
// (an end or side standing beside it, which the filling cuts back), and behind every face
// across a convex edge, which growing those faces over the opening fills. Its faces are
// polygons on the walls' and those faces' planes; null when a wall is not wholly a face of the
// region (the depression is not convex, or opens past the faces across), a face across stands
// on both sides of a wall or beside one wall and behind another, the region is not closed, or
// another face of the body comes near it. sources: the body's face each face of the solid
// lies on. raised: the walls are chamfers between planes, none meeting another; the region is
// the corner they cut off, held between any two faces across however they face (the ends of
// a chamfer along a block's edge face away from each other).
TopoDS_Shape planarRegion(const BodyView& v, const std::vector<int>& walls,
                          std::vector<int>& sources, bool raised) {
  if (walls.empty()) return {};
  std::vector<char> wall(v.faces.size(), 0);
  for (int fi : walls) wall[fi] = 1;
  struct Bound {
    int face;
    gp_Pln plane;
    gp_Dir out;           // facing out of the region
    double area = 0;      // of the wall; 0 for a face across
    bool beside = false;  // a face across a concave edge: the region lies in front of it
  };
  std::vector<Bound> bounds;
  std::vector<int> across;
  std::map<int, std::vector<int>> touching;                  // face across -> walls it meets
  std::map<int, std::vector<std::pair<size_t, int>>> meets;  // face across -> (bound, edge)
  for (int fi : walls) {
    const FaceRec& f = v.faces[fi];
    if (f.nLoops != 1) return {};
    BRepAdaptor_Surface s(f.shape, Standard_False);
    if (s.GetType() != GeomAbs_Plane) return {};
    GProp_GProps props;
    BRepGProp::SurfaceProperties(f.shape, props);
    // The region lies in front of the wall: out of it is into the body's material.
    bounds.push_back({fi, s.Plane(), outwardNormal(f.shape, s.Plane()).Reversed(), props.Mass()});
    for (int k = f.firstEdge; k < f.firstEdge + f.nEdges; ++k) {
      const EdgeRec& edge = v.edges[v.faceEdges[k]];
      if (edge.nFins != 2) return {};
      for (int j = edge.firstFin; j < edge.firstFin + edge.nFins; ++j) {
        const int other = v.faceOfFin(v.edgeFins[j]);
        if (wall[other] && other != fi && raised) return {};
        if (wall[other]) continue;
        meets[other].emplace_back(bounds.size() - 1, v.faceEdges[k]);
        if (std::find(across.begin(), across.end(), other) == across.end()) across.push_back(other);
        std::vector<int>& met = touching[other];
        if (std::find(met.begin(), met.end(), fi) == met.end()) met.push_back(fi);
      }
    }
  }
  for (int fi : across) {
    const TopoDS_Face& face = v.faces[fi].shape;
    BRepAdaptor_Surface s(face, Standard_False);
    if (s.GetType() != GeomAbs_Plane) return {};
    int side = 0;
    for (const auto& [w, e] : meets[fi]) {
      const int here = sideOfWall(face, s.Plane(), v.edges[e].shape, bounds[w].out.Reversed());
      if (here == 0 || (side != 0 && here != side)) return {};
      side = here;
    }
    const gp_Dir out = outwardNormal(face, s.Plane());
    bounds.push_back({fi, s.Plane(), side > 0 ? out.Reversed() : out, 0.0, side > 0});
  }
  // A depression through the body, every wall between two faces across that face away from
  // each other, is left to the notch and corner fills: its ends are read off those two faces,
  // and only a prism between them is known to come out as the deletion's.
  for (size_t a = walls.size(); a < bounds.size() && !raised; ++a) {
    for (size_t b = a + 1; b < bounds.size(); ++b) {
      if (bounds[a].beside || bounds[b].beside) continue;
      if (bounds[a].out.Dot(bounds[b].out) > -1.0 + kNotchAngle) continue;
      if (touching[bounds[a].face].size() == walls.size() &&
          touching[bounds[b].face].size() == walls.size())
        return {};
    }
  }
  auto height = [](const Bound& b, const gp_Pnt& p) {
    return gp_Vec(b.plane.Location(), p).Dot(gp_Vec(b.out));
  };
  // The region's corners: the points on three of the planes and behind all of them.
  std::vector<gp_Pnt> corners;
  const size_t nb = bounds.size();
  for (size_t a = 0; a < nb; ++a) {
    for (size_t b = a + 1; b < nb; ++b) {
      for (size_t c = b + 1; c < nb; ++c) {
        gp_Pnt p;
        if (!meetingPoint(bounds[a].plane, bounds[b].plane, bounds[c].plane, p)) continue;
        bool inside = true;
        for (const Bound& bound : bounds) inside = inside && height(bound, p) <= kNotchOnPlane;
        if (!inside) continue;
        bool known = false;
        for (const gp_Pnt& q : corners) known = known || q.Distance(p) <= 10.0 * kNotchOnPlane;
        if (!known) corners.push_back(p);
      }
    }
  }
  if (corners.size() < 4) return {};
  // No other face of the body near the region.
  Bnd_Box near;
  for (const gp_Pnt& p : corners) near.Add(p);
  const auto mine = [&](int i) {
    return wall[static_cast<size_t>(i)] ||
           std::find(across.begin(), across.end(), i) != across.end();
  };
  // A face whose box only passes the region's corner lies beyond one of its planes. Measuring
  // one the boxes leave in doubt against the region would cost as much as the library's
  // removal on a part of large spline faces.
  if (!facesClearOf(v, near, mine,
                    [&](int, const Bnd_Box& b) { return raised && boxBeyond(b, bounds); })) {
    return {};
  }
  // Each plane's corners in turn round it make a face; corners and edges shared.
  std::vector<TopoDS_Vertex> vertex;
  for (const gp_Pnt& p : corners) vertex.push_back(BRepBuilderAPI_MakeVertex(p).Vertex());
  std::map<std::pair<size_t, size_t>, TopoDS_Edge> edges;
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  sources.clear();
  std::vector<TopoDS_Shape> bounding;
  std::vector<char> faced(nb, 0);
  for (size_t k = 0; k < nb; ++k) {
    const Bound& bound = bounds[k];
    std::vector<size_t> on;
    for (size_t i = 0; i < corners.size(); ++i) {
      if (std::abs(height(bound, corners[i])) <= 10.0 * kNotchOnPlane) on.push_back(i);
    }
    if (on.size() < 3) {
      if (bound.area > 0) return {};  // a wall the region does not keep
      continue;
    }
    // A plane met twice (two faces across on one plane) makes one face.
    bool twice = false;
    for (size_t j = 0; j < k && !twice; ++j) {
      twice = faced[j] && bounds[j].out.Dot(bound.out) > 1.0 - kNotchAngle &&
              std::abs(height(bounds[j], bound.plane.Location())) <= kNotchOnPlane;
    }
    if (twice) {
      if (bound.area > 0) return {};
      continue;
    }
    faced[k] = 1;
    gp_XYZ centre(0, 0, 0);
    for (size_t i : on) centre += corners[i].XYZ();
    centre /= static_cast<double>(on.size());
    const gp_Dir x = bound.plane.XAxis().Direction();
    const gp_Dir y = gp_Dir(gp_Vec(bound.out).Crossed(gp_Vec(x)));
    auto angle = [&](size_t i) {
      const gp_Vec d(gp_Pnt(centre), corners[i]);
      return std::atan2(d.Dot(gp_Vec(y)), d.Dot(gp_Vec(x)));
    };
    std::sort(on.begin(), on.end(), [&](size_t a, size_t b) { return angle(a) < angle(b); });
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (size_t i = 0; i < on.size(); ++i) {
      const size_t a = on[i], b = on[(i + 1) % on.size()];
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto it = edges.find(key);
      if (it == edges.end()) {
        BRepBuilderAPI_MakeEdge line(vertex[key.first], vertex[key.second]);
        if (!line.IsDone()) return {};
        it = edges.emplace(key, line.Edge()).first;
      }
      builder.Add(wire, it->second.Oriented(a == key.first ? TopAbs_FORWARD : TopAbs_REVERSED));
    }
    wire.Closed(Standard_True);
    const TopoDS_Face& source = v.faces[bound.face].shape;
    // The library turns a wire running clockwise in the plane's parameters round, which it
    // finds by classifying a point at infinity against the face. A polygon whose signed area
    // there is clearly apart from zero tells it by that area; a sliver is left to the library.
    double perimeter = 0.0;
    const double twiceArea = twiceAreaIn(bound.plane, corners, on, perimeter);
    const bool clearTurn = std::abs(twiceArea) > kClearTurn * perimeter * perimeter;
    const TopoDS_Wire given = clearTurn && twiceArea < 0 ? TopoDS::Wire(wire.Reversed()) : wire;
    BRepBuilderAPI_MakeFace face(BRep_Tool::Surface(source), given, !clearTurn);
    if (!face.IsDone()) return {};
    // The wire runs round the region's outward normal: turned with the surface, or against it.
    const bool along = planeNormal(bound.plane).Dot(bound.out) > 0;
    TopoDS_Face made = face.Face();
    made.Orientation(along ? TopAbs_FORWARD : TopAbs_REVERSED);
    // Its edges are new: their plane curves, stored now, serve the check, the area and the
    // boolean, which would each project them again.
    (void)occt::storeFacePlanePcurves(made);
    if (bound.area > 0) {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(made, props);
      if (std::abs(props.Mass() - bound.area) > kNotchVolumeShare * bound.area) return {};
    }
    builder.Add(shell, made);
    bounding.push_back(made);
    // A face beside the depression is turned round, as the walls are: the difference takes it
    // from the part as it is, standing for no face.
    sources.push_back(bound.beside ? -1 : bound.face);
  }
  shell.Closed(Standard_True);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  if (!edgesBalanced(solid) || !BRepCheck_Analyzer(solid).IsValid()) return {};
  if (!(volumeBehindQuick(bounding) > 0.0)) return {};
  return solid;
}

TopoDS_Shape planarSolid(const BodyView& v, const std::vector<int>& walls,
                         std::vector<int>& sources) {
  return planarRegion(v, walls, sources, false);
}

TopoDS_Shape raisedSolid(const BodyView& v, const std::vector<int>& walls,
                         std::vector<int>& sources) {
  return planarRegion(v, walls, sources, true);
}

template <TopoDS_Shape (*Make)(const BodyView&, const Notch&, std::vector<int>&)>
TopoDS_Shape asNotch(const BodyView& v, const std::vector<int>& walls, std::vector<int>& sources) {
  Notch notch;
  if (!notchShape(v, walls, notch)) return {};
  return Make(v, notch, sources);
}

}  // namespace

PK_ERROR_code_t fr::kernel::occt::handOutFill(int n_faces, const PK_FACE_t* faces_in,
                                              FillMaker make, PK_BODY_t* solid, int* n,
                                              PK_FACE_t** faces, PK_FACE_t** sources) {
  return guarded([&] {
    if (!solid || !n || !faces || !sources) return PK_ERROR_null_arg;
    BodyEntities selected;
    PK_ERROR_code_t err = resolveInOneBody(n_faces, faces_in, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& v = *selected.view;
    if (v.bodyType != PK_BODY_type_solid || lacksGeometry(v)) return PK_ERROR_bad_value;
    std::vector<int> from;
    const TopoDS_Shape made = make(v, selected.indices, from);
    if (made.IsNull()) return PK_ERROR_bad_value;
    // A copy of its own, geometry and all, for the new body.
    BRepBuilderAPI_Copy copy(made, Standard_True, Standard_False);
    std::map<const TopoDS_TShape*, int> sourceOf;
    int k = 0;
    for (TopoDS_Iterator shells(made); shells.More(); shells.Next()) {
      for (TopoDS_Iterator it(shells.Value()); it.More(); it.Next(), ++k) {
        sourceOf[copy.ModifiedShape(it.Value()).TShape().get()] =
            from[k] < 0 ? 0 : v.faces[from[k]].tag;
      }
    }
    PK_BODY_t body = 0;
    err = adoptShape(copy.Shape(), body);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& made_view = *session().body(body)->view;
    std::vector<PK_FACE_t> solidFaces, sourceFaces;
    for (const FaceRec& f : made_view.faces) {
      const auto it = sourceOf.find(f.shape.TShape().get());
      if (it == sourceOf.end()) {
        session().deleteBody(body);
        return PK_ERROR_internal;
      }
      solidFaces.push_back(f.tag);
      sourceFaces.push_back(it->second);
    }
    PK_FACE_t* faceArray = handOut(solidFaces);
    try {
      *sources = handOut(sourceFaces);
    } catch (...) {
      std::free(faceArray);
      session().deleteBody(body);
      throw;
    }
    *faces = faceArray;
    *n = static_cast<int>(solidFaces.size());
    *solid = body;
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_make_notch_fill(int n_faces, const PK_FACE_t* faces_in,
                                               PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                               PK_FACE_t** sources) {
  return handOutFill(n_faces, faces_in, asNotch<notchSolid>, solid, n, faces, sources);
}

PK_ERROR_code_t FR_KERNEL_FACE_make_corner_fill(int n_faces, const PK_FACE_t* faces_in,
                                                PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                                PK_FACE_t** sources) {
  return handOutFill(n_faces, faces_in, asNotch<cornerSolid>, solid, n, faces, sources);
}

PK_ERROR_code_t FR_KERNEL_FACE_make_planar_fill(int n_faces, const PK_FACE_t* faces_in,
                                                PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                                PK_FACE_t** sources) {
  return handOutFill(n_faces, faces_in, planarSolid, solid, n, faces, sources);
}

PK_ERROR_code_t FR_KERNEL_FACE_make_raised_fill(int n_faces, const PK_FACE_t* faces_in,
                                                PK_BODY_t* solid, int* n, PK_FACE_t** faces,
                                                PK_FACE_t** sources) {
  return handOutFill(n_faces, faces_in, raisedSolid, solid, n, faces, sources);
}

PK_ERROR_code_t FR_KERNEL_FACE_ask_notch_end_left_out(int n_faces, const PK_FACE_t* faces_in,
                                                      PK_FACE_t* left_out) {
  return guarded([&] {
    if (!left_out) return PK_ERROR_null_arg;
    *left_out = 0;
    BodyEntities selected;
    const PK_ERROR_code_t err = resolveInOneBody(n_faces, faces_in, Kind::face, selected);
    if (err != PK_ERROR_no_errors) return err;
    const BodyView& v = *selected.view;
    if (v.bodyType != PK_BODY_type_solid || lacksGeometry(v)) return PK_ERROR_no_errors;
    Notch notch;
    if (!notchShape(v, selected.indices, notch)) return PK_ERROR_no_errors;
    const int end = endLeftOut(v, notch);
    if (end >= 0) *left_out = v.faces[end].tag;
    return PK_ERROR_no_errors;
  });
}

PK_LOGICAL_t FR_KERNEL_ask_face_delete_refused() {
  return lastGrowRefused ? PK_LOGICAL_true : PK_LOGICAL_false;
}

void FR_KERNEL_keep_face_delete_endings(PK_LOGICAL_t keep) {
  keepRemovalEndings(keep == PK_LOGICAL_true);
}
