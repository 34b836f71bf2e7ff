// Holes of the recognition core: each is the shape of one atomic feature whose wall is a
// single cylinder or cone. Chains grow through the core's interactions; ends are open when
// their end face is a shared face of the part.

#include "base/containers/AFR_Lin_List.h"
#include "base/geometry/FRConstants.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfrFeatureList.h"
#include "core/solids/shapes/AfsShape.h"
#include "holes/generic/GFHoleInfoInterface.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

AFS* Shape(void* hole) { return static_cast<AFS*>(hole); }

// The face a hole is drilled by: its first wall node, or its only node when that is an end.
const AFR_FACE_NODE* HoleFaceNode(const AFR_ATOMIC_FEATURE* f) {
  if (!f) return nullptr;
  for (const AFR_FACE_NODE* n = f->GetCreatedFaces(); n; n = n->GetNext())
    if (n->GetKind() == CSF) return n;
  const AFR_FACE_NODE* only = f->GetCreatedFaces();
  return f->GetCreatedCount() == 1 && only && only->GetKind() == CEF ? only : nullptr;
}

// The kernel holds a cone or cylinder for the face.
bool afr_face_is_cylindrical(const MOD_FACE& face) {
  return face.geometry().type() == mil_surf_cone;
}

// Axis point, radius, half angle and axis of the hole face: the face's own surface when the
// kernel holds a cone or cylinder, else its simplified geometry.
bool afr_vol_hole_first_wall(const AFS* s, FRPosition& point, double& radius, double& halfAngle,
                             FRUnitVector& axis) {
  const AFR_FACE_NODE* n = s ? HoleFaceNode(s->GetFeature()) : nullptr;
  if (!n || n->GetPartFace().isNULL()) return false;
  const MOD_FACE& face = n->GetPartFace();
  if (afr_face_is_cylindrical(face))
    return face.geometry().get_cyl_params(point, radius, halfAngle, axis) == 1;
  return face.get_analytic_cyl_params(point, radius, halfAngle, axis) == 1;
}

// The last wall node of the feature.
const AFR_FACE_NODE* LastWallNode(const AFR_ATOMIC_FEATURE* f) {
  const AFR_FACE_NODE* last = nullptr;
  for (const AFR_FACE_NODE* n = f->GetCreatedFaces(); n; n = n->GetNext())
    if (n->GetKind() == CSF) last = n;
  return last;
}

MOD_FACE OwnFace(const AFR_FACE_NODE* n) {
  return n->GetSolidFace().notNULL() ? n->GetSolidFace() : n->GetPartFace();
}

MODENT_LIST LoopCoedges(const MOD_LOOP& loop) {
  MODENT_LIST out;
  if (!loop.isNULL()) (void)loop.all_coedges(out);
  return out;
}

// One end of the hole as coedges, and its apex when the end closes in one.
struct End {
  MODENT_LIST coedges;
  bool atApex = false;
  FRPosition apex;
};

// The end bounded by a face of the part: an apex loop when the face closes in one, else the
// loop of the face that meets the hole face (the rim of the hole, not the face's outline),
// else its first outer loop.
End PartFaceEnd(const MOD_FACE& face, const MOD_FACE& holeFace) {
  End end;
  MILLoop apexLoop;
  if (MILFace(face.data()).IsConeAtApex(end.apex, &apexLoop).GetValue() == 1) {
    end.atApex = true;
    end.coedges = LoopCoedges(MOD_LOOP(apexLoop));
    return end;
  }
  MOD_LOOP rim;
  if (holeFace.notNULL() && !face.find_common_coedge(holeFace, &rim).isNULL() && !rim.isNULL()) {
    end.coedges = LoopCoedges(rim);
  } else {
    end.coedges = LoopCoedges(face.external_loop());
  }
  return end;
}

// The open end: the edge where the end node's own face meets the last wall face.
End OpenEnd(const AFR_FACE_NODE* endNode, const AFR_ATOMIC_FEATURE* f) {
  End end;
  const AFR_FACE_NODE* wall = LastWallNode(f);
  if (!endNode || !wall) return end;
  const MOD_FACE cap = OwnFace(endNode);
  const MOD_FACE wallFace = OwnFace(wall);
  if (cap.isNULL() || wallFace.isNULL()) return end;
  const MOD_COEDGE shared = wallFace.find_common_coedge(cap);
  if (!shared.isNULL()) end.coedges.add(shared.data());
  return end;
}

// The two extreme points of an end along the axis; false when the end has no coedge.
bool Extremes(const End& end, const FRUnitVector& axis, FRPosition& high, FRPosition& low) {
  if (end.atApex) {
    high = low = end.apex;
    return true;
  }
  const int n = end.coedges.num_ents();
  if (n == 0) return false;
  MOD_COEDGE pick(end.coedges.get(n - 1));
  for (int k = 0; k < n; ++k) {
    const MOD_COEDGE c(end.coedges.get(k));
    if (c.curve_type() == mil_curve_circle) {
      pick = c;
      break;
    }
  }
  pick.get_maxmin_points(axis, high, low);
  return true;
}

double Radial(const FRPosition& p, const FRPosition& origin, const FRUnitVector& axis) {
  return (p - p.project(origin, axis)).len();
}

double Axial(const FRPosition& p, const FRPosition& q, const FRUnitVector& axis) {
  return std::fabs((q - p) % axis);
}

const char* ProfileName(const AFSShapeResult* profile) {
  const char* name = profile ? profile->GetName() : nullptr;
  return name ? name : "IRREGULAR";
}

// The outer end node of the chain end at hole `at`, whose neighbour in the chain is `inner`
// (null for a chain of one): the end node whose part face is not a face of the neighbour.
const AFR_FACE_NODE* OuterEnd(const AFS* at, const AFS* inner, bool first) {
  const AFR_ATOMIC_FEATURE* f = at ? at->GetFeature() : nullptr;
  if (!f) return nullptr;
  const AFR_FACE_NODE* a = f->GetFirstEndFace();
  const AFR_FACE_NODE* b = f->GetSecondEndFace();
  const AFR_ATOMIC_FEATURE* g = inner ? inner->GetFeature() : nullptr;
  if (!g) return first ? a : b;
  auto touches = [g](const AFR_FACE_NODE* n) {
    return n && n->GetPartFace().notNULL() && g->FindFaceNode(n->GetPartFace(), 0) != nullptr;
  };
  if (a && touches(a) && !touches(b)) return b;
  if (b && touches(b) && !touches(a)) return a;
  return first ? a : b;
}

FRPosition Middle(const AFS& s) {
  return FRPosition((s.GetFirstLocation().x() + s.GetSecondLocation().x()) / 2.0,
                    (s.GetFirstLocation().y() + s.GetSecondLocation().y()) / 2.0,
                    (s.GetFirstLocation().z() + s.GetSecondLocation().z()) / 2.0);
}

bool IsOpen(const AFR_FACE_NODE* n) { return n->GetKind() != CSF && n->GetKind() != CEF; }

// Both outer end nodes of the chain; false when either is missing.
bool ChainEnds(const GFHoleList& chain, const AFR_FACE_NODE*& first, const AFR_FACE_NODE*& last) {
  const AFS* front = Shape(chain.front());
  const AFS* back = Shape(chain.back());
  const bool single = chain.size() == 1;
  first = OuterEnd(front, single ? nullptr : Shape(chain[1]), true);
  last = OuterEnd(back, single ? nullptr : Shape(chain[chain.size() - 2]), false);
  return first && last;
}

}  // namespace

int afr_vol_hole_extent(AFS* shape, const FRUnitVector& axis, const FRPosition& axisPoint,
                        double& depth, double& firstRadius, double& secondRadius) {
  depth = firstRadius = secondRadius = 0.0;
  if (!shape) return 0;
  const AFSShapeResult* p1 = shape->GetFirstShape();
  const AFSShapeResult* p2 = shape->GetSecondShape();
  if (!p1 && !p2) return 0;
  const bool regular = std::strcmp(ProfileName(p1), "IRREGULAR") != 0 &&
                       std::strcmp(ProfileName(p2), "IRREGULAR") != 0;
  // Only a round shape stores radii; any other profile is measured on the model.
  if (regular) {
    if (const auto* round = dynamic_cast<const CIRCULAR_SHP_AFS*>(shape)) {
      firstRadius = round->GetFirstRadius();
      secondRadius = round->GetSecondRadius();
      depth = shape->GetFeatureDepth();
      return 1;
    }
  }
  const AFR_ATOMIC_FEATURE* f = shape->GetFeature();
  if (!f) return 0;
  const AFR_FACE_NODE* n1 = f->GetFirstEndFace();
  const AFR_FACE_NODE* n2 = f->GetSecondEndFace();
  const MOD_FACE f1 = n1 ? n1->GetPartFace() : MOD_FACE();
  const MOD_FACE f2 = n2 ? n2->GetPartFace() : MOD_FACE();
  if (f1.isNULL() && f2.isNULL()) return 0;
  const AFR_FACE_NODE* wall = HoleFaceNode(f);
  const MOD_FACE holeFace = wall ? wall->GetPartFace() : MOD_FACE();
  const End e1 = f1.notNULL() ? PartFaceEnd(f1, holeFace) : OpenEnd(n1, f);
  const End e2 = f2.notNULL() ? PartFaceEnd(f2, holeFace) : OpenEnd(n2, f);
  FRPosition a1, b1, a2, b2;
  // An end without coedges cannot be measured.
  if (!Extremes(e1, axis, a1, b1) || !Extremes(e2, axis, a2, b2)) return 0;
  firstRadius = std::max(Radial(a1, axisPoint, axis), Radial(b1, axisPoint, axis));
  secondRadius = std::max(Radial(a2, axisPoint, axis), Radial(b2, axisPoint, axis));
  depth = std::max(Axial(a1, a2, axis), Axial(a1, b2, axis));
  if (!e1.atApex && !e2.atApex) {
    for (int i = 0; i < e1.coedges.num_ents(); ++i) {
      FRPosition h1, l1;
      MOD_COEDGE(e1.coedges.get(i)).get_maxmin_points(axis, h1, l1);
      for (int k = 0; k < e2.coedges.num_ents(); ++k) {
        FRPosition h2, l2;
        MOD_COEDGE(e2.coedges.get(k)).get_maxmin_points(axis, h2, l2);
        depth = std::max({depth, Axial(h1, h2, axis), Axial(h1, l2, axis), Axial(l1, h2, axis),
                          Axial(l1, l2, axis)});
      }
    }
  }
  return 1;
}

int GFAFRHoleInfoInterface::SetCircularHoleList(const void* list) {
  m_list = static_cast<const AFR_FEATURE_LIST*>(list);
  return 1;
}

GFHoleList GFAFRHoleInfoInterface::GetChainList() {
  GFHoleList out;
  if (!m_list) return out;
  AFR_Lin_List holes;
  m_list->CollectHoleShapes(holes);
  for (int i = 0; i < holes.num_entry(); ++i) out.push_back(holes[i]);
  return out;
}

int GFAFRHoleInfoInterface::GetNumberOfCircularHoles() { return m_list ? m_list->Count() : 0; }

int GFAFRHoleInfoInterface::RetainDepressionHoleChains(GFHoleList& entries) {
  if (!m_list) return 1;
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](void* e) {
                                 const AFS* s = Shape(e);
                                 return s && s->GetFeature() &&
                                        s->GetFeature()->GetVolumeType() == VOLUME_PROTRUSION;
                               }),
                entries.end());
  return 1;
}

int GFAFRHoleInfoInterface::GetHoleParams(void* hole, FRPosition& position, FRUnitVector& axis,
                                          double& angle, double& firstRadius, double& secondRadius,
                                          double& depth) {
  return GFAFRHoleParams(Shape(hole), &position, &axis, angle, firstRadius, secondRadius, depth);
}

int GFAFRHoleParams(AFS* shape, FRPosition* position, FRUnitVector* axis, double& angle,
                    double& firstRadius, double& secondRadius, double& depth) {
  if (!shape) return 0;
  angle = 0.0;
  FRPosition point;
  FRUnitVector direction;
  double radius = 0.0, halfAngle = 0.0;
  const bool face = afr_vol_hole_first_wall(shape, point, radius, halfAngle, direction);
  if (face) {
    angle = halfAngle;
    if (position) *position = point;
    if (axis) *axis = direction;
  }
  (void)afr_vol_hole_extent(shape, direction, point, depth, firstRadius, secondRadius);
  if (firstRadius > secondRadius + FR_RESABS) std::swap(firstRadius, secondRadius);
  if (face && radius > secondRadius + FR_RESABS) secondRadius = radius;
  return 1;
}

int GFAFRHoleInfoInterface::GetCoaxialHoleList(GFHoleList& entries, FRUnitVector& direction,
                                               GFHoleList& group) {
  if (entries.empty()) return 0;
  // The last entry always leaves, so that the caller's loop over the entries ends even when
  // a hole face cannot be read.
  void* seed = entries.back();
  entries.pop_back();
  group.push_back(seed);
  FRPosition p0;
  FRUnitVector a0;
  double r = 0.0, h = 0.0;
  if (!afr_vol_hole_first_wall(Shape(seed), p0, r, h, a0)) return 0;
  direction = a0;
  if (entries.empty()) return 0;
  for (size_t k = entries.size(); k-- > 0;) {
    FRPosition p;
    FRUnitVector a;
    if (!afr_vol_hole_first_wall(Shape(entries[k]), p, r, h, a)) return 0;
    const bool aligned = (a - a0).len() < FR_RESABS || (a + a0).len() < FR_RESABS;
    if (aligned && Radial(p, p0, a0) < FR_RESABS) {
      group.push_back(entries[k]);
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  return 1;
}

int GFAFRHoleInfoInterface::GetConnectedHoles(GFHoleList& group, GFHoleList& chain,
                                              const std::vector<int>& ids, int& /*through*/,
                                              int& baseId) {
  if (group.empty()) return 0;
  AFS* start = Shape(group.front());
  group.erase(group.begin());
  if (!start) return 0;
  baseId = -1;
  chain.push_back(start);
  // The partners of a hole that may join: in the group's ids, not yet in the chain, still in
  // the group; each leaves the group as it joins.
  auto partners = [&](AFS* s, bool firstOnly) {
    std::vector<AFS*> out;
    if (!m_list || !s || !s->GetFeature()) return out;
    for (AFR_INTERACTION* i = s->GetFeature()->GetInteractions(); i; i = i->GetNext()) {
      const int id = i->GetOther() ? i->GetOther()->GetFeatureId() : -1;
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
      AFS* other = m_list->FindFeature(id);
      if (!other || std::find(chain.begin(), chain.end(), other) != chain.end() ||
          std::find(out.begin(), out.end(), other) != out.end())
        continue;
      auto at = std::find(group.begin(), group.end(), static_cast<void*>(other));
      if (at == group.end()) continue;
      group.erase(at);
      out.push_back(other);
      if (firstOnly) break;
    }
    return out;
  };
  const std::vector<AFS*> first = partners(start, false);
  for (size_t k = 0; k < first.size(); ++k) {
    if (k == 0) {
      chain.insert(chain.begin(), first[k]);
    } else {
      chain.push_back(first[k]);
    }
  }
  // Each step moves an entry out of the group, so the walk ends.
  while (!group.empty() && chain.size() > 1) {
    std::vector<AFS*> next = partners(Shape(chain.front()), true);
    if (!next.empty()) {
      chain.insert(chain.begin(), next.front());
      continue;
    }
    next = partners(Shape(chain.back()), true);
    if (next.empty()) break;
    chain.push_back(next.front());
  }
  return 1;
}

int GFAFRHoleInfoInterface::GetHoleFeatureID(void* hole) {
  const AFS* s = Shape(hole);
  return s && s->GetFeature() ? s->GetFeature()->GetFeatureId() : -1;
}

int GFAFRHoleInfoInterface::GetChainDirection(GFHoleList& chain, FRUnitVector& direction,
                                              const FRUnitVector& setupDirection, int setupGiven) {
  if (chain.empty()) return 0;
  const AFR_FACE_NODE* first = nullptr;
  const AFR_FACE_NODE* last = nullptr;
  if (!ChainEnds(chain, first, last)) {
    if (!first && !last) chain.clear();
    return 0;
  }
  const bool firstOpen = IsOpen(first);
  const bool lastOpen = IsOpen(last);
  if (firstOpen && !setupGiven) {
    const AFS* front = Shape(chain.front());
    const AFS* back = Shape(chain.back());
    const FRVector v = back->GetSecondLocation() - front->GetFirstLocation();
    // Read along the hole's own axis, in the sense from the first hole to the last.
    FRPosition p;
    FRUnitVector a;
    double r = 0.0, h = 0.0;
    if (afr_vol_hole_first_wall(front, p, r, h, a) && std::fabs(v % a) > FR_RESABS) {
      direction = v % a > 0.0 ? a : -a;
    } else {
      direction = v.normalize();
    }
    return 1;
  }
  if (lastOpen && !firstOpen && !setupGiven) {
    const FRUnitVector a = Shape(chain.back())->GetFeatureAxis();
    std::reverse(chain.begin(), chain.end());
    direction = -a;
    // A shape's axis points out through its first end, which for a blind bore is its floor:
    // the chain is read from its open end inward, whatever the shape's axis says.
    const AFS* front = Shape(chain.front());
    const AFS* back = Shape(chain.back());
    const FRVector v = Middle(*back) - Middle(*front);
    FRPosition p;
    FRUnitVector h;
    double r = 0.0, t = 0.0;
    if (chain.size() > 1 && afr_vol_hole_first_wall(front, p, r, t, h) &&
        std::fabs(v % h) > FR_RESABS)
      direction = v % h > 0.0 ? h : -h;
    return 1;
  }
  direction = setupDirection;
  return 1;
}

int GFAFRHoleInfoInterface::IsChainThrough(GFHoleList& chain) {
  if (chain.size() < 2) return 0;
  const AFR_FACE_NODE* first = nullptr;
  const AFR_FACE_NODE* last = nullptr;
  if (!ChainEnds(chain, first, last)) return -1;
  return IsOpen(first) && IsOpen(last) ? 1 : 0;
}

int GFAFRHoleInfoInterface::IsConeAtApex(void* hole, int /*isLast*/) {
  double angle = 0.0, r = 0.0, s = 0.0, depth = 0.0;
  if (!GFAFRHoleParams(Shape(hole), nullptr, nullptr, angle, r, s, depth)) return 0;
  return std::fabs(r) < FR_RESABS || std::fabs(s) < FR_RESABS ? 1 : 0;
}
