/*
 * Looks for swept bosses on region faces that no milling feature covers. All the geometry is done
 * on a copy of the body: region faces are mapped onto it, and finished bosses are mapped back
 * before it is deleted. The search peels each connected group of faces from its boundary inward
 * and tries the sweep recognizer on each ring that touches the outer revolve profile and is free.
 * Milling bosses and slots without both profile sheets are dropped first, so their faces are open
 * to the search. One object serves one call of Recognize, as its member lists gather results and
 * are not all cleared.
 */
#include "frontend/millturn/CMfgMillTurnRegionRecognizer.h"

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRInterval.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgMillTurnRegion.h"
#include "features/CMfgMillingFeature.h"
#include "frontend/detail/CoreScope.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "geomutil/FRBoundary.h"
#include "geomutil/FRRegion.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "param/sweep/GFCSweepRecognizer.h"
#include "turn/millturn/MillTurnProfile.h"

#include <memory>

namespace {

using fr::frontend::detail::Features;

// Signed distance from the reference along the axis; the % operator is the dot product. With axis
// (0,0,1) and reference (0,0,5), the point (3,4,12) gives 7.
double AxialPosition(const FRPosition& p, const FRPosition& reference, const FRUnitVector& axis) {
  return (p - reference) % FRVector(axis.x(), axis.y(), axis.z());
}

void DeleteGroups(AFRList<FRRegion*>& groups) { DeleteRegions(groups); }

}  // namespace

// After a completed Recognize both are empty. This cleans up when the call was left early, with
// bosses not handed over or the copy still present.
CMfgMillTurnRegionRecognizer::~CMfgMillTurnRegionRecognizer() {
  while (!m_newFeatures.IsEmpty()) delete m_newFeatures.RemoveHead();
  if (m_copy) (void)MOD_BODY(m_copy).delete_body();
}

// Returns 0 only for a null region; 1 does not mean that a boss was found, or even that the body
// could be copied. It changes milling too: dropped features are taken out and deleted, so the
// caller must hold no other pointers to them.
int CMfgMillTurnRegionRecognizer::Recognize(int& original, CMfgList<CMfgObject*>& milling,
                                            CMfgMillTurnRegion* region,
                                            CMfgList<CMfgObject*>& extra) {
  if (!region) return 0;
  m_copy = MOD_BODY(original).copy().data();
  if (!m_copy) return 1;
  CMfgMapperContext context(original);
  // Two directions are needed: original to copy for the incoming faces, copy to original for the
  // bosses found.
  m_copyToOriginal = CMfgMapperContext::BuildFaceMap(m_copy, original);
  m_originalToCopy = CMfgMapperContext::BuildFaceMap(original, m_copy);
  context.SetFaceMap(m_copyToOriginal);
  AFRList<int> faces;
  (void)region->GetFaceList(faces);
  CMfgMapperContext::MapFaceList(m_originalToCopy, faces, m_regionFaces);
  double a[3] = {0.0, 0.0, 0.0}, r[3] = {0.0, 0.0, 0.0};
  region->GetAxis(a);
  region->GetReferencePosition(r);
  m_axis = FRUnitVector(a[0], a[1], a[2]);
  m_reference = FRPosition(r);
  m_candidates.AddTail(milling);
  {
    fr::frontend::detail::CoreScope core(m_copy);
    (void)CollectUncoveredFaces();
    if (m_uncoveredFaces.num_entry() != 0 && CollectProfileFaces()) {
      (void)RecognizeBossesInRegions();
      // The bosses name faces of the copy, which is deleted below, so they are mapped before the
      // caller gets them. Emptying m_newFeatures afterwards keeps the destructor from deleting
      // them.
      CMfgMapperContext::MapMillingFeatures(m_copyToOriginal, m_newFeatures);
      extra.AddTail(m_newFeatures);
      m_newFeatures.RemoveAll();
    }
    // Islands of the dropped features are features of their own now, bosses found or not.
    extra.AddTail(m_removedIslands);
    m_removedIslands.RemoveAll();
    // The dropped features go whether or not a boss was looked for, so that none stays
    // unlinked in the list.
    while (!m_toDelete.IsEmpty()) {
      CMfgObject* f = m_toDelete.RemoveHead();
      // The caller's list may own the feature, so it is taken out before the delete.
      if (auto pos = milling.Find(f)) milling.RemoveAt(pos);
      CMfgFeatureInteraction::RemoveFeatureLinks(dynamic_cast<CMfgFeature*>(f));
      delete f;
    }
  }
  (void)MOD_BODY(m_copy).delete_body();
  // Cleared so that the destructor does not delete the copy a second time.
  m_copy = 0;
  return 1;
}

// Starts from all region faces and strikes out those the candidates own. Features queued for
// removal strike out nothing, so their faces stay available for a boss.
int CMfgMillTurnRegionRecognizer::CollectUncoveredFaces() {
  m_uncoveredFaces = m_regionFaces;
  std::vector<CMfgFeature*> candidates = Features(m_candidates);
  for (CMfgFeature* f : candidates) {
    auto* m = dynamic_cast<CMfgMillingFeature*>(f);
    if (!f) continue;
    // A missing sheet at either end is enough to drop a boss or a slot. Other types keep their
    // claim on faces whether or not they have sheets.
    if (m && (f->GetType() == MFG_BOSS_FEATURE || f->GetType() == MFG_SLOT_FEATURE) &&
        (!m->GetTopProfileSheet() || !m->GetBottomProfileSheet())) {
      (void)RemoveFeatureWithoutProfile(m);
      continue;
    }
    AFRList<int> own, mapped;
    f->GetFeatureFaces(own);
    CMfgMapperContext::MapFaceList(m_originalToCopy, own, mapped);
    for (int i = 0; i < mapped.num_entry(); ++i) (void)m_uncoveredFaces.remove(mapped[i]);
  }
  return 1;
}

// Unlinks the feature from islands, parents and children and queues it. The deletion itself waits
// for Recognize, since the candidates are still being walked. The islands survive as features of
// their own.
int CMfgMillTurnRegionRecognizer::RemoveFeatureWithoutProfile(CMfgMillingFeature* feature) {
  if (!feature) return 0;
  CMfgList<CMfgObject*> islands;
  (void)feature->GetIslandFeatures(islands);
  for (CMfgFeature* island : Features(islands)) {
    if (!island) continue;
    island->RemoveParentFeature(feature);
    feature->RemoveIslandFeature(island);
  }
  CMfgList<CMfgObject*> parents, children;
  (void)feature->GetParentFeatures(parents);
  (void)feature->GetChildFeatures(children);
  for (CMfgFeature* p : Features(parents)) {
    if (p) p->RemoveChildFeature(feature);
  }
  for (CMfgFeature* c : Features(children)) {
    if (c) c->RemoveParentFeature(feature);
  }
  // The check matters because Recognize deletes each entry of this list; a second entry would be
  // deleted twice.
  if (!m_toDelete.Find(feature)) m_toDelete.AddTail(feature);
  auto pos = islands.GetHeadPosition();
  while (pos) {
    CMfgObject* island = islands.GetNext(pos);
    if (island && !m_removedIslands.Find(island)) m_removedIslands.AddTail(island);
  }
  return 1;
}

// Takes the coaxial and radial faces of the outer revolve profile as the profile faces. The ring
// test and SplitRegion use them to tell which groups still belong to the outside of the turned
// shape.
int CMfgMillTurnRegionRecognizer::CollectProfileFaces() {
  int sheet = 0, start = 0;
  FRMap<int, int> edges;
  AFRList<int> coaxial, radial;
  const double axis[3] = {m_axis.x(), m_axis.y(), m_axis.z()};
  const double reference[3] = {m_reference.x(), m_reference.y(), m_reference.z()};
  const FROutcome outcome = TfrGetOuterRevolveProfile(m_regionFaces, axis, reference, &sheet,
                                                      &start, &edges, &coaxial, &radial);
  if (!outcome.IsOk()) return 0;
  m_profileFaces.add(radial);
  m_profileFaces.add(coaxial);
  // Only the face lists are wanted, so the profile sheet made by the call is deleted at once; 0
  // means there is none.
  if (sheet) (void)MOD_BODY(sheet).delete_body();
  return 1;
}

// Collects the faces that own the coedges of the first outer loop, that is, the outermost ring of
// the group. Further outer loops are not looked at.
int CMfgMillTurnRegionRecognizer::GetOuterBoundaryFaces(const FRRegion* group,
                                                        AFRList<int>* faces) {
  if (!group || !faces || group->GetOuterLoops().num_entry() == 0) return 0;
  AFRList<int> coedges;
  group->GetOuterLoops()[0]->GetBoundaryCoedges(coedges);
  for (int i = 0; i < coedges.num_entry(); ++i) {
    const int face = MOD_COEDGE(coedges[i]).owner_face().data();
    if (face) faces->add(face);
  }
  return 1;
}

int CMfgMillTurnRegionRecognizer::GetFarthestAxialPlanarFace(const AFRList<int>& faces,
                                                             int& face) const {
  double best = -1e30;
  int found = 0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE f(faces[i]);
    if (!MILFace(faces[i]).IsPlanar().GetValue()) continue;
    FRPosition root;
    FRUnitVector normal;
    if (!f.get_analytic_plane_params(root, normal)) continue;
    // Both directions of the normal count. As the plane is square to the axis, any point on it,
    // such as root, gives the same axial position.
    if (!(normal == m_axis) && !(normal == -m_axis)) continue;
    const double t = AxialPosition(root, m_reference, m_axis);
    // A face must lie farther by more than the tolerance to win, so among faces at equal height
    // the first one listed stays chosen.
    if (t > best + FR_RESABS) {
      best = t;
      face = faces[i];
      found = 1;
    }
  }
  return found;
}

// Takes the given faces out of the group and regroups the rest into connected regions, appended to
// out for the caller to delete. Nothing is appended when no face remains.
int CMfgMillTurnRegionRecognizer::SplitRegion(const FRRegion* group, const AFRList<int>& remove,
                                              AFRList<FRRegion*>& out) const {
  if (!group) return 0;
  AFRList<int> rest;
  const AFRList<int>& faces = group->GetFaces();
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (!remove.find(faces[i])) rest.push(faces[i]);
  }
  AFRList<FRRegion*> made;
  if (rest.num_entry()) (void)CreateRegions(rest, made);
  // When the cut leaves several pieces, those without a profile face are deleted here. A single
  // piece is kept without that test, so peeling goes on inside it.
  if (made.num_entry() > 1) {
    AFRList<FRRegion*> keep;
    for (int i = 0; i < made.num_entry(); ++i) {
      bool profile = false;
      const AFRList<int>& own = made[i]->GetFaces();
      for (int k = 0; k < own.num_entry() && !profile; ++k) profile = m_profileFaces.find(own[k]);
      if (profile) {
        keep.push(made[i]);
      } else {
        delete made[i];
      }
    }
    made = keep;
  }
  out.push(made);
  return 1;
}

int CMfgMillTurnRegionRecognizer::RecognizeBossesInRegions() {
  AFRList<FRRegion*> work, done;
  (void)CreateRegions(m_regionFaces, work);
  // Each split takes at least one face away, so the work list runs dry.
  while (work.num_entry() != 0) {
    FRRegion* group = work[0];
    (void)work.remove(0);
    // Recorded before the early exits below, so every group taken from the work list is deleted at
    // the end, whichever branch it went through.
    done.push(group);
    AFRList<FRRegion*> split;
    // A group with an outer loop loses its boundary ring. A closed group has no boundary to peel,
    // so its farthest planar face square to the axis is cut away instead, which opens a loop for
    // the next turn.
    if (group->GetOuterLoops().num_entry() != 0) {
      AFRList<int> ring;
      (void)GetOuterBoundaryFaces(group, &ring);
      bool touchesProfile = false, free = ring.num_entry() != 0;
      for (int i = 0; i < ring.num_entry(); ++i) {
        if (m_profileFaces.find(ring[i])) touchesProfile = true;
        // One covered or toroidal face rules out the whole ring as a boss. The ring is still
        // peeled off, so the faces behind it get their turn.
        if (!m_uncoveredFaces.find(ring[i]) ||
            MOD_FACE(ring[i]).analytic_type() == mil_surf_torus) {
          free = false;
        }
      }
      if (touchesProfile && free) (void)RecognizeSweptBoss(ring);
      // With an empty ring the split would give back the same faces, and the loop would not end.
      if (ring.num_entry() == 0) continue;
      (void)SplitRegion(group, ring, split);
    } else {
      int face = 0;
      if (!GetFarthestAxialPlanarFace(group->GetFaces(), face)) continue;
      AFRList<int> one;
      one.push(face);
      (void)SplitRegion(group, one, split);
    }
    work.push(split);
  }
  DeleteGroups(done);
  return 1;
}

// Returns 0 only when the sweep recognizer itself fails. No sweep found, or a sweep rejected by
// MakeBossFromSweep, still returns 1.
int CMfgMillTurnRegionRecognizer::RecognizeSweptBoss(const AFRList<int>& faces) {
  if (faces.num_entry() == 0) return 1;
  GFCSweepControls controls;
  controls.grooveTolerance = 0.01;
  controls.acceptDrafted = 1;
  GFCSweepFeature* found = nullptr;
  const FROutcome outcome = GFCRecognizeSweepFeature(faces, found, &controls);
  std::unique_ptr<GFCSweepFeature> sweep(found);
  if (!outcome.IsOk() || !sweep) return outcome.IsOk() ? 1 : 0;
  std::unique_ptr<CMfgFeature> made(CMfgFeatureFactory().CreateFeature(MFG_BOSS_FEATURE, nullptr));
  auto* boss = dynamic_cast<CMfgMillingFeature*>(made.get());
  if (boss && MakeBossFromSweep(sweep.get(), boss)) {
    m_newFeatures.AddTail(made.release());
  } else if (made) {
    // The rejected boss is deleted when made goes out of scope, so its links are removed first.
    CMfgFeatureInteraction::RemoveFeatureLinks(made.get());
  }
  return 1;
}

int CMfgMillTurnRegionRecognizer::GetSweepProfileSheets(const GFCSweepFeature* sweep, int& top,
                                                        int& bottom, int& path) {
  if (!sweep || !sweep->GetStartProfile() || !sweep->GetEndProfile()) return 0;
  const double start = MOD_BODY(sweep->GetStartProfile()).face().area(0.1);
  const double end = MOD_BODY(sweep->GetEndProfile()).face().area(0.1);
  // The smaller profile becomes the top. Start area 50 and end area 80 give reverse, with the
  // start sheet as top; 80 and 50 make the end sheet the top. Equal areas, within the tolerance,
  // also count as reverse.
  const bool reverse = end + FR_RESABS >= start;
  top = reverse ? sweep->GetStartProfile() : sweep->GetEndProfile();
  bottom = reverse ? sweep->GetEndProfile() : sweep->GetStartProfile();
  if (sweep->GetSketches().num_entry() != 1 || !sweep->GetSketches()[0]) return 0;
  const auto* sketch = sweep->GetSketches()[0];
  const MOD_CURVE given(sketch->GetCurve());
  // The sketch curve runs from start to end. Reversing it when the start is the top makes the path
  // run from bottom to top in both cases, as the axis does in MakeBossFromSweep.
  const MOD_CURVE curve = reverse ? given.reverse() : given;
  FRPosition from(sketch->GetStartPoint()), to(sketch->GetEndPoint());
  FRInterval interval;
  MOD_BODY wire;
  const int made = curve.getInterval(interval, &from, &to) && curve.createWireBody(interval, wire);
  // The reversed curve was made here and is no longer needed once the wire exists; the unreversed
  // one belongs to the sketch and is left alone.
  if (reverse && curve.data()) (void)curve.delete_curve();
  if (!made || !wire.data()) return 0;
  // Only a straight path is accepted, as the boss is recorded as a linear extrusion. On this
  // return top and bottom are already set, so the caller must test the result before using them.
  if (wire.firstEdge().analytic_type() != mil_curve_line) {
    (void)wire.delete_body();
    return 0;
  }
  path = wire.data();
  return 1;
}

// An end face is a planar face that closes a whole outer loop of the shell across convex edges.
// Shell faces that fall into several groups, or into none, set no end faces.
void CMfgMillTurnRegionRecognizer::SetBossEndFaces(CMfgMillingFeature* boss) {
  AFRList<int> shells;
  boss->GetCreatedShellFaces(shells);
  AFRList<FRRegion*> groups;
  (void)CreateRegions(shells, groups);
  if (groups.num_entry() == 1) {
    AFRList<int> ends;
    const AFRList<FRBoundary*>& loops = groups[0]->GetOuterLoops();
    for (int i = 0; i < loops.num_entry(); ++i) {
      AFRList<int> coedges;
      loops[i]->GetBoundaryCoedges(coedges);
      int face = 0;
      bool end = coedges.num_entry() != 0;
      for (int k = 0; k < coedges.num_entry() && end; ++k) {
        const MOD_COEDGE c(coedges[k]);
        const int other = c.owner_face_partner().data();
        // The loop fails at the first edge that is not convex, has no face on its other side, or
        // leads to a different face than the edges before it. Four convex edges that all border
        // face 12 make 12 a candidate.
        if (c.edge_mid_convexity() != MIL_EDGE_CONVEX || !other || (face && other != face)) {
          end = false;
        }
        face = other;
      }
      if (end && MILFace(face).IsPlanar().GetValue()) ends.add(face);
    }
    boss->SetCreatedEndFaces(ends);
  }
  DeleteGroups(groups);
}

// Finds for each edge of a profile sheet the shell face it lies on, judged by the edge's midpoint.
// An edge that matches no face is entered with 0, which GetProfileOpenness counts as not open.
int CMfgMillTurnRegionRecognizer::MapProfileEdgesToFaces(const AFRList<int>& shellFaces, int sheet,
                                                         FRMap<int, int>& map) {
  MODENT_LIST edges;
  (void)MOD_BODY(sheet).all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const FRPosition mid = MOD_EDGE(edges.get(i)).mid_pos();
    int chosen = 0;
    double best = 1e30;
    for (int k = 0; k < shellFaces.num_entry(); ++k) {
      const MOD_FACE face(shellFaces[k]);
      FRPosition closest;
      // Tests the face's underlying surface, which may reach beyond the face's own boundary. A
      // planar match is taken at once; for other surfaces the distance to the face itself decides
      // among several that fit.
      if (!face.geometry().GetClosestPoint(mid, closest) || !(closest == mid)) continue;
      if (MILFace(shellFaces[k]).IsPlanar().GetValue()) {
        chosen = shellFaces[k];
        break;
      }
      const double d = mid.distance(face.get_closest_point(mid));
      if (d < best - FR_RESABS) {
        best = d;
        chosen = shellFaces[k];
      }
    }
    map[edges.get(i)] = chosen;
  }
  return 1;
}

// Returns 1 when every edge is open, -1 when none is and 0 for a mix. Of four edges, four convex
// ones give 1, two give 0 and none gives -1. An edge without a usable body edge or face still
// counts in the total, so it rules out 1. An empty map gives 1.
int CMfgMillTurnRegionRecognizer::GetProfileOpenness(const FRMap<int, int>& edgeFaces,
                                                     const FRMap<int, int>& edgeEdges) {
  int total = 0, open = 0;
  auto pos = edgeFaces.GetStartPosition();
  int edge = 0, face = 0;
  while (pos) {
    edgeFaces.GetNextAssoc(pos, edge, face);
    ++total;
    int bodyEdge = 0;
    if (!edgeEdges.Lookup(edge, bodyEdge) || !bodyEdge || !face) continue;
    const MOD_COEDGE coedge(static_cast<int>(MILFace(face).GetCoedgeOfEdge(MILEdge(bodyEdge))));
    if (!coedge.data()) continue;
    // A coedge without a partner has nothing on its other side and is treated as convex, hence
    // open.
    const int cls = coedge.partner().data() ? coedge.edge_mid_convexity() : MIL_EDGE_CONVEX;
    if (cls == MIL_EDGE_CONVEX || cls == MIL_EDGE_SMOOTH_CONVEX) ++open;
  }
  if (total == open) return 1;
  return open == 0 ? -1 : 0;
}

// Tells a protrusion from a cavity by one point on the first shell face: the face normal must
// point away from the boss axis. For a point (5,0,3) and the z axis the foot is (0,0,3) and out is
// (1,0,0); normal (1,0,0) gives 1, and (-1,0,0) gives 0.
int CMfgMillTurnRegionRecognizer::IsBossOutward(const CMfgMillingFeature* boss) {
  AFRList<int> shells;
  boss->GetCreatedShellFaces(shells);
  if (shells.num_entry() == 0) return 0;
  const MOD_FACE face(shells[0]);
  const FRPosition p = face.getPointOnFace();
  double a[3], c[3];
  boss->GetAxis(a);
  boss->GetTopProfileCentroid(c);
  const FRPosition foot = p.project(FRPosition(c), FRVector(a[0], a[1], a[2]));
  const FRUnitVector out = normalise(p - foot);
  return face.normal(p) % out > 0.0001 ? 1 : 0;
}

// Fills the boss in an order that matters: the sheets give the centroids and so the axis, the
// shell faces are read by SetBossEndFaces, and the edge-face maps must be set before the edge-edge
// maps are derived. A result of 0 tells the caller to discard the boss, even if it is filled in by
// then.
int CMfgMillTurnRegionRecognizer::MakeBossFromSweep(const GFCSweepFeature* sweep,
                                                    CMfgMillingFeature* boss) const {
  if (!sweep || !boss) return 0;
  boss->SetModuleName(MFG_MODULE_CORE);
  int top = 0, bottom = 0, path = 0;
  if (!GetSweepProfileSheets(sweep, top, bottom, path) || !top || !bottom) return 0;
  boss->SetBottomProfileSheet(bottom);
  boss->SetTopProfileSheet(top);
  if (path) boss->SetSweepCurve(path);
  double t[3], b[3];
  boss->GetTopProfileCentroid(t);
  boss->GetBottomProfileCentroid(b);
  // Points from bottom to top, and its length is the depth. Bottom centroid (0,0,0) and top
  // (0,0,12) give axis (0,0,1) and depth 12.
  const FRVector span = FRPosition(t) - FRPosition(b);
  const FRUnitVector axis = normalise(span);
  const double a[3] = {axis.x(), axis.y(), axis.z()};
  boss->SetAxis(a);
  boss->SetMaxDepth(span.len());
  boss->SetVolumeType(MFG_VOLUME_PROTRUSION);
  boss->SetCreatedShellFaces(sweep->GetFaces());
  SetBossEndFaces(boss);
  FRMap<int, int> topFaces, bottomFaces;
  (void)MapProfileEdgesToFaces(sweep->GetFaces(), top, topFaces);
  (void)MapProfileEdgesToFaces(sweep->GetFaces(), bottom, bottomFaces);
  boss->SetTopEdgeFaceMap(topFaces);
  boss->SetBottomEdgeFaceMap(bottomFaces);
  boss->SetIsExtrude(1);
  boss->SetSweepType(MFG_SWEEP_LINEAR);
  CMfgMillingFeatureParameterizer parameters;
  CMfgShape* shape = nullptr;
  parameters.CreateProfileShape(MOD_BODY(top).face(), &shape);
  boss->SetTopProfileShape(shape);
  shape = nullptr;
  parameters.CreateProfileShape(MOD_BODY(bottom).face(), &shape);
  boss->SetBottomProfileShape(shape);
  (void)parameters.ComputeDraft(boss);
  FRMap<int, int> topEdges, bottomEdges;
  boss->GetEdgeEdgeMapFromEdgeFaceMap(topEdges, 1);
  boss->GetEdgeEdgeMapFromEdgeFaceMap(bottomEdges, 0);
  boss->SetTopEdgeEdgeMap(topEdges);
  boss->SetBottomEdgeEdgeMap(bottomEdges);
  const int topOpen = GetProfileOpenness(topFaces, topEdges);
  const int bottomOpen = GetProfileOpenness(bottomFaces, bottomEdges);
  const double draft = boss->GetDraftAngle();
  // The boss is turned round when its top is closed all round and its bottom fully open, so that
  // the open end becomes the top. This needs practically no draft, as the two profiles then match
  // and the smaller-top rule still holds.
  if (topOpen == -1 && bottomOpen == 1 && draft > -0.0001 && draft < 0.0001) {
    // Read from the other end: swap what the two ends carry.
    const double negated[3] = {-a[0], -a[1], -a[2]};
    boss->SetAxis(negated);
    boss->SetTopProfileSheet(bottom);
    boss->SetBottomProfileSheet(top);
    CMfgShape* topShape = boss->GetTopProfileShape();
    boss->SetTopProfileShape(boss->GetBottomProfileShape());
    boss->SetBottomProfileShape(topShape);
    boss->SetTopEdgeFaceMap(bottomFaces);
    boss->SetBottomEdgeFaceMap(topFaces);
    boss->SetTopEdgeEdgeMap(bottomEdges);
    boss->SetBottomEdgeEdgeMap(topEdges);
  }
  // The openness values are not swapped with the ends. That does no harm, because each test treats
  // both ends alike: closed and open give a blind end in either order.
  boss->SetEndType(topOpen == 1 && bottomOpen == 1     ? MFG_END_THROUGH
                   : topOpen == -1 && bottomOpen == -1 ? MFG_END_DOUBLE_BLIND
                                                       : MFG_END_BLIND);
  return IsBossOutward(boss);
}
