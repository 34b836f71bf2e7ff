#include "blends/suppress/CflCliffSuppressor.h"

#include "base/geometry/FRConstants.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "base/messages/FROutcome.h"
#include "blends/CflChain.h"
#include "blends/CflEdgeAttrib.h"
#include "blends/CflMessages.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FREdgeUtil.h"
#include "kernel/ki.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/operations/MilRollback.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "simplify/SimPointTests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

using fr::blends::detail::AppendTags;
using fr::blends::detail::CoedgeStartVertex;
using fr::blends::detail::EdgeFilletAngle;
using fr::blends::detail::RestoredEdgeFlag;

namespace {

// A rollback mark over one chain: undone unless committed.
class UndoUnlessCommitted {
 public:
  explicit UndoUnlessCommitted(int body) : m_body(body) { m_set = m_mark.SetMark(m_body); }
  UndoUnlessCommitted(const UndoUnlessCommitted&) = delete;
  UndoUnlessCommitted& operator=(const UndoUnlessCommitted&) = delete;
  ~UndoUnlessCommitted() {
    if (!m_set) return;
    if (!m_committed) (void)m_mark.Rollback(m_body);
    (void)m_mark.DeleteMark(m_body);
  }
  void Commit() { m_committed = true; }

 private:
  MOD_BODY m_body;
  MilRollback m_mark;
  int m_set = 0;
  bool m_committed = false;
};

// Chains whose new surfaces were refused, with a print of the faces round them then: the
// suppression tries the chains it left again after every change elsewhere, and while those
// faces stay as they were each attempt is refused the same way, at the cost of rebuilding the
// body each time.
class Refusals {
 public:
  // The body and the chain's blend faces, sorted.
  using Key = std::vector<int>;
  bool Holds(const Key& key, std::uint64_t print) {
    const std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_prints.find(key);
    return found != m_prints.end() && found->second == print;
  }
  void Note(const Key& key, std::uint64_t print) {
    const std::lock_guard<std::mutex> hold(m_lock);
    constexpr size_t kMost = 4096;
    if (m_prints.size() >= kMost) m_prints.clear();
    m_prints[key] = print;
  }
  void Forget(const Key& key) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_prints.erase(key);
  }

 private:
  std::mutex m_lock;
  std::map<Key, std::uint64_t> m_prints;
};

Refusals& ChainRefusals() {
  static Refusals refusals;
  return refusals;
}

void Mix(std::uint64_t& print, std::uint64_t word) { print = (print ^ word) * 1099511628211ULL; }

void MixPosition(std::uint64_t& print, const FRPosition& p) {
  for (const double c : {p.x(), p.y(), p.z()}) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    Mix(print, bits);
  }
}

// The blend faces with their vertices, and every face next to one with its surface, its
// number of loops and the vertices of its loops that touch a blend face. A far loop of a large
// neighbour (another cut-out in a sheet's face) changing leaves the print as it was.
std::uint64_t PrintAround(const std::vector<int>& faces) {
  std::vector<int> own;
  std::vector<int> around;
  for (const int face : faces) {
    MODENT_LIST vertices;
    (void)MOD_FACE(face).all_vertices(vertices);
    for (int i = 0; i < vertices.num_ents(); ++i) own.push_back(vertices.get(i));
    MODENT_LIST adjacent;
    (void)MOD_FACE(face).get_adjacent_faces(adjacent);
    for (int i = 0; i < adjacent.num_ents(); ++i) around.push_back(adjacent.get(i));
  }
  std::sort(own.begin(), own.end());
  own.erase(std::unique(own.begin(), own.end()), own.end());
  std::sort(around.begin(), around.end());
  around.erase(std::unique(around.begin(), around.end()), around.end());
  std::uint64_t print = 14695981039346656037ULL;
  for (const int face : faces) Mix(print, static_cast<std::uint64_t>(face));
  for (const int vertex : own) {
    Mix(print, static_cast<std::uint64_t>(vertex));
    MixPosition(print, MOD_VERTEX(vertex).get_point());
  }
  for (const int face : around) {
    const MOD_FACE f(face);
    Mix(print, static_cast<std::uint64_t>(face));
    Mix(print, static_cast<std::uint64_t>(f.geometry().data()));
    MODENT_LIST loops;
    Mix(print, static_cast<std::uint64_t>(f.all_loops(loops)));
    for (int k = 0; k < loops.num_ents(); ++k) {
      std::vector<int> vertices;
      bool touches = false;
      const MOD_COEDGE first = MOD_LOOP(loops.get(k)).start();
      MOD_COEDGE c = first;
      for (int guard = 0; guard < 100000 && !c.isNULL(); ++guard) {
        const int v = CoedgeStartVertex(c).data();
        vertices.push_back(v);
        touches = touches || std::binary_search(own.begin(), own.end(), v);
        c = c.next();
        if (c.data() == first.data()) break;
      }
      if (!touches) continue;
      for (const int v : vertices) MixPosition(print, MOD_VERTEX(v).get_point());
    }
  }
  return print;
}

// One piece of a corner prism's outline in its plane, from its start to the next piece's:
// a line, or the shorter arc of a circle.
struct Piece {
  FRPosition from;
  mil_curve_type kind = mil_curve_line;
  FRPosition centre;
  double radius = 0.0;
  // Points along a piece that is an edge's own curve, from its start.
  std::vector<FRPosition> along;
};

constexpr int kSteps = 8;

// The piece a coedge's edge gives: a line, an arc of a circle, else (kind none) the edge's
// own curve, with points along it.
void PieceOf(const MOD_COEDGE& c, Piece& piece) {
  const MOD_EDGE edge = c.edge();
  piece.from = c.start_pos();
  const mil_curve_type kind = edge.analytic_type();
  FRVector axis;
  if (kind == mil_curve_line) {
    piece.kind = mil_curve_line;
  } else if (kind == mil_curve_circle &&
             edge.getAnalyticCircleParams(piece.centre, axis, piece.radius) &&
             piece.radius > 100.0 * FR_KERN_RESABS) {
    piece.kind = mil_curve_circle;
  } else {
    piece.kind = mil_curve_none;
    double t0 = 0.0;
    double t1 = 0.0;
    FRPosition p0;
    FRPosition p1;
    if (!c.start_end_params_pos(&t0, &t1, &p0, &p1)) return;
    if ((c.param_pos(t0) - piece.from).len() > (c.param_pos(t1) - piece.from).len()) {
      std::swap(t0, t1);
    }
    for (int k = 0; k < kSteps; ++k)
      piece.along.push_back(c.param_pos(t0 + (t1 - t0) * k / kSteps));
  }
}

// Where the line through b along t meets the piece's line through a (direction u) or its
// circle, all in one plane: the meeting nearest to a. 0 when they do not meet.
int Meet(const FRPosition& b, const FRUnitVector& t, const Piece& side, const FRPosition& a,
         const FRVector& u, FRPosition& at) {
  if (side.kind == mil_curve_line) {
    const FRVector tu = t * u;
    const double squared = tu % tu;
    if (squared < FR_RESNOR * FR_RESNOR * (u % u)) return 0;
    const double along = ((a - b) * u) % tu / squared;
    at = b + along * FRVector(t);
    return 1;
  }
  // |b + s t - c| = r: s^2 + 2 s t.(b - c) + |b - c|^2 - r^2 = 0.
  const FRVector bc = b - side.centre;
  const double half = t % bc;
  const double rest = bc % bc - side.radius * side.radius;
  const double disc = half * half - rest;
  if (disc < 0.0) return 0;
  const double root = std::sqrt(disc);
  const FRPosition p1 = b + (-half - root) * FRVector(t);
  const FRPosition p2 = b + (-half + root) * FRVector(t);
  at = (p1 - a).len() <= (p2 - a).len() ? p1 : p2;
  return 1;
}

// Points along the piece to the next piece's start (the shorter arc of a circle).
void Sample(const Piece& piece, const FRPosition& to, std::vector<FRPosition>& points) {
  if (piece.kind == mil_curve_none) {
    points.insert(points.end(), piece.along.begin(), piece.along.end());
    return;
  }
  if (piece.kind == mil_curve_line) {
    points.push_back(piece.from);
    return;
  }
  const FRVector u1 = piece.from - piece.centre;
  const FRVector u2 = to - piece.centre;
  const FRVector axis = u1 * u2;
  const double angle = std::atan2(axis.len(), u1 % u2);
  const FRVector w = axis.len() > FR_RESABS * u1.len() ? FRVector((axis * u1).normalize())
                                                       : FRVector(0.0, 0.0, 0.0);
  for (int k = 0; k < kSteps; ++k) {
    const double a = angle * k / kSteps;
    points.push_back(piece.centre + std::cos(a) * u1 + (std::sin(a) * u1.len()) * w);
  }
}

// The outline's area about the normal: positive when it runs anticlockwise seen against it.
double TurnArea(const std::vector<Piece>& pieces, const FRUnitVector& normal) {
  std::vector<FRPosition> points;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Sample(pieces[i], pieces[(i + 1) % pieces.size()].from, points);
  }
  FRVector sum(0.0, 0.0, 0.0);
  for (size_t i = 0; i < points.size(); ++i) {
    const FRVector p = points[i] - points[0];
    const FRVector q = points[(i + 1) % points.size()] - points[0];
    sum = sum + p * q;
  }
  return 0.5 * (sum % normal);
}

}  // namespace

void CflCliffSuppressor::ReportFailure() {
  FROutcome outcome(
      FRCflError.MessageCode(FRCflErrorRows::CFL_SUPPRESSION_CLIFF_EDGE_FILLET_FAILED));
  (void)afr_notify_application(FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED), &outcome);
}

void CflCliffSuppressor::DeleteSurfaces(const AFRList<int>& surfaces) {
  for (int i = 0; i < surfaces.num_entry(); ++i) {
    MOD_SURFACE surface(surfaces[i]);
    if (!surface.isNULL()) (void)surface.delete_surf();
  }
}

int CflCliffSuppressor::SuppressCliffChain(int body, CflChain* chain) {
  if (!chain) return 0;
  Refusals::Key key{body};
  const AFRList<int> own = chain->GetFeatureFaces();
  for (int i = 0; i < own.num_entry(); ++i) {
    if (own[i] != 0) key.push_back(own[i]);
  }
  std::sort(key.begin() + 1, key.end());
  const std::uint64_t print = PrintAround(std::vector<int>(key.begin() + 1, key.end()));
  if (ChainRefusals().Holds(key, print)) {
    ReportFailure();
    return 0;
  }
  const int done = SuppressCliffChainOnce(body, chain);
  if (done) {
    ChainRefusals().Forget(key);
  } else {
    ChainRefusals().Note(key, print);
  }
  return done;
}

int CflCliffSuppressor::SuppressCliffChainOnce(int body, CflChain* chain) {
  UndoUnlessCommitted mark(body);
  // The corner blends' flags are set before the replacement; a failure takes them back with
  // the model.
  AFRList<CflFeature*> flagged;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && !features[i]->IsSuppressed()) flagged.add(features[i]);
  }
  if (!ReplaceCliffFaces(body, chain)) {
    for (int i = 0; i < flagged.num_entry(); ++i) flagged[i]->SetSuppressed(0);
    ReportFailure();
    return 0;
  }
  mark.Commit();
  return 1;
}

int CflCliffSuppressor::SuppressTriTangentChain(int body, CflChain* chain) {
  if (!chain) return 0;
  UndoUnlessCommitted mark(body);
  if (!ReplaceTriTangentFaces(body, chain)) {
    ReportFailure();
    return 0;
  }
  mark.Commit();
  return 1;
}

int CflCliffSuppressor::DeleteVertexBlendFaces(int body, CflChain* chain) {
  AFRList<int> faces;
  AFRList<CflFeature*> corners;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || feature->GetTopolType() != CflVertexBlend || !feature->GetFeatureData()) {
      continue;
    }
    faces.add(feature->GetFeatureData()->GetFaceList());
    corners.add(feature);
  }
  if (faces.num_entry() == 0) return 1;
  MODENT_LIST list;
  AppendTags(faces, list);
  if (!MOD_BODY(body).delete_faces_heal(list)) return 0;
  for (int i = 0; i < corners.num_entry(); ++i) corners[i]->SetSuppressed(1);
  return 1;
}

void CflCliffSuppressor::SideSprings(const CflFeature& feature, int side, AFRList<int>& springs) {
  const CflFeatureData* data = feature.GetFeatureData();
  if (!data) return;
  springs = side == 1 ? data->GetSpringCoedges1() : data->GetSpringCoedges2();
  if (springs.num_entry() > 0) return;
  const AFRList<int>& supports = side == 1 ? data->GetSpringFaces1() : data->GetSpringFaces2();
  if (supports.num_entry() == 0) {
    if (side == 2) OppositeSpring(feature, springs);
    return;
  }
  const MOD_COEDGE common = MOD_FACE(data->GetFace()).find_common_coedge(MOD_FACE(supports[0]));
  if (!common.isNULL()) springs.push(common.data());
}

void CflCliffSuppressor::OppositeSpring(const CflFeature& feature, AFRList<int>& springs) {
  AFRList<int> side1;
  SideSprings(feature, 1, side1);
  if (side1.num_entry() != 1) return;
  const MOD_COEDGE c1(side1[0]);
  const MOD_COEDGE across = c1.next().next();
  if (across.isNULL() || across.data() == c1.data() || across.next().next().data() != c1.data()) {
    return;
  }
  // A face whose side 1 runs round onto its other side has no side 2 to continue.
  if (across.partner().isNULL() ||
      across.owner_face_partner().data() == c1.owner_face_partner().data()) {
    return;
  }
  springs.push(across.data());
}

int CflCliffSuppressor::CollectCliffWork(CflChain* chain, int alongFace, int ownCurved, Work& work,
                                         AFRList<CflFeature*>& gone, int& sharp, int& curved) {
  const AFRList<CflFeature*> features = chain->GetFeatures();
  FREdgeUtil edgeUtil;
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || feature->GetTopolType() == CflVertexBlend || !feature->GetFeatureData()) {
      continue;
    }
    // Blends whose faces another chain's suppression took with its own (one fillet split
    // between two chains, say): nothing of them is left to replace.
    if (feature->GetFeatureData()->GetFace() == 0) {
      if (!feature->IsSuppressed()) gone.push(feature);
      continue;
    }
    const MOD_FACE face(feature->GetFeatureData()->GetFace());
    AFRList<int> side1;
    AFRList<int> side2;
    SideSprings(*feature, 1, side1);
    SideSprings(*feature, 2, side2);
    if (side1.num_entry() == 0 || side2.num_entry() == 0) {
      return 0;
    }
    const MOD_COEDGE c1(side1[0]);
    const MOD_COEDGE c2(side2[0]);
    if (!edgeUtil.IsSmooth(c2.edge())) sharp = 1;
    const MOD_FACE support = c1.owner_face_partner();
    MOD_SURFACE surface;
    if (IsCurvedSupport(c2)) curved = std::max(curved, edgeUtil.IsSmooth(c2.edge()) ? 1 : 2);
    if (ownCurved && MakeSideTwoCopy(c2, surface, ownCurved == 2)) {
      work.faces.push(face.data());
      work.surfaces.push(surface.data());
      work.senses.push(GetSurfaceSense(surface, c2.partner().mid_pos(), c2.partner().mid_norm()));
      work.supports1.push(support.data());
      work.features.push(feature);
      ++work.copies;
      continue;
    }
    if (!MakeSpringPlane(c2, surface, alongFace) && !MakeSpringSweep(c2, surface)) {
      return 0;
    }
    work.faces.push(face.data());
    work.surfaces.push(surface.data());
    work.senses.push(GetSurfaceSense(surface, c2.mid_pos(), c2.mid_norm()));
    work.supports1.push(support.data());
    work.features.push(feature);
  }
  return 1;
}

int CflCliffSuppressor::ReplaceCliffFaces(int body, CflChain* chain) {
  Work work;
  AFRList<CflFeature*> gone;
  int sharp = 0;
  int curved = 0;
  int done = 0;
  // A blend whose side 2 is curved continues that side's surface: a plane through its spring
  // leaves the curved side at once and meets side 1 elsewhere, if at all, and a body it closes
  // has the wrong corner. Where such a spring is sharp and the side analytic that comes first.
  // Where all such springs are smooth the tangent plane stays close to the side over a blend's
  // width and comes first; the side's own surface, a spline grown round the blend, comes last,
  // as it curves away from side 1 as often as not and costs many times a plane when it does.
  // (A sharp spring on a spline side keeps to the planes: neither the spline grown nor the
  // cylinder it is within tolerance gave a valid body on the parts tried, at the cost of a
  // few planes each.)
  // Otherwise each blend stands on its sharp side-2 spring square to the face there; when the
  // result cannot be made valid (those walls meet side 1 far off, or never, and cross other
  // loops on the way), each continues the face across its side-2 spring instead, meeting
  // side 1 where the two neighbours meet, as face deletion would have them.
  for (int way = 0; way < 4 && !done; ++way) {
    const int ownCurved = way == 0 ? 1 : way == 3 ? 2 : 0;
    const int alongFace = way == 2 ? 1 : 0;
    if ((way == 2 && !sharp) || (way == 3 && curved != 1)) continue;
    Work tried;
    gone.clear();
    const int collected = CollectCliffWork(chain, alongFace, ownCurved, tried, gone, sharp, curved);
    // The first way is for sharp curved springs, the last for smooth ones; a way that gives no
    // blend its side's surface would repeat the planes.
    if (collected &&
        ((way == 0 && (curved != 2 || tried.copies == 0)) || (way == 3 && tried.copies == 0))) {
      DeleteSurfaces(tried.surfaces);
      continue;
    }
    const int nothingLeft = collected && tried.faces.num_entry() == 0 && gone.num_entry() != 0;
    done = collected && (nothingLeft || ReplaceFaceSurfaces(tried));
    if (!done) {
      // Surfaces no face took are of no use to anyone.
      DeleteSurfaces(tried.surfaces);
      if (!collected) break;
    } else {
      work = tried;
    }
  }
  if (!done) {
    if (!m_cornerPrisms || !FillCliffCorners(body, chain)) return 0;
    work = Work();
    gone.clear();
  }
  for (int i = 0; i < work.features.num_entry(); ++i) {
    (void)RecordRestoredEdge(work.features[i], work.faces[i], work.supports1[i], body, 1, nullptr);
    work.features[i]->SetSuppressed(1);
  }
  for (int i = 0; i < gone.num_entry(); ++i) gone[i]->SetSuppressed(1);
  if (work.faces.num_entry() > 0) MergeReplacedFaces(body, chain, work);
  const AFRList<CflFeature*> features = chain->GetFeatures();
  int all = 1;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i] && !features[i]->IsSuppressed()) all = 0;
  }
  if (all) chain->SetSuppressed(1);
  return 1;
}

int CflCliffSuppressor::MakeCornerPrism(const CflFeature& feature, int alongFace, MOD_BODY* prism,
                                        int& fill, FRPosition& corner, double& reach) {
  const CflFeatureData* data = feature.GetFeatureData();
  if (!data || data->GetFace() == 0) return 0;
  AFRList<int> side1;
  AFRList<int> side2;
  SideSprings(feature, 1, side1);
  SideSprings(feature, 2, side2);
  if (side1.num_entry() != 1 || side2.num_entry() != 1) return 0;
  const MOD_COEDGE c1(side1[0]);
  const MOD_COEDGE c2(side2[0]);
  MODENT_LIST loops;
  if (MOD_FACE(data->GetFace()).all_loops(loops) != 1) return 0;
  // The loop runs c1, the cross edge x from c1's end to c2's start, c2, then y back.
  const MOD_COEDGE x = c1.next();
  const MOD_COEDGE y = c2.next();
  if (x.isNULL() || y.isNULL() || x.next().data() != c2.data() || y.next().data() != c1.data()) {
    return 0;
  }
  if (c1.edge().analytic_type() != mil_curve_line || c2.edge().analytic_type() != mil_curve_line) {
    return 0;
  }
  const FRPosition a = c1.end_pos();
  const FRPosition b = c2.start_pos();
  const FRVector height = c1.start_pos() - a;
  const FRVector height2 = c2.end_pos() - b;
  const double h = height.len();
  // Lengths within a micrometre (a millionth of the thickness on thick plates) are none.
  const double tolerance = 1e-6 * h + 100.0 * FR_KERN_RESABS;
  if (h < 100.0 * FR_KERN_RESABS || (height - height2).len() > tolerance) return 0;
  const FRUnitVector d = height.normalize();
  // The cross edges lie in planes square to the springs, on planar cliff faces.
  const MOD_FACE top = x.owner_face_partner();
  const MOD_FACE bottom = y.owner_face_partner();
  if (top.isNULL() || bottom.isNULL() || top.analytic_type() != mil_surf_plane ||
      bottom.analytic_type() != mil_surf_plane) {
    return 0;
  }
  const double level = a % d;
  for (const FRPosition& q : {b, x.mid_pos()}) {
    if (std::fabs(q % d - level) > tolerance) return 0;
  }
  // The side-1 face's cross edge ending at a runs on past a to the corner.
  const MOD_COEDGE s1 = c1.partner().previous();
  if (s1.isNULL() || s1.owner_face_partner().data() != top.data() ||
      (s1.end_pos() - a).len() > tolerance) {
    return 0;
  }
  Piece blend;
  Piece line;
  Piece run;
  PieceOf(x, blend);
  PieceOf(s1, run);
  // An edge's own curve closes with lines only; other curves, as the arcs that are made,
  // with a side-1 arc.
  if (run.kind == mil_curve_none ||
      (blend.kind == mil_curve_none && (run.kind != mil_curve_line || blend.along.empty()))) {
    return 0;
  }
  // Only the shorter arc is made: the blend's own must be it.
  if (blend.kind == mil_curve_circle) {
    const FRVector chord = (a + b) * 0.5 - blend.centre;
    if (chord.len() < tolerance) return 0;
    const FRPosition middle = blend.centre + blend.radius * FRVector(chord.normalize());
    if ((middle - x.mid_pos()).len() > 0.01 * blend.radius + tolerance) return 0;
  }
  FRPosition point;
  FRUnitVector normal;
  if (!SpringPlane(c2, alongFace, point, normal)) return 0;
  const FRVector trace = normal * d;
  if (trace.len() < FR_RESNOR) return 0;
  FRPosition p;
  if (!Meet(b, trace.normalize(), run, a, s1.end_dir(), p)) return 0;
  line.from = b;
  run.from = p;
  std::vector<Piece> pieces{blend};
  if ((p - b).len() > tolerance) pieces.push_back(line);
  if ((p - a).len() > tolerance) pieces.push_back(run);
  if (pieces.size() < 2) return 0;
  // The region lies on the blend face's outer side (outside the body) or its inner side.
  const double area = TurnArea(pieces, d);
  if (std::fabs(area) < tolerance * tolerance) return 0;
  const FRVector left = d * x.mid_tangent();
  const FRVector inward = area > 0.0 ? left : -left;
  fill = inward % FRVector(x.mid_norm()) > 0.0 ? 1 : 0;

  const int n = static_cast<int>(pieces.size());
  std::vector<FRPosition> points;
  std::vector<mil_curve_type> kinds;
  std::vector<double> radii;
  std::vector<FRPosition> centres;
  for (const Piece& piece : pieces) {
    points.push_back(piece.from);
    kinds.push_back(piece.kind);
    radii.push_back(piece.radius);
    centres.push_back(piece.centre);
  }
  corner = p + 0.5 * height;
  reach = (p - a).len() + (p - b).len();
  if (!prism) return 1;
  MOD_BODY sheet;
  if (blend.kind == mil_curve_none) {
    MODENT_LIST edges;
    edges.push(x.edge().data());
    sheet = MIL_MODELER::mil_modeler.CreateProfileSheetBody(edges, points.data(), n, d, 0);
  } else {
    sheet = MIL_MODELER::mil_modeler.CreateSheetBody(n, points.data(), d, kinds.data(),
                                                     radii.data(), centres.data());
  }
  if (sheet.isNULL()) return 0;
  const int swept = sheet.Sweep(height, 0.0, *prism);
  (void)sheet.delete_body();
  if (!swept || prism->isNULL()) return 0;
  return 1;
}

int CflCliffSuppressor::FillCliffCorners(int body, CflChain* chain) {
  AFRList<CflFeature*> blends;
  AFRList<CflFeature*> gone;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || feature->GetTopolType() == CflVertexBlend || !feature->GetFeatureData()) {
      continue;
    }
    if (feature->GetFeatureData()->GetFace() != 0) {
      blends.push(feature);
    } else if (!feature->IsSuppressed()) {
      gone.push(feature);
    }
  }
  if (blends.num_entry() == 0) return 0;
  // The nearer corners first: the prism that changes the body least.
  double reaches[2] = {0.0, 0.0};
  for (int alongFace = 0; alongFace < 2; ++alongFace) {
    for (int i = 0; i < blends.num_entry(); ++i) {
      int fill = 0;
      FRPosition corner;
      double reach = 0.0;
      if (!MakeCornerPrism(*blends[i], alongFace, nullptr, fill, corner, reach)) {
        reaches[alongFace] = -1.0;
        break;
      }
      reaches[alongFace] += reach;
    }
  }
  const int first = reaches[0] < 0.0 || (reaches[1] >= 0.0 && reaches[1] < reaches[0]) ? 1 : 0;
  const int wasNonManifold = MOD_BODY(body).IsNonManifold();
  for (int k = 0; k < 2; ++k) {
    const int alongFace = k == 0 ? first : 1 - first;
    if (reaches[alongFace] < 0.0) continue;
    // Every prism is made before any boolean: a blend without one leaves the booleans done
    // for the others to be undone.
    std::vector<MOD_BODY> prisms;
    std::vector<int> fills;
    std::vector<FRPosition> corners;
    AFRList<int> supports;
    int all = 1;
    for (int i = 0; i < blends.num_entry() && all; ++i) {
      AFRList<int> side1;
      SideSprings(*blends[i], 1, side1);
      MOD_BODY prism;
      int fill = 0;
      FRPosition corner;
      double reach = 0.0;
      all = side1.num_entry() == 1 &&
            MakeCornerPrism(*blends[i], alongFace, &prism, fill, corner, reach);
      if (!prism.isNULL()) prisms.push_back(prism);
      if (!all) break;
      fills.push_back(fill);
      supports.push(MOD_COEDGE(side1[0]).owner_face_partner().data());
      corners.push_back(corner);
    }
    MilRollback mark;
    if (all && !mark.SetMark(MOD_BODY(body))) all = 0;
    const int marked = all;
    for (size_t i = 0; i < prisms.size(); ++i) {
      if (!all) {
        // The boolean takes its tool; tools it never met are left to delete.
        (void)prisms[i].delete_body();
        continue;
      }
      MOD_BODY target(body);
      // The plain boolean: the glued one, worked out round the tool first, seldom holds here
      // (on the sheets tried the volume changed by the prism's to a ten-thousandth or worse,
      // not to the millionth it is held to) and then runs over the whole body twice (glued,
      // then plain).
      all = fills[i] ? target.unite(prisms[i]) : target.subtract(prisms[i]);
      // The boolean lets through a result in which an edge bounds three faces (seen on a
      // sheet part's corner prism).
      if (all && !wasNonManifold && target.IsNonManifold()) all = 0;
    }
    if (!marked) continue;
    if (!all) {
      (void)mark.Rollback(MOD_BODY(body));
      (void)mark.DeleteMark(MOD_BODY(body));
      continue;
    }
    (void)mark.DeleteMark(MOD_BODY(body));
    for (int i = 0; i < blends.num_entry(); ++i) {
      (void)RecordRestoredEdge(blends[i], 0, supports[i], body, 1,
                               &corners[static_cast<size_t>(i)]);
      blends[i]->SetSuppressed(1);
    }
    for (int i = 0; i < gone.num_entry(); ++i) gone[i]->SetSuppressed(1);
    return 1;
  }
  return 0;
}

int CflCliffSuppressor::SpringPlane(const MOD_COEDGE& c, int alongFace, FRPosition& point,
                                    FRUnitVector& unit) {
  const MOD_COEDGE p = c.partner();
  if (p.isNULL()) return 0;
  FRUnitVector tangent;
  FRUnitVector normal;
  if (!p.extract_info(p.mid_param(), &point, &tangent, &normal)) return 0;
  FREdgeUtil edgeUtil;
  const int smooth = alongFace || edgeUtil.IsSmooth(c.edge());
  FRVector n = smooth ? FRVector(normal) : FRVector((tangent * normal).normalize());
  const FRPosition s = p.start_pos();
  const FRPosition m = p.mid_pos();
  const FRPosition e = p.end_pos();
  const FRVector a = m - s;
  const FRVector b = m - e;
  auto leaves = [&](const FRVector& chord) {
    return chord.len() > FR_RESABS && std::fabs(chord.normalize() % n) > FR_RESABS;
  };
  if (leaves(a) || leaves(b)) {
    if (!smooth) return 0;
    const FRVector se = s - e;
    n = (a * b).normalize();
    if (n.len() < FR_RESABS) n = (a * se).normalize();
    if (n.len() < FR_RESABS) n = (b * se).normalize();
    if (n.len() < FR_RESABS && p.analytic_curve_type() == mil_curve_circle) {
      FRPosition centre;
      FRVector axis;
      double radius = 0.0;
      if (p.edge().getAnalyticCircleParams(centre, axis, radius)) n = axis.normalize();
    }
    if (n.len() < FR_RESABS) return 0;
    if (n % normal < 0.0) n = -n;
  }
  unit = n.normalize();
  return 1;
}

int CflCliffSuppressor::MakeSpringPlane(const MOD_COEDGE& c, MOD_SURFACE& surface, int alongFace) {
  FRPosition point;
  FRUnitVector normal;
  if (!SpringPlane(c, alongFace, point, normal)) return 0;
  return MIL_MODELER::mil_modeler.CreatePlaneSurface(point, normal, surface);
}

int CflCliffSuppressor::IsCurvedSupport(const MOD_COEDGE& c) {
  const MOD_FACE other = c.owner_face_partner();
  if (other.isNULL()) return 0;
  return other.analytic_type() != mil_surf_plane ? 1 : 0;
}

int CflCliffSuppressor::MakeSideTwoCopy(const MOD_COEDGE& c, MOD_SURFACE& surface, int spline) {
  if (!IsCurvedSupport(c)) return 0;
  const MOD_FACE side = c.owner_face_partner();
  const MOD_SURFACE own = side.geometry();
  if (own.isNULL()) return 0;
  if (!own.isSurfSpline()) {
    surface = own.copy();
    return surface.isNULL() ? 0 : 1;
  }
  if (!spline) return 0;
  // The spline itself ends at its face's edge: it is grown over the blend face and as far
  // again round it, where the restored edge lies. Working on it costs many times a plane's.
  FRBox box = c.owner_face().get_box();
  box.expand((box.high() - box.low()).len());
  return MIL_MODELER::mil_modeler.CreateExtendedSurface(side.body(), own, box, surface) &&
                 !surface.isNULL()
             ? 1
             : 0;
}

int CflCliffSuppressor::MakeSpringSweep(const MOD_COEDGE& c, MOD_SURFACE& surface) {
  const MOD_COEDGE p = c.partner();
  if (p.isNULL()) return 0;
  const FRUnitVector blendNormal = c.mid_norm();
  FRPosition point;
  FRUnitVector tangent;
  FRUnitVector normal;
  if (!p.extract_info(p.mid_param(), &point, &tangent, &normal)) return 0;
  const MOD_CURVE curve = p.edge().geometry();
  if (curve.isNULL()) return 0;
  FRUnitVector direction;
  FREdgeUtil edgeUtil;
  if (edgeUtil.IsSmooth(c.edge())) {
    FRPosition own;
    FRUnitVector ownTangent;
    FRUnitVector ownNormal;
    if (!c.extract_info(c.mid_param(), &own, &ownTangent, &ownNormal)) return 0;
    direction = (ownNormal * ownTangent).normalize();
  } else {
    direction = normal;
    if ((normal * blendNormal) % tangent > 0.0) direction = -normal;
  }
  // A circle swept along its axis is a cylinder: kept so, the surface meets a plane across it
  // in circles again (a ring's new rim), not in a spline closed on itself.
  FRPosition centre;
  FRVector axis;
  double radius = 0.0;
  PK_CIRCLE_sf_t circle;
  if (p.edge().analytic_type() == mil_curve_circle &&
      p.edge().getAnalyticCircleParams(centre, axis, radius) && axis.len() > FR_RESABS &&
      (FRVector(axis.normalize()) * FRVector(direction)).len() < FR_RESNOR &&
      PK_CIRCLE_ask(curve.data(), &circle) == PK_ERROR_no_errors) {
    PK_CYL_sf_t cylinder;
    cylinder.basis_set = circle.basis_set;
    cylinder.radius = circle.radius;
    PK_CYL_t made = 0;
    if (PK_CYL_create(&cylinder, &made) == PK_ERROR_no_errors && made != 0) {
      surface = MOD_SURFACE(made);
      return 1;
    }
  }
  return MIL_MODELER::mil_modeler.CreateSweepSurface(curve, direction, surface);
}

int CflCliffSuppressor::GetSurfaceSense(const MOD_SURFACE& surface, const FRPosition& point,
                                        const FRVector& normal) {
  double uv[2] = {0.0, 0.0};
  (void)surface.param(point, uv);
  FRUnitVector surfaceNormal;
  (void)surface.eval_UVparam(uv[0], uv[1], nullptr, &surfaceNormal);
  return normal % surfaceNormal >= 0.0 ? 1 : 0;
}

int CflCliffSuppressor::ReplaceFaceSurfaces(Work& work) {
  const int n = work.faces.num_entry();
  if (n == 0) return 0;
  MODENT_LIST faces;
  MODENT_LIST surfaces;
  AppendTags(work.faces, faces);
  AppendTags(work.surfaces, surfaces);
  std::vector<int> senses(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) senses[i] = work.senses[i];
  return MIL_MODELER::mil_modeler.ReplaceSurfaces(faces, surfaces, senses.data());
}

void CflCliffSuppressor::MergeReplacedFaces(int body, CflChain* chain, const Work& work) {
  // The chain's blends and those resting on them or they on: the only features whose faces or
  // records the merge can touch, as it only removes edges of the replaced faces.
  AFRList<CflFeature*> near;
  const AFRList<CflFeature*> own = chain->GetFeatures();
  for (int i = 0; i < own.num_entry(); ++i) {
    if (!own[i]) continue;
    near.add(own[i]);
    const AFRList<CflFeature*> parents = own[i]->GetParentFeatures();
    const AFRList<CflFeature*> children = own[i]->GetChildFeatures();
    for (int j = 0; j < parents.num_entry(); ++j) near.add(parents[j]);
    for (int j = 0; j < children.num_entry(); ++j) near.add(children[j]);
  }
  MODENT_LIST bodyFaces;
  MOD_BODY(body).all_faces(bodyFaces);
  // Only faces of suppressed blends merge: a support face keeps its tag and its extent.
  AFRList<int> blendFaces;
  for (int i = 0; i < near.num_entry(); ++i) {
    CflFeature* f = near[i];
    if (!f || !f->IsSuppressed() || !f->GetFeatureData()) continue;
    const int face = f->GetFeatureData()->GetFace();
    if (face && bodyFaces.find(face)) blendFaces.add(face);
  }
  struct Seam {
    int edge, face, other;
  };
  std::vector<Seam> seams;
  FREdgeUtil edgeUtil;
  for (int i = 0; i < work.faces.num_entry(); ++i) {
    const int face = work.faces[i];
    if (!bodyFaces.find(face)) continue;
    MODENT_LIST edges;
    MOD_FACE(face).all_edges(edges);
    for (int j = 0; j < edges.num_ents(); ++j) {
      const MOD_EDGE edge(edges.get(j));
      const MOD_COEDGE c = edge.coedge();
      if (c.isNULL() || c.partner().isNULL()) continue;
      const int a = c.owner_face().data();
      const int b = c.owner_face_partner().data();
      const int other = a == face ? b : a;
      // Faces meeting at an angle cannot lie on one surface; a merge tried costs a pass
      // over the body.
      if (other == face || !blendFaces.find(other) || !edgeUtil.IsSmooth(edge)) continue;
      bool known = false;
      for (const Seam& s : seams) known = known || s.edge == edge.data();
      if (!known) {
        seams.push_back({edge.data(), face, other});
      }
    }
  }
  if (seams.empty()) return;
  struct Kept {
    CflFeature* feature;
    CflEdgeFeature* record;
  };
  std::vector<Kept> records;
  for (int i = 0; i < near.num_entry(); ++i) {
    if (!near[i] || !near[i]->GetTreeData()) continue;
    const AFRList<CflEdgeFeature*> list = near[i]->GetTreeData()->GetEdgeFeatures();
    for (int j = 0; j < list.num_entry(); ++j) {
      if (list[j] && list[j]->GetEdge()) records.push_back({near[i], list[j]});
    }
  }
  // Every seam at once, the merge working on the faces at the seams and their ends only: the
  // seams' ends then join two edges on one curve, where the faces beside meet.
  MODENT_LIST seamEdges;
  for (const Seam& s : seams) seamEdges.add(s.edge);
  (void)MOD_BODY(body).merge_edgevertexlist(seamEdges);
  MODENT_LIST faces;
  MODENT_LIST edges;
  MOD_BODY(body).all_faces(faces);
  MOD_BODY(body).all_edges(edges);
  // The faces of each merged seam went into one face, the one of them still in the body.
  std::map<int, int> root;
  const auto find = [&root](int face) {
    while (root.count(face) && root[face] != face) face = root[face];
    return face;
  };
  for (const Seam& s : seams) {
    if (edges.find(s.edge)) continue;
    const int a = find(s.face);
    const int b = find(s.other);
    if (a == b) continue;
    root[a] = faces.find(a) ? a : b;
    root[b] = root[a];
  }
  std::map<int, int> mergedInto;
  for (const Seam& s : seams) {
    for (const int face : {s.face, s.other}) {
      const int survivor = find(face);
      if (survivor != face && !faces.find(face) && faces.find(survivor)) {
        mergedInto[face] = survivor;
      }
    }
  }
  if (mergedInto.empty()) return;
  const auto now = [&](int face) {
    const auto it = mergedInto.find(face);
    return it == mergedInto.end() ? face : it->second;
  };
  for (int i = 0; i < near.num_entry(); ++i) {
    CflFeatureData* data = near[i] ? near[i]->GetFeatureData() : nullptr;
    if (!data || faces.find(data->GetFace()) || !mergedInto.count(data->GetFace())) continue;
    data->AddFace(now(data->GetFace()));
    data->Update();
  }
  for (const Kept& k : records) {
    CflEdgeFeature* old = k.record;
    if (edges.find(old->GetEdge()) && !mergedInto.count(old->GetFace1()) &&
        !mergedInto.count(old->GetFace2())) {
      continue;
    }
    double p[3];
    old->GetPoint(p);
    const FRPosition point(p[0], p[1], p[2]);
    MOD_EDGE through;
    for (int i = 0; i < edges.num_ents() && through.isNULL(); ++i) {
      const MOD_EDGE candidate(edges.get(i));
      if (candidate.is_on_edge(point)) through = candidate;
    }
    const int support = now(old->GetFace1());
    const int primary = old->GetPrimarySupport();
    old->Nullify();
    if (through.isNULL()) continue;
    auto* record = new CflEdgeFeature(through.data(), 1);
    if (record->GetFace1() != support) {
      delete record;
      record = new CflEdgeFeature(through.data(), 0);
    }
    record->SetPrimarySupport(primary);
    k.feature->GetTreeData()->AddEdgeFeature(record);
  }
}

int CflCliffSuppressor::RecordRestoredEdge(CflFeature* feature, int face, int support, int body,
                                           int cliffMode, const FRPosition* point) {
  if (!feature || !feature->GetFeatureData() || !feature->GetTreeData()) return 0;
  const CflFeatureData* data = feature->GetFeatureData();
  const AFRList<int> sides1 = data->GetSpringFaces1();
  const AFRList<int> sides2 = data->GetSpringFaces2();
  MODENT_LIST all;
  MOD_BODY(body).all_faces(all);
  if (!all.find(support)) return 0;
  const MOD_FACE supportFace(support);
  MOD_EDGE edge;
  if (all.find(face)) {
    const MOD_COEDGE common = MOD_FACE(face).find_common_coedge(supportFace);
    edge = common.edge();
  } else if (point) {
    MODENT_LIST outer;
    MODENT_LIST inner;
    supportFace.all_coedges(&outer, &inner);
    outer.push(inner);
    for (int i = 0; i < outer.num_ents() && edge.isNULL(); ++i) {
      const MOD_EDGE candidate = MOD_COEDGE(outer.get(i)).edge();
      if (candidate.is_on_edge(*point)) edge = candidate;
    }
  }
  if (edge.isNULL() && !all.find(face)) {
    const AFRList<int>& other = sides1.find(support) ? sides2 : sides1;
    if (other.num_entry() == 0) return 0;
    const MOD_FACE otherFace(other[0]);
    MODENT_LIST outer;
    MODENT_LIST inner;
    supportFace.all_coedges(&outer, &inner);
    outer.push(inner);
    for (int i = 0; i < outer.num_ents() && edge.isNULL(); ++i) {
      const MOD_COEDGE coedge(outer.get(i));
      const MOD_FACE across = coedge.owner_face_partner();
      if (across.isNULL()) continue;
      int convex = 0;
      if (!across.IsAdjacent(otherFace, convex)) continue;
      if (point && !across.isOnFace(*point, 0)) continue;
      edge = coedge.edge();
    }
  }
  if (edge.isNULL()) return 0;
  int flag = 0;
  int primary = 1;
  if (sides1.find(support)) {
    flag = RestoredEdgeFlag(edge, sides1, sides2, 0);
  } else if (sides2.find(support)) {
    // Seen from side 2: every answer turned over.
    primary = 2;
    flag = 1 - RestoredEdgeFlag(edge, sides1, sides2, 1);
  }
  auto* record = new CflEdgeFeature(edge.data(), flag);
  record->SetPrimarySupport(cliffMode ? data->GetPrimarySupport() : primary);
  feature->GetTreeData()->AddEdgeFeature(record);
  return 1;
}

int CflCliffSuppressor::ReplaceTriTangentFaces(int body, CflChain* chain) {
  Work work;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  int failed = features.num_entry() == 0 ? 1 : 0;
  for (int i = 0; i < features.num_entry() && !failed; ++i) {
    CflFeature* feature = features[i];
    if (!feature) {
      if (i == features.num_entry() - 1) failed = 1;
      continue;
    }
    if (feature->GetTopolType() == CflVertexBlend || !feature->GetFeatureData()) {
      failed = 1;
      break;
    }
    MOD_SURFACE surface;
    int support1 = 0;
    int support2 = 0;
    int sense = 1;
    FRPosition crest;
    if (!MakeTriTangentSurface(feature, surface, support1, support2, sense, crest)) {
      failed = 1;
      break;
    }
    work.faces.push(feature->GetFeatureData()->GetFace());
    work.surfaces.push(surface.data());
    work.senses.push(sense);
    work.supports1.push(support1);
    work.supports2.push(support2);
    work.features.push(feature);
    work.crests.push_back(crest);
  }
  if (failed || !ReplaceFaceSurfaces(work)) {
    DeleteSurfaces(work.surfaces);
    return 0;
  }
  for (int i = 0; i < work.features.num_entry(); ++i) {
    const FRPosition& crest = work.crests[static_cast<size_t>(i)];
    (void)RecordRestoredEdge(work.features[i], work.faces[i], work.supports1[i], body, 0, &crest);
    (void)RecordRestoredEdge(work.features[i], work.faces[i], work.supports2[i], body, 0, &crest);
    work.features[i]->SetSuppressed(1);
  }
  chain->SetSuppressed(1);
  return 1;
}

int CflCliffSuppressor::MakeTriTangentSurface(CflFeature* feature, MOD_SURFACE& surface,
                                              int& support1, int& support2, int& sense,
                                              FRPosition& crest) {
  AFRList<int> side1;
  AFRList<int> side2;
  SideSprings(*feature, 1, side1);
  SideSprings(*feature, 2, side2);
  if (side1.num_entry() == 0 || side2.num_entry() == 0) return 0;
  const MOD_COEDGE c1(side1[0]);
  const MOD_COEDGE c2(side2[0]);
  support1 = c1.owner_face_partner().data();
  support2 = c2.owner_face_partner().data();
  double radius = 0.0;
  FRUnitVector normal;
  int along = 0;
  if (!FitCrossSection(c1, radius, crest, normal, along)) return 0;
  MOD_SURFACE made;
  if (c1.analytic_curve_type() != mil_curve_line || c2.analytic_curve_type() != mil_curve_line) {
    MOD_CURVE curve;
    FRUnitVector direction;
    if (!MakeCrestCurve(feature, crest, radius, along, curve, direction)) return 0;
    const int swept = MIL_MODELER::mil_modeler.CreateSweepSurface(curve, direction, made);
    (void)curve.delete_curve();
    if (!swept) return 0;
  } else if (!MIL_MODELER::mil_modeler.CreatePlaneSurface(crest, normal, made)) {
    return 0;
  }
  if (made.isNULL()) return 0;
  surface = made;
  sense = GetSurfaceSense(surface, crest, normal);
  return 1;
}

int CflCliffSuppressor::FitCrossSection(const MOD_COEDGE& c, double& radius, FRPosition& crest,
                                        FRUnitVector& normal, int& along) {
  FRPosition point;
  if (!c.extract_info(c.mid_param(), &point, nullptr, nullptr)) return 0;
  // The blend's direction on its own surface, measured afresh rather than through the
  // recogniser's cached edge record, which another run may still hold.
  along = CflSurfacePoint::Compute(c, c.mid_param(), true).GetAlongParamIndex();
  const MOD_FACE face = c.owner_face();
  const MOD_SURFACE surface = face.geometry();
  double uv[2] = {0.0, 0.0};
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  if (surface.isNULL() || !surface.param(point, uv) || !face.GetUVBounds(box)) return 0;
  const double umid = (box[0] + box[1]) / 2.0;
  const double vmid = (box[2] + box[3]) / 2.0;
  double params[3][2];
  if (along == 2) {
    params[0][0] = box[0], params[0][1] = uv[1];
    params[1][0] = umid, params[1][1] = uv[1];
    params[2][0] = box[1], params[2][1] = uv[1];
  } else if (along == 1) {
    params[0][0] = uv[0], params[0][1] = box[2];
    params[1][0] = uv[0], params[1][1] = vmid;
    params[2][0] = uv[0], params[2][1] = box[3];
  } else {
    return 0;
  }
  FRPosition points[3];
  FRUnitVector normals[3];
  for (int i = 0; i < 3; ++i) {
    if (!surface.eval_UVparam(params[i][0], params[i][1], &points[i], &normals[i])) return 0;
  }
  crest = points[1];
  normal = face.sense() == 0 ? -normals[1] : normals[1];
  FRPosition centre;
  FRVector radial;
  FRUnitVector planeNormal;
  if (!simArePointsCircular(points, 3, centre, radial, planeNormal)) {
    radius = 0.0;
    return 0;
  }
  radius = radial.len();
  return 1;
}

int CflCliffSuppressor::MakeCrestCurve(CflFeature* feature, const FRPosition& crest, double radius,
                                       int along, MOD_CURVE& curve, FRUnitVector& direction) {
  if (!feature || !feature->GetFeatureData() || !feature->GetGeom()) return 0;
  const MOD_FACE face(feature->GetFeatureData()->GetFace());
  const MOD_SURFACE surface = face.geometry();
  double uv[2] = {0.0, 0.0};
  if (surface.isNULL() || !surface.param(crest, uv)) return 0;
  MOD_CURVE iso;
  if (along == 2) {
    iso = surface.getConstParamCurve(MIL_PARAM_U, uv[0]);
  } else if (along == 1) {
    iso = surface.getConstParamCurve(MIL_PARAM_V, uv[1]);
  }
  if (iso.isNULL()) return 0;
  double t = 0.0;
  FRUnitVector tangent;
  if (!iso.GetParam(crest, t) || !iso.GetTangent(t, tangent)) {
    (void)iso.delete_curve();
    return 0;
  }
  const FRUnitVector n = face.normal(crest);
  direction = -(n * tangent).normalize();
  const double theta = EdgeFilletAngle(feature->GetGeom());
  const FRVector shift = -1.5 * radius * std::tan(theta / 4.0) * direction;
  PK_TRANSF_t transf = 0;
  PK_GEOM_t moved = 0;
  const PK_VECTOR_t vector{{shift.x(), shift.y(), shift.z()}};
  const bool ok = PK_TRANSF_create_translation(vector, &transf) == PK_ERROR_no_errors &&
                  PK_GEOM_transform(iso.data(), transf, 0.001, &moved) == PK_ERROR_no_errors;
  if (transf) (void)PK_ENTITY_delete(1, &transf);
  (void)iso.delete_curve();
  if (!ok) return 0;
  curve = MOD_CURVE(moved);
  return 1;
}
