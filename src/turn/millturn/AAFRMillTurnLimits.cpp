/*
 * Works out, for turned faces, the stretches between two limits that the profile has to cover,
 * each limit being an edge or a position. BuildFaceLimits picks a method by surface type. Planes
 * and cones may give several records: their coedges are collected, sorted, trimmed at both ends
 * and thinned to pairs. Spheres, tori and revolved surfaces give one record between their two
 * axial ends. The list helpers depend on the sort order, so each one that reverses a list for its
 * pass turns it back, except the step that writes the planar records. The last methods look up
 * coedge midpoints near the axis.
 */
#include "base/geometry/FRConstants.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLLoop.h"
#include "param/FRFaceWithLimits.h"
#include "turn/TfrCallBack.h"
#include "turn/millturn/AAFRMillTurn.h"
#include "turn/millturn/detail/TurnFaceTests.h"

#include <cfloat>
#include <cmath>
#include <memory>

using fr::turn::detail::FaceNormalSide;
using fr::turn::detail::FaceRadialSide;

namespace {

// One record of a face between two limits, each an edge (tag not 0) or a position.
void AddRecord(AFR_Lin_List& out, const MOD_FACE& face, int edge1, const FRPosition& point1,
               int edge2, const FRPosition& point2) {
  MOD_FACE f = face;
  MOD_EDGE e1(edge1), e2(edge2);
  FRPosition p1 = point1, p2 = point2;
  FRFaceWithLimits* record = nullptr;
  // An edge takes precedence over the position passed beside it, so callers can preset both
  // positions and fill in an edge when they find one.
  if (edge1 && edge2) {
    record = new FRFaceWithLimits(f, e1, e2);
  } else if (edge1) {
    record = new FRFaceWithLimits(f, e1, p2);
  } else if (edge2) {
    record = new FRFaceWithLimits(f, p1, e2);
  } else {
    record = new FRFaceWithLimits(f, p1, p2);
  }
  out.push(record);
}

// Removes the coedge from the list by value.
void Drop(AFRList<int>& list, int coedge) { list.remove(coedge); }

}  // namespace

// Appends to `out` and does not clear it. The records are allocated here and handed over through
// the list.
void AAFRMillTurn::BuildFaceLimits(AFR_Lin_List& out, const AFRList<int>& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    remove_delfas_attrib(MILFace(face.data()));
    // An answer of 0 ends the whole run; the records of earlier faces stay in `out`.
    if (TfrNotifyCallBackTag(19, face.data()) == 0) return;
    mil_surf_type kind = mil_surf_unknown;
    int simplified = 0;
    (void)face.surf_type(kind, simplified);
    // A surface that simplifies to an analytic one is handled as that type, not by its stored
    // form.
    if (simplified == 1) kind = face.analytic_type();
    int edge1 = 0, edge2 = 0;
    FRPosition point1, point2;
    switch (kind) {
      case mil_surf_plane: {
        AFRList<int> crossing;
        GetPlanarCrossingCoedges(face, crossing);
        // Planes and cones write their own records, hence the `continue` past the shared AddRecord
        // below.
        AddPlanarFaceLimits(face, crossing, out);
        continue;
      }
      case mil_surf_cone: {
        FRPosition* low = nullptr;
        FRPosition* high = nullptr;
        AFRList<int> ordered;
        OrderConeFaceCoedges(face, low, high, ordered);
        // OrderConeFaceCoedges allocates the positions it sets; these owners free them once the
        // records are written. A null pointer means that this end needs no position.
        const std::unique_ptr<FRPosition> lowOwned(low), highOwned(high);
        AddConeFaceLimits(face, low, high, ordered, out);
        continue;
      }
      case mil_surf_sphere:
        GetSphereFaceLimits(face, edge1, edge2, point1, point2);
        break;
      case mil_surf_torus:
      case mil_surf_other: {
        MILSurfaceType second = MIL_SURFACE_UNKNOWN;
        if (kind == mil_surf_other &&
            MILFace(face.data()).GetSimplifiedSurfaceType2(second, simplified).GetValue() == 0) {
          // With no surface type to go by, the face gets no record.
          continue;
        }
        if (kind == mil_surf_other && second != MIL_SURFACE_REVOLVE) break;
        // The end on the axis, when the face closes over it.
        FRPosition high, low;
        double rHigh = 0.0, rLow = 0.0;
        if (kind == mil_surf_torus) {
          (void)face.getTorusParamsAxialExtents(high, low, rHigh, rLow);
        } else {
          (void)MILFace(face.data()).GetRevolveParamsAxialExtents(high, low, rHigh, rLow);
        }
        if (std::fabs(rHigh) < FR_RESABS) {
          point2 = high;
        } else if (std::fabs(rLow) < FR_RESABS) {
          point2 = low;
        }
        if (kind == mil_surf_torus) {
          GetToroidalFaceLimits(face, edge1, edge2, point1, point2);
        } else {
          GetRevolvedFaceLimits(face, edge1, edge2, point1, point2);
        }
        break;
      }
      default:
        break;
    }
    // The tags are still 0 where no edge was found, and then the position serves as the limit.
    AddRecord(out, face, edge1, point1, edge2, point2);
  }
}

// Keeps the candidates that are turned faces with radial side 2, the value TrimCrossingCoedges
// gives to a normal pointing towards the axis.
void AAFRMillTurn::CollectInternalTurnFaces(const AFRList<int>& candidates, AFRList<int>& out) {
  for (int i = 0; i < candidates.num_entry(); ++i) {
    if (!m_turnFaces.find(candidates[i])) continue;
    if (FaceRadialSide(MOD_FACE(candidates[i]), ReferencePosition(), Axis()) == 2) {
      out.add(candidates[i]);
    }
  }
}

// Expects the crossings sorted from the axis outward and pairs them from the rim inward. With
// radii 10, 20 and 30 the records are 30 to 20, then 10 to the axis. The caller's list is left
// reversed.
void AAFRMillTurn::AddPlanarFaceLimits(const MOD_FACE& face, AFRList<int>& coedges,
                                       AFR_Lin_List& out) {
  coedges.reverse();
  const int n = coedges.num_entry();
  for (int i = 0; i + 1 < n; i += 2) {
    AddRecord(out, face, MOD_COEDGE(coedges[i]).edge().data(), FRPosition(),
              MOD_COEDGE(coedges[i + 1]).edge().data(), FRPosition());
  }
  if (n % 2 == 1) {
    // The last crossing runs on to the axis.
    const MOD_EDGE edge = MOD_COEDGE(coedges[n - 1]).edge();
    AddRecord(out, face, edge.data(), FRPosition(), 0, Foot(edge.mid_pos()));
  }
}

// Expects the coedges in axial order. An even count pairs them off and leaves the positions
// unused; an odd count needs exactly one position to complete the pairs.
void AAFRMillTurn::AddConeFaceLimits(const MOD_FACE& face, const FRPosition* start,
                                     const FRPosition* end, const AFRList<int>& coedges,
                                     AFR_Lin_List& out) {
  const int n = coedges.num_entry();
  auto edgeOf = [&](int i) { return MOD_COEDGE(coedges[i]).edge().data(); };
  if (n % 2 == 0) {
    for (int i = 0; i + 1 < n; i += 2)
      AddRecord(out, face, edgeOf(i), FRPosition(), edgeOf(i + 1), FRPosition());
  } else if (start && !end) {
    // With three coedges the records are start to 0, then 1 to 2.
    AddRecord(out, face, 0, *start, edgeOf(0), FRPosition());
    for (int i = 1; i + 1 < n; i += 2)
      AddRecord(out, face, edgeOf(i), FRPosition(), edgeOf(i + 1), FRPosition());
  } else if (end && !start) {
    for (int i = 0; i + 1 < n; i += 2)
      AddRecord(out, face, edgeOf(i), FRPosition(), edgeOf(i + 1), FRPosition());
    // With three coedges the pair 0 and 1 is already written, and 2 runs to the end position.
    AddRecord(out, face, edgeOf(n - 1), FRPosition(), 0, *end);
  }
}

// Finds up to two turned edges at the ends of the sphere's axial extent. The first one found sets
// which end is the start. An end without an edge keeps its position, as where the face closes over
// the axis.
void AAFRMillTurn::GetSphereFaceLimits(const MOD_FACE& face, int& startEdge, int& endEdge,
                                       FRPosition& start, FRPosition& end) {
  FRPosition high, low;
  double rHigh = 0.0, rLow = 0.0;
  (void)face.getSphereParamsAxialExtents(Axis(), high, low, rHigh, rLow);
  // The end points are placed in the direction of m_radialDirection, so they lie in the profile's
  // half-plane.
  const FRPosition b = low + m_radialDirection * rLow;
  const FRPosition c = high + m_radialDirection * rHigh;
  start = b;
  end = c;
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  int accepted = 0;
  for (int i = 0; i < outer.num_ents() && accepted < 2; ++i) {
    const MOD_EDGE edge = MOD_COEDGE(outer.get(i)).edge();
    if (!m_turnEdges.find(edge.data())) continue;
    const FRPosition p = edge.start_pos();
    const FRPosition s = Foot(p);
    // An edge counts as an end only if both its height and its radius match, so other edges at the
    // same height are passed over.
    const double r = p.distance(s);
    const bool atLow = POSEQ(s, low, FR_KERN_RESABS), atHigh = POSEQ(s, high, FR_KERN_RESABS);
    if (!atLow && !atHigh) continue;
    if (accepted == 0) {
      // If the first edge found is at the high end, start and end swap, which keeps startEdge and
      // `start` at the same end.
      if (atLow && std::fabs(r - rLow) < FR_KERN_RESABS) {
        start = b;
        end = c;
      } else if (atHigh && std::fabs(r - rHigh) < FR_KERN_RESABS) {
        start = c;
        end = b;
      } else {
        continue;
      }
      startEdge = edge.data();
      accepted = 1;
    } else {
      // The second edge must lie at the end the first did not take; another edge of the same
      // circle is skipped.
      if (atLow && std::fabs(r - rLow) < FR_KERN_RESABS && !POSEQ(b, start, FR_KERN_RESABS)) {
        end = b;
      } else if (atHigh && std::fabs(r - rHigh) < FR_KERN_RESABS &&
                 !POSEQ(c, start, FR_KERN_RESABS)) {
        end = c;
      } else {
        continue;
      }
      endEdge = edge.data();
      accepted = 2;
    }
  }
}

// Lists the coedges that bound the stretches of a planar face, from the axis outward. A plain ring
// gives its smallest and largest circles, hence one record; a plain disc gives its rim alone, and
// the odd count makes AddPlanarFaceLimits run to the axis.
void AAFRMillTurn::GetPlanarCrossingCoedges(const MOD_FACE& face, AFRList<int>& out) {
  CollectProfileCoedges(face, out);
  out.qsort(CompareCoedgesByRadius);
  double largest = 0.0, smallest = 0.0;
  int cMax = 0, cMin = 0;
  GetExtremeCircleCoedges(face, largest, cMax, smallest, cMin);
  int cIn = 0, cOut = 0;
  // Trimming has to precede the thinning: it takes off the runs at both ends and reports the
  // coedge where the face really begins or stops.
  TrimCrossingCoedges(out, cIn, cOut);
  KeepSideChangeCoedges(out);
  const FRPosition q = Foot(fr::turn::detail::FaceSamplePoint(face));
  if (face.isOnFace(q, 0) == 1) {
    // The axis pierces the face.
    if (cOut && !out.find(cOut)) out.ins(cOut, 0);
  } else if (!cOut) {
    if (cMin && !out.find(cMin)) out.ins(cMin, 0);
  } else {
    // cOut comes from the pass that starts at the axis, so it belongs at the head, and cIn at the
    // tail.
    out.ins(cOut, 0);
  }
  if (!cIn) {
    if (cMax && !out.find(cMax)) out.push(cMax);
  } else {
    out.push(cIn);
  }
}

// Strips both ends of the list. With sides 1, 1, 2, 1, 2 from the axis, the first pass drops the
// two 1s and reports the second; the other pass drops the final 2 and reports it, leaving 2, 1. An
// output stays unchanged if its pass drops no coedge of the wanted side.
void AAFRMillTurn::TrimCrossingCoedges(AFRList<int>& coedges, int& inner, int& outer) {
  const FRPosition reference = ReferencePosition();
  const FRUnitVector axis = Axis();
  auto sideOf = [&](int coedge) {
    const MOD_COEDGE c(coedge);
    const MOD_FACE across = c.owner_face_partner();
    // On a face revolved about the axis the normal at the coedge itself decides: 1 points away
    // from the axis, 2 towards it. A normal with no clear radial part falls through to the general
    // test.
    if (fr::turn::detail::FaceRevolvedAboutAxis(across, &reference, &axis)) {
      const FRPosition m = c.mid_pos();
      const double d = normalise(m - Foot(m)) % across.normal(m);
      if (d > FR_KERN_RESABS) return 1;
      if (d < -FR_KERN_RESABS) return 2;
    }
    return FaceRadialSide(across, reference, axis);
  };
  // From the axis outward, then from the outside inward.
  auto pass = [&](int take, int stop, int& kept) {
    while (coedges.num_entry() > 0) {
      const int c = coedges[0];
      const int side = sideOf(c);
      if (side == stop) break;
      if (side == take) kept = c;
      // A coedge that looks neither way is dropped too, but it is not reported.
      Drop(coedges, c);
    }
  };
  pass(1, 2, outer);
  coedges.reverse();
  pass(2, 1, inner);
  coedges.reverse();
}

// Looks at turned circular edges only. The coedge outputs are set only when a circle qualifies, so
// the caller has to start them at 0.
void AAFRMillTurn::GetExtremeCircleCoedges(const MOD_FACE& face, double& largest,
                                           int& largestCoedge, double& smallest,
                                           int& smallestCoedge) {
  largest = DBL_MIN;
  smallest = DBL_MAX;
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  // The largest circle can come only from the outer loop; an inner loop may only lower the
  // smallest.
  auto visit = [&](const MODENT_LIST& list, bool updateLargest) {
    for (int i = 0; i < list.num_ents(); ++i) {
      const MOD_EDGE edge = MOD_COEDGE(list.get(i)).edge();
      if (!m_turnEdges.find(edge.data())) continue;
      FRPosition centre;
      FRVector normal;
      double r = 0.0;
      if (edge.getAnalyticCircleParams(centre, normal, r) != 1) continue;
      if (updateLargest && r > largest + FR_KERN_RESABS) {
        largest = r;
        largestCoedge = list.get(i);
      }
      if (r < smallest - FR_KERN_RESABS) {
        smallest = r;
        smallestCoedge = list.get(i);
      }
    }
  };
  visit(outer, true);
  if (inner.num_ents() == 0) {
    // With no inner loop the radius is reported as 0, while smallestCoedge keeps what the outer
    // loop gave.
    smallest = 0.0;
  } else {
    visit(inner, false);
  }
}

// ---- Boundary coedges and limits of turned faces ----

void AAFRMillTurn::CollectProfileCoedges(const MOD_FACE& face, AFRList<int>& out) {
  const mil_surf_type kind = face.analytic_type();
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  auto acrossTurnTorus = [&](const MOD_COEDGE& c) {
    const MOD_FACE across = c.owner_face_partner();
    return across.analytic_type() == mil_surf_torus && m_turnFaces.find(across.data());
  };
  for (int i = 0; i < inner.num_ents(); ++i) {
    const MOD_COEDGE c(inner.get(i));
    if (!m_turnEdges.find(c.edge().data())) continue;
    const mil_ed_convexity cls = c.edge_mid_convexity();
    if (cls == MIL_EDGE_CONCAVE ||
        (cls == MIL_EDGE_SMOOTH_CONCAVE && kind == mil_surf_cone && acrossTurnTorus(c))) {
      out.push(c.data());
    }
  }
  const bool planar = MILFace(face.data()).IsPlanar().GetValue() == 1;
  AFRList<int> apart;
  bool found = false;
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    if (!m_turnEdges.find(c.edge().data())) continue;
    const mil_ed_convexity cls = c.edge_mid_convexity();
    if (cls == MIL_EDGE_CONCAVE || (planar && cls == MIL_EDGE_SMOOTH_CONCAVE)) {
      out.push(c.data());
      found = true;
    } else if (kind == mil_surf_cone && cls == MIL_EDGE_SMOOTH_CONCAVE && acrossTurnTorus(c)) {
      // Held back, because on the outer loop these smooth edges count only beside at least one
      // concave edge.
      apart.push(c.data());
    }
  }
  if (found) out.push(apart);
}

// Produces the list AddConeFaceLimits pairs off: the concave coedges in axial order, with one
// limit added at each end. An end without a coedge gets a new position that the caller must
// delete. Both pointers have to come in null, since they are set only in that case.
void AAFRMillTurn::OrderConeFaceCoedges(const MOD_FACE& face, FRPosition*& lowExtra,
                                        FRPosition*& highExtra, AFRList<int>& out) {
  FRPosition ph, pl;
  double rh = 0.0, rl = 0.0;
  (void)face.getConeParamsAxialExtents(ph, pl, rh, rl);
  CollectProfileCoedges(face, out);
  // From here on d is the end lower along the axis and g the other, with radii rd and rg,
  // whichever way round the kernel reported them.
  const FRPosition d = LowerAxialEnd(pl, ph);
  const bool lowIsD = POSEQ(d, pl, FR_KERN_RESABS);
  const FRPosition g = lowIsD ? ph : pl;
  const double rd = lowIsD ? rl : rh, rg = lowIsD ? rh : rl;

  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  int cd = 0, cg = 0;
  auto findEnds = [&](double tol, bool keepFirst) {
    for (int i = 0; i < outer.num_ents(); ++i) {
      const MOD_COEDGE c(outer.get(i));
      const int edge = c.edge().data();
      if (!m_turnEdges.find(edge) && !(m_nonTurnFaces && m_nonTurnEdgeList.find(edge))) continue;
      const FRPosition m = Foot(c.mid_pos());
      if (!POSEQ(m, pl, tol) && !POSEQ(m, ph, tol)) continue;
      int& slot = POSEQ(m, d, tol) ? cd : cg;
      if (!keepFirst || slot == 0) slot = c.data();
    }
  };
  // The fine tolerance takes the last match at each end. Only if both ends stay empty does the
  // coarser one run, and that keeps the first match.
  findEnds(FR_KERN_RESABS, false);
  if (cd == 0 && cg == 0) findEnds(FR_RESABS, true);

  FRUnitVector r = Axis();
  if (cd != 0 && cg != 0) {
    // The middles may lie at different angles around the axis, so the line between them can be
    // slanted; it is snapped to the axis direction it leans towards.
    r = normalise(MOD_COEDGE(cg).mid_pos() - MOD_COEDGE(cd).mid_pos());
    if (r % Axis() > FR_KERN_RESABS) {
      r = Axis();
    } else if (r % (-Axis()) > FR_KERN_RESABS) {
      r = -Axis();
    }
  }
  out.qsort(CompareCoedgesAlongAxis);
  int b = 0, a = 0;
  // The end runs must go before the pairing, which would otherwise count them as halves of pairs.
  FindEndCoedges(out, b, a, r, d, g);
  KeepOutermostPairs(face, out, Axis());
  // Order of preference for the low end: the coedge trimming reported, then the turned edge at
  // that end, and last a computed position. The high end below follows the same order.
  if (b == 0) {
    if (cd == 0) {
      lowExtra = new FRPosition(d + m_radialDirection * rd);
    } else if (!out.find(cd)) {
      out.ins(cd, 0);
    }
  } else {
    out.ins(b, 0);
  }
  if (a == 0) {
    if (cg == 0) {
      highExtra = new FRPosition(g + m_radialDirection * rg);
    } else if (!out.find(cg)) {
      out.push(cg);
    }
  } else {
    out.push(a);
  }
}

// Within the tolerance the two count as level and q is returned.
FRPosition AAFRMillTurn::LowerAxialEnd(const FRPosition& p, const FRPosition& q) {
  return AxialCoordinate(p) < AxialCoordinate(q) - FR_RESABS ? p : q;
}

void AAFRMillTurn::FindEndCoedges(AFRList<int>& coedges, int& first, int& last,
                                  const FRUnitVector& direction, const FRPosition& lower,
                                  const FRPosition& upper) {
  // One pass from the head of the list: a coedge whose face across looks the `open` way
  // along dir leaves the list and becomes the end, unless its foot is at `stay`; one that
  // looks neither way leaves too; one that looks the other way ends the pass.
  auto trim = [&](const FRUnitVector& dir, int open, const FRPosition& stay, int& end) {
    // No step forward after a drop, since the next coedge moves into the same index.
    for (int i = 0; i < coedges.num_entry();) {
      const MOD_COEDGE c(coedges[i]);
      const FRPosition m = Foot(c.mid_pos());
      const int side = FaceNormalSide(c.owner_face_partner(), dir);
      // The sides are 1 and 2, so 3 - open is the opposite one.
      if (side == 3 - open) break;
      if (side == open && m == stay) {
        ++i;
        continue;
      }
      // Overwritten at each drop, so the end is the last one dropped, the innermost of the run.
      if (side == open) end = c.data();
      Drop(coedges, c.data());
    }
  };
  // With sides 1, 1, 0, 2 from the low end, this pass drops three coedges and sets `first` to the
  // second; the pass from the high end then takes the 2 as `last`.
  trim(Axis(), 1, upper, first);
  coedges.reverse();
  trim(direction, 2, lower, last);
  coedges.reverse();
}

// Matches sides like nested brackets, from the high end down, and keeps the outermost opening and
// closing coedges. Sides 1, 1, 2, 2, 1, 2 keep the first, fourth, fifth and sixth.
void AAFRMillTurn::KeepOutermostPairs(const MOD_FACE& face, AFRList<int>& coedges,
                                      const FRUnitVector& direction) {
  coedges.reverse();
  int count = 0, reference = 0;
  for (int i = 0; i < coedges.num_entry();) {
    const MOD_COEDGE c(coedges[i]);
    MOD_FACE across = c.owner_face_partner();
    // A coedge with no face across is judged by the face itself.
    if (across.isNULL()) across = face;
    const int side = FaceNormalSide(across, direction);
    if (count == 0) {
      // The depth is back at 0, so this coedge opens a new pair and its side becomes the one that
      // counts up.
      reference = side;
      count = 1;
      ++i;
      continue;
    }
    count += side == reference ? 1 : -1;
    if (count != 0) {
      Drop(coedges, c.data());
    } else {
      ++i;
    }
  }
  coedges.reverse();
}

// Keeps the outermost coedge of each run with the same side, so that sides alternate: 2, 2, 1, 1,
// 2 from the outside becomes 2, 1, 2. Starting from 0 also drops a leading coedge with side 0.
void AAFRMillTurn::KeepSideChangeCoedges(AFRList<int>& coedges) {
  coedges.reverse();
  int last = 0;
  for (int i = 0; i < coedges.num_entry();) {
    const MOD_COEDGE c(coedges[i]);
    const int side = FaceRadialSide(c.owner_face_partner(), ReferencePosition(), Axis());
    if (side == last) {
      Drop(coedges, c.data());
    } else {
      last = side;
      ++i;
    }
  }
  coedges.reverse();
}

// Presets both positions from the axial extents, then takes an edge from the first coedge of each
// end group. An empty group leaves its tag untouched, so the position remains the limit.
void AAFRMillTurn::GetRevolvedFaceLimits(const MOD_FACE& face, int& edge1, int& edge2,
                                         FRPosition& point1, FRPosition& point2) {
  FRPosition ph, pl;
  double rh = 0.0, rl = 0.0;
  (void)MILFace(face.data()).GetRevolveParamsAxialExtents(ph, pl, rh, rl);
  point1 = pl + m_radialDirection * rl;
  point2 = ph + m_radialDirection * rh;
  AFRList<int> group1, group2;
  if (fr::turn::detail::FaceRevolvedAboutAxis(face, nullptr, nullptr)) {
    (void)fr::turn::detail::RevolvedFaceEndCoedges(face, group1, group2);
  } else {
    MODENT_LIST outer;
    face.all_coedges(&outer, nullptr);
    AFRList<int> coedges;
    for (int i = 0; i < outer.num_ents(); ++i) coedges.push(outer.get(i));
    FRPosition foot1, foot2;
    (void)GroupEndCoedges(coedges, Axis(), ReferencePosition(), group1, group2, foot1, foot2,
                          nullptr, 1);
  }
  if (group1.num_entry() > 0) edge1 = MOD_COEDGE(group1[0]).edge().data();
  if (group2.num_entry() > 0) edge2 = MOD_COEDGE(group2[0]).edge().data();
}

// Takes at most one turned edge from each end group and orders the positions to suit, so that an
// end without an edge still gets the right point.
void AAFRMillTurn::GetToroidalFaceLimits(const MOD_FACE& face, int& edge1, int& edge2,
                                         FRPosition& point1, FRPosition& point2) {
  FRPosition ph, pl;
  double rh = 0.0, rl = 0.0;
  (void)face.getTorusParamsAxialExtents(ph, pl, rh, rl);
  const FRPosition low = pl + m_radialDirection * rl;
  const FRPosition high = ph + m_radialDirection * rh;
  point1 = low;
  point2 = high;
  const FRPosition reference = ReferencePosition();
  const FRUnitVector axis = Axis();
  AFRList<int> group1, group2;
  if (fr::turn::detail::FaceRevolvedAboutAxis(face, &reference, &axis)) {
    (void)fr::turn::detail::RevolvedFaceEndCoedges(face, group1, group2);
  } else {
    MODENT_LIST outer;
    face.all_coedges(&outer, nullptr);
    AFRList<int> coedges;
    for (int i = 0; i < outer.num_ents(); ++i) coedges.push(outer.get(i));
    FRPosition foot1, foot2;
    (void)GroupEndCoedges(coedges, axis, reference, group1, group2, foot1, foot2, nullptr, 1);
  }
  int taken = 0;
  int takenGroup = 0;
  const AFRList<int>* groups[2] = {&group1, &group2};
  for (int g = 0; g < 2 && taken < 2; ++g) {
    for (int i = 0; i < groups[g]->num_entry() && taken < 2; ++i) {
      // The second limit has to come from the other group; edges of one group share an end.
      if (taken == 1 && takenGroup == g + 1) break;
      const MOD_EDGE edge = MOD_COEDGE((*groups[g])[i]).edge();
      if (!m_turnEdges.find(edge.data())) continue;
      // Projecting the reference point onto the plane through the edge's end, normal to the axis,
      // gives that end's foot on the axis.
      const FRPosition f1 = reference.project_on_plane(edge.start_pos(), axis);
      const FRPosition f2 = reference.project_on_plane(edge.end_pos(), axis);
      const bool meetsLow = POSEQ(f1, pl, FR_KERN_RESABS) || POSEQ(f2, pl, FR_KERN_RESABS);
      const bool meetsHigh = POSEQ(f1, ph, FR_KERN_RESABS) || POSEQ(f2, ph, FR_KERN_RESABS);
      // An edge spanning the face runs along it, not across an end.
      if (meetsLow && meetsHigh) continue;
      const double dl = f1.distance(pl), dh = f1.distance(ph);
      if (taken == 0) {
        edge1 = edge.data();
        // If the first edge lies nearer the high end, the positions swap and point2 becomes the
        // low end, the one still open. A difference within the tolerance leaves them as they are.
        if (dh - FR_KERN_RESABS > dl) {
          point1 = low;
          point2 = high;
        } else if (dl - FR_KERN_RESABS > dh) {
          point1 = high;
          point2 = low;
        }
        taken = 1;
        takenGroup = g + 1;
      } else {
        edge2 = edge.data();
        if (dh - FR_KERN_RESABS > dl) {
          point2 = low;
        } else if (dl - FR_KERN_RESABS > dh) {
          point2 = high;
        }
        taken = 2;
      }
    }
  }
}

// Splits coedges into the two groups farthest apart along the axis. Heights 0, 0, 5, 5 give the
// two at 0 and the two at 5. Mode 1 gathers all coedges level with the best pair; other modes keep
// just that pair.
int AAFRMillTurn::GroupEndCoedges(const AFRList<int>& coedges, const FRUnitVector& axis,
                                  const FRPosition& point, AFRList<int>& group1,
                                  AFRList<int>& group2, FRPosition& foot1, FRPosition& foot2,
                                  double* distance, int mode) {
  // A lone coedge has no partner: it goes to group1, and the feet and the distance are not set.
  if (coedges.num_entry() == 1) {
    group1.push(coedges[0]);
    return 1;
  }
  double best = 0.0;
  bool paired = false;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const int c = coedges[i];
    double dist = 0.0;
    const int o = FindFarthestCoedge(c, coedges, axis, point, dist, nullptr);
    // A clearly wider pair makes the groups gathered so far obsolete, so both start again.
    if (dist > best + FR_KERN_RESABS) {
      paired = true;
      group1.clear();
      group2.clear();
      group1.push(c);
      group2.push(o);
      best = dist;
      foot1 = MOD_COEDGE(c).edge().mid_pos().project(point, axis);
      foot2 = MOD_COEDGE(o).edge().mid_pos().project(point, axis);
    } else if (mode == 1 && std::fabs(dist - best) < FR_KERN_RESABS) {
      if (paired) {
        for (int x : {c, o}) {
          const FRPosition f = MOD_COEDGE(x).mid_pos().project(point, axis);
          if (POSEQ(f, foot1, FR_KERN_RESABS)) {
            group1.add(x);
          } else if (POSEQ(f, foot2, FR_KERN_RESABS)) {
            group2.add(x);
          }
        }
      } else if (std::fabs(dist) < FR_KERN_RESABS) {
        group1.add(c);
        if (o) group2.add(o);
      }
    }
  }
  // Reached when no pair was apart and mode 1 did not collect; coedges at one height then form a
  // single group.
  if (group1.num_entry() == 0 && group2.num_entry() == 0 && coedges.num_entry() > 0) {
    const FRPosition first = MOD_COEDGE(coedges[0]).mid_pos().project(point, axis);
    bool all = true;
    for (int i = 1; i < coedges.num_entry() && all; ++i) {
      all = POSEQ(MOD_COEDGE(coedges[i]).mid_pos().project(point, axis), first, FR_KERN_RESABS);
    }
    if (all) group1 = coedges;
  }
  if (distance) *distance = best;
  return 1;
}

// Measures between projections onto the axis, so only the axial separation counts. Without another
// coedge in the list it returns 0 and sets the distance to -1.
int AAFRMillTurn::FindFarthestCoedge(int coedge, const AFRList<int>& coedges,
                                     const FRUnitVector& axis, const FRPosition& point,
                                     double& distance, FRPosition* middle) {
  const FRPosition a = MOD_COEDGE(coedge).mid_pos().project(point, axis);
  double best = -1.0;
  int result = 0;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    if (coedges[i] == coedge) continue;
    const FRPosition mid = MOD_COEDGE(coedges[i]).mid_pos();
    const double l = a.distance(mid.project(point, axis));
    // The negative start lets the first other coedge in even at distance 0; after that only a
    // greater distance replaces it, so the first of equals stays.
    if (best < 0.0 || l > std::fabs(best)) {
      result = coedges[i];
      best = l;
      if (middle) *middle = mid;
    }
  }
  distance = best;
  return result;
}

namespace {

// The middle of the listed coedge nearest the axis: 1 when the list holds one.
int NearestCoedgeMiddle(const MODENT_LIST& coedges, FRPosition& middle) {
  double least = DBL_MAX;
  int found = 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    const FRPosition m = MOD_COEDGE(coedges.get(i)).mid_pos();
    const double r = AAFRMillTurn::Radius(m);
    if (r < least - FR_KERN_RESABS) {
      least = r;
      middle = m;
      found = 1;
    }
  }
  return found;
}

}  // namespace

// Searches the outer loop for the coedge middle with the least radius, not the greatest.
int AAFRMillTurn::GetExtremeOuterCoedgeMidpoint(const MOD_FACE& face, FRPosition& middle) {
  if (face.isNULL()) return 0;
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  return NearestCoedgeMiddle(outer, middle);
}

// The same search over the inner loops; a face without them returns 0.
int AAFRMillTurn::GetExtremeInnerCoedgeMidpoint(const MOD_FACE& face, FRPosition& middle) {
  if (face.isNULL()) return 0;
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  return NearestCoedgeMiddle(inner, middle);
}

// Finds the nearest listed face behind the plane, against its normal, and returns that face's
// outer coedge middle closest to the axis. The list must be sorted by rising axial position.
int AAFRMillTurn::FindBoreLimit(const MOD_FACE& planar, const AFRList<int>& sortedFaces,
                                FRPosition& limit) {
  FRPosition root;
  FRUnitVector normal;
  if (planar.isNULL() || planar.get_analytic_plane_params(root, normal) != 1) return 0;
  const double dot = normal % Axis();
  // A plane parallel to the axis has no side along it to search.
  if (std::fabs(dot) < FR_RESABS) return 0;
  const double level = AxialCoordinate(root);
  const int n = sortedFaces.num_entry();
  // Along the axis: down from the highest face to the first below the plane; against it: up.
  for (int k = 0; k < n; ++k) {
    const int face = sortedFaces[dot > 0 ? n - 1 - k : k];
    if (face == planar.data()) continue;
    const double at = AxialCoordinate(MILFace(face).GetPointOnFace().GetValue());
    // With faces at 0, 10, 20 and 30 and a plane at 20 facing along the axis, 30 and 20 are passed
    // and 10 is taken. The tolerance keeps faces level with the plane out.
    const bool behind = dot > 0 ? at < level - FR_RESABS : at > level + FR_RESABS;
    if (behind) return GetExtremeOuterCoedgeMidpoint(MOD_FACE(face), limit);
  }
  return 0;
}
