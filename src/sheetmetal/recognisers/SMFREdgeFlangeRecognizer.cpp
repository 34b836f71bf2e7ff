// Edge, contour and jog flanges: walls bent off a support face across bends that the chamfer
// and fillet recognition marked.

#include "kernel/fr_kernel_unbend.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "sheetmetal/detail/FlangeFaces.h"
#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFRAttributes.h"
#include "sheetmetal/infrastructure/SMFRFlangeData.h"
#include "sheetmetal/infrastructure/SMFRFlangeUtil.h"
#include "sheetmetal/infrastructure/SMFRRecreationInfo.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/recognisers/SMFRBendRecognizer.h"
#include "sheetmetal/recognisers/SMFRFlangeRecognizer.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"
#include "sheetmetal/regions/SMFRWallRecognizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fd = fr::sheetmetal::flange_detail;

namespace {

// Turns whose half turn has a smaller cosine meet far from the bend.
constexpr double kLeastHalfTurnCosine = 0.1;
// A piece round a flange holding more than this share of the body's faces is not worth
// cutting out.
constexpr double kMostOfPiece = 0.25;
// A concave bend's sharp corner lies well inside the other side's bend within this share of
// that bend's radius.
constexpr double kInsideShare = 0.9;

// Nearer than this, planes and lines may be one to the merging of faces and edges.
constexpr double kMayBeOne = 1e-6;

// Whether the edge's line holds the point; false when the edge is not a line.
bool OnLineOf(const MOD_EDGE& edge, const FRPosition& point) {
  FRPosition root;
  FRVector along;
  if (!edge.getAnalyticLineParams(root, along) || along.len() <= 0.0) return false;
  const FRVector to = point - root;
  return (to * along).len() / along.len() < kMayBeOne;
}

// Whether merging the body's faces on one surface, and its edges on one curve, as a deletion
// does after it, could change any of the faces: one of them has a neighbour on its plane (or
// is not planar), or two edges in a row round it might join (on one line, or both curved).
bool MergeMayReach(const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    FRPosition root;
    FRUnitVector normal;
    if (!face.get_analytic_plane_params(root, normal)) return true;
    MODENT_LIST coedges;
    MODENT_LIST inner;
    face.all_coedges(&coedges, &inner);
    coedges.push(inner);
    for (int k = 0; k < coedges.num_ents(); ++k) {
      const MOD_COEDGE coedge(coedges.get(k));
      const MOD_FACE across = coedge.owner_face_partner();
      FRPosition at;
      FRUnitVector facing;
      if (across.isNULL()) return true;
      if (across.get_analytic_plane_params(at, facing) &&
          (FRVector(normal) * FRVector(facing)).len() < kMayBeOne &&
          std::fabs(((at - root) % FRVector(normal))) < kMayBeOne)
        return true;
      const MOD_COEDGE next = coedge.next();
      if (next.isNULL() || next.data() == coedge.data()) continue;
      const bool straight = coedge.analytic_curve_type() == mil_curve_line;
      const bool nextStraight = next.analytic_curve_type() == mil_curve_line;
      if (!straight && !nextStraight) return true;
      if (straight && nextStraight && OnLineOf(coedge.edge(), next.end_pos()) &&
          OnLineOf(coedge.edge(), next.start_pos()))
        return true;
    }
  }
  return false;
}

// Takes a set of bend faces out of a body. A bend between two planes, closed by planar ends,
// goes by hand, each face in turn (only its neighbours change); from the first that is not
// so simple, the rest are deleted together with their neighbours grown over them. The faces
// read come out as after that deletion, which merges faces on one surface throughout the
// body: the merge is made too when it may reach them.
bool TakeOutBends(const MOD_BODY& body, const AFRList<int>& bends, const AFRList<int>& read) {
  MODENT_LIST rest;
  for (int i = 0; i < bends.num_entry(); ++i) {
    if (rest.num_ents() == 0 && FR_KERNEL_FACE_unbend_sharp(bends[i]) == PK_ERROR_no_errors) {
      continue;
    }
    rest.push(bends[i]);
  }
  if (rest.num_ents() > 0) return body.delete_faces_heal(rest) != 0;
  if (bends.num_entry() > 0 && (read.num_entry() == 0 || MergeMayReach(read))) {
    (void)body.removeRedundantTopology();
  }
  return true;
}

// Takes the bend faces out of a body: each set deleted with its neighbours grown over it,
// the convex set first (the other's neighbours then meet on their own); as blends when the
// second set will not go that way. 0 when neither way works. read: the faces read afterwards
// (none: any).
int UnbendBody(const MOD_BODY& body, const AFRList<int>& sideBends,
               const AFRList<int>& oppositeBends, const AFRList<int>& read) {
  if (sideBends.num_entry() == 0 && oppositeBends.num_entry() == 0) return 1;
  const bool oppositeFirst =
      oppositeBends.num_entry() > 0 && MOD_FACE(oppositeBends[0]).IsConvex() != 0;
  const AFRList<int>& first = oppositeFirst ? oppositeBends : sideBends;
  const AFRList<int>& second = oppositeFirst ? sideBends : oppositeBends;
  if (TakeOutBends(body, first, read) && TakeOutBends(body, second, read)) return 1;
  // What the healing left of the two sets goes as blends, in the same order.
  MODENT_LIST left;
  MODENT_LIST all;
  body.all_faces(all);
  const AFRList<int> present = fr::sheetmetal::detail::TagsOf(all);
  for (const AFRList<int>* set : {&first, &second}) {
    for (int i = 0; i < set->num_entry(); ++i) {
      if (present.find((*set)[i])) left.push((*set)[i]);
    }
  }
  return left.num_ents() == 0 || body.delete_blends(left) != 0 ? 1 : 0;
}

// How far the walls turn from the base: the largest angle between the base's plane and a
// planar wall's. The planes' normals tell a turn only up to its supplement: the larger is
// taken, which puts the bends' sharp corners no nearer than they are. -1 without a planar base.
double BendTurn(const MOD_FACE& base, const AFRList<int>& walls) {
  FRPosition root;
  FRUnitVector normal;
  if (!base.get_analytic_plane_params(root, normal)) return -1.0;
  double turn = 0.0;
  for (int i = 0; i < walls.num_entry(); ++i) {
    FRUnitVector other;
    if (!MOD_FACE(walls[i]).get_analytic_plane_params(root, other)) continue;
    double between = 0.0;
    if (FRVector(normal).angle(FRVector(other), between)) {
      turn = std::max({turn, between, FR_PI - between});
    }
  }
  return turn;
}

// The radius of a bend face; for a bend of another shape, its box's diagonal, which it
// reaches no further than.
double BendRadius(const MOD_FACE& bend) {
  FRPosition point;
  FRUnitVector axis;
  double radius = 0.0;
  double half = 0.0;
  if (bend.get_analytic_cyl_params(point, radius, half, axis)) return radius;
  const FRBox extent = bend.get_box();
  return extent.low().distance(extent.high());
}

// What taking the bends out changes lies within this box: round the faces kept whole, grown
// by twice how far the neighbours of a bend reach past it to meet, the bend's radius times the
// tangent of half its turn. An empty box when the turn is near a half turn, so the meeting
// lies far off, or when the box holds much of the body.
FRBox UnbendingBox(const AFRList<int>& whole, const AFRList<int>& bends, double turn) {
  FRBox box;
  if (whole.num_entry() == 0 || turn < 0.0 || std::cos(turn / 2) < kLeastHalfTurnCosine) {
    return box;
  }
  double radius = 0.0;
  for (int i = 0; i < bends.num_entry(); ++i) {
    radius = std::max(radius, BendRadius(MOD_FACE(bends[i])));
  }
  for (int i = 0; i < whole.num_entry(); ++i) {
    const FRBox extent = MOD_FACE(whole[i]).get_box();
    if (i == 0) {
      box = extent;
    } else {
      box |= extent;
    }
  }
  box.expand(2 * radius * std::max(1.0, std::tan(turn / 2)));
  // Cutting the piece out costs about what the removal saves on the faces it leaves out: it
  // pays only when it leaves out most of them.
  MODENT_LIST all;
  MOD_FACE(whole[0]).body().all_faces(all);
  int inside = 0;
  for (int i = 0; i < all.num_ents(); ++i) inside += MOD_FACE(all.get(i)).get_box() && box ? 1 : 0;
  return inside > kMostOfPiece * all.num_ents() ? FRBox() : box;
}

// Whether the side's bends can be taken out without the other side's: the side's faces then
// come out as with both taken out. So for convex bends, whose sharp corner lies off the
// sheet; a concave bend's corner must lie well inside the other side's bends (its radius over
// the cosine of half the turn short of theirs), or filling it would cut through them.
bool SideBendsGoAlone(const AFRList<int>& side, const AFRList<int>& opposite, double turn) {
  if (side.num_entry() == 0 || opposite.num_entry() == 0) return true;
  if (turn < 0.0 || std::cos(turn / 2) < kLeastHalfTurnCosine) return false;
  bool convex = true;
  double reach = 0.0;
  for (int i = 0; i < side.num_entry(); ++i) {
    const MOD_FACE bend(side[i]);
    if (bend.IsConvex() == 0) convex = false;
    reach = std::max(reach, BendRadius(bend) / std::cos(turn / 2));
  }
  if (convex) return true;
  for (int i = 0; i < opposite.num_entry(); ++i) {
    FRPosition point;
    FRUnitVector axis;
    double radius = 0.0;
    double half = 0.0;
    if (!MOD_FACE(opposite[i]).get_analytic_cyl_params(point, radius, half, axis)) return false;
    if (!(reach < kInsideShare * radius)) return false;
  }
  return true;
}

// A copy of a sketch entity with every position passed through the map; null for a kind the
// sketch does not know.
template <class Map>
FRSketchEntity* MapSketchEntity(const FRSketchEntity& entity, const Map& map) {
  switch (entity.GetType()) {
    case FR_SKETCH_POINT: {
      FRPosition p;
      static_cast<const FRSketchPoint&>(entity).GetData(p);
      return new FRSketchPoint(map(p), nullptr);
    }
    case FR_SKETCH_LINE: {
      FRPosition a;
      FRPosition b;
      static_cast<const FRSketchLine&>(entity).GetData(a, b);
      return new FRSketchLine(map(a), map(b), nullptr);
    }
    case FR_SKETCH_CIRCLE: {
      FRPosition c;
      FRPosition a;
      FRPosition b;
      FRPosition m;
      static_cast<const FRSketchCircle&>(entity).GetData(c, a, b, m);
      return new FRSketchCircle(map(c), map(a), map(b), map(m), nullptr);
    }
    case FR_SKETCH_ELLIPSE: {
      FRPosition p[6];
      static_cast<const FRSketchEllipse&>(entity).GetData(p[0], p[1], p[2], p[3], p[4], p[5]);
      return new FRSketchEllipse(map(p[0]), map(p[1]), map(p[2]), map(p[3]), map(p[4]), map(p[5]),
                                 nullptr);
    }
    case FR_SKETCH_SPLINE: {
      const auto& spline = static_cast<const FRSketchSpline&>(entity);
      int header[4] = {0, 0, 0, 0};
      std::vector<double> knots(static_cast<std::size_t>(spline.GetKnotValueArraySize()));
      std::vector<double> points(static_cast<std::size_t>(spline.GetControlPointArraySize()));
      spline.GetData(header, knots.data(), points.data());
      const int dim = header[0];
      if (dim == 3 || dim == 4) {
        for (std::size_t i = 0; i + dim <= points.size(); i += dim) {
          // Weighted points move as the points they weigh.
          const double w = dim == 4 && points[i + 3] != 0.0 ? points[i + 3] : 1.0;
          const FRPosition q = map(FRPosition(points[i] / w, points[i + 1] / w, points[i + 2] / w));
          points[i] = q.x() * w;
          points[i + 1] = q.y() * w;
          points[i + 2] = q.z() * w;
        }
      }
      return new FRSketchSpline(header, knots.data(), points.data(), nullptr);
    }
    case FR_SKETCH_UNKNOWN: {
      const auto& unknown = static_cast<const FRSketchUnknown&>(entity);
      const int count = unknown.GetPointCount();
      std::vector<double> xyz(static_cast<std::size_t>(3 * count));
      if (count > 0) unknown.GetData(xyz.data());
      std::vector<FRPosition> moved;
      for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
        moved.push_back(map(FRPosition(xyz[i], xyz[i + 1], xyz[i + 2])));
      }
      return new FRSketchUnknown(count, moved.data(), nullptr);
    }
    default:
      return nullptr;
  }
}

// The coedges, or their partners, sketched in the plane of the normal and transformed.
FRSketch EdgeFlangeOutline(const AFRList<int>& coedges, const FRUnitVector& normal,
                           const FRTransf& transform, bool partners) {
  FRSketch drawn;
  if (partners) {
    SMFRUtil().AddPartnerEdgesToSketch(normal, coedges, &drawn);
  } else {
    SMFRUtil().AddEdgesToSketch(normal, coedges, &drawn);
  }
  FRSketch out;
  TransformSketch(transform, drawn, out);
  return out;
}

}  // namespace

// ---- Edge flange ----

int SMFREdgeFlangeRecognizer::ClassifyFace(const MOD_FACE& face) const {
  if (face.isNULL()) return 0;
  if (SMFRWallRecognizer(SMFROptions()).IsPlanarFace(face)) return 1;
  if (SMFRBendRecognizer().IsBendFace(face)) return 3;
  return 0;
}

int SMFREdgeFlangeRecognizer::FindFlangeFaces(const MOD_FACE& bendFace, const MOD_FACE& supportFace,
                                              AFRList<int>& faces) const {
  if (ClassifyFace(bendFace) != 3 || supportFace.isNULL()) return 0;
  const SMFRUtil util;
  const AFRList<int> supports = fd::ConstituentFaces(supportFace);
  AFRList<int> bends = fd::ConstituentFaces(bendFace);
  // Faces of the same bend surface split by the support's outline.
  AFRList<int> bendNeighbours;
  util.GetAdjacentFaces(bendFace, bendNeighbours);
  bendNeighbours.remove(supports);
  for (int i = 0; i < supports.num_entry(); ++i) {
    AFRList<int> around;
    util.GetAdjacentFaces(MOD_FACE(supports[i]), around);
    for (int j = 0; j < around.num_entry(); ++j) {
      const MOD_FACE candidate(around[j]);
      if (bends.find(around[j]) || !util.IsTopOrBottomFace(candidate) ||
          !candidate.geometry_is_same(bendFace))
        continue;
      AFRList<int> theirs;
      util.GetAdjacentFaces(candidate, theirs);
      theirs.remove(supports);
      if (util.GetFacesInList(theirs, bendNeighbours).num_entry() > 0) bends.add(around[j]);
    }
  }
  AFRList<CflFeature*> features;
  util.GetCflFeaturesOfFaces(bends, features);
  AFRList<int> walls;
  for (int i = 0; i < features.num_entry(); ++i) {
    AFRList<int> base;
    AFRList<int> spring;
    // The two sides the fillet joins.
    util.GetSpringFacesOfCflFeature(features[i], base, spring);
    if (base.num_entry() == 0 || spring.num_entry() == 0) return 0;
    const AFRList<int>* far = nullptr;
    if (util.GetFacesInList(base, supports).num_entry() == 0) {
      far = &base;
    } else if (util.GetFacesInList(spring, supports).num_entry() == 0) {
      far = &spring;
    }
    if (!far) continue;
    for (int j = 0; j < far->num_entry(); ++j) {
      const MOD_FACE face((*far)[j]);
      if (util.IsTopOrBottomFace(face) && ClassifyFace(face) == 1) walls.add((*far)[j]);
    }
  }
  if (walls.num_entry() == 0) return 0;
  // The bend touches nothing but the flange and its support.
  for (int i = 0; i < bends.num_entry(); ++i) {
    AFRList<int> around;
    util.GetAdjacentFaces(MOD_FACE(bends[i]), around);
    for (int j = 0; j < around.num_entry(); ++j) {
      if (!util.IsTopOrBottomFace(MOD_FACE(around[j]))) continue;
      if (!bends.find(around[j]) && !walls.find(around[j]) && !supports.find(around[j])) return 0;
    }
  }
  faces.push(bends);
  faces.push(walls);
  return 1;
}

SMFRFeatureData* SMFREdgeFlangeRecognizer::CreateFlangeData(const MOD_FACE& supportFace,
                                                            const AFRList<int>& faces) const {
  return fd::MakeFlangeRecord(new SMFREdgeFlangeData, supportFace, faces, 1);
}

double SMFREdgeFlangeRecognizer::ComputeFlangeAngle(const MOD_FACE& base,
                                                    const AFRList<int>& side) {
  if (base.isNULL() || !MILFace(base.data()).IsPlanar().GetValue()) return 0.0;
  const FRVector normal(base.planar_normal());
  double angle = 0.0;
  for (int i = 0; i < side.num_entry(); ++i) {
    if (side[i] == base.data() || !MILFace(side[i]).IsPlanar().GetValue()) continue;
    double between = 0.0;
    if (normal.angle(FRVector(MOD_FACE(side[i]).planar_normal()), between)) angle = FR_PI - between;
  }
  return angle;
}

FRPosition SMFREdgeFlangeRecognizer::MapSketchPosition(const FRTransf& transform,
                                                       const FRPosition& position,
                                                       const AFRList<int>& edges,
                                                       const FRPosition& root,
                                                       const FRUnitVector& normal) {
  if (edges.num_entry() > 0) {
    const MOD_EDGE first(edges[0]);
    const FRTransf back = transform.inverse();
    for (const FRPosition& end : {first.start_pos() * back, first.end_pos() * back}) {
      if (std::fabs(position.x() - end.x()) < FR_RESABS &&
          std::fabs(position.y() - end.y()) < FR_RESABS &&
          std::fabs(position.z() - end.z()) < FR_RESABS) {
        return position * transform;
      }
    }
  }
  // Without an attachment edge a position still belongs in the plane, never at the origin.
  return position.project_on_plane(root, normal);
}

void SMFREdgeFlangeRecognizer::ProjectSketch(const FRTransf& transform, const FRSketch& sketch,
                                             const AFRList<int>& edges, const MOD_SURFACE& plane,
                                             FRSketch& out) {
  FRPosition root;
  FRUnitVector normal;
  if (plane.isNULL() || !plane.get_plane_params(root, normal)) return;
  const auto map = [&](const FRPosition& p) {
    return MapSketchPosition(transform, p, edges, root, normal);
  };
  out.SetPlane(map(sketch.GetRootPoint()), sketch.GetNormal());
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (!entities[i]) continue;
    if (FRSketchEntity* moved = MapSketchEntity(*entities[i], map)) (void)out.AddEntity(moved);
  }
}

void SMFREdgeFlangeRecognizer::OrderLoopAfterRun(const AFRList<int>& run, AFRList<int>& loop) {
  if (run.num_entry() == 0 || loop.num_entry() == 0) return;
  // From the run's first coedge, on along the loop to the first coedge past the run.
  MOD_COEDGE start(run[0]);
  for (int guard = 0; guard <= loop.num_entry() && run.find(start.data()); ++guard) {
    start = start.next();
    if (start.isNULL()) return;
  }
  if (run.find(start.data()) || !loop.find(start.data())) return;
  AFRList<int> turned;
  MOD_COEDGE c = start;
  do {
    turned.push(c.data());
    c = c.next();
  } while (!c.isNULL() && c.data() != start.data() && loop.find(c.data()) &&
           turned.num_entry() < loop.num_entry());
  // Coedges of the face's other loops follow as they came.
  for (int i = 0; i < loop.num_entry(); ++i) {
    if (!turned.find(loop[i])) turned.push(loop[i]);
  }
  SMFRUtil().OrderEdgeChain(turned);
  loop = turned;
}

AFRList<int> SMFREdgeFlangeRecognizer::GetFaceLoopFromNeighbour(const AFRList<int>& faces,
                                                                const MOD_FACE& neighbour) {
  AFRList<int> loop;
  if (faces.num_entry() == 0) return loop;
  const MOD_FACE face(faces[0]);
  MODENT_LIST outer;
  MODENT_LIST inner;
  face.all_coedges(&outer, &inner);
  outer.push(inner);
  loop = fr::sheetmetal::detail::TagsOf(outer);
  const AFRList<int> across = fd::ConstituentFaces(neighbour);
  AFRList<int> run;
  for (int i = 0; i < loop.num_entry(); ++i) {
    if (across.find(MOD_COEDGE(loop[i]).owner_face_partner().data())) run.push(loop[i]);
  }
  OrderLoopAfterRun(run, loop);
  return loop;
}

double SMFREdgeFlangeRecognizer::GetSectionLength(const FRSketch& sketch) {
  const AFRList<FRSketchEntity*> entities = sketch.GetSketchEntityList();
  if (entities.num_entry() != 1 || !entities[0] || entities[0]->GetType() != FR_SKETCH_LINE) {
    return 0.0;
  }
  FRPosition start;
  FRPosition end;
  static_cast<const FRSketchLine*>(entities[0])->GetData(start, end);
  return start.distance(end);
}

FRSketch SMFREdgeFlangeRecognizer::CreateOutlineSketch(const AFRList<int>& faces,
                                                       const MOD_FACE& base,
                                                       const FRUnitVector& normal,
                                                       const FRTransf& transform) {
  return CreateOutlineSketchDirect(GetFaceLoopFromNeighbour(faces, base), normal, transform);
}

FRSketch SMFREdgeFlangeRecognizer::CreatePartnerOutlineSketch(const AFRList<int>& coedges,
                                                              const FRUnitVector& normal,
                                                              const FRTransf& transform) {
  return EdgeFlangeOutline(coedges, normal, transform, true);
}

FRSketch SMFREdgeFlangeRecognizer::CreateOutlineSketchDirect(const AFRList<int>& coedges,
                                                             const FRUnitVector& normal,
                                                             const FRTransf& transform) {
  return EdgeFlangeOutline(coedges, normal, transform, false);
}

int SMFREdgeFlangeRecognizer::CreateRecreationSketches(const AFRList<int>& side,
                                                       const MOD_FACE& base, double,
                                                       const AFRList<int>& edges,
                                                       SMFREdgeFlangeRecreationInfo* info) const {
  if (!info || side.num_entry() == 0 || base.isNULL()) return 0;
  const SMFRUtil util;
  FRPosition start;
  MOD_SURFACE section = SMFRFlangeUtil::CreateSectionPlane(edges, start);
  if (section.isNULL()) return 0;
  AFRList<int> sideBends;
  AFRList<int> sideWalls;
  for (int i = 0; i < side.num_entry(); ++i) {
    (util.IsChamferOrFilletFace(MOD_FACE(side[i])) ? sideBends : sideWalls).push(side[i]);
  }
  AFRList<int> oppositeBends;
  (void)util.GetOppositeFacesOfList(sideBends, oppositeBends);
  AFRList<int> baseOnly;
  baseOnly.push(base.data());

  const double turn = BendTurn(base, sideWalls);
  // The sketches read only the side's faces: the other side's bends go too only when the
  // side's cannot go alone.
  const AFRList<int> oppositeOut =
      SideBendsGoAlone(sideBends, oppositeBends, turn) ? AFRList<int>() : oppositeBends;
  AFRList<int> bendsOut = sideBends;
  bendsOut.push(oppositeOut);
  AFRList<int> whole = sideBends;
  whole.push(sideWalls);
  whole.push(oppositeOut);
  int made = 0;
  MOD_BODY copy = SMFRPartLinkAttribute::CopyPieceWithLinks(
      MOD_FACE(side[0]).body(), whole, baseOnly, UnbendingBox(whole, bendsOut, turn));
  if (!copy.isNULL()) {
    MODENT_LIST all;
    copy.all_faces(all);
    const AFRList<int> copied = fr::sheetmetal::detail::TagsOf(all);
    const AFRList<int> bends = SMFRPartLinkAttribute::MapLinkedFaces(copied, sideBends);
    const AFRList<int> walls = SMFRPartLinkAttribute::MapLinkedFaces(copied, sideWalls);
    const AFRList<int> bases = SMFRPartLinkAttribute::MapLinkedFaces(copied, baseOnly);
    const AFRList<int> opposite = SMFRPartLinkAttribute::MapLinkedFaces(copied, oppositeOut);
    SMFRPartLinkAttribute::RemoveFromBody(copy);
    const MOD_FACE copyBase = bases.num_entry() > 0 ? MOD_FACE(bases[0]) : MOD_FACE();
    AFRList<int> read = walls;
    read.push(bases);
    if (walls.num_entry() > 0 && !copyBase.isNULL() && UnbendBody(copy, bends, opposite, read)) {
      const MOD_FACE wall(walls[0]);
      const FRTransf move = SMFRFlangeUtil::GetSectionTranslation(start, section, walls, copyBase);
      const FRTransf scale = GetScaleTransf(1.0);
      FRSketch cut =
          SMFRFlangeUtil::CreateSectionSketch(walls, copyBase, section, nullptr, start, nullptr);
      MOD_SURFACE target;
      if (MIL_MODELER::mil_modeler.CreatePlaneSurface(start, wall.planar_normal(), target) &&
          !target.isNULL()) {
        FRSketch placed;
        ProjectSketch(move, cut, edges, target, placed);
        info->SetSketch3(placed);
        info->SetValue(GetSectionLength(placed));

        FRSketch outline = CreateOutlineSketch(sideWalls, base, wall.planar_normal(), scale);
        FRSketch wallSketch;
        ProjectSketch(move, outline, edges, target, wallSketch);
        info->SetSketch1(wallSketch);

        AFRList<int> planar;
        util.GetPlanarFaces(walls, planar);
        const AFRList<int> loop = GetFaceLoopFromNeighbour(planar, copyBase);
        FRSketch flat = CreatePartnerOutlineSketch(loop, wall.planar_normal(), scale);
        FRSketch flatSketch;
        ProjectSketch(move, flat, edges, target, flatSketch);
        info->SetSketch2(flatSketch);
        SMFRFlangeUtil::ClearSketch(outline);
        SMFRFlangeUtil::ClearSketch(flat);
        (void)target.delete_surf();
        made = 1;
      }
      SMFRFlangeUtil::ClearSketch(cut);
    }
    (void)copy.delete_body();
  }
  (void)section.delete_surf();
  return made;
}

int SMFREdgeFlangeRecognizer::CreateRecreationInfo(const MOD_FACE& supportFace,
                                                   SMFRFeatureData* record) const {
  auto* flange = dynamic_cast<SMFREdgeFlangeData*>(record);
  if (!flange) return 0;
  AFRList<int> side;
  if (!fd::FlangeSide(*flange, side)) return 0;
  const double radius = SMFRFlangeUtil::GetFirstFilletRadius(side);
  flange->SetBendRadius(radius);
  const MOD_FACE base = SMFRFlangeUtil::GetFaceOnFlangeSide(supportFace, side);
  flange->SetFlangeAngle(ComputeFlangeAngle(base, side));
  auto* info = new SMFREdgeFlangeRecreationInfo;
  AFRList<int> edges;
  SMFRFlangeUtil::GetSupportEdgeChain(base, side, edges);
  (void)CreateRecreationSketches(side, base, radius, edges, info);
  info->SetSketch4(SMFRFlangeUtil::CreateProfileSketch(side, edges));
  flange->SetRecreationInfo(info);
  return 1;
}

int SMFREdgeFlangeRecognizer::TrimEdgeFlangeOnCopy(const MOD_BODY& body, SMFRFeatureData*& record,
                                                   double length, MOD_BODY& out) const {
  auto* flange = dynamic_cast<SMFREdgeFlangeData*>(record);
  if (!flange || body.isNULL() || length <= FR_KERN_RESABS) return 0;
  const auto* info = dynamic_cast<const SMFREdgeFlangeRecreationInfo*>(flange->GetRecreationInfo());
  if (!info) return 0;
  // The attachment is where the profile line lies on an edge between the flange and the face
  // it leaves; the record's faces are told by their shape, the run's attributes being gone.
  const SMFRUtil util;
  const AFRList<int> faces = flange->GetAllFaces();
  AFRList<int> around;
  AFRList<int> bends;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (face.analytic_type() != 0) bends.push(faces[i]);
    AFRList<int> next;
    util.GetAdjacentFaces(face, next);
    for (int j = 0; j < next.num_entry(); ++j) {
      if (!faces.find(next[j]) && !around.find(next[j])) around.push(next[j]);
    }
  }
  MOD_COEDGE attachment;
  const FRSketch profile = info->GetSketch4();
  for (int i = 0; i < around.num_entry() && attachment.isNULL(); ++i) {
    const MOD_COEDGE found = SMFRFlangeUtil::FindCoedgeOnSketch(MOD_FACE(around[i]), profile);
    if (!found.isNULL() && faces.find(found.owner_face_partner().data())) attachment = found;
  }
  if (attachment.isNULL()) return 0;
  MOD_BODY copy = SMFRPartLinkAttribute::CopyBodyWithLinks(body);
  if (copy.isNULL()) return 0;
  MODENT_LIST all;
  copy.all_faces(all);
  const AFRList<int> copied =
      SMFRPartLinkAttribute::MapLinkedFaces(fr::sheetmetal::detail::TagsOf(all), bends);
  SMFRPartLinkAttribute::RemoveFromBody(copy);
  int result = 0;
  if (UnbendBody(copy, copied, AFRList<int>(), AFRList<int>()))
    result = fd::CutPieceAtCoedge(attachment, copy, out);
  (void)copy.delete_body();
  return result;
}

int SMFREdgeFlangeRecognizer::Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                                        const SMFREdgeFlangeOptions& options,
                                        SMFRFeatureData*& record) const {
  record = nullptr;
  AFRList<int> faces;
  if (!FindFlangeFaces(bendFace, supportFace, faces)) return 0;
  record = CreateFlangeData(supportFace, faces);
  if (!record) return 0;
  if (options.GetRecreationFlag()) (void)CreateRecreationInfo(supportFace, record);
  return 1;
}

// ---- Contour flange ----

void SMFRContourFlangeRecognizer::GetParallelBendFaces(const MOD_FACE& bend,
                                                       const MOD_FACE& support,
                                                       AFRList<int>& out) const {
  const SMFRUtil util;
  const FRUnitVector axis = fd::BendAxis(bend);
  AFRList<int> around;
  util.GetAdjacentFaces(support, around);
  for (int i = 0; i < around.num_entry(); ++i) {
    const MOD_FACE face(around[i]);
    if (!util.IsTopOrBottomFace(face) || !util.IsChamferOrFilletFace(face)) continue;
    if (parallel(fd::BendAxis(face), axis) != 0) out.add(around[i]);
  }
  out.remove(bend.data());
}

int SMFRContourFlangeRecognizer::IsNextBendUnique(const MOD_FACE& bend,
                                                  const MOD_FACE& support) const {
  AFRList<int> others;
  GetParallelBendFaces(bend, support, others);
  if (others.num_entry() == 0) return 0;
  for (int i = 1; i < others.num_entry(); ++i) {
    if (!MOD_FACE(others[i]).geometry_is_same(MOD_FACE(others[0]))) return 0;
  }
  return 1;
}

int SMFRContourFlangeRecognizer::FindParallelBend(const MOD_FACE& wall, const AFRList<int>& faces,
                                                  const FRUnitVector& axis, MOD_FACE& bend) const {
  const SMFRUtil util;
  AFRList<int> around;
  util.GetAdjacentFaces(wall, around);
  for (int j = 0; j < around.num_entry(); ++j) {
    const MOD_FACE next(around[j]);
    if (faces.find(around[j]) || !util.IsTopOrBottomFace(next)) continue;
    if (parallel(fd::BendAxis(next), axis) == 0) continue;
    bend = next;
    return 1;
  }
  return 0;
}

int SMFRContourFlangeRecognizer::AdvanceAlongChain(const AFRList<int>& faces,
                                                   const FRUnitVector& axis, MOD_FACE& support,
                                                   MOD_FACE& bend) const {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!MILFace(face.data()).IsPlanar().GetValue()) continue;
    if (!FindParallelBend(face, faces, axis, bend)) continue;
    support = face;
    return 1;
  }
  return 0;
}

int SMFRContourFlangeRecognizer::IsNewSegment(const AFRList<int>& step, const AFRList<int>& found,
                                              const AFRList<int>& supports) {
  const SMFRUtil util;
  return util.GetFacesInList(step, found).num_entry() == 0 &&
                 util.GetFacesInList(step, supports).num_entry() == 0
             ? 1
             : 0;
}

int SMFRContourFlangeRecognizer::FindContourFaces(const MOD_FACE& bendFace,
                                                  const MOD_FACE& supportFace,
                                                  AFRList<int>& faces) const {
  const FRUnitVector axis = fd::BendAxis(bendFace);
  if (FRVector(axis).len() < 0.5 || supportFace.isNULL()) return 0;
  const AFRList<int> supports = fd::ConstituentFaces(supportFace);
  MOD_FACE support = supportFace;
  MOD_FACE bend = bendFace;
  int segments = 0;
  int stop = 0;
  AFRList<int> found;
  const SMFREdgeFlangeRecognizer edge;
  // A chain has at most as many segments as the body has faces; the bound guards the walk.
  for (int guard = 0; guard < 10000; ++guard) {
    AFRList<int> step;
    const int ok = edge.FindFlangeFaces(bend, support, step);
    if (ok && IsNewSegment(step, found, supports)) {
      found.add(step);
      ++segments;
      (void)AdvanceAlongChain(found, axis, support, bend);
      if (!IsNextBendUnique(bend, support)) break;
      continue;
    }
    if (SMFRUtil().IsChamferOrFilletFace(bend)) {
      stop = 1;
      found.add(bend.data());
    }
    break;
  }
  if (!stop && segments < 2) return 0;
  faces.push(found);
  return 1;
}

int SMFRContourFlangeRecognizer::Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                                           const SMFRContourFlangeOptions& options,
                                           SMFRFeatureData*& record) const {
  record = nullptr;
  AFRList<int> faces;
  if (!FindContourFaces(bendFace, supportFace, faces)) return 0;
  auto* flange = static_cast<SMFRContourFlangeData*>(
      fd::MakeFlangeRecord(new SMFRContourFlangeData, supportFace, faces, 0));
  if (!flange) return 0;
  AFRList<int> side;
  if (options.GetRecreationFlag() && fd::FlangeSide(*flange, side)) {
    flange->SetBendRadius(SMFRFlangeUtil::GetFirstFilletRadius(side));
    flange->SetRecreationInfo(
        fd::NewFlangeRecreationInfo<SMFRContourFlangeRecreationInfo>(side, supportFace));
  }
  record = flange;
  return 1;
}

// ---- Jog flange ----

int SMFRJogFlangeRecognizer::FindFarWalls(const AFRList<int>& nearFaces,
                                          const AFRList<int>& bendFaces,
                                          AFRList<int>& walls) const {
  const SMFRUtil util;
  AFRList<int> collected;
  for (int i = 0; i < bendFaces.num_entry(); ++i) {
    AFRList<int> one;
    one.push(bendFaces[i]);
    AFRList<CflFeature*> features;
    util.GetCflFeaturesOfFaces(one, features);
    for (int f = 0; f < features.num_entry(); ++f) {
      AFRList<int> base;
      AFRList<int> spring;
      util.GetSpringFacesOfCflFeature(features[f], base, spring);
      const bool baseFree = util.GetFacesInList(base, nearFaces).num_entry() == 0;
      const bool springFree = util.GetFacesInList(spring, nearFaces).num_entry() == 0;
      if (baseFree != springFree) collected.add(baseFree ? base : spring);
    }
  }
  AFRList<int> planar;
  const SMFREdgeFlangeRecognizer edge;
  for (int i = 0; i < collected.num_entry(); ++i) {
    if (edge.ClassifyFace(MOD_FACE(collected[i])) == 1) planar.add(collected[i]);
  }
  if (planar.num_entry() == 0 || !util.AreFacesCoplanar(planar)) return 0;
  walls.add(planar);
  return 1;
}

int SMFRJogFlangeRecognizer::FindSecondBends(const MOD_FACE& bend, const AFRList<int>& walls,
                                             AFRList<int>& out) const {
  const SMFRTopFaceRecognizer* recogniser = SMFRTopFaceRecognizer::GetGlobal();
  if (walls.num_entry() == 0 || !recogniser) return 0;
  const SMFRUtil util;
  const FRUnitVector axis = fd::BendAxis(bend);
  double angle = 0.0;
  double radius = 0.0;
  (void)util.GetFilletAngle(bend, angle);
  (void)util.GetFilletRadius(bend, radius);
  if (angle > FR_PI - FR_RESABS) return 0;
  const int leaf = util.IsLeafChainFace(bend);
  const double t = recogniser->GetThickness();
  const double expected = leaf ? radius + t : radius - t;
  for (int w = 0; w < walls.num_entry(); ++w) {
    AFRList<int> around;
    util.GetAdjacentFaces(MOD_FACE(walls[w]), around);
    for (int i = 0; i < around.num_entry(); ++i) {
      const MOD_FACE face(around[i]);
      if (around[i] == bend.data() || !util.IsChamferOrFilletFace(face) ||
          parallel(fd::BendAxis(face), axis) == 0)
        continue;
      if (recogniser->GetStatus() == 0 && util.IsLeafChainFace(face) == leaf) return 0;
      double a = 0.0;
      double r = 0.0;
      (void)util.GetFilletAngle(face, a);
      (void)util.GetFilletRadius(face, r);
      if (std::fabs(a - angle) > FR_RESABS || std::fabs(r - expected) > FR_RESABS) return 0;
      out.add(around[i]);
    }
  }
  return out.num_entry() > 0 ? 1 : 0;
}

int SMFRJogFlangeRecognizer::FindParallelWalls(const MOD_FACE& support, const AFRList<int>& faces,
                                               AFRList<int>& out) const {
  const FRUnitVector normal = support.planar_normal();
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (!MILFace(faces[i]).IsPlanar().GetValue()) continue;
    if (parallel(face.planar_normal(), normal) != 0) out.add(faces[i]);
  }
  return out.num_entry() > 0 ? 1 : 0;
}

int SMFRJogFlangeRecognizer::FindJogFaces(const MOD_FACE& bendFace, const MOD_FACE& supportFace,
                                          AFRList<int>& faces) const {
  const SMFREdgeFlangeRecognizer edge;
  if (edge.ClassifyFace(bendFace) != 3 || edge.ClassifyFace(supportFace) != 1) return 0;
  const AFRList<int> supports = fd::ConstituentFaces(supportFace);
  const AFRList<int> firstBend = fd::ConstituentFaces(bendFace);
  AFRList<int> jog = firstBend;
  AFRList<int> middle;
  (void)FindFarWalls(supports, firstBend, middle);
  jog.push(middle);
  AFRList<int> second;
  if (!FindSecondBends(bendFace, middle.num_entry() ? middle : firstBend, second)) return 0;
  jog.add(second);
  AFRList<int> end;
  if (!FindFarWalls(jog, second, end)) return 0;
  AFRList<int> parallelEnd;
  if (!FindParallelWalls(supportFace, end, parallelEnd)) return 0;
  jog.push(parallelEnd);
  faces.push(jog);
  return 1;
}

void SMFRJogFlangeRecognizer::SetBendValues(SMFRFeatureData* record) const {
  auto* jog = dynamic_cast<SMFRJogFlangeData*>(record);
  if (!jog) return;
  AFRList<int> side;
  if (!fd::FlangeSide(*jog, side)) return;
  const SMFRUtil util;
  for (int i = 0; i < side.num_entry(); ++i) {
    const MOD_FACE face(side[i]);
    if (!util.IsChamferOrFilletFace(face)) continue;
    double radius = 0.0;
    double angle = 0.0;
    (void)util.GetFilletRadius(face, radius);
    (void)util.GetFilletAngle(face, angle);
    jog->SetBendRadius(radius);
    jog->SetBendAngle(angle);
    return;
  }
}

int SMFRJogFlangeRecognizer::Recognize(const MOD_FACE& supportFace, const MOD_FACE& bendFace,
                                       const SMFRJogFlangeOptions& options,
                                       SMFRFeatureData*& record) const {
  record = nullptr;
  AFRList<int> faces;
  if (!FindJogFaces(bendFace, supportFace, faces)) return 0;
  SMFRFeatureData* jog = fd::MakeFlangeRecord(new SMFRJogFlangeData, supportFace, faces, 0);
  if (!jog) return 0;
  SetBendValues(jog);
  AFRList<int> side;
  if (options.GetRecreationFlag() && fd::FlangeSide(*jog, side)) {
    jog->SetRecreationInfo(
        fd::NewFlangeRecreationInfo<SMFRJogFlangeRecreationInfo>(side, supportFace));
  }
  record = jog;
  return 1;
}
