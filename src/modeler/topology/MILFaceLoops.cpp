// Walks over a face's boundary: its non-degenerate loops, their coedges, the faces across
// them, the coedges it shares with a neighbour; whether a point lies on the face and a
// point inside it.

#include "base/geometry/FRConstants.h"
#include "kernel/fr_face_point.h"
#include "kernel/fr_kernel_fin.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/detail/Kernel.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A point this near the face lies on it.
constexpr double kOnFace = 1.0e-6;

// Calls f(coedge) for each coedge of the loop from its first, following next until the first
// comes round again; f answers true to stop. The walk is bounded by the loop's fin count so
// that a broken cycle cannot hold it.
template <class F>
void WalkLoop(const MILLoop& loop, F f) {
  const MILCoEdge first = loop.GetFirstCoEdge();
  if (static_cast<int>(first) == 0) return;
  int bound = loop.GetNumEdges().GetValue();
  if (bound < 1) bound = 1;
  MILCoEdge c = first;
  for (int i = 0; i < bound; ++i) {
    if (f(c)) return;
    c = c.GetNext();
    if (static_cast<int>(c) == 0 || c == first) return;
  }
}

int Size(const MDLEntList* list) { return list ? list->GetNumEnts() : 0; }

}  // namespace

MILLoop MILFace::GetFirstNDGLoop() const {
  const MILLoop first = GetFirstLoop();
  if (static_cast<int>(first) == 0) return first;
  return first.IsDegenerate().GetValue() == 1 ? first.GetNDGNext() : first;
}

MILReturn<int> MILFace::GetAllNDGLoops(MDLEntList& loops) const {
  MDLEntList all;
  const MILReturn<int> asked = GetAllLoops(all);
  if (asked.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, asked.GetStatus());
  for (int i = 0; i < all.GetNumEnts(); ++i) {
    if (MILLoop(all[i]).IsDegenerate().GetValue() == 0) loops.Push(all[i]);
  }
  return MILReturn<int>(loops.GetNumEnts(), MIL_STATUS_OK);
}

MILReturn<int> MILFace::GetAllNDGLoops(MDLEntList* outer, MDLEntList* inner) const {
  MDLEntList loops;
  const MILReturn<int> asked = GetAllNDGLoops(loops);
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  // Every inner loop would ask the face's surface again: a plate's top face has hundreds.
  int coneFace = -1;
  for (int i = 0; i < loops.GetNumEnts(); ++i) {
    MDLEntList* to = MILLoop(loops[i]).IsExternal(coneFace).GetValue() == 1 ? outer : inner;
    if (to) to->Push(loops[i]);
  }
  return MILReturn<int>(Size(outer) + Size(inner), MIL_STATUS_OK);
}

MILReturn<int> MILFace::GetNumNDGLoops() const {
  MDLEntList loops;
  return GetAllNDGLoops(loops);
}

MILReturn<int> MILFace::GetNumNDGIntLoops() const {
  MDLEntList inner;
  const MILReturn<int> r = GetAllNDGLoops(nullptr, &inner);
  return MILReturn<int>(inner.GetNumEnts(), r.GetStatus());
}

MILReturn<int> MILFace::GetNumNDGExtLoops() const {
  MDLEntList outer;
  const MILReturn<int> r = GetAllNDGLoops(&outer, nullptr);
  return MILReturn<int>(outer.GetNumEnts(), r.GetStatus());
}

MILLoop MILFace::GetFirstNDGExtLoop() const {
  const MILLoop start = GetFirstNDGLoop();
  MILLoop loop = start;
  while (static_cast<int>(loop) != 0 && loop.IsExternal().GetValue() == 0) {
    loop = loop.GetNDGNext();
    if (loop == start) return MILLoop();
  }
  return loop;
}

MILReturn<int> MILFace::GetAllNDGCoEdges(MDLEntList* outer, MDLEntList* inner) const {
  MDLEntList outerLoops, innerLoops;
  const MILReturn<int> asked = GetAllNDGLoops(&outerLoops, &innerLoops);
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  if (outer) {
    for (int i = 0; i < outerLoops.GetNumEnts(); ++i)
      (void)MILLoop(outerLoops[i]).GetAllCoEdges(*outer);
  }
  if (inner) {
    for (int i = 0; i < innerLoops.GetNumEnts(); ++i)
      (void)MILLoop(innerLoops[i]).GetAllCoEdges(*inner);
  }
  return MILReturn<int>(Size(outer) + Size(inner), MIL_STATUS_OK);
}

MILReturn<int> MILFace::GetAllNDGCoEdges(MDLEntList& coedges) const {
  MDLEntList outer, inner;
  const MILReturn<int> asked = GetAllNDGCoEdges(&outer, &inner);
  if (asked.GetStatus() != MIL_STATUS_OK) return asked;
  coedges.Add(outer);
  coedges.Add(inner);
  return MILReturn<int>(coedges.GetNumEnts(), MIL_STATUS_OK);
}

MILReturn<int> MILFace::GetAllCoEdges(MDLEntList& coedges) const {
  MDLEntList loops;
  const MILReturn<int> asked = GetAllLoops(loops);
  if (asked.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, asked.GetStatus());
  for (int i = 0; i < loops.GetNumEnts(); ++i) {
    WalkLoop(MILLoop(loops[i]), [&](const MILCoEdge& c) {
      coedges.Push(c);
      return false;
    });
  }
  return MILReturn<int>(coedges.GetNumEnts(), MIL_STATUS_OK);
}

MILReturn<int> MILFace::GetAllExternalEdges(MDLEntList& edges) const {
  WalkLoop(GetFirstNDGExtLoop(), [&](const MILCoEdge& c) {
    edges.Push(c.GetEdge());
    return false;
  });
  return MILReturn<int>(edges.GetNumEnts(), MIL_STATUS_OK);
}

MILReturn<int> MILFace::GetAllVertices(MDLEntList& vertices) const {
  MDLEntList edges;
  const MILReturn<int> asked = GetAllEdges(edges);
  if (asked.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, asked.GetStatus());
  for (int i = 0; i < edges.GetNumEnts(); ++i) {
    const MILEdge edge(edges[i]);
    vertices.Add(edge.GetStartVertex());
    vertices.Add(edge.GetEndVertex());
  }
  return MILReturn<int>(vertices.GetNumEnts(), MIL_STATUS_OK);
}

namespace {

// Adds the faces across the loop's coedges (those GetAllCoEdges lists, from first) that
// listed does not hold yet, other than self.
void AddFacesAcross(const MILFace& self, const MILLoop& loop, MILCoEdge coedge, MDLEntList& faces,
                    std::unordered_set<int>& listed) {
  const MILReturn<int> count = loop.GetNumCoEdges();
  if (count.GetStatus() != MIL_STATUS_OK) return;
  for (int j = 0; j < count.GetValue() && static_cast<int>(coedge) != 0; ++j) {
    const MILFace across = coedge.GetPartnerFace();
    const int tag = static_cast<int>(across);
    if (tag != 0 && across != self && listed.insert(tag).second) faces.Push(tag);
    coedge = coedge.GetNext();
  }
}

// A face with hundreds of holes has as many neighbours: a set, not a search of the list,
// keeps each face once.
std::unordered_set<int> Listed(const MDLEntList* faces) {
  std::unordered_set<int> listed;
  if (!faces) return listed;
  listed.reserve(static_cast<size_t>(faces->GetNumEnts()) + 16);
  for (int i = 0; i < faces->GetNumEnts(); ++i) listed.insert((*faces)[i]);
  return listed;
}

}  // namespace

MILReturn<int> MILFace::GetAdjFacesFromLoopList(const MDLEntList& loops, MDLEntList& faces) const {
  std::unordered_set<int> listed = Listed(&faces);
  for (int i = 0; i < loops.GetNumEnts(); ++i) {
    const MILLoop loop(loops[i]);
    AddFacesAcross(*this, loop, loop.GetFirstCoEdge(), faces, listed);
  }
  return MILReturn<int>(faces.GetNumEnts(), MIL_STATUS_OK);
}

// The walks below go over the face's loops once, without listing its non-degenerate loops
// first: a loop without fins (degenerate, or a cone's apex) has no face across, and a loop
// with fins is never degenerate.

MILReturn<int> MILFace::GetAdjFaces(MDLEntList& faces) const {
  MDLEntList loops;
  (void)GetAllLoops(loops);
  return GetAdjFacesFromLoopList(loops, faces);
}

MILReturn<int> MILFace::GetAdjFaces(MDLEntList* outer, MDLEntList* inner) const {
  MDLEntList loops;
  (void)GetAllLoops(loops);
  std::unordered_set<int> outerListed = Listed(outer), innerListed = Listed(inner);
  int coneFace = -1;
  for (int i = 0; i < loops.GetNumEnts(); ++i) {
    const MILLoop loop(loops[i]);
    const MILCoEdge first = loop.GetFirstCoEdge();
    if (static_cast<int>(first) == 0) continue;
    const bool external = loop.IsExternal(coneFace).GetValue() == 1;
    if (external && outer) AddFacesAcross(*this, loop, first, *outer, outerListed);
    if (!external && inner) AddFacesAcross(*this, loop, first, *inner, innerListed);
  }
  return MILReturn<int>(Size(outer) + Size(inner), MIL_STATUS_OK);
}

int MILFace::CommonCoEdgeWalk(const MILFace& other, MDLEntList* all, MILCoEdge* first,
                              MILLoop* loop, int* location) const {
  if (static_cast<int>(other) == 0) return 0;
  int walked = 0;
  for (MILLoop l = GetFirstNDGLoop(); static_cast<int>(l) != 0; l = l.GetNDGNext()) {
    // The walk ends at a loop without coedges (a cone face's apex loop).
    if (static_cast<int>(l.GetFirstCoEdge()) == 0) return 0;
    bool stop = false;
    WalkLoop(l, [&](const MILCoEdge& c) {
      if (c.GetPartnerFace() == other) {
        if (all) {
          all->Add(c);
        } else {
          if (first) *first = c;
          if (loop) *loop = l;
          if (location) *location = walked;
          stop = true;
          return true;
        }
      }
      ++walked;
      return false;
    });
    if (stop) return 1;
  }
  return all ? 1 : 0;
}

MILReturn<int> MILFace::FindCommonCoEdgeList(const MILFace& other, MDLEntList& coedges) const {
  return MILReturn<int>(CommonCoEdgeWalk(other, &coedges, nullptr, nullptr, nullptr),
                        MIL_STATUS_OK);
}

MILCoEdge MILFace::FindCommonCoEdge(const MILFace& other, MILLoop* loop) const {
  MILCoEdge found;
  (void)CommonCoEdgeWalk(other, nullptr, &found, loop, nullptr);
  return found;
}

MILReturn<int> MILFace::FindCommonCoEdgeLocation(const MILFace& other) const {
  int location = -1;
  (void)CommonCoEdgeWalk(other, nullptr, nullptr, nullptr, &location);
  return MILReturn<int>(location, MIL_STATUS_OK);
}

MILCoEdge MILFace::GetCoedgeOfEdge(const MILEdge& edge) const {
  MDLEntList ofEdge, ofFace;
  (void)edge.GetAllCoEdges(ofEdge);
  (void)GetAllCoEdges(ofFace);
  for (int i = 0; i < ofEdge.GetNumEnts(); ++i) {
    if (ofFace.Find(ofEdge[i])) return MILCoEdge(ofEdge[i]);
  }
  return MILCoEdge();
}

int MILFace::IsAdjoining(const MILFace& other) const {
  return static_cast<int>(FindCommonCoEdge(other)) != 0 ? 1 : 0;
}

MILReturn<int> MILFace::IsConeAtApex(FRPosition& apex, MILLoop* apexLoop,
                                     MILLoop* otherLoop) const {
  apex = FRPosition();
  const MILReturn<int> count = GetNumNDGExtLoops();
  if (count.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, count.GetStatus());
  MILSurfaceType type = MIL_SURFACE_UNKNOWN;
  int isSimplified = 0;
  (void)GetSimplifiedSurfaceType(type, isSimplified);
  if (count.GetValue() != 2 || type != MIL_SURFACE_CONE) return MILReturn<int>(0, MIL_STATUS_OK);
  MDLEntList outer;
  (void)GetAllNDGLoops(&outer, nullptr);
  MILLoop atApex(outer[0]), other(outer[1]);
  if (atApex.IsAtApex().GetValue() != 1) {
    std::swap(atApex, other);
    if (atApex.IsAtApex().GetValue() != 1) return MILReturn<int>(0, MIL_STATUS_OK);
  }
  FRPosition position;
  if (atApex.GetConeApexPos(position).GetValue() != 1) return MILReturn<int>(0, MIL_STATUS_OK);
  if (apexLoop) *apexLoop = atApex;
  if (otherLoop) *otherLoop = other;
  apex = position;
  return MILReturn<int>(1, MIL_STATUS_OK);
}

MILReturn<int> MILFace::IsConvex() const {
  FRPosition apex;
  if (IsConeAtApex(apex).GetValue() == 1) return MILReturn<int>(0, MIL_STATUS_OK);
  const MILLoop loop = GetFirstNDGExtLoop();
  const int n = loop.GetNumCoEdges().GetValue();
  if (n < 3) return MILReturn<int>(1, MIL_STATUS_OK);
  MILCoEdge c = loop.GetFirstCoEdge();
  double reference = 0.0;
  for (int i = 0; i < n; ++i) {
    const MILCoEdge d = c.GetNext();
    double t1 = 0.0, d0 = 0.0, d1 = 0.0;
    FRPosition cEnd, dStart;
    (void)c.GetStartEndParamsPos(nullptr, &t1, nullptr, &cEnd);
    FRUnitVector tangentIn, normal, tangentOut;
    (void)c.GetParamInfo(t1, nullptr, &tangentIn, &normal);
    (void)d.GetStartEndParamsPos(&d0, &d1, &dStart, nullptr);
    (void)d.GetParamInfo(dStart == cEnd ? d0 : d1, nullptr, &tangentOut, nullptr);
    const double s = normalise(tangentIn * tangentOut) % normal;
    if (i == 0) {
      reference = s;
    } else if ((reference > 0.0 && s < 0.0) || (reference < 0.0 && s > 0.0)) {
      return MILReturn<int>(0, MIL_STATUS_OK);
    }
    c = d;
  }
  return MILReturn<int>(1, MIL_STATUS_OK);
}

namespace {

// A point on one of the face's edges.
bool OnAnEdge(const MDLFace& face, const FRPosition& point) {
  MDLEntList edges;
  (void)face.GetAllEdges(edges);
  for (int i = 0; i < edges.GetNumEnts(); ++i) {
    if (MDLEdge(edges[i]).IsOnEdge(point).GetValue() != 0) return true;
  }
  return false;
}

}  // namespace

MILReturn<int> MDLFace::IsOnFace(const FRPosition& point, int excludeBoundary) const {
  if (excludeBoundary != 0 && OnAnEdge(*this, point)) return MILReturn<int>(0, MIL_STATUS_OK);
  // Most points asked about lie on the face's surface inside it: that answer comes from one
  // projection, without the general nearest-point search.
  PK_LOGICAL_t on = PK_LOGICAL_false;
  const int face = *this;
  if (FR_KERNEL_FACE_holds_vector(face, fr::modeler::detail::ToPK(point), kOnFace, &on) ==
          PK_ERROR_no_errors &&
      on)
    return MILReturn<int>(1, MIL_STATUS_OK);
  const MILReturn<FRPosition> closest = GetClosestPointOn(point);
  if (closest.GetStatus() != MIL_STATUS_OK) return MILReturn<int>(0, closest.GetStatus());
  return MILReturn<int>(point.distance(closest.GetValue()) < kOnFace ? 1 : 0, MIL_STATUS_OK);
}

MILReturn<int> MDLFace::IsOnFaceAt(double u, double v, const FRPosition& point,
                                   int excludeBoundary) const {
  // The parameters are known: the face's boundary tells them without projecting the point,
  // which on a spline surface costs a search of the whole surface the first time.
  PK_LOGICAL_t on = PK_LOGICAL_false, out = PK_LOGICAL_false;
  const int face = *this;
  PK_UV_t uv{};
  uv.param[0] = u;
  uv.param[1] = v;
  const bool told = FR_KERNEL_FACE_classify_uv(face, uv, &on, &out) == PK_ERROR_no_errors;
  // A point clear outside is no point inside, and its edges are not asked (a face's every
  // edge, for each point a search tries).
  if (excludeBoundary != 0 && told && out) return MILReturn<int>(0, MIL_STATUS_OK);
  if (excludeBoundary != 0 && OnAnEdge(*this, point)) return MILReturn<int>(0, MIL_STATUS_OK);
  if (told && on) return MILReturn<int>(1, MIL_STATUS_OK);
  return IsOnFace(point, 0);
}

MILReturn<FRUnitVector> MILFace::GetNormalAt(double u, double v) const {
  FRPosition position;
  FRVector normal;
  const MILReturn<int> evaluated = GetSurface().Evaluate(u, v, 0, 0, position, nullptr, &normal);
  if (evaluated.GetStatus() != MIL_STATUS_OK) return FailedAs<FRUnitVector>(evaluated);
  FRUnitVector unit = FRUnitVector::FromNormalised(normal.x(), normal.y(), normal.z());
  if (GetSense().GetValue() == 0) unit = -unit;
  return MILReturn<FRUnitVector>(unit, MIL_STATUS_OK);
}

MILReturn<FRPosition> MILFace::GetPointOnFace(double* uv) const {
  const MILSurface surface = GetSurface();
  MDLEntList edges;
  (void)GetAllEdges(edges);
  const int n = edges.GetNumEnts();
  // A candidate point from surface parameters, kept when it lies inside the face.
  auto inside = [&](double u, double v, FRPosition& found) {
    FRPosition p;
    FRUnitVector normal;
    if (surface.EvalAtUVParam(u, v, p, normal).GetStatus() != MIL_STATUS_OK) return false;
    if (IsOnFaceAt(u, v, p, 1).GetValue() != 1) return false;
    found = p;
    if (uv) {
      uv[0] = u;
      uv[1] = v;
    }
    return true;
  };
  FRPosition found;
  // Between the middles of two edges, in parameter space. Each middle's parameters are read
  // once, when first wanted, from the face's own curve of the edge: projecting the point onto
  // a spline surface is dear. An edge the face meets twice (a seam) has two such curves, and
  // its middle is projected as before.
  struct Middle {
    bool seen = false;  // the fields below are filled in
    FRPosition position;
    bool ok = false;      // the middle was found
    bool closed = false;  // the edge is closed: its point depends on the other edge
    bool placed = false;  // its parameters were found
    double uv[2] = {};
    int fin = 0;  // the face's only coedge of the edge, 0 when it has none or two
  };
  // The parameters of the edge's point at t, from the fin when it reads them.
  auto finParams = [&](int fin, double t, const FRPosition& at, double uv[2]) {
    PK_UV_t onFace{};
    if (fin == 0 || FR_KERNEL_FIN_eval_uv(fin, t, &onFace) != PK_ERROR_no_errors) return false;
    FRPosition p;
    FRUnitVector normal;
    if (surface.EvalAtUVParam(onFace.param[0], onFace.param[1], p, normal).GetStatus() !=
            MIL_STATUS_OK ||
        !(p.distance(at) < kOnFace * 10.0))
      return false;
    uv[0] = onFace.param[0];
    uv[1] = onFace.param[1];
    return true;
  };
  std::vector<Middle> middles(static_cast<std::size_t>(n));
  auto middle = [&](int j) -> const Middle& {
    Middle& m = middles[static_cast<std::size_t>(j)];
    if (m.seen) return m;
    m.seen = true;
    const MILEdge edge(edges[j]);
    const MILCoEdge first = edge.GetFirstCoEdge();
    const MILReturn<double> t = first.GetMidParam();
    const MILReturn<FRPosition> mid =
        t.GetStatus() == MIL_STATUS_OK ? first.GetParamPos(t.GetValue()) : edge.GetMidPos();
    m.position = mid.GetValue();
    m.ok = mid.GetStatus() == MIL_STATUS_OK;
    m.closed = edge.GetStartPos().GetValue() == edge.GetEndPos().GetValue();
    MDLEntList coedges;
    (void)edge.GetAllCoEdges(coedges);
    for (int k = 0; k < coedges.GetNumEnts(); ++k) {
      if (MILCoEdge(coedges[k]).GetFace() != *this) continue;
      m.fin = m.fin == 0 ? coedges[k] : -1;
    }
    if (m.fin < 0) m.fin = 0;
    m.placed = (m.ok && t.GetStatus() == MIL_STATUS_OK &&
                finParams(m.fin, t.GetValue(), m.position, m.uv)) ||
               surface.GetParam(m.position, m.uv).GetStatus() == MIL_STATUS_OK;
    return m;
  };
  for (int i = 0; i < n; ++i) {
    const Middle& first = middle(i);
    if (!first.ok || !first.placed) continue;
    for (int j = 1; j < n; ++j) {
      if (j == i) continue;
      const Middle& second = middle(j);
      double b[2] = {second.uv[0], second.uv[1]};
      if (second.closed) {
        // On a closed edge, the point nearest the first edge's middle.
        FRPosition m2 = second.position;
        double t = 0.0;
        const bool near =
            MILEdge(edges[j]).GetClosestPointOn(first.position, m2, t).GetValue() == 1;
        if (!(near && finParams(second.fin, t, m2, b)) &&
            surface.GetParam(m2, b).GetStatus() != MIL_STATUS_OK)
          continue;
      } else if (!second.placed) {
        continue;
      }
      if (inside((first.uv[0] + b[0]) * 0.5, (first.uv[1] + b[1]) * 0.5, found)) {
        return MILReturn<FRPosition>(found, MIL_STATUS_OK);
      }
    }
  }
  // Rings of a ten by ten grid of the face's (u, v) box, from its middle out to its corners.
  double box[4] = {};
  if (GetUVBounds(box).GetStatus() == MIL_STATUS_OK) {
    const double du = (box[1] - box[0]) / 10.0;
    const double dv = (box[3] - box[2]) / 10.0;
    const double uc = (box[0] + box[1]) * 0.5;
    const double vc = (box[2] + box[3]) * 0.5;
    for (int k = 0; k <= 5; ++k) {
      for (int a = 0; a <= 2 * k; ++a) {
        for (int b = 0; b <= 2 * k; ++b) {
          if (a != 0 && b != 0 && a != 2 * k && b != 2 * k) continue;
          if (inside(uc - k * du + a * du, vc - k * dv + b * dv, found)) {
            return MILReturn<FRPosition>(found, MIL_STATUS_OK);
          }
        }
      }
    }
  }
  return MILReturn<FRPosition>(FRPosition(), MIL_STATUS_WRONG_KIND);
}

MOD_LOOP MOD_FACE::loop() const { return MOD_LOOP(m_mil.GetFirstNDGLoop()); }

MOD_LOOP MOD_FACE::external_loop() const { return MOD_LOOP(m_mil.GetFirstNDGExtLoop()); }

int MOD_FACE::all_loops(MODENT_LIST& loops) const {
  return m_mil.GetAllNDGLoops(loops.GetMDLEntList()).GetValue();
}

void MOD_FACE::all_loops(MODENT_LIST& outer, MODENT_LIST& inner) const {
  (void)m_mil.GetAllNDGLoops(&outer.GetMDLEntList(), &inner.GetMDLEntList());
}

MOD_LOOP* MOD_FACE::all_loops(int* count) const {
  MDLEntList loops;
  (void)m_mil.GetAllLoops(loops);
  const int n = loops.GetNumEnts();
  if (count) *count = n;
  MOD_LOOP* out = new MOD_LOOP[n];
  for (int i = 0; i < n; ++i) out[i] = MOD_LOOP(loops[i]);
  return out;
}

void MOD_FACE::all_coedges(MODENT_LIST* outer, MODENT_LIST* inner) const {
  (void)m_mil.GetAllNDGCoEdges(outer ? &outer->GetMDLEntList() : nullptr,
                               inner ? &inner->GetMDLEntList() : nullptr);
}

int MOD_FACE::GetAllCoedges(MODENT_LIST* coedges) const {
  MDLEntList found;
  const int count = m_mil.GetAllNDGCoEdges(found).GetValue();
  if (coedges) *coedges = MODENT_LIST(found);
  return count;
}

int MOD_FACE::all_vertices(MODENT_LIST& vertices) const {
  return m_mil.GetAllVertices(vertices.GetMDLEntList()).GetValue();
}

MOD_COEDGE MOD_FACE::find_common_coedge(const MOD_FACE& other, MOD_LOOP* loop) const {
  MILLoop found;
  const MILCoEdge c = m_mil.FindCommonCoEdge(MILFace(other.data()), loop ? &found : nullptr);
  if (loop && static_cast<int>(c) != 0) *loop = MOD_LOOP(found);
  return MOD_COEDGE(c);
}

int MOD_FACE::find_common_coedge_location(const MOD_FACE& other) const {
  return m_mil.FindCommonCoEdgeLocation(MILFace(other.data())).GetValue();
}

MODENT_LIST MOD_FACE::find_common_coedge_list(const MOD_FACE& other) const {
  MODENT_LIST coedges;
  (void)m_mil.FindCommonCoEdgeList(MILFace(other.data()), coedges.GetMDLEntList());
  return coedges;
}

int MOD_FACE::get_adjacent_faces(MODENT_LIST& all, MODENT_LIST* outer, MODENT_LIST* inner) const {
  MDLEntList outerFaces, innerFaces;
  const int value = m_mil.GetAdjFaces(&outerFaces, &innerFaces).GetValue();
  all.GetMDLEntList().Push(outerFaces);
  all.GetMDLEntList().Push(innerFaces);
  if (outer) outer->GetMDLEntList().Push(outerFaces);
  if (inner) inner->GetMDLEntList().Push(innerFaces);
  return value;
}

int MOD_FACE::get_adjacent_faces(MOD_LOOP& loop, MODENT_LIST& faces, int throughVertices) const {
  if (isNULL()) return 0;
  WalkLoop(MILLoop(loop.data()), [&](const MILCoEdge& c) {
    const MOD_COEDGE coedge(c);
    const MOD_VERTEX vertex = coedge.edge().start_vertex();
    if (!throughVertices || vertex.isNULL()) {
      faces.add(coedge.owner_face_partner().data());
      return false;
    }
    MODENT_LIST edges;
    (void)vertex.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
      MOD_FACE first, second;
      MOD_EDGE(edges.get(i)).adjacent_faces(first, second);
      if (first.data() != data()) faces.add(first.data());
      if (second.data() != data()) faces.add(second.data());
    }
    return false;
  });
  return faces.num_ents();
}

MOD_COEDGE MOD_FACE::getClosestCoedge(FRPosition point) const {
  MODENT_LIST loops;
  (void)all_loops(loops);
  MOD_COEDGE best;
  double bestDistance = 0.0;
  for (int i = 0; i < loops.num_ents(); ++i) {
    MODENT_LIST coedges;
    (void)MOD_LOOP(loops.get(i)).all_coedges(coedges);
    for (int j = 0; j < coedges.num_ents(); ++j) {
      const MOD_COEDGE coedge(coedges.get(j));
      FRPosition closest;
      double t = 0.0;
      // An edge whose nearest point is unknown offers nothing.
      if (!coedge.edge().getClosestPointOn(point, closest, t)) continue;
      const double d = point.distance(closest);
      if (best.isNULL() || d < bestDistance - FR_RESABS) {
        best = coedge;
        bestDistance = d;
      }
    }
  }
  return best;
}

int MOD_FACE::IsAdjacent(MOD_FACE other, int& convex) const {
  const MOD_COEDGE coedge = find_common_coedge(other);
  if (coedge.isNULL()) return 0;
  if (coedge.owner_face_partner().data() == other.data()) {
    const mil_ed_convexity cls = coedge.edge_mid_convexity();
    if (MILIsConvexEdgeClass(cls)) convex = 1;
    if (MILIsConcaveEdgeClass(cls)) convex = 0;
  }
  return 1;
}

int MOD_FACE::AreConnected(const MOD_FACE& other, int throughVertices) const {
  if (m_mil.IsAdjoining(MILFace(other.data()))) return 1;
  if (!throughVertices) return 0;
  MDLEntList mine, theirs;
  (void)m_mil.GetAllVertices(mine);
  (void)MILFace(other.data()).GetAllVertices(theirs);
  for (int i = 0; i < mine.GetNumEnts(); ++i) {
    // Edges without vertices list the tag 0, which joins nothing.
    if (mine[i] != 0 && theirs.Find(mine[i])) return 1;
  }
  return 0;
}

void MOD_FACE::get_internal_protrusion_loops(MODENT_LIST& loops) const {
  if (isNULL()) return;
  MODENT_LIST all;
  (void)all_loops(all);
  for (int i = 0; i < all.num_ents(); ++i) {
    const MOD_LOOP loop(all.get(i));
    if (loop.external()) continue;
    if (MILIsConcaveEdgeClass(loop.start().edge_mid_convexity())) loops.add(loop.data());
  }
}

int MOD_FACE::isOnFace(double u, double v) const {
  FRPosition point;
  if (!geometry().eval_UVparam(u, v, &point, nullptr)) return 0;
  return m_mil.IsOnFaceAt(u, v, point, 0).GetValue();
}
