// Bodies from explicit topology arrays, without geometry until it is attached.

#include "kernel/occt/Api.h"
#include "kernel/occt/Bridge.h"
#include "kernel/occt/FaceBuild.h"
#include "kernel/pk_build.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <vector>

using namespace fr::kernel;
using namespace fr::kernel::occt;

namespace {

// Provisional places are spread round a circle of this radius (metres), far enough apart
// for the modelling library to tell them apart.
constexpr double kSpread = 0.01;

// The relation arrays regrouped by entity: an entity's index is its place in the caller's classes
// array, and children and senses run in step. For an edge the children are its start and end
// vertex, in that order; for a loop they are its edges in the order they are run round. An edge or
// vertex may be shared, so its parents entry holds just the last parent read and can't be used to
// find the others.
struct Topology {
  std::vector<PK_CLASS_t> classes;
  std::vector<std::vector<int>> children;  // per entity, in relation order
  std::vector<std::vector<int>> senses;    // per entity, the sense token of each child
  std::vector<int> parents;                // per entity, -1 or its parent
};

// Checks the arrays while filling t, so t may be half filled when an error comes back. The caller
// must have ruled out null arrays and negative counts. Joining up of loops is not looked at here;
// the face building does that once the edges exist.
PK_ERROR_code_t read(int n_topols, const PK_CLASS_t* classes, int n_relations, const int* parents,
                     const int* children, const PK_TOKEN_t* senses, Topology& t) {
  t.classes.assign(classes, classes + n_topols);
  t.children.resize(n_topols);
  t.senses.resize(n_topols);
  t.parents.assign(n_topols, -1);
  auto expected = [](PK_CLASS_t parent) {
    switch (parent) {
      case PK_CLASS_shell:
        return PK_CLASS_face;
      case PK_CLASS_face:
        return PK_CLASS_loop;
      case PK_CLASS_loop:
        return PK_CLASS_edge;
      case PK_CLASS_edge:
        return PK_CLASS_vertex;
      default:
        return 0;
    }
  };
  // Classes are checked before any relation, so the parent and child test below compares known
  // classes only.
  for (PK_CLASS_t c : t.classes) {
    if (c != PK_CLASS_shell && c != PK_CLASS_face && c != PK_CLASS_loop && c != PK_CLASS_edge &&
        c != PK_CLASS_vertex) {
      return PK_ERROR_bad_value;
    }
  }
  for (int r = 0; r < n_relations; ++r) {
    const int p = parents[r], c = children[r];
    // The range test has to come before the indices are used on classes and parents.
    if (p < 0 || p >= n_topols || c < 0 || c >= n_topols) return PK_ERROR_bad_value;
    if (expected(t.classes[p]) != t.classes[c]) return PK_ERROR_bad_value;
    if (senses[r] != PK_TOPOL_sense_none && senses[r] != PK_TOPOL_sense_negative &&
        senses[r] != PK_TOPOL_sense_positive) {
      return PK_ERROR_bad_value;
    }
    // A face or loop has one parent; edges and vertices are shared.
    const PK_CLASS_t cls = t.classes[c];
    // A repeated relation is refused too, even under the same parent.
    if ((cls == PK_CLASS_face || cls == PK_CLASS_loop) && t.parents[c] >= 0) {
      return PK_ERROR_bad_value;
    }
    t.parents[c] = p;
    t.children[p].push_back(c);
    t.senses[p].push_back(senses[r]);
  }
  for (int i = 0; i < n_topols; ++i) {
    // No vertices means a ring; two may be the same one, which makes a closed edge. The edge
    // building relies on this when it reads children 0 and 1 unchecked.
    if (t.classes[i] == PK_CLASS_edge && t.children[i].size() != 0 && t.children[i].size() != 2) {
      return PK_ERROR_bad_value;
    }
    if ((t.classes[i] == PK_CLASS_loop || t.classes[i] == PK_CLASS_face) && t.parents[i] < 0) {
      return PK_ERROR_bad_value;
    }
  }
  return PK_ERROR_no_errors;
}

}  // namespace

// Builds from the bottom up, vertices, edges, faces, then shells, because each step takes the
// finished shapes of the one before. The shape arrays are indexed by entity, with null shapes at
// entities of other classes.
PK_ERROR_code_t PK_BODY_create_sheet_topology(int n_topols, const PK_CLASS_t* classes,
                                              int n_relations, const int* parents,
                                              const int* children, const PK_TOKEN_t* senses,
                                              PK_BODY_t* body) {
  return guarded([&] {
    if (!body) return PK_ERROR_null_arg;
    if (n_topols < 1 || n_relations < 0) return PK_ERROR_bad_value;
    if (!classes || (n_relations > 0 && (!parents || !children || !senses))) {
      return PK_ERROR_null_arg;
    }
    Topology t;
    PK_ERROR_code_t err = read(n_topols, classes, n_relations, parents, children, senses, t);
    if (err != PK_ERROR_no_errors) return err;

    // Vertices on a circle in entity order, edges straight between them (a closed one a
    // small circle through its vertex, a ring a circle of its own): provisional geometry
    // that only has to keep the shapes apart until the real geometry is attached.
    BRep_Builder builder;
    // Gathers the shapes that carry only provisional geometry, handed on with the finished root at
    // the end.
    ChangeNotes notes;
    std::vector<TopoDS_Vertex> vertices(n_topols);
    int nVertices = 0;
    for (int i = 0; i < n_topols; ++i) nVertices += t.classes[i] == PK_CLASS_vertex ? 1 : 0;
    int k = 0;
    for (int i = 0; i < n_topols; ++i) {
      if (t.classes[i] != PK_CLASS_vertex) continue;
      // k counts vertices, not entities, so they are evenly spaced whatever lies between them in
      // the arrays. Four vertices get the angles 0, 90, 180 and 270 degrees.
      const double a = 2 * M_PI * k++ / std::max(nVertices, 1);
      builder.MakeVertex(vertices[i], gp_Pnt(kSpread * std::cos(a), kSpread * std::sin(a), 0),
                         Precision::Confusion());
      notes.noGeometry.push_back(vertices[i]);
    }
    std::vector<TopoDS_Edge> edges(n_topols);
    std::vector<int> users(n_topols, 0);  // edges at each vertex
    int rings = 0;
    for (int i = 0; i < n_topols; ++i) {
      if (t.classes[i] != PK_CLASS_edge) continue;
      TopoDS_Edge& edge = edges[i];
      if (t.children[i].empty()) {
        // A ring: a circle with a vertex of its own that the view hides.
        const gp_Ax2 frame(gp_Pnt(0, 0, 0), gp::DZ());
        // Rings are concentric with radii 0.02, 0.03 and so on, outside the vertex circle at 0.01
        // and the closed edges' circles, which reach out to 0.015.
        const Handle(Geom_Circle) circle = new Geom_Circle(frame, kSpread * (2 + rings++));
        TopoDS_Vertex v;
        builder.MakeVertex(v, circle->Value(0), Precision::Confusion());
        builder.MakeEdge(edge, circle, Precision::Confusion());
        builder.Add(edge, v.Oriented(TopAbs_FORWARD));
        builder.Add(edge, v.Oriented(TopAbs_REVERSED));
        builder.Range(edge, 0, 2 * M_PI);
      } else {
        const TopoDS_Vertex& a = vertices[t.children[i][0]];
        const TopoDS_Vertex& b = vertices[t.children[i][1]];
        const gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
        if (t.children[i][0] == t.children[i][1]) {
          const gp_Vec out = gp_Vec(pa.XYZ()).Normalized();
          // The centre lies 0.0125 from the origin and the radius is 0.0025, so the circle touches
          // the vertex circle just at its vertex, 0.01 out. The X direction points outwards, which
          // puts the vertex at parameter pi; the range starts and ends there.
          const gp_Ax2 frame(pa.Translated(out * (kSpread / 4)), gp::DZ(), gp_Dir(out));
          const Handle(Geom_Circle) circle = new Geom_Circle(frame, kSpread / 4);
          builder.MakeEdge(edge, circle, Precision::Confusion());
          // Seen from the circle's centre the vertex is at the half turn.
          builder.Add(edge, a.Oriented(TopAbs_FORWARD));
          builder.Add(edge, a.Oriented(TopAbs_REVERSED));
          builder.Range(edge, M_PI, 3 * M_PI);
          // The shape is a closed circle on one vertex, as a ring is, but this vertex came from
          // the caller; a ring's own vertex is not listed here.
          notes.shown.push_back(a);
        } else {
          // The direction needs two distinct points, which different vertices have by their
          // angles. A line's parameter is length, so the range runs from 0 to their distance.
          builder.MakeEdge(edge, new Geom_Line(pa, gp_Dir(gp_Vec(pa, pb))), Precision::Confusion());
          builder.Add(edge, a.Oriented(TopAbs_FORWARD));
          builder.Add(edge, b.Oriented(TopAbs_REVERSED));
          builder.Range(edge, 0, pa.Distance(pb));
        }
        ++users[t.children[i][0]];
        ++users[t.children[i][1]];
      }
      notes.noGeometry.push_back(edge);
    }

    // Faces from their loops; a loop's fins must join end to start.
    std::vector<TopoDS_Face> faces(n_topols);
    std::vector<TopoDS_Face> allFaces;
    for (int i = 0; i < n_topols; ++i) {
      if (t.classes[i] != PK_CLASS_face) continue;
      std::vector<LoopUses> loops;
      for (int loop : t.children[i]) {
        LoopUses uses;
        for (size_t f = 0; f < t.children[loop].size(); ++f) {
          const int e = t.children[loop][f];
          // A sense of none counts as forward.
          uses.push_back(EdgeUse{edges[e], t.senses[loop][f] != PK_TOPOL_sense_negative});
        }
        if (uses.empty()) return PK_ERROR_bad_value;
        for (size_t f = 0; f < uses.size(); ++f) {
          const int e = t.children[loop][f];
          // The last edge is followed by the first, so a loop of one edge is compared with itself.
          const int next = t.children[loop][(f + 1) % uses.size()];
          // A ring has no ends to join, so it must be alone in its loop.
          if (t.children[e].empty() || t.children[next].empty()) {
            if (uses.size() != 1) return PK_ERROR_bad_value;
            continue;
          }
          // An edge with vertices 3 and 4 ends at 4 when forward and at 3 when reversed; the next
          // edge must start there, so 5 to 4 fits after the forward one if it is itself reversed.
          const int end = t.children[e][uses[f].forward ? 1 : 0];
          const int start = t.children[next][uses[(f + 1) % uses.size()].forward ? 0 : 1];
          if (end != start) return PK_ERROR_bad_value;
        }
        loops.push_back(uses);
      }
      if (loops.empty()) return PK_ERROR_bad_value;
      faces[i] = provisionalFace(loops);
      if (faces[i].IsNull()) return PK_ERROR_bad_value;
      allFaces.push_back(faces[i]);
      notes.noGeometry.push_back(faces[i]);
    }

    // Shells of their faces; without faces, a wire of the edges.
    TopoDS_Shape root;
    std::vector<TopoDS_Shape> shells;
    for (int i = 0; i < n_topols; ++i) {
      if (t.classes[i] != PK_CLASS_shell) continue;
      std::vector<TopoDS_Face> own;
      for (int f : t.children[i]) own.push_back(faces[f]);
      // This refuses an empty shell even where the edges alone would make a wire.
      if (own.empty()) return PK_ERROR_bad_value;
      shells.push_back(shellOf(own));
    }
    if (!allFaces.empty()) {
      if (shells.empty()) shells.push_back(shellOf(allFaces));
      // A single shell is the root itself; a compound is made only for several.
      if (shells.size() == 1) {
        root = shells.front();
      } else {
        TopoDS_Compound all;
        builder.MakeCompound(all);
        for (const TopoDS_Shape& shell : shells) builder.Add(all, shell);
        root = all;
      }
    } else {
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      int nEdges = 0;
      for (int i = 0; i < n_topols; ++i) {
        if (t.classes[i] == PK_CLASS_edge) builder.Add(wire, edges[i]), ++nEdges;
      }
      // Vertices alone make no body.
      if (nEdges == 0) return PK_ERROR_bad_value;
      root = wire;
    }
    return adoptShape(root, *body, &notes);
  });
}
