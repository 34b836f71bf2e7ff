// What a groove's name tells: its place on the part (groove type), the reference wall of a
// virtual groove, and the ordered edge elements the turned-feature output reports.

#include "base/geometry/FRConstants.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrFeature.h"
#include "turn/AafrGrooveRecogniser.h"
#include "turn/AafrProfile.h"

#include <cmath>
#include <cstring>

namespace {

// A row ties one exact groove name to its type: 0 outside, 5 bore, 2 and 1 the end faces at high
// and low x.
struct NamedType {
  const char* name;
  int type;
};

// Names are compared letter for letter, spaces and hyphens included. A name missing here, other
// than the generic one, leaves the groove's type untouched and makes SetGrooveTypeFromName return
// 0.
const NamedType kGrooveTypes[] = {
    {"OD Square Groove", 0},
    {"OD Type1 Inclined Square Groove", 0},
    {"OD Type2 Inclined Square Groove", 0},
    {"ID Square Groove", 5},
    {"RF Square Groove", 2},
    {"LF Square Groove", 1},
    {"OD Obround Groove", 0},
    {"ID Obround Groove", 5},
    {"RF Obround Groove", 2},
    {"LF Obround Groove", 1},
    {"ID Inclined Groove - Type 1", 5},
    {"ID Inclined Groove - Type 2", 5},
    {"OD Virtual Inclined Groove - Type 1", 0},
    {"OD Virtual Inclined Groove - Type 2", 0},
    {"OD Virtual Inclined Groove - Type 3", 0},
    {"RF Inclined Face Groove - Type 1", 2},
    {"RF Inclined Face Groove - Type 2", 2},
    {"RF Inclined Face Groove - Type 3", 2},
    {"LF Inclined Face Groove - Type 1", 1},
    {"LF Inclined Face Groove - Type 2", 1},
    {"LF Inclined Face Groove - Type 3", 1},
    {"ID Inclined Groove - Type 3", 5},
    {"ID Inclined Groove - Type 4", 5},
    {"ID Inclined Groove - Type 5", 5},
    {"OD Contour Groove", 0},
    {"ID Contour Groove", 5},
    {"RF Contour Groove", 2},
    {"LF Contour Groove", 1},
    {"OD V Groove", 0},
    {"ID V Groove", 5},
    {"OD Radius Groove", 0},
    {"ID Radius Groove", 5},
    {"LF Radius Groove", 1},
    {"RF Radius Groove", 2},
    {"OD Tangent Radius Groove", 0},
    {"ID Tangent Radius Groove", 5},
    // The library's two dovetail grooves lie on the outer diameter too.
    {"OD Chamfer DoveTail Groove", 0},
    {"OD DoveTail Groove", 0},
};

// Reference-wall families: 1 OD, 2 ID, 3 RF, 4 LF, 0 none.
int Family(const char* name) {
  // These numbers are not the groove types above: RF is 3 here but 2 there, and LF is 4 here but 1
  // there. Names such as the obround, contour and radius ones fall through to 0, and
  // SetReferenceWall then compares full wall lengths.
  static const char* const kOd[] = {"OD Square Groove",
                                    "OD Type1 Inclined Square Groove",
                                    "OD Type2 Inclined Square Groove",
                                    "OD Virtual Inclined Groove - Type 1",
                                    "OD Virtual Inclined Groove - Type 2",
                                    "OD Virtual Inclined Groove - Type 3"};
  static const char* const kId[] = {"ID Square Groove",
                                    "ID Inclined Groove - Type 1",
                                    "ID Inclined Groove - Type 2",
                                    "ID Inclined Groove - Type 3",
                                    "ID Inclined Groove - Type 4",
                                    "ID Inclined Groove - Type 5"};
  static const char* const kRf[] = {"RF Square Groove", "RF Inclined Face Groove - Type 1",
                                    "RF Inclined Face Groove - Type 2",
                                    "RF Inclined Face Groove - Type 3"};
  static const char* const kLf[] = {"LF Square Groove", "LF Inclined Face Groove - Type 1",
                                    "LF Inclined Face Groove - Type 2",
                                    "LF Inclined Face Groove - Type 3"};
  for (const char* n : kOd) {
    if (std::strcmp(name, n) == 0) return 1;
  }
  for (const char* n : kId) {
    if (std::strcmp(name, n) == 0) return 2;
  }
  for (const char* n : kRf) {
    if (std::strcmp(name, n) == 0) return 3;
  }
  for (const char* n : kLf) {
    if (std::strcmp(name, n) == 0) return 4;
  }
  return 0;
}

// Each coordinate within FR_RESABS.
bool Same(const FRPosition& a, const FRPosition& b) { return a == b; }

}  // namespace

namespace {

// The place of a groove whose floor faces the given way in the profile plane (x along the
// axis, y away from it): 0 outside, 5 in a bore, 2 and 1 in the end faces at high and low x;
// -1 when the floor is slanted or its direction unknown.
int GrooveSideFromFloor(const FRUnitVector& floor) {
  // A unit vector has length 1 and an unset one about 0, so one half separates them with room for
  // rounding.
  if (floor.len() < 0.5) return -1;
  // Being parallel settles the axis and the sign settles the side: a floor facing (0, 1, 0) gives
  // 0, (0, -1, 0) gives 5, (1, 0, 0) gives 2 and (-1, 0, 0) gives 1.
  if (parallel(floor, FRYAxis)) return floor.y() > 0.0 ? 0 : 5;
  if (parallel(floor, FRXAxis)) return floor.x() > 0.0 ? 2 : 1;
  return -1;
}

}  // namespace

// The name table decides first. Only a generic groove goes on to its position on the profile, then
// the direction of its floor, then its ancestors. The result is 1 when a place was found.
int AafrGrooveRecogniser::SetGrooveTypeFromName(AafrFeature* groove) {
  if (!groove) return 0;
  const char* name = groove->GetName();
  for (const NamedType& row : kGrooveTypes) {
    if (std::strcmp(name, row.name) == 0) {
      groove->SetGrooveType(row.type);
      return 1;
    }
  }
  if (std::strcmp(name, "Generic Groove") != 0) return 0;
  const AafrVertex* first = groove->GetVertex(0);
  // A chain of n edges has n + 1 vertices, so the edge count is the index of the last one.
  const AafrVertex* last = groove->GetVertex(groove->GetNumEdges());
  if (first && last && profile) {
    const FRPosition p1 = first->GetPosition(), p2 = last->GetPosition();
    struct Section {
      AafrVertex* from;
      AafrVertex* to;
      int type;
    };
    // The sections follow the profile in one direction, each starting where the one before ended.
    // Their order matters because the flags below are not reset.
    const Section sections[4] = {{rightEndVertex, rightFaceEndVertex, 2},
                                 {rightFaceEndVertex, leftFaceEndVertex, 0},
                                 {leftFaceEndVertex, leftEndVertex, 1},
                                 {leftEndVertex, rightEndVertex, 5}};
    // The flags carry over from one section to the next: a groove whose ends lie in two
    // sections takes the later section's type.
    bool found1 = false, found2 = false;
    // The walk follows OutEdge until it meets the end vertex; this cap stops it if that vertex is
    // never reached. Entities count vertices as well as edges, so the cap leaves room for a full
    // turn.
    const int limit = profile->GetNumEntities();
    for (const Section& s : sections) {
      if (!s.from || !s.to) continue;
      const AafrVertex* v = s.from;
      for (int step = 0; v && v != s.to && step < limit; ++step) {
        const AafrEdge* e = v->OutEdge();
        if (!e) break;
        const MOD_EDGE model = e->GetCoedge().edge();
        FRPosition closest;
        double t = 0.0;
        // An end of the groove lies on an edge when the closest point of that edge is the end
        // itself, within tolerance.
        if (model.getClosestPointOn(p1, closest, t) && Same(closest, p1)) found1 = true;
        if (model.getClosestPointOn(p2, closest, t) && Same(closest, p2)) found2 = true;
        v = e->EndVertex();
      }
      if (found1 && found2) {
        groove->SetGrooveType(s.type);
        return 1;
      }
    }
  }
  // While grooves are matched the sides are not found yet; the way the floor faces then
  // tells the place, so that the limits of that side hold for a generic groove too.
  if (!rightEndVertex && !rightFaceEndVertex && !leftFaceEndVertex && !leftEndVertex) {
    const int side = GrooveSideFromFloor(groove->GetDirection());
    // A slanted or unknown floor gives -1 and leaves the decision to the ancestors.
    if (side >= 0) {
      groove->SetGrooveType(side);
      return 1;
    }
  }
  for (AafrFeature* a = groove->GetParent(); a; a = a->GetParent()) {
    // Type 6 means no place was found, so such an ancestor is passed over and the nearest one with
    // a real place lends its type.
    if (a->GetGrooveType() != 6) {
      groove->SetGrooveType(a->GetGrooveType());
      return 1;
    }
    // A parent chain never loops back, but a bad one must not keep this going.
    if (a->GetParent() == groove) break;
  }
  groove->SetGrooveType(6);
  return 0;
}

// Picks the longer of the two walls of a virtual groove as its reference, with blends at the ends
// not counted as walls. Other grooves keep their index unchanged.
void AafrGrooveRecogniser::SetReferenceWall(AafrFeature* groove) {
  if (!groove || !groove->IsVirtualGroove()) return;
  const int e = groove->GetNumEdges();
  const AafrEdge* e0 = groove->GetEdge(0);
  const AafrEdge* eLast = groove->GetEdge(e - 1);
  if (!e0 || !eLast) return;
  // With five edges, blend, wall, floor, wall, blend, a is 1, b is 3 and the base below is edge 2.
  // Without the end blends, three edges give 0, 2 and 1.
  const int a = e0->IsBlend() ? 1 : 0;
  const int b = eLast->IsBlend() ? e - 2 : e - 1;
  const AafrEdge* afterWall = groove->GetEdge(a + 1);
  if (!afterWall) return;
  // A blend between the first wall and the floor is stepped over, so that the base is the floor
  // and not its corner radius.
  const int baseIndex = afterWall->IsBlend() ? a + 2 : a + 1;
  const AafrEdge* base = groove->GetEdge(baseIndex);
  const int family = Family(groove->GetName());
  bool flat = false;
  if (base && base->GetCurveType() == 0 && family != 0) {
    const MOD_COEDGE c = base->GetCoedge();
    const FRPosition s = c.start_pos(), m = c.mid_pos(), t = c.end_pos();
    const double k = FR_KERN_RESABS;
    if (family == 1 || family == 2) {
      // The turning axis is x, so a floor on the OD or ID is flat when its radius stays the same
      // at start, middle and end; a floor in a face is flat when its x does.
      auto r = [](const FRPosition& p) { return std::hypot(p.y(), p.z()); };
      flat = std::fabs(r(s) - r(m)) < k && std::fabs(r(m) - r(t)) < k;
    } else {
      flat = std::fabs(s.x() - m.x()) < k && std::fabs(m.x() - t.x()) < k;
    }
  }
  const AafrEdge* wallA = groove->GetEdge(a);
  const AafrEdge* wallB = groove->GetEdge(b);
  if (!wallA || !wallB) {
    groove->SetReferenceEdgeIndex(-1);
    return;
  }
  auto size = [&](const AafrEdge* w) {
    // Over a flat floor only the depth of a wall counts, not its slant. A wall of an OD groove
    // going 3 along x and 4 in y counts as 4, but as 5 when the floor is not flat.
    if (!flat) return w->GetLength();
    const FRPosition s = w->GetCoedge().start_pos(), t = w->GetCoedge().end_pos();
    return family == 1 || family == 2 ? std::fabs(s.y() - t.y()) : std::fabs(s.x() - t.x());
  };
  const double lenA = size(wallA), lenB = size(wallB);
  const double r = FR_RESABS;
  int chosen;
  // A clear difference in size decides. Walls equal within FR_RESABS are told apart by their end
  // blends, the first wall being asked before the last.
  if (lenA > lenB + r) {
    chosen = a;
  } else if (lenA <= lenB - r || lenA == lenB + r) {
    chosen = b;
  } else if (a == 1) {
    chosen = a;
  } else if (b == e - 2) {
    // With four edges, equal walls and a blend only at the end, a is 0 and b is 2, so edge 2 is
    // chosen.
    chosen = b;
  } else {
    chosen = a;
  }
  groove->SetReferenceEdgeIndex(chosen);
}

void AafrGrooveRecogniser::CollectEdgeElements(AFR_Lin_List& features) {
  for (int i = 0; i < features.num_entry(); ++i) {
    if (auto* f = static_cast<AafrFeature*>(features[i])) CollectFeatureEdgeElements(f);
  }
}

// The order is the output order: the second edge element leads, the elements of the edges follow
// in edge order, and the first edge element closes the list. Elements attached by
// AttachEdgeElements stay owned by the recogniser's map, so the list must not outlive the
// recogniser.
void AafrGrooveRecogniser::CollectFeatureEdgeElements(AafrFeature* feature) {
  if (!feature) return;
  AFRList<TfrEdgeElement*> list;
  if (feature->GetSecondEdgeElement()) list.push(feature->GetSecondEdgeElement());
  for (int i = 0; i < feature->GetNumEdges(); ++i) {
    const AafrEdge* e = feature->GetEdge(i);
    if (!e) continue;
    const AFRList<TfrEdgeElement*>& elements = e->EdgeElements();
    for (int k = 0; k < elements.num_entry(); ++k) (void)list.add(elements[k]);
  }
  if (feature->GetFirstEdgeElement()) (void)list.add(feature->GetFirstEdgeElement());
  feature->SetEdgeElements(list);
}
