// The analysis of one chain before any surgery: every coedge of the chain's faces typed,
// then claimed by the record of the surgery that will remove it.

#include "base/geometry/FRConstants.h"
#include "blends/CflChain.h"
#include "blends/CflFaceAttrib.h"
#include "blends/CflModelAttribs.h"
#include "blends/suppress/CflSmartSuppressor.h"
#include "blends/suppress/detail/SuppressSupport.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FREdgeUtil.h"
#include "geomutil/FRRegion.h"
#include "kernel/pk.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"

#include <cmath>
#include <utility>

void CollectLoopCoedges(const MOD_COEDGE& start, AFRList<int>& coedges);
MOD_COEDGE CollectCoedgeRun(const MOD_COEDGE& start, AFRList<int>& run);

namespace {

// The same tags in the same order.
bool SameTags(const AFRList<int>& a, const AFRList<int>& b) {
  if (a.num_entry() != b.num_entry()) return false;
  for (int i = 0; i < a.num_entry(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The features of the chain and of its parent chains, each once.
AFRList<CflFeature*> ChainAndParentFeatures(CflChain* chain) {
  AFRList<CflFeature*> features;
  if (!chain) return features;
  features.add(chain->GetFeatures());
  const AFRList<CflChain*> parents = chain->GetParentChains();
  for (int i = 0; i < parents.num_entry(); ++i) {
    if (parents[i]) features.add(parents[i]->GetFeatures());
  }
  return features;
}

MOD_FACE FeatureFace(const CflFeature* feature) {
  return feature && feature->GetFeatureData() ? MOD_FACE(feature->GetFeatureData()->GetFace())
                                              : MOD_FACE();
}

AFRList<int> OuterLoopCoedges(const MOD_FACE& face) {
  MODENT_LIST list;
  CflGetOuterLoopCoedges(face, list);
  AFRList<int> coedges;
  for (int i = 0; i < list.num_ents(); ++i) coedges.push(list.get(i));
  return coedges;
}

int TypeOf(const CflSmartCoedgeData* data) { return data ? data->coedgeType : -1; }

// A mitre run from first to last whose end face is f3, with f1 and f2 the faces beyond the
// supports at its two ends, also closes when one of those is f3 and the other meets f3 at
// the run's own corner (an end face sloping away through the edge beyond one support): the
// collapsed corner then joins four faces, and the check of created vertices decides whether
// their surfaces meet there. They may only where the corner already stands on the other
// support's surface, or where the other face's edge with f3 there runs on in the support's
// surface, as the support's edge with f3 would; any other corner stays where it is (read
// past the corner below).
bool MeetsEndFaceAtOneCorner(const MOD_COEDGE& first, const MOD_COEDGE& last, const MOD_FACE& f1,
                             const MOD_FACE& f2) {
  const int f3 = first.owner_face_partner().data();
  MOD_VERTEX corner;
  MOD_EDGE edge;
  MOD_FACE support;
  MOD_FACE across;
  if (f2.data() == f3 && f1.data() != f3) {
    const MOD_COEDGE atEnd = first.partner().next();
    if (atEnd.owner_face_partner().data() != f1.data()) return false;
    corner = fr::blends::detail::CoedgeStartVertex(first);
    edge = atEnd.edge();
    support = first.previous().owner_face_partner();
    across = last.next().owner_face_partner();
  } else if (f1.data() == f3 && f2.data() != f3) {
    const MOD_COEDGE atEnd = last.partner().previous();
    if (atEnd.owner_face_partner().data() != f2.data()) return false;
    corner = fr::blends::detail::CoedgeEndVertex(last);
    edge = atEnd.edge();
    support = last.next().owner_face_partner();
    across = first.previous().owner_face_partner();
  } else {
    return false;
  }
  const auto on = [](const MOD_FACE& face, const FRPosition& at) {
    const MOD_SURFACE surface = face.geometry();
    FRPosition closest;
    return !surface.isNULL() && surface.GetClosestPoint(at, closest) &&
           closest.distance(at) < FR_RESABS;
  };
  return !corner.isNULL() && !edge.isNULL() &&
         (on(across, corner.get_point()) || on(support, edge.mid_pos()));
}

// A neighbour's surgery or face deletion may have rebuilt the edges a blend shares with its
// supports, and an update of its record then dropped the coedges gone: a side that lost any
// (or all) is read again off the face, as the coedges along that side's support faces.
void RefreshSpringCoedges(CflFeature* feature) {
  CflFeatureData* data = feature ? feature->GetFeatureData() : nullptr;
  if (!data || data->GetFace() == 0 || feature->IsSuppressed()) return;
  MODENT_LIST list;
  MODENT_LIST inner;
  MOD_FACE(data->GetFace()).all_coedges(&list, &inner);
  list.push(inner);
  AFRList<int> coedges;
  for (int i = 0; i < list.num_ents(); ++i) coedges.push(list.get(i));
  // A face gone has nothing to read.
  if (coedges.num_entry() == 0) return;
  AFRList<int>& springs1 = data->GetSpringCoedges1();
  AFRList<int>& springs2 = data->GetSpringCoedges2();
  const AFRList<int>& faces1 = data->GetSpringFaces1();
  const AFRList<int>& faces2 = data->GetSpringFaces2();
  bool stale = (springs1.num_entry() == 0 && faces1.num_entry() != 0) ||
               (springs2.num_entry() == 0 && faces2.num_entry() != 0);
  for (AFRList<int>* side : {&springs1, &springs2}) {
    for (int i = side->num_entry() - 1; i >= 0; --i) {
      if (coedges.find((*side)[i])) continue;
      side->remove_index(i);
      stale = true;
    }
  }
  if (!stale) return;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const int c = coedges[i];
    if (springs1.find(c) || springs2.find(c) || data->GetCrossCoedges().find(c) ||
        data->GetMitterCoedges().find(c)) {
      continue;
    }
    const int across = MOD_COEDGE(c).owner_face_partner().data();
    // A face on both sides says nothing of the side.
    const bool on1 = across != 0 && faces1.find(across) != 0;
    const bool on2 = across != 0 && faces2.find(across) != 0;
    if (on1 && !on2) springs1.add(c);
    if (on2 && !on1) springs2.add(c);
  }
  // In loop order, as recognition lists them; ordering keeps one loop, so a side on two
  // loops (a ring's) stays as it is.
  for (AFRList<int>* side : {&springs1, &springs2}) {
    bool oneLoop = true;
    for (int i = 1; i < side->num_entry() && oneLoop; ++i) {
      oneLoop = MOD_COEDGE((*side)[i]).loop().data() == MOD_COEDGE((*side)[0]).loop().data();
    }
    if (oneLoop) CflOrderLoopCoedges(*side);
  }
}

// A face beyond a mitre run's support that is one piece of the end face f3 split into
// pieces on its plane (a sheet's edge face split at the bend lines): it meets f3 along one
// edge, the one at the run's end.
bool IsEndFacePiece(const MOD_FACE& f3, const MOD_COEDGE& atEnd, const MOD_FACE& piece) {
  if (atEnd.isNULL() || atEnd.owner_face_partner().data() != piece.data()) return false;
  MODENT_LIST coedges;
  f3.all_coedges(&coedges, nullptr);
  int shared = 0;
  for (int i = 0; i < coedges.num_ents(); ++i) {
    if (MOD_COEDGE(coedges.get(i)).owner_face_partner().data() == piece.data()) ++shared;
  }
  MOD_FACE a = f3;
  MOD_FACE b = piece;
  return shared == 1 && MOD_FACE::AreFacesCoplanar(a, b);
}

// A mitre run from first to last whose end face is f3, with f1 and f2 the faces beyond the
// supports at its two ends, closes as against one face when each of those is f3 or a piece
// of it: the edges between f3 and the pieces go to seams, the pieces then merging into f3.
bool EndFaceRunsOn(const MOD_COEDGE& first, const MOD_COEDGE& last, const MOD_FACE& f1,
                   const MOD_FACE& f2, AFRList<int>& seams) {
  const MOD_FACE f3 = first.owner_face_partner();
  // The edge of f3 at the run's start and the one at its end.
  const MOD_COEDGE atEnds[2] = {first.partner().next(), last.partner().previous()};
  const MOD_FACE beyond[2] = {f1, f2};
  AFRList<int> found;
  for (int k = 0; k < 2; ++k) {
    if (beyond[k].data() == f3.data()) continue;
    if (!IsEndFacePiece(f3, atEnds[k], beyond[k])) return false;
    found.add(atEnds[k].edge().data());
  }
  if (found.num_entry() == 0) return false;
  seams = found;
  return true;
}

// The same run where, at one end or both, a face that is neither f3 nor a piece of it stands
// between the support and f3 at the run's end vertex (at a sheet's corner, the next bend or
// the next flange's edge face). The sharp edge restored there still ends on f3: the vertex
// stays where the faces beyond meet, and opens into a new edge between the support and f3
// that runs from it to the new corner. The cross gets its seams, extend edges (none at a
// corner: the new edge has its own curve) and corners; false when an end is none of these.
// Only a plane end face is read so: a curved one (a cone round a chamfered rim's corner)
// bends the new edges with it, and the faces round them need not close.
// The supports are the coedges before the run and after it (the blend's edges with them).
bool EndFaceMeetsPastCorner(const MOD_COEDGE& first, const MOD_COEDGE& last,
                            const MOD_COEDGE& before, const MOD_COEDGE& after, const MOD_FACE& f1,
                            const MOD_FACE& f2, const AFRList<int>& chainFaces,
                            CflCrossInfo& cross) {
  const MOD_FACE f3 = first.owner_face_partner();
  PK_SURF_t surface = PK_ENTITY_null;
  PK_CLASS_t kind = 0;
  if (PK_FACE_ask_surf(f3.data(), &surface) != PK_ERROR_no_errors ||
      PK_ENTITY_ask_class(surface, &kind) != PK_ERROR_no_errors || kind != PK_CLASS_plane) {
    return false;
  }
  const MOD_COEDGE atEnds[2] = {first.partner().next(), last.partner().previous()};
  const MOD_FACE beyond[2] = {f1, f2};
  // The support's edge with the face beyond, at each end.
  const MOD_COEDGE supportEdges[2] = {before.partner().previous(), after.partner().next()};
  AFRList<int> seams;
  AFRList<int> extend;
  std::vector<CflCrossInfo::Corner> corners;
  for (int k = 0; k < 2; ++k) {
    const MOD_FACE support = k == 0 ? before.owner_face_partner() : after.owner_face_partner();
    if (beyond[k].data() == f3.data()) {
      extend.add(atEnds[k].edge().data());
    } else if (IsEndFacePiece(f3, atEnds[k], beyond[k])) {
      seams.add(atEnds[k].edge().data());
      extend.add(supportEdges[k].edge().data());
    } else if (!chainFaces.find(beyond[k].data()) && support.data() != f3.data() &&
               atEnds[k].owner_face_partner().data() != support.data()) {
      // At the start the support's fin keeps the vertex and f3's (the run's partner) moves
      // with the run; at the end f3's fin before the run keeps it and the support's moves.
      CflCrossInfo::Corner corner;
      corner.fin1 = k == 0 ? supportEdges[0].data() : atEnds[1].data();
      corner.fin2 = k == 0 ? first.partner().data() : after.partner().data();
      corners.push_back(corner);
    } else {
      return false;
    }
  }
  if (corners.empty()) return false;
  cross.seamEdges = seams;
  if (seams.num_entry() != 0) cross.endFace = f3.data();
  cross.extendEdges = extend;
  cross.corners = corners;
  return true;
}

// True when an edge of the run joins its two faces smoothly.
bool RunsOnSmoothly(const AFRList<int>& run) {
  FREdgeUtil edges;
  for (int i = 0; i < run.num_entry(); ++i) {
    if (edges.IsSmooth(MOD_COEDGE(run[i]).edge())) return true;
  }
  return false;
}

// The normal of a plane face's surface and its distance from the origin along it.
bool PlaneOf(int face, FRVector& normal, double& offset) {
  PK_SURF_t surface = PK_ENTITY_null;
  PK_CLASS_t kind = 0;
  PK_PLANE_sf_t plane;
  if (PK_FACE_ask_surf(face, &surface) != PK_ERROR_no_errors ||
      PK_ENTITY_ask_class(surface, &kind) != PK_ERROR_no_errors || kind != PK_CLASS_plane ||
      PK_PLANE_ask(surface, &plane) != PK_ERROR_no_errors) {
    return false;
  }
  const double* n = plane.basis_set.axis.coord;
  const double* p = plane.basis_set.location.coord;
  normal = FRVector(n[0], n[1], n[2]);
  offset = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
  return true;
}

// Where the planes of three faces meet; false when one is no plane or they meet in no one
// point.
bool PlanesMeet(const int faces[3], FRPosition& point) {
  FRVector normals[3];
  double offsets[3];
  for (int i = 0; i < 3; ++i) {
    if (!PlaneOf(faces[i], normals[i], offsets[i])) return false;
  }
  const FRVector a = normals[1] * normals[2];
  const FRVector b = normals[2] * normals[0];
  const FRVector c = normals[0] * normals[1];
  const double det = normals[0] % a;
  if (std::fabs(det) < FR_RESNOR) return false;
  const FRVector sum = offsets[0] * a + offsets[1] * b + offsets[2] * c;
  point = FRPosition(sum.x() / det, sum.y() / det, sum.z() / det);
  return true;
}

// Below this sine of the angle between them a run counts as running along an edge.
constexpr double kAlongSine = 1e-3;

// A face the chain ends against that stays and meets the blend's supports aslant at one end
// (a chamfer on a pocket's wall where the chamfers along its rim end on it): the faces beyond
// the two supports there differ, and the supports' restored edge meets the end face where the
// face beyond one of them passes too. The vertex of the cross then goes there, and the edges
// at the cross's other end part from it along a new edge between the end face and the other
// support.
bool EndFaceMeetsAslant(const MOD_COEDGE& cross, const MOD_COEDGE& before, const MOD_COEDGE& after,
                        const MOD_FACE& f1, const MOD_FACE& f2) {
  const int end = cross.owner_face_partner().data();
  const int own[2] = {before.owner_face_partner().data(), after.owner_face_partner().data()};
  if (end == 0 || own[0] == 0 || own[1] == 0 || own[0] == own[1]) return false;
  for (const int beyond : {f1.data(), f2.data()}) {
    const int supports[4] = {own[0], end, own[1], beyond};
    FRPosition point;
    if (beyond != end && SupportsMeetAtPoint(supports, cross.mid_pos(), point)) return true;
  }
  return false;
}

// A mitre run from first to last against a face outside the chain, followed not by the other
// side's support but by a run against a second such face and only then the support: the end
// is capped by two faces in a row. The restored edge ends on the face it meets first, from
// the blend's middle; the blend's edge with the other face, a single one next to its support,
// collapses (before the corners open) into the point where that support and the two faces
// meet. What is left is a run against one face, past whose support at that end the other
// face stands, the corner EndFaceMeetsPastCorner reads.
bool PlanTwoFaceEnd(const MOD_COEDGE& first, const MOD_COEDGE& last, const AFRList<int>& chainFaces,
                    CflCrossInfo& cross) {
  const MOD_COEDGE before = first.previous();
  const MOD_COEDGE first2 = last.next();
  const CflSmartCoedgeData* data2 = CflGetSmartCoedgeData(first2);
  if (!data2 || data2->handled ||
      (data2->coedgeType != CflCoedgeMitre && data2->coedgeType != CflCoedgeNone)) {
    return false;
  }
  const MOD_FACE g1 = first.owner_face_partner();
  const MOD_FACE g2 = first2.owner_face_partner();
  if (g2.isNULL() || g2.data() == g1.data() || chainFaces.find(g2.data())) return false;
  AFRList<int> run2;
  const MOD_COEDGE last2 = CollectCoedgeRun(first2, run2);
  if (RunsOnSmoothly(run2)) return false;
  const MOD_COEDGE after = last2.next();
  const CflSmartCoedgeData* beforeData = CflGetSmartCoedgeData(before);
  const CflSmartCoedgeData* afterData = CflGetSmartCoedgeData(after);
  if (!beforeData || !afterData || !CflIsSupportCoedgeType(beforeData->coedgeType) ||
      !CflIsSupportCoedgeType(afterData->coedgeType) || beforeData->side == afterData->side) {
    return false;
  }
  const int sa = before.owner_face_partner().data();
  const int sb = after.owner_face_partner().data();
  FRVector na;
  FRVector nb;
  double unused = 0.0;
  if (!PlaneOf(sa, na, unused) || !PlaneOf(sb, nb, unused)) return false;
  // A run along the restored edge is where a support changes, beside the blend, not where
  // the blend ends.
  const FRVector along = na * nb;
  for (const auto& ends : {std::make_pair(first, last), std::make_pair(first2, last2)}) {
    const FRVector chord = fr::blends::detail::CoedgeEndVertex(ends.second).get_point() -
                           fr::blends::detail::CoedgeStartVertex(ends.first).get_point();
    if ((chord * along).len() <= kAlongSine * chord.len() * along.len()) return false;
  }
  const int onG1[3] = {sa, sb, g1.data()};
  const int onG2[3] = {sa, sb, g2.data()};
  // A face parallel to the restored edge (a step beside a support) is never met by it.
  FRPosition c1;
  FRPosition c2;
  const bool meets1 = PlanesMeet(onG1, c1);
  const bool meets2 = PlanesMeet(onG2, c2);
  // The vertex between the two runs goes with the collapse.
  const MOD_VERTEX shared = fr::blends::detail::CoedgeEndVertex(last);
  const FRPosition mid = before.mid_pos();
  const FRVector towards = shared.get_point() - mid;
  const bool ahead1 = meets1 && (c1 - mid) % towards > 0.0;
  const bool ahead2 = meets2 && (c2 - mid) % towards > 0.0;
  if (!ahead1 && !ahead2) return false;
  const bool endsOnG1 = ahead1 && (!ahead2 || c1.distance(mid) <= c2.distance(mid));
  const MOD_FACE beyondA = before.partner().previous().owner_face_partner();
  const MOD_FACE beyondB = after.partner().next().owner_face_partner();
  if (beyondA.isNULL() || beyondB.isNULL()) return false;
  MOD_COEDGE collapsed;
  MOD_COEDGE runFirst;
  MOD_COEDGE runLast;
  int meet[3] = {0, g1.data(), g2.data()};
  if (endsOnG1) {
    if (last2.data() != first2.data()) return false;
    collapsed = first2;
    runFirst = first;
    runLast = last;
    meet[0] = sb;
  } else {
    if (last.data() != first.data()) return false;
    collapsed = first;
    runFirst = first2;
    runLast = last2;
    meet[0] = sa;
  }
  if (!PlanesMeet(meet, cross.collapsePoint)) return false;
  if (!EndFaceMeetsPastCorner(runFirst, runLast, before, after, beyondA, beyondB, chainFaces,
                              cross)) {
    return false;
  }
  cross.crossEdges.clear();
  for (MOD_COEDGE c = runFirst;; c = c.next()) {
    cross.crossEdges.push(c.edge().data());
    if (c.data() == runLast.data()) break;
  }
  cross.collapseEdge = collapsed.edge().data();
  cross.collapseVertex = shared.data();
  return true;
}

}  // namespace

void CollectLoopCoedges(const MOD_COEDGE& start, AFRList<int>& coedges) {
  if (start.isNULL()) return;
  MOD_COEDGE c = start;
  for (int guard = 0; guard < 100000; ++guard) {
    coedges.push(c.data());
    c = c.next();
    if (c.isNULL() || c.data() == start.data()) break;
  }
}

MOD_COEDGE CollectCoedgeRun(const MOD_COEDGE& start, AFRList<int>& run) {
  run.push(start.data());
  const int face = start.owner_face_partner().data();
  MOD_COEDGE last = start;
  for (int guard = 0; guard < 100000; ++guard) {
    const MOD_COEDGE n = last.next();
    if (n.isNULL() || n.data() == start.data() || n.owner_face_partner().data() != face) break;
    run.push(n.data());
    last = n;
  }
  return last;
}

void CflSmartSuppressor::AttachSmartEdgeAttribs(CflChain* chain) {
  (void)CflAttachSmartEdgeAttribs(ChainAndParentFeatures(chain));
}

void CflSmartSuppressor::DetachSmartEdgeAttribs(CflChain* chain) {
  (void)CflDetachSmartEdgeAttribs(ChainAndParentFeatures(chain));
}

void CflSmartSuppressor::AddChainFeatureFaceAttribs(CflChain* chain) {
  AFRList<CflFeature*> features = ChainAndParentFeatures(chain);
  CflAddFeatureFaceAttribs(features);
}

void CflSmartSuppressor::RemoveChainFeatureFaceAttribs(CflChain* chain) {
  AFRList<CflFeature*> features = ChainAndParentFeatures(chain);
  CflRemoveFeatureFaceAttribs(features);
}

int CflSmartSuppressor::AnalyseChain(CflChain* chain, CflChainInfo* info) {
  if (!chain || !info) return 0;
  // The scratch attributes go whatever happens in between.
  struct Attached {
    CflSmartSuppressor& owner;
    CflChain* chain;
    ~Attached() {
      owner.DetachCornerFaces();
      owner.DetachSmartEdgeAttribs(chain);
      owner.RemoveChainFeatureFaceAttribs(chain);
    }
  } attached{*this, chain};
  const AFRList<CflFeature*> features = ChainAndParentFeatures(chain);
  for (int i = 0; i < features.num_entry(); ++i) RefreshSpringCoedges(features[i]);
  AttachSmartEdgeAttribs(chain);
  AddChainFeatureFaceAttribs(chain);
  (void)AttachCornerFaces(chain);
  (void)ComputeChainInfo(chain, info);
  if (m_options.GetFaceDeletionOption() != 0 || m_options.GetSupportFaceDeletionOption() != 0) {
    (void)ComputeFaceDeletionInfos(chain, info);
  }
  const int result = IsChainClaimed(chain, info);
  if (result == 1) {
    info->featureFaces = chain->GetFeatureFaces();
    GetCflFeatureFaces(GetCornerFeatures(), info->featureFaces);
    if (m_initFresh && SameTags(info->featureFaces, m_initFaces)) {
      // The same faces of the same body: the region the chain was taken up with.
      info->adjacentFaces = m_initAdjacentFaces;
      info->boundaryCoedges = m_initBoundaryCoedges;
    } else {
      const FRRegion region(info->featureFaces);
      (void)region.GetAdjacentFacesAndCoedges(info->adjacentFaces, info->boundaryCoedges);
    }
  }
  return result;
}

int CflSmartSuppressor::ComputeChainInfo(CflChain* chain, CflChainInfo* info) {
  if (!chain || !info) return 0;
  const AFRList<CflFeature*> all = chain->GetFeatures();
  AFRList<CflFeature*> kept;
  for (int i = 0; i < all.num_entry(); ++i) {
    if (all[i] && !all[i]->IsSuppressed()) kept.push(all[i]);
  }
  kept.add(GetCornerFeatures());
  if (m_options.GetSupportFaceDeletionOption() != 0) {
    (void)ComputeSupportInfos(chain, info);
  } else {
    std::vector<std::unique_ptr<CflCutInfo>> cuts;
    if (ComputeCutInfos(chain, cuts)) {
      for (auto& cut : cuts) info->cutInfos.push_back(std::move(cut));
    }
  }
  AFRList<CflFeature*> edgeFeatures;
  AFRList<CflFeature*> vertexFeatures;
  for (int i = 0; i < kept.num_entry(); ++i) {
    if (kept[i]->GetTopolType() == CflEdgeBlend) edgeFeatures.push(kept[i]);
    if (kept[i]->GetTopolType() == CflVertexBlend) vertexFeatures.push(kept[i]);
  }
  for (int i = 0; i < edgeFeatures.num_entry(); ++i) {
    CflFeature* feature = edgeFeatures[i];
    std::unique_ptr<CflSpringInfo> spring;
    CflSpringInfo* springPtr = nullptr;
    if (ComputeSpringInfo(feature, spring)) {
      springPtr = spring.get();
      info->springInfos.push_back(std::move(spring));
    }
    std::vector<std::unique_ptr<CflCrossInfo>> crosses;
    std::vector<CflCrossInfo*> made;
    if (ComputeCrossInfos(feature, crosses)) {
      for (auto& cross : crosses) {
        made.push_back(cross.get());
        info->crossInfos.push_back(std::move(cross));
      }
    }
    const CflFeatureData* data = feature->GetFeatureData();
    if (data && data->GetSpringCoedges2().num_entry() == 0 &&
        data->GetCrossCoedges().num_entry() == 2) {
      std::unique_ptr<CflDegeneracyInfo> degeneracy;
      if (ComputeDegeneracyInfo(feature, degeneracy)) {
        info->degeneracyInfos.push_back(std::move(degeneracy));
      }
    }
    for (CflCrossInfo* cross : made) cross->springInfos.push(springPtr);
  }
  // Bites once the springs are known: a bite lies between two of them.
  for (size_t i = 0, n = info->springInfos.size(); i < n; ++i) {
    (void)ComputeBiteInfos(info->springInfos[i].get(), info);
  }
  for (size_t i = 0, n = info->springInfos.size(); i < n; ++i) {
    (void)ComputeRunOutInfos(info->springInfos[i].get(), info);
  }
  for (int i = 0; i < vertexFeatures.num_entry(); ++i) {
    std::unique_ptr<CflVblInfo> vbl;
    if (ComputeVblInfo(vertexFeatures[i], vbl)) info->vblInfos.push_back(std::move(vbl));
  }
  return 1;
}

int CflSmartSuppressor::ComputeSpringInfo(CflFeature* feature,
                                          std::unique_ptr<CflSpringInfo>& spring) {
  const MOD_FACE face = FeatureFace(feature);
  if (face.isNULL()) return 0;
  const AFRList<int> coedges = OuterLoopCoedges(face);
  const bool cliffRing =
      m_takeCliffRings && feature->GetFeatureData() && feature->GetFeatureData()->IsCliff();
  AFRList<int> side1;
  AFRList<int> side2;
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const CflSmartCoedgeData* data = CflGetSmartCoedgeData(MOD_COEDGE(coedges[i]));
    // A cliff ring's sharp rim goes as a spring does (no other cliff chain gets here).
    const bool spring = data && (data->coedgeType == CflCoedgeSpring ||
                                 (cliffRing && data->coedgeType == CflCoedgeSharpSupport));
    if (!spring || data->handled) continue;
    if (data->side == 1) side1.push(coedges[i]);
    if (data->side == 2) side2.push(coedges[i]);
  }
  // Consecutive springs must run along consecutive coedges of the support too: one sharp
  // edge will replace them.
  auto continuous = [](const AFRList<int>& side) {
    for (int i = 0; i < side.num_entry(); ++i) {
      const MOD_COEDGE f(side[i]);
      const MOD_COEDGE e = f.next();
      if (!side.find(e.data())) continue;
      if (f.partner().previous().data() != e.partner().data()) return 0;
    }
    return 1;
  };
  if (!continuous(side1) || !continuous(side2)) return 0;
  if (side1.num_entry() == 0 && side2.num_entry() == 0) return 0;
  spring = std::make_unique<CflSpringInfo>();
  spring->feature = feature;
  spring->springCoedges1 = side1;
  spring->springCoedges2 = side2;
  spring->Mark();
  return 1;
}

int CflSmartSuppressor::ComputeCrossInfos(CflFeature* feature,
                                          std::vector<std::unique_ptr<CflCrossInfo>>& crosses) {
  const MOD_FACE face = FeatureFace(feature);
  if (face.isNULL()) return 0;
  const MOD_COEDGE first = face.loop().start();
  if (first.isNULL()) return 0;
  // Starting after a typed coedge that is not a cross makes every run be met at its first
  // coedge.
  MOD_COEDGE start = first;
  {
    MOD_COEDGE c = first;
    for (int guard = 0; guard < 100000; ++guard) {
      const int type = TypeOf(CflGetSmartCoedgeData(c));
      if (type > 0 && type != CflCoedgeCross) {
        start = c;
        break;
      }
      c = c.next();
      if (c.isNULL() || c.data() == first.data()) break;
    }
  }
  AFRList<int> loop;
  CollectLoopCoedges(start, loop);
  int found = 0;
  for (int i = 0; i < loop.num_entry(); ++i) {
    const MOD_COEDGE m(loop[i]);
    const CflSmartCoedgeData* data = CflGetSmartCoedgeData(m);
    if (!data || data->handled) continue;
    const MOD_FACE across = m.owner_face_partner();
    const int onChain = m_featureFaces.find(across.data());
    const int type = data->coedgeType;
    const bool crossCase =
        type == CflCoedgeCross || ((type == CflCoedgeMitre || type == CflCoedgeNone) && onChain);
    const bool mitreCase = (type == CflCoedgeMitre || type == CflCoedgeNone) && !onChain;
    if (!crossCase && !mitreCase) continue;
    AFRList<int> run;
    const MOD_COEDGE last = CollectCoedgeRun(m, run);
    // A face beyond the chain that the blend runs on into smoothly (a cone of a chamfer ring
    // the chain leaves out, a blend face nothing recognised) does not end it: the restored
    // edge would meet that face's surface tangentially, at no one point, which only the
    // forecast of the created vertices would find, after the dear surgery.
    if (!onChain && RunsOnSmoothly(run)) continue;
    const MOD_COEDGE after = last.next();
    const MOD_COEDGE before = m.previous();
    const CflSmartCoedgeData* afterData = CflGetSmartCoedgeData(after);
    const CflSmartCoedgeData* beforeData = CflGetSmartCoedgeData(before);
    if (!afterData || !beforeData || !CflIsSupportCoedgeType(afterData->coedgeType) ||
        !CflIsSupportCoedgeType(beforeData->coedgeType) || afterData->side == beforeData->side) {
      if (!mitreCase) continue;
      auto capped = std::make_unique<CflCrossInfo>();
      if (!PlanTwoFaceEnd(m, last, m_featureFaces, *capped)) continue;
      capped->Mark();
      capped->mitreCross = 1;
      crosses.push_back(std::move(capped));
      found = 1;
      continue;
    }
    auto cross = std::make_unique<CflCrossInfo>();
    for (int j = 0; j < run.num_entry(); ++j)
      cross->crossEdges.push(MOD_COEDGE(run[j]).edge().data());
    if (crossCase) {
      if (const CflFeatureFaceAttrib* attrib = QueryCflFeatureFaceAttrib(across)) {
        const CflFeature* other = attrib->GetFeature();
        if (!other || other->GetTopolType() == CflVertexBlend) continue;
      }
      // An edge runs on from the new vertex at each end where the two supports differ; with
      // one at both ends, the four supports must meet at one point for the cross to go.
      AFRList<int> extend;
      int supports[4] = {0, 0, 0, 0};
      {
        const MOD_COEDGE w = m;
        const MOD_COEDGE r = w.previous();
        const MOD_COEDGE m2 = w.partner().next();
        if (TypeOf(CflGetSmartCoedgeData(r)) == CflCoedgeSpring &&
            TypeOf(CflGetSmartCoedgeData(m2)) == CflCoedgeSpring &&
            r.partner().owner_face().data() != m2.owner_face_partner().data()) {
          extend.add(r.partner().previous().edge().data());
          supports[0] = r.partner().owner_face().data();
          supports[1] = m2.owner_face_partner().data();
        }
        const MOD_COEDGE t = last;
        const MOD_COEDGE l = t.next();
        const MOD_COEDGE g2 = t.partner().previous();
        if (TypeOf(CflGetSmartCoedgeData(l)) == CflCoedgeSpring &&
            TypeOf(CflGetSmartCoedgeData(g2)) == CflCoedgeSpring &&
            l.partner().owner_face().data() != g2.owner_face_partner().data()) {
          extend.add(l.partner().next().edge().data());
          supports[2] = l.partner().owner_face().data();
          supports[3] = g2.owner_face_partner().data();
        }
      }
      if (extend.num_entry() == 2) {
        // Four different supports round the cross (else its ends are not what is read here)
        // that meet at one point, or near it: then the vertex opens into a short edge.
        bool distinct = true;
        for (int a = 0; a < 4; ++a) {
          distinct = distinct && supports[a] != 0;
          for (int b = a + 1; b < 4; ++b) distinct = distinct && supports[a] != supports[b];
        }
        FRPosition point;
        if (!distinct) continue;
        if (PlanFlatCorner(supports, m, last, cross.get())) {
          // Two at one end on one plane: the vertex there opens into an edge between them.
        } else if (SupportsMeetAtPoint(supports, m.mid_pos(), point)) {
          cross->doubleChange = 1;
        } else if (!PlanOpenCorner(supports, m.previous(), m.mid_pos(), cross.get())) {
          continue;
        }
      }
      cross->extendEdges = extend;
      cross->Mark();
    } else {
      const MOD_FACE f2 = after.partner().next().owner_face_partner();
      const MOD_FACE f1 = before.partner().previous().owner_face_partner();
      if (f1.isNULL() || f2.isNULL()) continue;
      AFRList<int> seams;
      bool pastCorner = false;
      bool aslant = false;
      if (f1.data() != f2.data()) {
        if (MeetsEndFaceAtOneCorner(m, last, f1, f2)) {
          // The face beyond the other support meets the chain only at that corner, yet its
          // edge there moves with it: the check after surgery covers it too.
          const MOD_FACE f3 = m.owner_face_partner();
          m_adjacentFaces.add(f1.data() == f3.data() ? f2.data() : f1.data());
        } else if (!EndFaceRunsOn(m, last, f1, f2, seams)) {
          if (EndFaceMeetsPastCorner(m, last, before, after, f1, f2, m_featureFaces, *cross)) {
            pastCorner = true;
          } else if (EndFaceMeetsAslant(m, before, after, f1, f2)) {
            aslant = true;
          } else {
            continue;
          }
        }
      }
      if (aslant) {
        // Collapsed as a blend end against a face is, its vertex parted later
        // (PartCollapsedCross).
        cross->Mark();
        crosses.push_back(std::move(cross));
        found = 1;
        continue;
      }
      if (pastCorner) {
        // The seams and extend edges were read with the corners.
      } else if (seams.num_entry() != 0) {
        // The supports' edges with the pieces, which become edges with the end face.
        cross->seamEdges = seams;
        cross->endFace = m.owner_face_partner().data();
        cross->extendEdges.add(before.partner().previous().edge().data());
        cross->extendEdges.add(after.partner().next().edge().data());
      } else {
        cross->extendEdges.add(m.partner().next().edge().data());
        cross->extendEdges.add(last.partner().previous().edge().data());
      }
      cross->Mark();
      cross->mitreCross = 1;
    }
    crosses.push_back(std::move(cross));
    found = 1;
  }
  return found;
}

int CflSmartSuppressor::ComputeDegeneracyInfo(CflFeature* feature,
                                              std::unique_ptr<CflDegeneracyInfo>& degeneracy) {
  if (!feature || !feature->GetFeatureData()) return 0;
  const MOD_FACE face = FeatureFace(feature);
  const MOD_LOOP loop = face.loop();
  const MOD_COEDGE h = loop.start();
  if (h.isNULL()) return 0;
  AFRList<int> all;
  CollectLoopCoedges(h, all);
  const int n = all.num_entry();
  MOD_COEDGE g;
  MOD_COEDGE c = h;
  int i = 0;
  while (i <= n) {
    if (TypeOf(CflGetSmartCoedgeData(c)) == CflCoedgeCross) {
      const MOD_COEDGE candidate = c;
      c = c.next();
      ++i;
      if (TypeOf(CflGetSmartCoedgeData(c)) == CflCoedgeCross) {
        g = candidate;
        break;
      }
    } else {
      c = c.next();
      ++i;
    }
  }
  if (g.isNULL()) return 0;
  // The vertex where g ends: at most four edges, going round it through partners.
  MOD_COEDGE e = g;
  int steps = 0;
  bool closed = false;
  while (steps < 4) {
    const MOD_COEDGE partner = e.next().partner();
    if (partner.isNULL()) return 0;
    e = partner;
    ++steps;
    if (e.data() == g.data()) {
      closed = true;
      break;
    }
  }
  if (!closed) return 0;
  const MOD_COEDGE c2 = g.next().partner().next().partner();
  if (c2.isNULL()) return 0;
  degeneracy = std::make_unique<CflDegeneracyInfo>();
  degeneracy->coedge1 = g.data();
  degeneracy->vertex = static_cast<int>(MILCoEdge(g.data()).GetEndVertex());
  degeneracy->coedge2 = c2.data();
  return 1;
}

// Mitres between a corner's blends lie one or two to a blend's end.
constexpr int kMostMitresOnACorner = 4;

int CflSmartSuppressor::ComputeVblInfo(CflFeature* feature, std::unique_ptr<CflVblInfo>& vbl) {
  const MOD_FACE face = FeatureFace(feature);
  if (face.isNULL()) return 0;
  const AFRList<int> outer = OuterLoopCoedges(face);
  AFRList<int> cross;
  int free = 0;
  int blocked = 0;
  for (int i = 0; i < outer.num_entry(); ++i) {
    const MOD_COEDGE c(outer[i]);
    if (TypeOf(CflGetSmartCoedgeData(c)) != CflCoedgeCross) continue;
    cross.push(outer[i]);
    const CflSmartCoedgeData* partner = CflGetSmartCoedgeData(c.partner());
    if (partner && partner->coedgeType != CflCoedgeCross) {
      ++blocked;
    } else {
      ++free;
    }
  }
  if (cross.num_entry() != outer.num_entry() || free == 0 || blocked > 0) return 0;
  vbl = std::make_unique<CflVblInfo>();
  vbl->coedges = cross;
  // From each blend's end on the corner, along its loop both ways to its springs: what lies
  // between are mitres to the other blends of the corner, which go with it.
  const auto walk = [&](const MOD_COEDGE& from, bool forward) {
    AFRList<int> mitres;
    MOD_COEDGE c = forward ? from.next() : from.previous();
    for (int step = 0; step < kMostMitresOnACorner && !c.isNULL() && c.data() != from.data();
         ++step) {
      const CflSmartCoedgeData* data = CflGetSmartCoedgeData(c);
      if (data && data->coedgeType == CflCoedgeSpring) {
        if (forward) vbl->springInfos.add(dynamic_cast<CflSpringInfo*>(data->info));
        vbl->mitreEdges.add(mitres);
        return;
      }
      const int across = c.owner_face_partner().data();
      if (!data || data->handled || data->coedgeType == CflCoedgeCross || across == face.data() ||
          !m_featureFaces.find(across)) {
        return;
      }
      mitres.push(c.edge().data());
      c = forward ? c.next() : c.previous();
    }
  };
  for (int i = 0; i < cross.num_entry(); ++i) {
    const MOD_COEDGE end = MOD_COEDGE(cross[i]).partner();
    walk(end, true);
    walk(end, false);
  }
  vbl->Mark();
  return 1;
}

int CflSmartSuppressor::IsChainClaimed(CflChain* chain, CflChainInfo*) {
  if (!chain) return 0;
  const AFRList<CflFeature*> features = chain->GetFeatures();
  for (int i = 0; i < features.num_entry(); ++i) {
    if (!IsFeatureClaimed(features[i])) return 0;
  }
  const AFRList<CflFeature*> corners = GetCornerFeatures();
  for (int i = 0; i < corners.num_entry(); ++i) {
    if (!IsFeatureClaimed(corners[i])) return 0;
  }
  return 1;
}

int CflSmartSuppressor::IsFeatureClaimed(CflFeature* feature) {
  const MOD_FACE face = FeatureFace(feature);
  if (!feature) return 0;
  MODENT_LIST outer;
  MODENT_LIST inner;
  face.all_coedges(&outer, &inner);
  outer.push(inner);
  for (int i = 0; i < outer.num_ents(); ++i) {
    const CflSmartCoedgeData* data = CflGetSmartCoedgeData(MOD_COEDGE(outer.get(i)));
    if (data && !data->handled) return 0;
  }
  return 1;
}
