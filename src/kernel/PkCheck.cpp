// Checking bodies, repairing edges and removing redundant topology.

#include "kernel/fr_kernel_facecheck.h"
#include "kernel/fr_kernel_regeometry.h"
#include "kernel/ki.h"
#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/Budget.h"
#include "kernel/occt/Change.h"
#include "kernel/occt/Convert.h"
#include "kernel/occt/EulerEdit.h"
#include "kernel/occt/FaceCheckMemo.h"
#include "kernel/occt/KnownValid.h"
#include "kernel/occt/MergeRegion.h"
#include "kernel/occt/Outward.h"
#include "kernel/occt/PlaneLoops.h"
#include "kernel/occt/ShapeMeasures.h"
#include "kernel/occt/Support.h"
#include "kernel/pk_measure.h"

#include <BOPAlgo_ArgumentAnalyzer.hxx>
#include <BOPAlgo_CheckResult.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Edge.hxx>
#include <BRepCheck_Face.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepCheck_Vertex.hxx>
#include <BRepCheck_Wire.hxx>
#include <BRep_Builder.hxx>
#include <BRep_ListIteratorOfListOfPointRepresentation.hxx>
#include <BRep_PointOnCurve.hxx>
#include <BRep_PointOnCurveOnSurface.hxx>
#include <BRep_PointOnSurface.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_Map.hxx>
#include <Precision.hxx>
#include <ShapeFix_Edge.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfOrientedShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Faults of an edge's geometry that a repair of the edge (same parameter, tolerance) mends.
bool repairable(BRepCheck_Status status) {
  switch (status) {
    case BRepCheck_InvalidPointOnCurve:
    case BRepCheck_InvalidPointOnCurveOnSurface:
    case BRepCheck_NoCurveOnSurface:
    case BRepCheck_InvalidCurveOnSurface:
    case BRepCheck_InvalidCurveOnClosedSurface:
    case BRepCheck_InvalidSameRangeFlag:
    case BRepCheck_InvalidSameParameterFlag:
    case BRepCheck_InvalidToleranceValue:
      return true;
    default:
      return false;
  }
}

bool faulty(const BRepCheck_ListOfStatus& list, BRepCheck_Status& first) {
  for (BRepCheck_ListOfStatus::Iterator it(list); it.More(); it.Next()) {
    if (it.Value() != BRepCheck_NoError) {
      first = it.Value();
      return true;
    }
  }
  return false;
}

double enclosedVolume(const TopoDS_Shape& root) { return volumeProps(root).Mass(); }

// The check of a body, or of a shape that is in none (then its faults name no entities).
class Checker {
 public:
  Checker(const BodyView& view, PK_BODY_t body)
      : v_(&view), root_(view.root), solid_(view.bodyType == PK_BODY_type_solid), body_(body) {}
  Checker(const TopoDS_Shape& root, bool solid) : root_(root), solid_(solid) {}

  std::vector<PK_check_fault_t> run(bool selfIntersection) {
    const TopoDS_Shape& root = root_;
    BRepCheck_Analyzer analyzer(root, Standard_True);
    // The analyser passes an edge that three faces meet at; neither a solid nor a sheet
    // holds one, and booleans after it fail on it.
    const std::vector<TopoDS_Shape> crowded = edgesOfMoreThanTwoFaces(root);
    // A sheet checked after sewing is checked again when it is thickened.
    if (analyzer.IsValid() && crowded.empty()) rememberValid(root);
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces, vertexEdges;
    TopExp::MapShapesAndAncestors(root, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    TopExp::MapShapesAndAncestors(root, TopAbs_VERTEX, TopAbs_EDGE, vertexEdges);
    auto statusOf = [&](const TopoDS_Shape& shape) -> const BRepCheck_Result* {
      // The analyser holds a result for every sub-shape it reached.
      try {
        return analyzer.Result(shape).get();
      } catch (const Standard_Failure&) {
        return nullptr;
      }
    };
    BRepCheck_Status status = BRepCheck_NoError;
    // Vertices off their edges. The analyser keeps a result for each way round it meets a
    // vertex, and finds a vertex off an edge in the one of the way the edge holds it.
    for (int i = 1; i <= vertexEdges.Extent(); ++i) {
      const TopoDS_Shape& vertex = vertexEdges.FindKey(i);
      // Held inside an edge or apart from it, a vertex is met that way round too.
      bool inside = false;
      for (TopTools_ListOfShape::Iterator it(vertexEdges(i)); it.More() && !inside; it.Next()) {
        for (TopoDS_Iterator v(it.Value(), Standard_False); v.More(); v.Next()) {
          const TopAbs_Orientation o = v.Value().Orientation();
          inside =
              inside || (v.Value().IsSame(vertex) && o != TopAbs_FORWARD && o != TopAbs_REVERSED);
        }
      }
      const BRepCheck_Result* results[] = {
          statusOf(vertex.Oriented(TopAbs_FORWARD)), statusOf(vertex.Oriented(TopAbs_REVERSED)),
          inside ? statusOf(vertex.Oriented(TopAbs_INTERNAL)) : nullptr,
          inside ? statusOf(vertex.Oriented(TopAbs_EXTERNAL)) : nullptr};
      for (TopTools_ListOfShape::Iterator it(vertexEdges(i)); it.More(); it.Next()) {
        for (const BRepCheck_Result* r : results) {
          if (r && r->IsStatusOnShape(it.Value()) && faulty(r->StatusOnShape(it.Value()), status)) {
            edgeFault(status, supportOf(vertex), it.Value(), vertex);
            break;
          }
        }
      }
    }
    // Edges, alone and on each of their faces.
    for (int i = 1; i <= edgeFaces.Extent(); ++i) {
      const TopoDS_Shape& edge = edgeFaces.FindKey(i);
      const BRepCheck_Result* r = statusOf(edge);
      if (!r) continue;
      if (faulty(r->Status(), status)) edgeFault(status, body_, edge, edge);
      for (TopTools_ListOfShape::Iterator it(edgeFaces(i)); it.More(); it.Next()) {
        if (r->IsStatusOnShape(it.Value()) && faulty(r->StatusOnShape(it.Value()), status)) {
          edgeFault(status, supportOf(it.Value()), edge, edge);
        }
      }
    }
    // Faces and their wires.
    forEach(TopAbs_FACE, [&](const TopoDS_Shape& face, int tag) {
      const BRepCheck_Result* r = statusOf(face);
      bool bad = r && faulty(r->Status(), status);
      for (TopoDS_Iterator it(face); !bad && it.More(); it.Next()) {
        const BRepCheck_Result* w = statusOf(it.Value());
        bad = w && w->IsStatusOnShape(face) && faulty(w->StatusOnShape(face), status);
      }
      if (bad) add(PK_check_state_face_fault, tag, 0, BRep_Tool::Pnt(anyVertex(face)));
    });
    // Shells and the solid.
    forEach(TopAbs_SHELL, [&](const TopoDS_Shape& shell, int tag) {
      const BRepCheck_Result* r = statusOf(shell);
      if (!r || !faulty(r->Status(), status)) return;
      // An open shell is what a sheet is.
      if (status == BRepCheck_NotClosed && !solid_) return;
      add(PK_check_state_shell_fault, tag, 0, gp_Pnt());
    });
    for (const TopoDS_Shape& edge : crowded) {
      const int e = v_ ? v_->edgeIndex(edge) : -1;
      add(PK_check_state_shell_fault, body_, e < 0 ? 0 : v_->edges[e].tag,
          BRep_Tool::Pnt(anyVertex(edge)));
    }
    if (solid_) {
      const BRepCheck_Result* r = statusOf(root);
      if (r && faulty(r->Status(), status)) add(PK_check_state_shell_fault, body_, 0, gp_Pnt());
      // A solid turned inside out encloses a negative volume; measuring it costs a pass over
      // every face, spared for a shape already found to face outwards or just measured.
      if (!knownOutward(root) && enclosedVolume(root) <= 0) {
        add(PK_check_state_shell_fault, body_, 0, gp_Pnt());
      }
    }
    if (selfIntersection) selfIntersections();
    return std::move(faults_);
  }

 private:
  // The faces or shells with their tags: the view's, or the shape's own (tag 0).
  template <typename Visit>
  void forEach(TopAbs_ShapeEnum type, Visit visit) const {
    if (v_ && type == TopAbs_FACE) {
      for (const FaceRec& face : v_->faces) visit(face.shape, face.tag);
    } else if (v_) {
      for (const ShellRec& shell : v_->shells) visit(shell.shape, shell.tag);
    } else {
      TopTools_IndexedMapOfShape shapes;
      TopExp::MapShapes(root_, type, shapes);
      for (int i = 1; i <= shapes.Extent(); ++i) visit(shapes(i), 0);
    }
  }

  int supportOf(const TopoDS_Shape& shape) const { return v_ ? supportTag(*v_, shape) : 0; }

  // Edges used more than twice by the shape's faces, each face counted once however often
  // the shape holds it (a seam counts its two uses).
  static std::vector<TopoDS_Shape> edgesOfMoreThanTwoFaces(const TopoDS_Shape& root) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(root, TopAbs_FACE, faces);
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> uses;
    std::vector<TopoDS_Shape> crowded;
    for (int i = 1; i <= faces.Extent(); ++i) {
      for (TopExp_Explorer ex(faces(i), TopAbs_EDGE); ex.More(); ex.Next()) {
        int* count = uses.ChangeSeek(ex.Current());
        if (!count) {
          uses.Bind(ex.Current(), 1);
        } else if (++*count == 3) {
          crowded.push_back(ex.Current());
        }
      }
    }
    return crowded;
  }

  static TopoDS_Vertex anyVertex(const TopoDS_Shape& shape) {
    TopExp_Explorer ex(shape, TopAbs_VERTEX);
    return ex.More() ? TopoDS::Vertex(ex.Current()) : TopoDS_Vertex();
  }

  void add(PK_TOKEN_t state, int entity1, int entity2, const gp_Pnt& point) {
    PK_check_fault_t fault{};
    fault.state = state;
    fault.entity_1 = entity1;
    fault.entity_2 = entity2;
    fault.point = toVector(point);
    faults_.push_back(fault);
  }

  // A fault of an edge's geometry, found in the context of holder (a face, a vertex or the
  // body). Seams and degenerated edges are the face's business.
  void edgeFault(BRepCheck_Status status, int holder, const TopoDS_Shape& edge,
                 const TopoDS_Shape& where) {
    const TopoDS_Vertex vertex =
        where.ShapeType() == TopAbs_VERTEX ? TopoDS::Vertex(where) : anyVertex(edge);
    const gp_Pnt point = vertex.IsNull() ? gp_Pnt() : BRep_Tool::Pnt(vertex);
    const int e = v_ ? v_->edgeIndex(edge) : -1;
    if (e < 0) {
      add(PK_check_state_face_fault, supportOf(edge), 0, point);
    } else {
      add(repairable(status) ? PK_check_state_edge_fault : PK_check_state_other,
          holder != 0 ? holder : body_, v_->edges[e].tag, point);
    }
  }

  void selfIntersections() {
    BOPAlgo_ArgumentAnalyzer analyzer;
    analyzer.SetShape1(root_);
    analyzer.ArgumentTypeMode() = Standard_False;
    analyzer.SelfInterMode() = Standard_True;
    Budget budget(workFor(root_));
    analyzer.Perform(budget.range());
    if (!analyzer.HasFaulty()) return;
    for (BOPAlgo_ListOfCheckResult::Iterator it(analyzer.GetCheckResult()); it.More(); it.Next()) {
      int tags[2] = {0, 0};
      int k = 0;
      for (TopTools_ListOfShape::Iterator s(it.Value().GetFaultyShapes1()); s.More() && k < 2;
           s.Next()) {
        tags[k++] = supportOf(s.Value());
      }
      add(PK_check_state_face_fault, tags[0] != 0 ? tags[0] : body_, tags[1], gp_Pnt());
    }
  }

  const BodyView* v_ = nullptr;
  TopoDS_Shape root_;
  bool solid_ = false;
  PK_BODY_t body_ = 0;
  std::vector<PK_check_fault_t> faults_;
};

// The check of a face's sheet body (its copy alone in a shell) giving Checker::run's verdict on
// it, the analyser's work done entity by entity so that some can be left out. The analyser
// keeps a result per oriented sub-shape and checks each vertex against each edge whose first
// use of it that is, each edge alone and against the face, each wire and each vertex against
// the face, and, all these being clean, the wires against one another. The reading takes any
// status but NoError as a fault, so the verdict is the conjunction of the checks it reads, in
// any order. Left out: (1) the vertices against the face, never read; (2) an edge or a wire the
// face held, turned alike, in a version that passed on this surface placed, turned and
// toleranced alike: its checks look only at its own curves (the copy holds this face's only)
// and its end vertices, all unchanged, and were clean then. An edge the face holds twice (a
// seam) or with a vertex inside it is checked again, as is a wire holding such an edge; the
// vertices against their edges and the checks between wires always run.
class SheetCheck {
 public:
  // libraryOnly: every check the library's own, none decided by exact tests of ours.
  SheetCheck(const TopTools_MapOfOrientedShape& knownEdges,
             const TopTools_MapOfOrientedShape& knownWires, bool libraryOnly = false)
      : knownEdges_(knownEdges), knownWires_(knownWires), libraryOnly_(libraryOnly) {}

  bool passes(const TopoDS_Face& face) {
    BRep_Builder builder;
    BRepBuilderAPI_Copy copier(face, Standard_False, Standard_False);
    TopoDS_Shell sheet;
    builder.MakeShell(sheet);
    builder.Add(sheet, copier.Shape());
    TopoDS_Iterator it(sheet);
    const TopoDS_Face copy = TopoDS::Face(it.Value());
    // The copies of the edges and wires known to pass.
    TopTools_MapOfShape skip;
    if (!knownEdges_.IsEmpty()) {
      const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
      TopTools_MapOfShape seen, again;
      for (TopExp_Explorer ex(forward, TopAbs_EDGE); ex.More(); ex.Next()) {
        if (!seen.Add(ex.Current())) again.Add(ex.Current());
      }
      auto known = [&](const TopoDS_Shape& edge) {
        if (!knownEdges_.Contains(edge) || again.Contains(edge)) return false;
        for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
          const TopAbs_Orientation o = v.Value().Orientation();
          if (o != TopAbs_FORWARD && o != TopAbs_REVERSED) return false;
        }
        return true;
      };
      TopTools_MapOfShape wires, wiresAgain;
      for (TopoDS_Iterator w(forward); w.More(); w.Next()) {
        if (!wires.Add(w.Value())) wiresAgain.Add(w.Value());
      }
      for (TopoDS_Iterator w(forward); w.More(); w.Next()) {
        bool whole = knownWires_.Contains(w.Value()) && !wiresAgain.Contains(w.Value());
        for (TopoDS_Iterator e(w.Value()); e.More(); e.Next()) {
          if (known(e.Value())) {
            skip.Add(copier.ModifiedShape(e.Value()));
          } else {
            whole = false;
          }
        }
        if (whole) skip.Add(copier.ModifiedShape(w.Value()));
      }
    }
    return run(sheet, copy, skip, libraryOnly_);
  }

 private:
  static bool clean(const BRepCheck_ListOfStatus& list) {
    BRepCheck_Status first = BRepCheck_NoError;
    return !faulty(list, first);
  }

  static bool run(const TopoDS_Shell& sheet, const TopoDS_Face& face,
                  const TopTools_MapOfShape& skip, bool libraryOnly) {
    // An open shell is what a sheet is.
    const Handle(BRepCheck_Shell) shell = new BRepCheck_Shell(sheet);
    BRepCheck_Status status = BRepCheck_NoError;
    if (faulty(shell->Status(), status) && status != BRepCheck_NotClosed) return false;
    const Handle(BRepCheck_Face) faceCheck = new BRepCheck_Face(face);
    faceCheck->GeometricControls(Standard_True);
    if (!clean(faceCheck->Status())) return false;
    // Vertices against their edges. The result read is that of the vertex as the edges first
    // meet it; the analyser checks it against each oriented edge whose first use of the
    // vertex it is, and once per edge.
    TopTools_IndexedMapOfShape vertices;  // each as first met
    std::vector<Handle(BRepCheck_Vertex)> checks;
    NCollection_Map<TopoDS_Shape, TopTools_OrientedShapeMapHasher> edges;
    std::vector<TopoDS_Shape> ends;
    for (TopExp_Explorer ex(sheet, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Shape& edge = ex.Current();
      for (TopoDS_Iterator v(edge); v.More(); v.Next()) vertices.Add(v.Value());
      checks.resize(vertices.Extent() + 1);
      if (!edges.Add(edge)) continue;
      ends.clear();
      for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
        const TopoDS_Shape& vertex = v.Value();
        if (std::any_of(ends.begin(), ends.end(),
                        [&](const TopoDS_Shape& m) { return m.IsSame(vertex); })) {
          continue;
        }
        ends.push_back(vertex);
        const int i = vertices.FindIndex(vertex);
        Handle(BRepCheck_Vertex)& check = checks[i];
        if (check.IsNull()) check = new BRepCheck_Vertex(TopoDS::Vertex(vertices(i)));
        if (check->IsStatusOnShape(edge)) continue;
        try {
          check->InContext(edge);
        } catch (const Standard_Failure&) {
          return false;
        }
        if (!clean(check->StatusOnShape(edge))) return false;
      }
    }
    // Edges alone and against the face, each as first met.
    TopTools_MapOfShape met;
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
      if (!met.Add(edge) || skip.Contains(edge)) continue;
      const Handle(BRepCheck_Edge) check = new BRepCheck_Edge(edge);
      check->GeometricControls(Standard_True);
      try {
        const BRepCheck_Status mesh = check->CheckPolygonOnTriangulation(edge);
        if (mesh != BRepCheck_NoError) check->SetStatus(mesh);
        if (!clean(check->Status())) return false;
        check->InContext(face);
      } catch (const Standard_Failure&) {
        return false;
      }
      if (check->IsStatusOnShape(face) && !clean(check->StatusOnShape(face))) return false;
    }
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
      if (skip.Contains(w.Current())) continue;
      const Handle(BRepCheck_Wire) check = new BRepCheck_Wire(TopoDS::Wire(w.Current()));
      check->GeometricControls(Standard_True);
      try {
        check->InContext(face);
      } catch (const Standard_Failure&) {
        return false;
      }
      if (check->IsStatusOnShape(face) && !clean(check->StatusOnShape(face))) return false;
    }
    // The library builds a polygon classifier per wire to place the wires; lines and arcs
    // well apart are placed exactly for a fraction of that.
    if (libraryOnly || !loopsClearlyLaidOut(face)) {
      try {
        (void)faceCheck->OrientationOfWires(Standard_True);
      } catch (const Standard_Failure&) {
        return false;
      }
    }
    return clean(faceCheck->Status());
  }

  const TopTools_MapOfOrientedShape& knownEdges_;
  const TopTools_MapOfOrientedShape& knownWires_;
  bool libraryOnly_ = false;
};

// Runs change on a copy of the body's shape that shares its geometry, then puts the copy in
// the body's place: every entity follows its copy, so tags and attributes stay, and nothing
// a mark holds is changed. change answers an error code; on one the body is left alone.
PK_ERROR_code_t changeOnCopy(
    PK_BODY_t body, const std::function<PK_ERROR_code_t(const BRepBuilderAPI_Copy&)>& change) {
  TopoDS_Shape root;
  PK_ERROR_code_t err = bodyShape(body, root);
  if (err != PK_ERROR_no_errors) return err;
  BRepBuilderAPI_Copy copier(root, Standard_False, Standard_False);
  err = change(copier);
  if (err != PK_ERROR_no_errors) return err;
  Handle(BRepTools_History) history = new BRepTools_History();
  for (TopAbs_ShapeEnum type : {TopAbs_SOLID, TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
    TopTools_IndexedMapOfShape shapes;
    TopExp::MapShapes(root, type, shapes);
    for (int i = 1; i <= shapes.Extent(); ++i) {
      history->AddModified(shapes(i), copier.ModifiedShape(shapes(i)));
    }
  }
  return replaceBodyShape(body, copier.Shape(), history);
}

// The edges of the tags grouped by body, in the order given.
PK_ERROR_code_t edgesByBody(int n, const PK_EDGE_t* edges,
                            std::map<PK_BODY_t, std::vector<TopoDS_Edge>>& out) {
  if (n < 0) return PK_ERROR_bad_value;
  if (n > 0 && !edges) return PK_ERROR_null_arg;
  for (int i = 0; i < n; ++i) {
    BodyRef ref;
    const PK_ERROR_code_t err = session().resolve(edges[i], Kind::edge, ref);
    if (err != PK_ERROR_no_errors) return err;
    out[ref.bodyTag].push_back(ref.view->edges[ref.index].shape);
  }
  return PK_ERROR_no_errors;
}

// Repairs the edge in place: its parameters and, when asked, its vertices' tolerances.
// Whether anything changed (or the repair could not tell).
bool repairEdge(const TopoDS_Edge& edge, bool vertexTolerances) {
  ShapeFix_Edge fix;
  bool changed = fix.FixSameParameter(edge, Precision::Confusion()) || !fix.Status(ShapeExtend_OK);
  if (vertexTolerances) {
    changed = fix.FixVertexTolerance(edge) || !fix.Status(ShapeExtend_OK) || changed;
  }
  return changed;
}

// Whether repairing the edges would change any of them: tried on a copy of each edge alone,
// which holds all the edge's own geometry, so the body is copied only for a real repair.
bool repairChanges(const std::vector<TopoDS_Edge>& edges, bool vertexTolerances) {
  for (const TopoDS_Edge& shape : edges) {
    BRepBuilderAPI_Copy copier(shape, Standard_False, Standard_False);
    if (repairEdge(TopoDS::Edge(copier.Shape()), vertexTolerances)) return true;
  }
  return false;
}

void setVertexTolerances(const TopoDS_Edge& edge, double tolerance) {
  BRep_Builder builder;
  TopoDS_Vertex first, last;
  TopExp::Vertices(edge, first, last);
  // A vertex is never tighter than its edges.
  if (!first.IsNull()) builder.UpdateVertex(first, tolerance);
  if (!last.IsNull()) builder.UpdateVertex(last, tolerance);
}

// A new vertex like the one given, placed on the same curves and surfaces at the same
// parameters, with at least the tolerance.
TopoDS_Vertex looserCopy(const TopoDS_Vertex& vertex, double tolerance) {
  TopoDS_Vertex copy = TopoDS::Vertex(vertex.Oriented(TopAbs_FORWARD).EmptyCopied());
  const Handle(BRep_TVertex) from = Handle(BRep_TVertex)::DownCast(vertex.TShape());
  BRep_ListOfPointRepresentation& points =
      Handle(BRep_TVertex)::DownCast(copy.TShape())->ChangePoints();
  for (BRep_ListIteratorOfListOfPointRepresentation it(from->Points()); it.More(); it.Next()) {
    const Handle(BRep_PointRepresentation)& p = it.Value();
    if (p->IsPointOnCurve()) {
      points.Append(new BRep_PointOnCurve(p->Parameter(), p->Curve(), p->Location()));
    } else if (p->IsPointOnCurveOnSurface()) {
      points.Append(
          new BRep_PointOnCurveOnSurface(p->Parameter(), p->PCurve(), p->Surface(), p->Location()));
    } else if (p->IsPointOnSurface()) {
      points.Append(
          new BRep_PointOnSurface(p->Parameter(), p->Parameter2(), p->Surface(), p->Location()));
    }
  }
  BRep_Builder().UpdateVertex(copy, tolerance);
  return copy;
}

// Gives the edges the tolerance, and their ends at least that, by copying only the edges and
// the ends that change: the faces and edges that hold them are rebuilt round the copies, the
// rest of the body stays as it is (a copy of the whole body for a few edges cost each blend
// suppressed a rebuild of every face). False, with the body left alone, where an edge has a
// vertex inside it or the change cannot be made; the caller then copies the body.
bool setPrecisionsLocally(PK_BODY_t body, const std::vector<TopoDS_Edge>& edges, double tolerance) {
  for (const TopoDS_Edge& edge : edges) {
    for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
      const TopAbs_Orientation o = v.Value().Orientation();
      if (o != TopAbs_FORWARD && o != TopAbs_REVERSED) return false;
    }
  }
  EulerEdit edit(body, *session().body(body)->view);
  TopTools_DataMapOfShapeShape looser;  // ends raised to the tolerance: old -> copy
  const auto endFor = [&](const TopoDS_Vertex& vertex) {
    if (vertex.IsNull() || BRep_Tool::Tolerance(vertex) >= tolerance) return TopoDS_Vertex();
    if (!looser.IsBound(vertex)) {
      const TopoDS_Vertex copy = looserCopy(vertex, tolerance);
      looser.Bind(vertex, copy);
      edit.replace(vertex.Oriented(TopAbs_FORWARD), copy, copy);
    }
    return TopoDS::Vertex(looser(vertex));
  };
  TopTools_MapOfShape done;
  for (const TopoDS_Edge& edge : edges) {
    if (!done.Add(edge)) continue;
    TopoDS_Vertex first, last;
    TopExp::Vertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), first, last);
    const TopoDS_Vertex start = endFor(first);
    const TopoDS_Vertex end = first.IsSame(last) ? start : endFor(last);
    TopoDS_Edge copy = EulerEdit::copyEdge(edge, start, end);
    Handle(BRep_TEdge)::DownCast(copy.TShape())->Tolerance(tolerance);
    copy.Orientation(edge.Orientation());
    edit.replace(edge, copy, copy);
  }
  return edit.commit() == PK_ERROR_no_errors;
}

// Loops a merged plane may hold and still be checked after the merge.
constexpr int kFewLoops = 8;

bool manyLoops(const TopoDS_Shape& face) {
  int n = 0;
  for (TopoDS_Iterator w(face); w.More(); w.Next())
    if (++n > kFewLoops) return true;
  return false;
}

// The faces of root that a merge into result made faces of that fail the check, where each
// of them passed it: the unifier can leave a merged edge's curve on a closed surface a period
// away, a loop then not closing, and can take planes apart by less than their edges'
// tolerances for one, the face made of both failing the check. Empty when no face broke.
std::vector<TopoDS_Shape> facesMergeBroke(const TopoDS_Shape& root, const TopoDS_Shape& result,
                                          const Handle(BRepTools_History) & history) {
  TopTools_MapOfShape broken;
  const TopTools_MapOfOrientedShape noneKnown;
  for (const TopoDS_Face& face : changedFaces(root, result)) {
    // A plane of many loops goes unchecked: there its check is the dearest (a sheet's face
    // holds every cut-out's loop, each tried against each other).
    const bool plane = onPlane(face);
    if (plane && manyLoops(face)) continue;
    const bool passes = plane ? SheetCheck(noneKnown, noneKnown).passes(face)
                              : BRepCheck_Analyzer(face, Standard_True).IsValid();
    if (!passes) broken.Add(face);
  }
  if (broken.IsEmpty()) return {};
  std::vector<TopoDS_Shape> origins;
  for (const TopoDS_Face& face : changedFaces(result, root)) {
    if (history.IsNull()) {
      if (!BRepCheck_Analyzer(face, Standard_True).IsValid()) return {};
      continue;
    }
    // Only a broken face's own origins answer for it; a fault elsewhere is none of its.
    for (const TopoDS_Shape& image : history->Modified(face)) {
      if (!broken.Contains(image)) continue;
      if (!BRepCheck_Analyzer(face, Standard_True).IsValid()) return {};
      origins.push_back(face);
      break;
    }
  }
  // A broken face whose origin the history lost still breaks the merge.
  if (origins.empty()) origins.push_back(TopoDS_Shape());
  return origins;
}

// Merges what the unifier may merge in the body, keeping the shapes in keep; fails with
// PK_ERROR_bad_value when nothing was merged. A merge of faces and edges alike with nothing
// kept leaves nothing to merge: its result is remembered, and a change of it is merged
// again only round the faces the change made.
PK_ERROR_code_t unify(PK_BODY_t body, bool edges, bool faces, const TopTools_MapOfShape& keep) {
  TopoDS_Shape root;
  const PK_ERROR_code_t err = bodyShape(body, root);
  if (err != PK_ERROR_no_errors) return err;
  const bool whole = edges && faces && keep.IsEmpty();
  TopoDS_Shape result;
  Handle(BRepTools_History) history;
  const TopoDS_Shape origin = whole ? mergedOrigin(root) : TopoDS_Shape();
  bool local = !origin.IsNull() && mergeRegion(origin, root, result, history);
  // A freshly read body merges only where faces may share a surface or edges a curve.
  if (!local && whole) local = mergeWhole(root, result, history);
  if (!local) {
    if (!unifyIsolated(root, edges, faces, false, keep, result, history)) {
      return PK_ERROR_modeller_failure;
    }
  }
  if (result.IsNull()) return PK_ERROR_modeller_failure;
  if (result.IsSame(root)) {
    if (whole) rememberMerged(root);
    return PK_ERROR_bad_value;
  }
  const std::vector<TopoDS_Shape> broke = facesMergeBroke(root, result, history);
  if (!broke.empty()) {
    // Merged again with the faces a merge broke left as they are; nothing merged when that
    // breaks a face too.
    TopTools_MapOfShape kept = keep;
    for (const TopoDS_Shape& face : broke) {
      if (face.IsNull()) return PK_ERROR_bad_value;
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) kept.Add(ex.Current());
      for (TopExp_Explorer ex(face, TopAbs_VERTEX); ex.More(); ex.Next()) kept.Add(ex.Current());
    }
    // A whole merge again goes only to the faces that may merge, as the first did.
    const bool again = (local && whole && mergeWhole(root, result, history, &kept)) ||
                       unifyIsolated(root, edges, faces, false, kept, result, history);
    if (!again || result.IsNull() || result.IsSame(root) ||
        !facesMergeBroke(root, result, history).empty()) {
      return PK_ERROR_bad_value;
    }
  }
  const bool outward = knownOutward(root);
  const PK_ERROR_code_t replaced = replaceBodyShape(body, result, history);
  TopoDS_Shape merged;
  if (replaced == PK_ERROR_no_errors && (outward || whole) &&
      bodyShape(body, merged) == PK_ERROR_no_errors) {
    // Merging faces and edges turns nothing inside out.
    if (outward) rememberOutward(merged);
    if (whole) rememberMerged(merged);
  }
  return replaced;
}

// The edges and vertices of a view, but for those of one face (or one entity) to let go.
TopTools_MapOfShape keptBut(const BodyView& v, const TopoDS_Shape& free, bool keepEdges,
                            bool keepVertices) {
  TopTools_MapOfShape keep;
  TopTools_MapOfShape released;
  for (TopExp_Explorer ex(free, TopAbs_EDGE); ex.More(); ex.Next()) released.Add(ex.Current());
  for (TopExp_Explorer ex(free, TopAbs_VERTEX); ex.More(); ex.Next()) released.Add(ex.Current());
  if (free.ShapeType() == TopAbs_EDGE || free.ShapeType() == TopAbs_VERTEX) released.Add(free);
  if (keepEdges) {
    for (TopExp_Explorer ex(v.root, TopAbs_EDGE); ex.More(); ex.Next()) {
      if (!released.Contains(ex.Current())) keep.Add(ex.Current());
    }
  }
  if (keepVertices) {
    for (TopExp_Explorer ex(v.root, TopAbs_VERTEX); ex.More(); ex.Next()) {
      if (!released.Contains(ex.Current())) keep.Add(ex.Current());
    }
  }
  return keep;
}

}  // namespace

PK_ERROR_code_t PK_BODY_check(PK_BODY_t body, const PK_BODY_check_o_t* options, int* n_faults,
                              PK_check_fault_t** faults) {
  return guarded([&] {
    if (!n_faults) return PK_ERROR_null_arg;
    const PK_BODY_check_o_t defaults;
    const PK_BODY_check_o_t& o = options ? *options : defaults;
    if (o.max_faults < 0 || o.n_selectors < 0 || o.n_selectors > 16) return PK_ERROR_bad_value;
    // Every check runs whatever is selected; a selector only has to be one of the checks.
    for (int i = 0; i < o.n_selectors; ++i) {
      if (o.selectors[i] < PK_check_selector_first || o.selectors[i] > PK_check_selector_last) {
        return PK_ERROR_bad_value;
      }
    }
    EntityRef ref;
    const PK_ERROR_code_t err = session().lookup(body, Kind::body, ref);
    if (err != PK_ERROR_no_errors) return err;
    Checker checker(*session().body(body)->view, body);
    std::vector<PK_check_fault_t> found = checker.run(session().checkSelfIntersection);
    if (o.max_faults > 0 && static_cast<int>(found.size()) > o.max_faults) {
      found.resize(o.max_faults);
    }
    return answerList(found, n_faults, faults);
  });
}

PK_ERROR_code_t FR_KERNEL_FACE_check(int n_faces, const PK_FACE_t* faces, PK_LOGICAL_t* valid) {
  return guarded([&] {
    if (n_faces < 0) return PK_ERROR_bad_value;
    if (n_faces > 0 && (!faces || !valid)) return PK_ERROR_null_arg;
    std::vector<TopoDS_Face> shapes;
    shapes.reserve(n_faces);
    for (int i = 0; i < n_faces; ++i) {
      BodyRef ref;
      const PK_ERROR_code_t err = session().resolve(faces[i], Kind::face, ref);
      if (err != PK_ERROR_no_errors) return err;
      if (ref.view->faces[ref.index].surface < 0) return PK_ERROR_no_geometry;
      shapes.push_back(ref.view->faces[ref.index].shape);
    }
    std::vector<PK_LOGICAL_t> answers;
    BRep_Builder builder;
    const bool selfIntersection = session().checkSelfIntersection;
    auto passes = [&](const TopoDS_Face& face) {
      // The face's own topology over its geometry, as its sheet body holds it: its edges and
      // vertices then carry only what they have on this face, not on the body's others.
      TopoDS_Shell sheet;
      builder.MakeShell(sheet);
      builder.Add(sheet, BRepBuilderAPI_Copy(face, Standard_False, Standard_False).Shape());
      return Checker(sheet, false).run(selfIntersection).empty();
    };
    for (int i = 0; i < n_faces; ++i) {
      const TopoDS_Face& face = shapes[i];
      // A face seen before is checked by the wires it changed (the self-intersection test
      // looks at the face as a whole).
      FaceCheckMemo::Plan plan;
      if (!selfIntersection) plan = faceCheckMemo().plan(faces[i], face);
      bool ok = plan.kind == FaceCheckMemo::Plan::none;
      if (!ok && selfIntersection) {
        ok = passes(face);
      } else if (!ok) {
        TopTools_MapOfOrientedShape edges, wires;
        faceCheckMemo().known(faces[i], plan, edges, wires);
        const TopoDS_Face& target = plan.kind == FaceCheckMemo::Plan::part ? plan.face : face;
        ok = SheetCheck(edges, wires).passes(target);
        // FR_FACE_CHECK_BOTH_WAYS: every face checked the library's way too, stopping on any
        // verdict that differs.
        static const bool bothWays = std::getenv("FR_FACE_CHECK_BOTH_WAYS") != nullptr;
        if (bothWays && SheetCheck(edges, wires, true).passes(target) != ok) {
          std::fprintf(stderr, "face %d: %s by exact tests, the other way by the library\n",
                       faces[i], ok ? "passes" : "fails");
          std::abort();
        }
      }
      if (ok && !selfIntersection && plan.kind != FaceCheckMemo::Plan::none) {
        faceCheckMemo().passed(faces[i], face, std::move(plan));
      }
      answers.push_back(ok ? PK_LOGICAL_true : PK_LOGICAL_false);
    }
    std::copy(answers.begin(), answers.end(), valid);
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_EDGE_repair(int n_edges, const PK_EDGE_t* edges,
                               const PK_EDGE_repair_o_t* options, PK_TOPOL_track_r_t* tracking) {
  return guarded([&] {
    const PK_EDGE_repair_o_t defaults;
    const PK_EDGE_repair_o_t& o = options ? *options : defaults;
    if (!(o.max_tolerance > 0)) return PK_ERROR_bad_value;
    std::map<PK_BODY_t, std::vector<TopoDS_Edge>> byBody;
    const PK_ERROR_code_t err = edgesByBody(n_edges, edges, byBody);
    if (err != PK_ERROR_no_errors) return err;
    for (const auto& entry : byBody) {
      // Named apart: a lambda may not capture structured bindings before C++20.
      const PK_BODY_t body = entry.first;
      const std::vector<TopoDS_Edge>& shapes = entry.second;
      if (!repairChanges(shapes, o.repair_tolerance)) continue;
      const PK_ERROR_code_t changed = changeOnCopy(body, [&](const BRepBuilderAPI_Copy& copier) {
        for (const TopoDS_Edge& shape : shapes) {
          const TopoDS_Edge edge = TopoDS::Edge(copier.ModifiedShape(shape));
          TopoDS_Vertex ends[2];
          TopExp::Vertices(edge, ends[0], ends[1]);
          auto loosest = [&] {
            double tolerance = BRep_Tool::Tolerance(edge);
            for (const TopoDS_Vertex& v : ends) {
              if (!v.IsNull()) tolerance = std::max(tolerance, BRep_Tool::Tolerance(v));
            }
            return tolerance;
          };
          const double before = loosest();
          (void)repairEdge(edge, o.repair_tolerance);
          // A repair that needs the edge or its ends looser than allowed is no repair.
          if (loosest() > std::max(before, o.max_tolerance)) return PK_ERROR_modeller_failure;
        }
        return PK_ERROR_no_errors;
      });
      if (changed != PK_ERROR_no_errors) return changed;
    }
    if (tracking) {
      // Each repaired edge is the same entity, modified.
      std::vector<PK_TOPOL_track_record_t> records;
      try {
        for (int i = 0; i < n_edges; ++i) {
          PK_TOPOL_track_record_t r{};
          r.track = PK_TOPOL_track_modify;
          r.n_original_topols = r.n_product_topols = 1;
          records.push_back(r);
          records.back().original_topols = handOut(std::vector<PK_TOPOL_t>{edges[i]});
          records.back().product_topols = handOut(std::vector<PK_TOPOL_t>{edges[i]});
        }
        tracking->track_records = handOut(records);
        tracking->n_track_records = n_edges;
      } catch (...) {
        for (const PK_TOPOL_track_record_t& r : records) {
          std::free(r.original_topols);
          std::free(r.product_topols);
        }
        throw;
      }
    }
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_EDGE_set_precision(PK_EDGE_t edge, double precision) {
  return FR_KERNEL_EDGE_set_precisions(1, &edge, precision);
}

PK_ERROR_code_t FR_KERNEL_EDGE_set_precisions(int n_edges, const PK_EDGE_t* edges,
                                              double precision) {
  return guarded([&] {
    if (!std::isfinite(precision) || precision < 0) return PK_ERROR_bad_value;
    std::map<PK_BODY_t, std::vector<TopoDS_Edge>> byBody;
    const PK_ERROR_code_t err = edgesByBody(n_edges, edges, byBody);
    if (err != PK_ERROR_no_errors) return err;
    // The modelling library goes no finer than its own precision, which counts as exact.
    const double tolerance = std::max(precision, Precision::Confusion());
    for (const auto& [body, shapes] : byBody) {
      // Edges already so leave the body as it is; the others share one copy of it.
      std::vector<TopoDS_Edge> changing;
      for (const TopoDS_Edge& shape : shapes) {
        bool already = BRep_Tool::Tolerance(shape) == tolerance;
        TopoDS_Vertex ends[2];
        TopExp::Vertices(shape, ends[0], ends[1]);
        for (const TopoDS_Vertex& v : ends) {
          if (!v.IsNull() && BRep_Tool::Tolerance(v) < tolerance) already = false;
        }
        if (!already) changing.push_back(shape);
      }
      if (changing.empty()) continue;
      if (setPrecisionsLocally(body, changing, tolerance)) continue;
      const PK_ERROR_code_t changed =
          changeOnCopy(body, [&](const BRepBuilderAPI_Copy& copier) {
            for (const TopoDS_Edge& shape : changing) {
              const TopoDS_Edge copy = TopoDS::Edge(copier.ModifiedShape(shape));
              Handle(BRep_TEdge)::DownCast(copy.TShape())->Tolerance(tolerance);
              setVertexTolerances(copy, tolerance);
            }
            return PK_ERROR_no_errors;
          });
      if (changed != PK_ERROR_no_errors) return changed;
    }
    return PK_ERROR_no_errors;
  });
}

PK_ERROR_code_t PK_TOPOL_delete_redundant(PK_TOPOL_t topol) {
  return guarded([&] {
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(topol, t);
    if (err != PK_ERROR_no_errors) return err;
    if (t.kind != Kind::body && t.kind != Kind::face) return PK_ERROR_wrong_class;
    // A face merges with its neighbours across its own edges only, and its edges across its
    // own vertices.
    const TopTools_MapOfShape keep =
        t.kind == Kind::body ? TopTools_MapOfShape() : keptBut(*t.view, t.shape, true, true);
    const PK_ERROR_code_t merged = unify(t.body, true, true, keep);
    // Nothing redundant is no failure here.
    return merged == PK_ERROR_bad_value ? PK_ERROR_no_errors : merged;
  });
}

PK_ERROR_code_t FR_KERNEL_EDGE_merge_with_ends(int n_edges, const PK_EDGE_t* edges) {
  if (n_edges < 0 || (n_edges > 0 && !edges)) return PK_ERROR_null_arg;
  return guarded([&] {
    PK_BODY_t body = 0;
    std::vector<TopoDS_Shape> shapes;
    for (int i = 0; i < n_edges; ++i) {
      TopolShape t;
      const PK_ERROR_code_t err = topolShapeOf(edges[i], t);
      if (err != PK_ERROR_no_errors) return err;
      if (t.kind != Kind::edge) return PK_ERROR_wrong_class;
      if (body != 0 && t.body != body) return PK_ERROR_bad_value;
      body = t.body;
      shapes.push_back(t.shape);
    }
    if (body == 0) return PK_ERROR_bad_value;
    TopoDS_Shape root;
    const PK_ERROR_code_t err = bodyShape(body, root);
    if (err != PK_ERROR_no_errors) return err;
    TopoDS_Shape result;
    Handle(BRepTools_History) history;
    if (!mergeAtEdges(root, shapes, result, history) || result.IsNull()) {
      return PK_ERROR_modeller_failure;
    }
    // A merge that breaks a face (a curve left a period away) is no merge.
    if (result.IsSame(root) || !facesMergeBroke(root, result, history).empty()) {
      return PK_ERROR_bad_value;
    }
    const bool outward = knownOutward(root);
    const PK_ERROR_code_t replaced = replaceBodyShape(body, result, history);
    TopoDS_Shape merged;
    if (replaced == PK_ERROR_no_errors && outward &&
        bodyShape(body, merged) == PK_ERROR_no_errors) {
      rememberOutward(merged);
    }
    return replaced;
  });
}

void MERGEN(KI_tag_t entity, int* ifail) {
  if (!ifail) return;
  *ifail = guarded([&] {
    TopolShape t;
    const PK_ERROR_code_t err = topolShapeOf(entity, t);
    if (err != PK_ERROR_no_errors) return err;
    if (t.kind == Kind::edge) {
      // The two faces of the edge merge when they lie on one surface.
      return unify(t.body, false, true, keptBut(*t.view, t.shape, true, true));
    }
    if (t.kind == Kind::vertex) {
      // The two edges at the vertex merge when they lie on one curve.
      TopTools_MapOfShape keep = keptBut(*t.view, t.shape, false, true);
      return unify(t.body, true, false, keep);
    }
    return PK_ERROR_wrong_class;
  });
}
