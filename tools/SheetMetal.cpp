// fabscape sheetmetal: the sheet thickness, the regions with their top and bottom faces, and
// the features of a sheet-metal part, through the library's sheet-metal entries.

#include "Host.h"
#include "base/containers/AFRList.h"
#include "base/containers/FRMap.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLVertex.h"
#include "sheetmetal/infrastructure/SMFRFeature.h"
#include "sheetmetal/infrastructure/SMFRFeatureData.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRRecogManager.h"
#include "sheetmetal/recognisers/SMFRUnfolder.h"
#include "sheetmetal/regions/FacePairingCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fabscape {
namespace {

bool g_sheetProgress = false;

int onSheetProgress(SMFRCallBack* callBack) {
  if (g_sheetProgress && callBack) {
    std::fprintf(stderr, "\rsheetmetal: %3d%%", callBack->GetPercentage());
  }
  return 1;
}

constexpr double kDegrees = 57.29577951308232;
// The least share of a body's area on the two sides of the sheet for it to be sheet metal.
constexpr double kSheetShare = 0.5;

std::vector<int> indices(const Part& part, const AFRList<int>& faces) {
  std::vector<int> out;
  for (int i = 0; i < faces.num_entry(); ++i) out.push_back(part.indexOf(faces[i]));
  return out;
}

std::vector<int> entityIndices(const Part& part, const AFRList<SMFREntity*>& entities) {
  std::vector<int> out;
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (entities[i] && entities[i]->kind == 1) out.push_back(part.indexOf(entities[i]->tag));
  }
  return out;
}

std::string vector3(const double v[3]) {
  return "[" + number(v[0]) + ", " + number(v[1]) + ", " + number(v[2]) + "]";
}

std::string ids(const AFRList<SMFRFeature*>& features) {
  std::vector<int> out;
  for (int i = 0; i < features.num_entry(); ++i) {
    if (features[i]) out.push_back(features[i]->GetId());
  }
  return intArray(out);
}

// The faces of a feature, by side.
std::string faceFields(const Part& part, const SMFRFeature& feature) {
  AFRList<SMFREntity*> top;
  AFRList<SMFREntity*> bottom;
  AFRList<SMFREntity*> lateral;
  AFRList<SMFREntity*> other;
  feature.GetTopEntities(top);
  feature.GetBottomEntities(bottom);
  feature.GetLateralEntities(lateral);
  feature.GetOtherEntities(other);
  return "\"top_faces\": " + intArray(entityIndices(part, top)) +
         ", \"bottom_faces\": " + intArray(entityIndices(part, bottom)) +
         ", \"lateral_faces\": " + intArray(entityIndices(part, lateral)) +
         ", \"other_faces\": " + intArray(entityIndices(part, other));
}

std::string wallEntry(const Part& part, SMFRFeature* feature) {
  const SMFRWall wall(feature->GetData());
  double direction[3] = {0.0, 0.0, 0.0};
  wall.GetWallDirection(direction);
  AFRList<SMFRFeature*> supports;
  wall.GetSupport(supports);
  return "{\"id\": " + std::to_string(feature->GetId()) + ", " + faceFields(part, *feature) +
         ", \"direction\": " + vector3(direction) + ", \"supports\": " + ids(supports) + "}";
}

std::string bendEntry(const Part& part, SMFRFeature* feature) {
  const SMFRBend bend(feature->GetData());
  double axis[3] = {0.0, 0.0, 0.0};
  bend.GetBendAxis(axis);
  std::string radius;
  if (feature->IsTypeOf(4)) {
    radius = "\"kind\": \"cylindrical\", \"inner_radius\": " +
             number(SMFRCylindricalBend(feature->GetData()).GetBendRadius());
  } else if (feature->IsTypeOf(5)) {
    const SMFRConicalBend cone(feature->GetData());
    radius = "\"kind\": \"conical\", \"small_radius\": " + number(cone.GetSmallRadius()) +
             ", \"large_radius\": " + number(cone.GetLargeRadius());
  } else {
    radius = "\"kind\": \"bend\"";
  }
  AFRList<SMFRFeature*> first;
  AFRList<SMFRFeature*> second;
  AFRList<int*> senses;
  bend.GetFirstSupport(first, senses);
  bend.GetSecondSupport(second, senses);
  return "{\"id\": " + std::to_string(feature->GetId()) + ", " + radius +
         ", \"angle\": " + number(bend.GetBendAngle() * kDegrees) + ", \"axis\": " + vector3(axis) +
         ", " + faceFields(part, *feature) + ", \"first_supports\": " + ids(first) +
         ", \"second_supports\": " + ids(second) + "}";
}

const char* flangeKind(int type) {
  switch (type) {
    case 1:
      return "edge";
    case 2:
      return "open hem";
    case 3:
      return "closed hem";
    case 4:
      return "roll hem";
    case 5:
      return "tear-drop hem";
    case 8:
      return "contour";
    case 9:
      return "chained contour";
    case 10:
      return "jog";
    default:
      return "flange";
  }
}

const char* stampKind(const SMFRFeature& feature) {
  static const struct {
    int code;
    const char* name;
  } kKinds[] = {{18, "bead"},   {19, "bridge"},       {20, "curve"},
                {21, "louver"}, {22, "point"},        {23, "surface"},
                {24, "rib"},    {25, "flanged hole"}, {26, "flanged cutout"}};
  for (const auto& kind : kKinds) {
    if (feature.IsExactType(kind.code)) return kind.name;
  }
  return "stamp";
}

// The bend radius and the angle (degrees) of a flange record, by its kind.
std::string flangeValues(SMFRFeature* feature) {
  SMFRFeatureData* record = feature->GetData();
  double radius = 0.0;
  double angle = -1.0;
  auto read = [&](const auto& leaf) {
    radius = leaf.GetBendRadius();
    angle = leaf.GetBendAngle();
  };
  if (feature->IsExactType(11)) {
    read(SMFREdgeFlange(record));
  } else if (feature->IsExactType(12)) {
    read(SMFROpenHemFlange(record));
  } else if (feature->IsExactType(13)) {
    read(SMFRClosedHemFlange(record));
  } else if (feature->IsExactType(14)) {
    read(SMFRRollHemFlange(record));
  } else if (feature->IsExactType(15)) {
    read(SMFRTearDropHemFlange(record));
  } else if (feature->IsExactType(29)) {
    read(SMFRJogFlange(record));
  } else if (feature->IsExactType(28)) {
    radius = SMFRContourFlange(record).GetBendRadius();
  } else if (feature->IsExactType(30)) {
    radius = SMFRChainedContourFlange(record).GetBendRadius();
  }
  return ", \"bend_radius\": " + number(radius) +
         (angle >= 0.0 ? ", \"angle\": " + number(angle * kDegrees) : std::string());
}

std::string flangeEntry(const Part& part, SMFRFeature* feature) {
  const SMFRFlange flange(feature->GetData());
  AFRList<SMFRFeature*> supports;
  AFRList<int*> senses;
  flange.GetSupport(supports, senses);
  return "{\"id\": " + std::to_string(feature->GetId()) +
         ", \"kind\": " + quoted(flangeKind(flange.GetFlangeType())) + flangeValues(feature) +
         ", " + faceFields(part, *feature) + ", \"supports\": " + ids(supports) + "}";
}

std::string plainEntry(const Part& part, SMFRFeature* feature, const char* kind) {
  return "{\"id\": " + std::to_string(feature->GetId()) + ", \"kind\": " + quoted(kind) + ", " +
         faceFields(part, *feature) + "}";
}

// How far the stamp's faces reach out of the plane of the sheet around it: the largest
// distance of their vertices from its first planar support face; 0 without one.
double stampDepth(const SMFRStamp& stamp) {
  AFRList<int> around;
  AFRList<int*> senses;
  stamp.GetSecondarySupport(around, senses);
  if (around.num_entry() == 0) return 0.0;
  const MOD_FACE plane(around[0]);
  FRPosition root;
  FRUnitVector normal;
  if (!plane.get_analytic_plane_params(root, normal)) return 0.0;
  AFRList<SMFREntity*> entities;
  stamp.GetTopEntities(entities);
  double depth = 0.0;
  for (int i = 0; i < entities.num_entry(); ++i) {
    if (!entities[i] || entities[i]->kind != 1) continue;
    MODENT_LIST vertices;
    MOD_FACE(entities[i]->tag).all_vertices(vertices);
    for (int k = 0; k < vertices.num_ents(); ++k) {
      // An edge closed on itself without a vertex (a full circle) lists a null entry.
      if (!vertices.get(k)) continue;
      const double d = std::fabs((MOD_VERTEX(vertices.get(k)).get_point() - root) % normal);
      if (d > depth) depth = d;
    }
  }
  return depth;
}

// A stamp's kind, faces, supports and depth, and the five measures a recognition with
// recreation information stores (the fillet radii at its floor and at the sheet, its depth,
// its draft in degrees and its side fillet radius; 0 when not measured).
std::string stampEntry(const Part& part, SMFRFeature* feature) {
  const SMFRStamp stamp(feature->GetData());
  AFRList<SMFRFeature*> supports;
  AFRList<int*> senses;
  stamp.GetSupport(supports, senses);
  return "{\"id\": " + std::to_string(feature->GetId()) +
         ", \"kind\": " + quoted(stampKind(*feature)) + ", " + faceFields(part, *feature) +
         ", \"depth\": " + number(stampDepth(stamp)) + ", \"parameters\": [" +
         number(stamp.GetParameter1()) + ", " + number(stamp.GetParameter2()) + ", " +
         number(stamp.GetParameter3()) + ", " + number(stamp.GetParameter4() * kDegrees) + ", " +
         number(stamp.GetParameter5()) + "], \"supports\": " + ids(supports) + "}";
}

std::string holeEntry(const Part& part, SMFRFeature* feature) {
  const SMFRHole hole(feature->GetData());
  double axis[3] = {0.0, 0.0, 0.0};
  hole.GetAxis(axis);
  return "{\"id\": " + std::to_string(feature->GetId()) +
         ", \"radius\": " + number(hole.GetRadius()) + ", \"axis\": " + vector3(axis) + ", " +
         faceFields(part, *feature) + "}";
}

std::string list(const std::vector<std::string>& entries) {
  if (entries.empty()) return "[]";
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i)
    out += (i ? ",\n        " : "\n        ") + entries[i];
  return out + "\n      ]";
}

// The body's largest planar face: where the sheet is measured. A sheet's two sides often
// measure alike but for rounding, which moves with the way the part lies: within a relative
// 1e-9 the first in the body's order stays.
int largestPlanarFace(PK_BODY_t body) {
  const std::vector<int> faces =
      tags([&](int* n, int** out) { return PK_BODY_ask_faces(body, n, out); }, "body faces");
  int best = 0;
  double most = 0.0;
  for (const int face : faces) {
    const MOD_FACE f(face);
    if (!MILFace(face).IsPlanar().GetValue()) continue;
    const double area = f.area();
    if (area > most * (1.0 + 1e-9)) {
      most = area;
      best = face;
    }
  }
  return best;
}

// The body's entry, or "" when the body is not sheet metal. pairing: the run's pairing of
// faces across the sheet, kept for what follows on the same body.
std::string bodyEntry(const Part& part, PK_BODY_t body, bool withFlanges,
                      fr::sheetmetal::FacePairingCache& pairing) {
  int seed = largestPlanarFace(body);
  if (seed == 0) return "";
  SMFRRecogManager measure(body, seed);
  measure.SetPairingCache(&pairing);
  AFRList<int> opposite;
  double thickness = 0.0;
  if (!measure.ComputeThickness(seed, opposite, thickness).IsOk() || thickness <= 1e-4 ||
      opposite.num_entry() == 0) {
    return "";
  }

  AFRList<fr::sheetmetal::RegionSummary*> regions =
      fr::sheetmetal::DescribeRegions(body, seed, thickness);
  std::set<double> thicknesses;
  AFRList<int> allTop;
  AFRList<int> allBottom;
  std::vector<std::string> regionEntries;
  for (int r = 0; r < regions.num_entry(); ++r) {
    const fr::sheetmetal::RegionSummary& region = *regions[r];
    AFRList<int> top;
    AFRList<int> bottom;
    if (region.recognized && region.referenceFace) {
      int reference = region.referenceFace;
      AFRList<int> across;
      double t = 0.0;
      if (measure.ComputeThickness(reference, across, t).IsOk() && across.num_entry() > 0) {
        int outer = across[0];
        (void)RecognizeTopBottomFaces(reference, outer, top, bottom, &pairing);
      }
      thicknesses.insert(region.thickness);
    }
    allTop.add(top);
    allBottom.add(bottom);
    regionEntries.push_back(
        "{\"faces\": " + intArray(indices(part, region.faces)) +
        ", \"reference_face\": " + std::to_string(part.indexOf(region.referenceFace)) +
        ", \"thickness\": " + number(region.thickness) +
        ", \"recognized\": " + (region.recognized ? "true" : "false") +
        ", \"top_faces\": " + intArray(indices(part, top)) +
        ", \"bottom_faces\": " + intArray(indices(part, bottom)) + "}");
  }
  fr::sheetmetal::DeleteRegionSummaries(regions);
  if (allTop.num_entry() == 0 || allBottom.num_entry() == 0) return "";
  // The two sides of a sheet make most of its area; a block whose two faces happen to lie
  // apart and face each other is no sheet.
  double sides = 0.0;
  for (int i = 0; i < allTop.num_entry(); ++i) sides += MOD_FACE(allTop[i]).area();
  for (int i = 0; i < allBottom.num_entry(); ++i) sides += MOD_FACE(allBottom[i]).area();
  double total = 0.0;
  for (const int face :
       tags([&](int*n, int**out) { return PK_BODY_ask_faces(body, n, out); }, "body faces")) {
    total += MOD_FACE(face).area();
  }
  if (!(sides >= kSheetShare * total)) return "";

  SMFRRecogManager recognise(body, seed);
  recognise.SetPairingCache(&pairing);
  // Holes and cutouts are off by default in the options; this verb lists them. Edge, contour
  // and jog flanges take a bent wall from the walls and bends, so they are asked for.
  (void)recognise.SetTypeOption(31, 1, 0);
  (void)recognise.SetTypeOption(32, 1, 0);
  if (withFlanges) {
    for (const int type : {11, 28, 29}) (void)recognise.SetTypeOption(type, 1, 0);
  }
  // Recreation information carries the flanges' radii and angles.
  int recreation = 1;
  (void)recognise.SetIntOption1(recreation);
  (void)recognise.RecognizeFeatures(thickness);
  AFRList<SMFRFeature*> features;
  (void)recognise.GetFeatures(features);
  AFRList<int> left;
  (void)recognise.GetNonRecognizedFaces(left);
  std::vector<std::string> walls, bends, flanges, hems, jogs, stamps, holes, cutouts;
  for (int i = 0; i < features.num_entry(); ++i) {
    SMFRFeature* feature = features[i];
    if (!feature) continue;
    if (feature->IsTypeOf(1)) {
      walls.push_back(wallEntry(part, feature));
    } else if (feature->IsTypeOf(3)) {
      bends.push_back(bendEntry(part, feature));
    } else if (feature->IsTypeOf(6)) {
      const int type = SMFRFlange(feature->GetData()).GetFlangeType();
      (type >= 2 && type <= 5 ? hems
       : type == 10           ? jogs
                              : flanges)
          .push_back(flangeEntry(part, feature));
    } else if (feature->IsTypeOf(7)) {
      stamps.push_back(stampEntry(part, feature));
    } else if (feature->IsTypeOf(31)) {
      holes.push_back(holeEntry(part, feature));
    } else if (feature->IsTypeOf(32)) {
      cutouts.push_back(plainEntry(part, feature, "cutout"));
    }
  }
  std::string thicknessList;
  for (const double t : thicknesses)
    thicknessList += (thicknessList.empty() ? "" : ", ") + number(t);
  return "{\"tag\": " + std::to_string(body) + ", \"thickness\": " + number(thickness) +
         ", \"thicknesses\": [" + thicknessList + "]" +
         ",\n      \"top_faces\": " + intArray(indices(part, allTop)) +
         ",\n      \"bottom_faces\": " + intArray(indices(part, allBottom)) +
         ",\n      \"regions\": " + list(regionEntries) + ",\n      \"walls\": " + list(walls) +
         ",\n      \"bends\": " + list(bends) + ",\n      \"flanges\": " + list(flanges) +
         ",\n      \"hems\": " + list(hems) + ",\n      \"jogs\": " + list(jogs) +
         ",\n      \"stamps\": " + list(stamps) + ",\n      \"holes\": " + list(holes) +
         ",\n      \"cutouts\": " + list(cutouts) +
         ",\n      \"unrecognized_faces\": " + intArray(indices(part, left)) + "}";
}

// The sides of the smallest rectangle holding the points of a plane, (0, 0) for none: one of
// its sides lies along an edge of their convex hull.
std::pair<double, double> smallestRectangle(std::vector<std::pair<double, double>> points) {
  // Points one apart from another by rounding alone (an edge's end and its vertex, the sheet's
  // two sides seen along its normal) turn the hull's walk any way: on a grid far above rounding
  // and far below any length that shows they are one point.
  constexpr double kGrid = 1e-11;
  for (auto& p : points)
    p = {std::round(p.first / kGrid) * kGrid, std::round(p.second / kGrid) * kGrid};
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.size() < 2) return {0.0, 0.0};
  const auto turn = [](const std::pair<double, double>& o, const std::pair<double, double>& p,
                       const std::pair<double, double>& q) {
    return (p.first - o.first) * (q.second - o.second) -
           (p.second - o.second) * (q.first - o.first);
  };
  std::vector<std::pair<double, double>> hull(2 * points.size());
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k - 1);
  double bestArea = -1.0;
  std::pair<double, double> best{0.0, 0.0};
  for (size_t i = 0; i < hull.size(); ++i) {
    const auto& p = hull[i];
    const auto& q = hull[(i + 1) % hull.size()];
    const double dx = q.first - p.first, dy = q.second - p.second;
    const double length = std::hypot(dx, dy);
    if (length <= 0.0) continue;
    const double ux = dx / length, uy = dy / length;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const auto& h : hull) {
      const double along = h.first * ux + h.second * uy;
      const double across = -h.first * uy + h.second * ux;
      lo[0] = std::min(lo[0], along);
      hi[0] = std::max(hi[0], along);
      lo[1] = std::min(lo[1], across);
      hi[1] = std::max(hi[1], across);
    }
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    // Rounding alone parts rectangles of one area: the first edge's stays.
    if (bestArea < 0.0 || w * h < bestArea * (1.0 - 1e-9)) {
      bestArea = w * h;
      best = {w, h};
    }
  }
  return best;
}

// The flat pattern of a body laid into the plane of its largest planar face: its entry, or
// "" with the reason when the body cannot be unfolded.
std::string unfoldEntry(const Part& part, PK_BODY_t body, PK_BODY_t& flat, std::string& reason,
                        fr::sheetmetal::FacePairingCache& pairing) {
  const int fixed = largestPlanarFace(body);
  if (fixed == 0) {
    reason = "no planar face to lay the part flat on";
    return "";
  }
  SMFRUnfolder unfolder;
  unfolder.SetPairingCache(&pairing);
  MOD_BODY result;
  FRMap<int, int> map;
  if (!unfolder.Unfold(MOD_FACE(fixed), MOD_BODY(body), result, map)) {
    reason = unfolder.GetFailure();
    return "";
  }
  flat = result.data();
  // The outline lies in the fixed face's plane: the sides of the smallest rectangle round it
  // there, whichever way the part lies, and the area of the flat faces on it.
  const MOD_FACE face(fixed);
  const FRPosition origin = face.getPointOnFace();
  const FRUnitVector normal = face.normal(origin);
  const FRVector n(normal);
  const FRVector seedAxis = std::fabs(n.x()) < 0.9 ? FRVector(1, 0, 0) : FRVector(0, 1, 0);
  const FRVector u = FRVector(normalise(n * seedAxis));
  const FRVector v = n * u;
  std::vector<std::pair<double, double>> points;
  const auto add = [&](const FRPosition& p) {
    const FRVector d = p - origin;
    points.emplace_back(d % u, d % v);
  };
  for (const int e : tags([&](int*count, int**out) { return PK_BODY_ask_edges(flat, count, out); },
                          "flat edges")) {
    PK_CURVE_t curve = PK_ENTITY_null;
    PK_INTERVAL_t interval;
    if (PK_EDGE_ask_curve(e, &curve) != PK_ERROR_no_errors || curve == PK_ENTITY_null ||
        PK_EDGE_find_interval(e, &interval) != PK_ERROR_no_errors) {
      continue;
    }
    // Enough points along each edge that an arc's bulge shows to a part in a thousand.
    constexpr int kSteps = 32;
    for (int i = 0; i <= kSteps; ++i) {
      const double t =
          interval.value[0] + (interval.value[1] - interval.value[0]) * i / double(kSteps);
      PK_VECTOR_t p;
      if (PK_CURVE_eval(curve, t, 0, &p) == PK_ERROR_no_errors) {
        add(FRPosition(p.coord[0], p.coord[1], p.coord[2]));
      }
    }
  }
  double area = 0.0;
  for (const int f : tags([&](int*count, int**out) { return PK_BODY_ask_faces(flat, count, out); },
                          "flat faces")) {
    const MOD_FACE flatFace(f);
    MODENT_LIST vertices;
    (void)flatFace.all_vertices(vertices);
    for (int i = 0; i < vertices.num_ents(); ++i) {
      if (vertices.get(i)) add(MOD_VERTEX(vertices.get(i)).get_point());
    }
    if (!MILFace(f).IsPlanar().GetValue()) continue;
    const FRPosition p = flatFace.getPointOnFace();
    if (std::fabs((p - origin) % n) < 1e-6 && parallel(flatFace.normal(p), normal) != 0)
      area += flatFace.area();
  }
  const auto [a, b] = smallestRectangle(points);
  return "{\"tag\": " + std::to_string(body) +
         ", \"fixed_face\": " + std::to_string(part.indexOf(fixed)) +
         ", \"outline\": {\"length\": " + number(std::max(a, b)) +
         ", \"width\": " + number(std::min(a, b)) + ", \"area\": " + number(area) + "}}";
}

int runUnfold(const Part& part, const std::string& name, const std::string& output) {
  std::string bodies;
  Part flatPart;
  for (const PK_BODY_t body : part.bodies) {
    std::string reason;
    PK_BODY_t flat = 0;
    std::string entry;
    try {
      // Only sheet metal is laid flat.
      fr::sheetmetal::FacePairingCache pairing;
      if (bodyEntry(part, body, false, pairing).empty()) continue;
      entry = unfoldEntry(part, body, flat, reason, pairing);
    } catch (const KernelError& error) {
      reason =
          std::string(error.what()) + " failed (kernel error " + std::to_string(error.code()) + ")";
    }
    if (entry.empty()) {
      std::fprintf(stderr, "fabscape: %s: cannot be unfolded: %s\n", part.label().c_str(),
                   reason.empty() ? "no sheet-metal body" : reason.c_str());
      return kFailed;
    }
    flatPart.bodies.push_back(flat);
    bodies += (bodies.empty() ? "\n    " : ",\n    ") + entry;
  }
  if (flatPart.bodies.empty()) {
    std::fprintf(stderr,
                 "fabscape: %s: not sheet metal (no body of constant thickness with top and "
                 "bottom faces)\n",
                 part.label().c_str());
    return kFailed;
  }
  if (!output.empty() && !writePart(flatPart, output)) return kFailed;
  return printDocument("{\n  \"part\": " + (name.empty() ? std::string("null") : quoted(name)) +
                       ",\n  \"flat\": " + (output.empty() ? "null" : quoted(output)) +
                       ",\n  \"bodies\": [" + bodies + "\n  ]\n}\n");
}

}  // namespace

int runSheetMetal(const std::vector<std::string>& args) {
  std::string name;
  std::string output;
  bool quiet = false;
  bool unfold = false;
  bool flanges = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--quiet") {
      quiet = true;
      continue;
    }
    if (arg == "--unfold") {
      unfold = true;
      continue;
    }
    if (arg == "--flanges") {
      flanges = true;
      continue;
    }
    if (arg == "-o") {
      if (i + 1 >= args.size()) return badArguments("sheetmetal: -o needs a file name");
      output = args[++i];
      continue;
    }
    if (const int problem = takePart(arg, name)) return problem;
  }
  if (!output.empty() && !unfold) return badArguments("sheetmetal: -o goes with --unfold");
  if (!output.empty()) {
    if (const int bad = checkOutput(name, output)) return bad;
  }
  Part part;
  if (!loadPart(name, part)) return kFailed;
  if (unfold) return runUnfold(part, name, output);
  g_sheetProgress = !quiet && isatty(STDERR_FILENO);
  SMFRSetProgressCallback(onSheetProgress);
  std::string bodies;
  int sheets = 0;
  for (const PK_BODY_t body : part.bodies) {
    std::string entry;
    try {
      fr::sheetmetal::FacePairingCache pairing;
      entry = bodyEntry(part, body, flanges, pairing);
    } catch (const KernelError& error) {
      std::fprintf(stderr, "\nfabscape: %s: %s failed (kernel error %d)\n", part.label().c_str(),
                   error.what(), error.code());
      SMFRSetProgressCallback(nullptr);
      return kFailed;
    }
    if (entry.empty()) continue;
    bodies += (sheets++ ? ",\n    " : "\n    ") + entry;
  }
  SMFRSetProgressCallback(nullptr);
  if (g_sheetProgress) std::fputs("\n", stderr);
  if (sheets == 0) {
    std::fprintf(stderr,
                 "fabscape: %s: not sheet metal (no body of constant thickness with top and "
                 "bottom faces)\n",
                 part.label().c_str());
    return kFailed;
  }
  return printDocument("{\n  \"part\": " + (name.empty() ? std::string("null") : quoted(name)) +
                       ",\n  \"bodies\": [" + bodies + "\n  ]\n}\n");
}

}  // namespace fabscape
