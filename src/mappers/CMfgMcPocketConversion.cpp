// One recognised pocket into a public milling feature: the record of its face roles, the
// feature itself with its axis, depth and end faces, the blends sorted round it, its wall
// ring and profiles, and the test against the host's pocket options.

#include "base/geometry/FRConstants.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgFilletFeature.h"
#include "features/CMfgMillingFeature.h"
#include "features/CMfgShape.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "geomutil/FRVolumeFeature.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "mappers/CMfgProcess.h"
#include "mappers/detail/BlendFaces.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "param/FRFaceWithLimits.h"
#include "param/FRParamUtils.h"
#include "param/FRPocketParameterizer.h"
#include "pocket/FRMcPocketFeature.h"

#include <cmath>
#include <functional>

namespace {

// The first list arrives by value, so the caller's list stays as it was while the copy grows.
AFRList<int> Joined(AFRList<int> a, const AFRList<int>& b) {
  a.add(b);
  return a;
}

const AFRList<int> kNone;

using fr::mappers::detail::AnyFaceIn;
using fr::mappers::detail::BlendFace;
using fr::mappers::detail::BlendSupportFaces;

// Passes null for the second list of all_coedges, so the result holds just what goes into the
// first. OrderWalls depends on the sequence in which the coedges come back, because the wall ring
// is built in that order.
MODENT_LIST OuterCoedges(const MOD_FACE& face) {
  MODENT_LIST outer;
  face.all_coedges(&outer, nullptr);
  return outer;
}

// Virtual walls are counted with the created ones here, whereas IsAcceptableFeature files them
// with the shared ones. Top and bottom fillet faces go in as one end-blend list.
FRUtilPocketFeature UtilOf(const CMfgMcPocketInfo& r) {
  return FRUtilPocketFeature(Joined(r.m_CreatedShellFaces, r.m_VirtualShellFaces),
                             r.m_SharedShellFaces, r.m_CreatedEndFaces, r.m_SharedEndFaces,
                             r.m_SideFilletShellFaces,
                             Joined(r.m_TopFilletFaces, r.m_BottomFilletFaces));
}

}  // namespace

// Steps over a blend face to the face on its far side. With blend face 7 resting on 3 and 5,
// coming from 3 gives 5 and coming from 5 gives 3. Coming from 9 gives 7 itself, as does a face
// that no blend in the list describes, so the caller gets a usable face back in each case.
int CMfgMcPocketMapper::AcrossBlend(int from, int across, const AFRList<CflFeature*>& blends) {
  for (int i = 0; i < blends.num_entry(); ++i) {
    const CflFeatureData* data = blends[i] ? blends[i]->GetFeatureData() : nullptr;
    if (!data || data->GetFace() != across) continue;
    // A blend without supports on both sides can't name a far side, and reading entry 0 below
    // needs both lists filled. The search goes on, since a later blend may describe the same face.
    if (data->GetSpringFaces1().num_entry() == 0 || data->GetSpringFaces2().num_entry() == 0) {
      continue;
    }
    if (data->GetSpringFaces1()[0] == from) return data->GetSpringFaces2()[0];
    if (data->GetSpringFaces2()[0] == from) return data->GetSpringFaces1()[0];
    return across;
  }
  return across;
}

// Copies the recogniser's result into the record as it stands. The axis may still be null here,
// and ComputeAxisAndDepth then works one out.
void CMfgMcPocketMapper::ReadFaceRoles(const FRMcPocketFeature* pocket, CMfgMcPocketInfo* r) {
  r->m_CreatedShellFaces = pocket->GetFeatureFaces();
  pocket->GetAdditionalFaceLists(r->m_VirtualShellFaces);
  r->m_SharedShellFaces = pocket->GetSharedFaces();
  r->m_CreatedEndFaces = pocket->GetBottomFaces();
  pocket->AddSupportFaces(r->m_SharedEndFaces);
  r->m_WallFaces = pocket->GetFaceList();
  // The wall edges come from GetOtherFaces. BuildPlaneCutProfile pairs them with m_WallFaces for a
  // closed ring and gives up when the two counts differ.
  r->m_WallEdges = pocket->GetOtherFaces();
  r->m_Axis = pocket->GetDirection();
  r->m_bIrregularBottom = pocket->GetIrregularBottomFlag();
  r->m_BottomEdgeFaceMap = pocket->GetFaceMap();
  // This handle still refers to the recogniser's own sheet. BuildBottomProfile later replaces it
  // with a copy or drops it.
  r->m_nBottomProfileSheet = pocket->GetProfileSheet();
  r->m_bNoProfile = pocket->GetFlag0();
  r->m_bOpenSlotWithIsland = pocket->GetFlag1();
}

// Returns a new record allocated on the heap, or null for a null pocket or an unknown kind.
// Positions, depth and blend lists aren't set here; they come from ComputeAxisAndDepth and
// ClassifyBlends.
CMfgMcPocketInfo* CMfgMcPocketMapper::MakeRecord(FRMcPocketFeature* pocket) {
  if (!pocket) return nullptr;
  const int kind = pocket->GetKind();
  // The range test relies on the kinds being numbered from blind up to corner-through, so a new
  // kind has to lie between them or this line must change.
  if (kind < McPocketKindBlind || kind > McPocketKindCornerThrough) return nullptr;
  auto* r = new CMfgMcPocketInfo();
  ReadFaceRoles(pocket, r);
  r->m_bMillTurnFlat = pocket->GetMillTurnFlatFlag();
  if (kind == McPocketKindBlind || kind == McPocketKindReversedBlind) {
    r->m_nEndType = MFG_END_BLIND;
    r->m_nVolumeType = kind == McPocketKindBlind ? MFG_VOLUME_DEPRESSION : MFG_VOLUME_PROTRUSION;
    // For a blind shape the created end faces are the first end and the shared ones the second.
    // SelectEndFaces and ClassifyBlends work from this pairing.
    r->m_FirstEndFaces = r->m_CreatedEndFaces;
    r->m_SecondEndFaces = r->m_SharedEndFaces;
    // A protrusion is described with the opposite axis. A null axis stays null under the negation,
    // and ComputeAxisAndDepth turns its own computed axis for protrusions in the same way.
    if (kind == McPocketKindReversedBlind) r->m_Axis = -r->m_Axis;
  } else {
    r->m_nEndType = MFG_END_THROUGH;
    r->m_nVolumeType = MFG_VOLUME_DEPRESSION;
    // A through shape has two open ends, so first and second end come from separate lists instead
    // of from the created and shared end faces.
    r->m_FirstEndFaces = pocket->GetEndFaces();
    r->m_SecondEndFaces = pocket->GetSupportFaces();
    r->m_bCornerThrough = kind == McPocketKindCornerThrough ? 1 : 0;
  }
  return r;
}

// Turns a filled record into a milling feature, or leaves *out null when the record is null or the
// factory gives no milling feature. ComputeAxisAndDepth has to come first, because SelectEndFaces
// tests faces against the stored top and bottom positions; ClassifyBlends has to come first too,
// because the fillets are taken from the record.
void CMfgMcPocketMapper::CreateFeature(CMfgMcPocketInfo* r, CMfgMillingFeature** out) {
  if (!out) return;
  *out = nullptr;
  if (!r) return;
  KeepSharedWalls(r);
  const AFRList<int> shared = r->m_SharedShellFaces;
  SelectEndFaces(r);
  // A protrusion becomes a boss even if it has shared walls. A depression becomes a slot when at
  // least one shared wall is left after KeepSharedWalls, and a pocket otherwise.
  MfgFeatureType type = MFG_POCKET_FEATURE;
  if (r->m_nVolumeType == MFG_VOLUME_PROTRUSION) {
    type = MFG_BOSS_FEATURE;
  } else if (shared.num_entry() > 0) {
    type = MFG_SLOT_FEATURE;
  }
  auto* f = dynamic_cast<CMfgMillingFeature*>(CMfgFeatureFactory().CreateFeature(type, nullptr));
  if (!f) return;
  f->SetModuleName(MFG_MODULE_POCKET);
  if (type == MFG_SLOT_FEATURE) {
    const int n = shared.num_entry();
    bool internal = false;
    // For a blind slot, three or more shared walls make it internal, and so do two that meet in a
    // common edge. Two shared walls without a common edge, such as the opposite ends of a straight
    // slot, leave the location type as the factory set it.
    if (r->m_nEndType == MFG_END_BLIND) {
      internal = n > 2 ||
                 (n == 2 && !MOD_FACE(shared[0]).find_common_coedge(MOD_FACE(shared[1])).isNULL());
    } else if (r->m_nEndType == MFG_END_THROUGH) {
      // A through slot is internal when it cuts a corner, or when its two shared walls lie on
      // different geometry.
      internal = r->m_bCornerThrough == 1 ||
                 (n == 2 && MOD_FACE(shared[0]).geometry_is_same(MOD_FACE(shared[1])) == 0);
    }
    if (internal) f->SetFeatureLocationType(MFG_LOCATION_INTERNAL);
  }
  FillFeature(r, f, true);
  *out = f;
}

// Drops shared walls that aren't part of the wall ring, keeping the order of the rest.
// CreateFeature tells a slot from a pocket by what remains, so m_WallFaces must be settled before
// this runs; with an empty ring no shared wall survives.
void CMfgMcPocketMapper::KeepSharedWalls(CMfgMcPocketInfo* r) {
  AFRList<int> shared;
  for (int i = 0; i < r->m_SharedShellFaces.num_entry(); ++i) {
    if (r->m_WallFaces.find(r->m_SharedShellFaces[i])) shared.push(r->m_SharedShellFaces[i]);
  }
  r->m_SharedShellFaces = shared;
}

// Moves the record's data onto the feature, then lets the parameterizer derive draft and sweep
// from it. Data also flows back: draft and sweep type are copied into the record, where
// BuildTopProfile reads them, so profiles have to be computed after this step.
void CMfgMcPocketMapper::FillFeature(CMfgMcPocketInfo* r, CMfgMillingFeature* f, bool fillets) {
  if (!r || !f) return;
  f->SetMaxDepth(r->m_dMaxDepth);
  f->SetEndType(static_cast<MfgFeatureEndType>(r->m_nEndType));
  f->SetVolumeType(static_cast<MfgFeatureVolumeType>(r->m_nVolumeType));
  f->SetOpenSlotWithIsland(r->m_bOpenSlotWithIsland);
  f->SetMillTurnFlatFlag(r->m_bMillTurnFlat);
  CMfgMillingFeatureParameterizer params;
  // Without this flag no fillet objects are built or set, but the fillet face lists below are
  // still passed on.
  if (fillets) {
    CMfgList<CMfgObject*> top, bottom, side;
    (void)params.CreateFilletFeatures(r->m_TopFillets, top);
    (void)params.CreateFilletFeatures(r->m_BottomFillets, bottom);
    (void)params.CreateFilletFeatures(r->m_SideFillets, side);
    f->SetTopFillets(top);
    f->SetBottomFillets(bottom);
    f->SetSideFillets(side);
  }
  f->SetCreatedShellFaces(r->m_CreatedShellFaces);
  f->SetSharedShellFaces(r->m_SharedShellFaces);
  f->SetCreatedEndFaces(r->m_CreatedEndFaces);
  f->SetSharedEndFaces(r->m_SharedEndFaces);
  f->SetVirtualShellFaces(r->m_VirtualShellFaces);
  f->SetSideFilletShellFaces(r->m_SideFilletShellFaces);
  f->SetTopFilletFaces(r->m_TopFilletFaces);
  f->SetBottomFilletFaces(r->m_BottomFilletFaces);
  f->SetFirstEndFaces(r->m_FirstEndFaces);
  f->SetSecondEndFaces(r->m_SecondEndFaces);
  const double axis[3] = {r->m_Axis.x(), r->m_Axis.y(), r->m_Axis.z()};
  // Faces and axis must be in place before the Compute calls, which get nothing but the feature to
  // work from.
  f->SetAxis(axis);
  (void)params.ComputeDraft(f);
  params.ComputeIsExtrude(f);
  params.ComputeSweepType(f);
  r->m_bUniformDraft = f->IsUniformDraft();
  r->m_nSweepType = f->GetSweepType();
  r->m_dDraftAngle = f->GetDraftAngle();
  params.ComputeSweepCurve(f);
}

// Settles the axis, the depth and the two end positions, and returns 0 if the axis or depth can't
// be found. The axis is stored before the depth is tried, so a failed depth still leaves a
// normalised axis in the record.
int CMfgMcPocketMapper::ComputeAxisAndDepth(CMfgMcPocketInfo* r) {
  if (!r) return 0;
  FRUtilPocketFeature pocket = UtilOf(*r);
  FRPocketParameterizer params;
  FRUnitVector axis;
  bool computed = false;
  // A null axis means the recogniser gave none. The computed one is negated for a protrusion, to
  // agree with the sign MakeRecord uses for reversed pockets.
  if (r->m_Axis == FRNullVector) {
    if (params.GetPocketAxis(&pocket, &axis) != 1) return 0;
    if (r->m_nVolumeType == MFG_VOLUME_PROTRUSION) axis = -axis;
    computed = true;
  } else {
    axis = normalise(r->m_Axis);
  }
  r->m_Axis = axis;
  double depth = 0.0;
  FRPosition top, bottom;
  // An open slot with islands skips the depth computation and keeps depth 0 for now;
  // AdjustOpenSlotsWithIslands sets the real value from the island tops.
  if (r->m_bOpenSlotWithIsland == 0 &&
      params.GetPocketDepth(&pocket, axis, depth, &top, &bottom) != 1) {
    return 0;
  }
  // The two ends change places only if the axis was computed here and the body sense is 0. An axis
  // that came with the record keeps the ends as GetPocketDepth gave them.
  if (m_bBodySense == 0 && computed) std::swap(top, bottom);
  // With a real floor, the bottom position is moved to a vertex of the floor's loop, so that later
  // plane cuts and depth tests start from a point on the floor itself.
  if (r->m_nEndType != MFG_END_THROUGH && r->m_nVolumeType == MFG_VOLUME_DEPRESSION &&
      r->m_CreatedEndFaces.num_entry() > 0) {
    const MOD_LOOP loop = MOD_FACE(r->m_CreatedEndFaces[0]).loop();
    if (!loop.isNULL()) bottom = loop.start().start_pos();
  }
  // Depth is 0 for such a slot, so its top must coincide with its bottom. The top sheet is later
  // shifted away from the floor by the island height.
  if (r->m_bOpenSlotWithIsland) top = bottom;
  r->m_dMaxDepth = depth;
  r->m_TopPosition = top;
  r->m_BottomPosition = bottom;
  // Has to come after the axis, depth and bottom position are stored, because the test on the
  // virtual walls reads them from the record.
  if (r->m_nEndType == MFG_END_BLIND && r->m_nVolumeType == MFG_VOLUME_DEPRESSION) {
    MoveInnerVirtualShellFaces(r);
  }
  return 1;
}

// Tells whether a face reaches beyond the span between floor and opening. Positions are measured
// from the bottom along the axis, which points from the opening towards the floor, so the allowed
// range is -depth to 0 plus tolerance. At depth 10, a point at -4 is inside, while 0.5 lies beyond
// the floor and -12 beyond the opening. A face without outer coedges counts as inside.
int CMfgMcPocketMapper::IsFaceOutsideDepth(int face, const CMfgMcPocketInfo* r) {
  if (!r) return 0;
  const FRUnitVector axis = normalise(r->m_Axis);
  MODENT_LIST outer = OuterCoedges(MOD_FACE(face));
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE c(outer.get(i));
    // Start and middle are enough per coedge, since the end of one is the start of the next in the
    // loop. The middle catches curved edges that bulge out between their ends.
    const FRPosition points[2] = {c.start_pos(), c.mid_pos()};
    for (const FRPosition& p : points) {
      const double along = (p - r->m_BottomPosition) % axis;
      if (along > FR_RESABS || -along > r->m_dMaxDepth + FR_RESABS) return 1;
    }
  }
  return 0;
}

// Virtual walls that stay within the depth become created walls. It loops over a copy, because the
// record's own list shrinks on the way.
void CMfgMcPocketMapper::MoveInnerVirtualShellFaces(CMfgMcPocketInfo* r) {
  const AFRList<int> virtuals = r->m_VirtualShellFaces;
  for (int i = 0; i < virtuals.num_entry(); ++i) {
    if (IsFaceOutsideDepth(virtuals[i], r)) continue;
    r->m_VirtualShellFaces.remove(virtuals[i]);
    r->m_CreatedShellFaces.add(virtuals[i]);
  }
}

// The reverse of MoveInnerVirtualShellFaces: created walls that reach beyond the depth become
// virtual. It needs the same stored axis, depth and bottom position.
void CMfgMcPocketMapper::MoveOuterCreatedShellFaces(CMfgMcPocketInfo* r) {
  const AFRList<int> created = r->m_CreatedShellFaces;
  for (int i = 0; i < created.num_entry(); ++i) {
    if (!IsFaceOutsideDepth(created[i], r)) continue;
    r->m_CreatedShellFaces.remove(created[i]);
    r->m_VirtualShellFaces.add(created[i]);
  }
}

// Narrows an end with several candidate faces to the one at the reference point: the first end at
// the bottom position for a protrusion, the second end at the top position for a depression. If no
// candidate contains the point, the lists stay unchanged.
void CMfgMcPocketMapper::SelectEndFaces(CMfgMcPocketInfo* r) {
  const bool protrusion = r->m_nVolumeType == MFG_VOLUME_PROTRUSION;
  const AFRList<int>& candidates = protrusion ? r->m_FirstEndFaces : r->m_SecondEndFaces;
  if (candidates.num_entry() <= 1) return;
  const FRPosition at = protrusion ? r->m_BottomPosition : r->m_TopPosition;
  const FRUnitVector axis = normalise(r->m_Axis);
  AFRList<int> kept;
  for (int i = 0; i < candidates.num_entry(); ++i) {
    if (MILFace(candidates[i]).IsOnFace(at, 0).GetValue()) kept.push(candidates[i]);
  }
  if (kept.num_entry() == 0) return;
  int chosen = kept[0];
  if (kept.num_entry() > 1) {
    // The start value lies outside the -1 to 1 that the product of two unit vectors can give, so
    // the first face wins to begin with. A protrusion looks for the normal most along the axis, a
    // depression for the one most against it: of -1 and 0, the depression takes the face with -1.
    double best = protrusion ? -2.0 : 2.0;
    chosen = 0;
    for (int i = 0; i < kept.num_entry(); ++i) {
      const double d = MOD_FACE(kept[i]).normal(at) % axis;
      // The tolerance keeps the earlier face when two normals are practically equal, so the result
      // doesn't hinge on rounding.
      if ((protrusion && d > best + FR_RESABS) || (!protrusion && d < best - FR_RESABS)) {
        best = d;
        chosen = kept[i];
      }
    }
    if (chosen == 0) return;
  }
  // The candidates are a reference into the record, so the choice goes into a list of its own
  // before that record list is overwritten.
  AFRList<int> one;
  one.push(chosen);
  if (protrusion) {
    r->m_FirstEndFaces = one;
    r->m_CreatedEndFaces = one;
  } else {
    r->m_SecondEndFaces = one;
    // A through feature has no floor, so its shared ends are the faces of both ends; a blind one
    // shares just the opening.
    r->m_SharedEndFaces = r->m_nEndType == MFG_END_THROUGH ? Joined(r->m_FirstEndFaces, one) : one;
  }
}

// Turns a feature round when its bottom is filleted and its top isn't, so that the fillets end up
// at the top. Whatever is stored per end has to change sides along with the axis: sheets, fillets,
// edge maps, shapes and end faces. A new per-end property on the feature needs a swap here too.
void CMfgMcPocketMapper::FlipThroughFeature(CMfgMillingFeature* f) {
  if (!f || !f->IsBottomFilleted() || f->IsTopFilleted()) return;
  double axis[3] = {0.0, 0.0, 0.0};
  f->GetAxis(axis);
  const double reversed[3] = {-axis[0], -axis[1], -axis[2]};
  f->SetAxis(reversed);
  const int topSheet = f->GetTopProfileSheet();
  f->SetTopProfileSheet(f->GetBottomProfileSheet());
  f->SetBottomProfileSheet(topSheet);
  // Both ends are read out before either is written, as the first write would otherwise destroy
  // the value the second one needs.
  AFRList<int> topFaces, bottomFaces, firstEnds, secondEnds;
  f->GetTopFilletFaces(topFaces);
  f->GetBottomFilletFaces(bottomFaces);
  f->SetTopFilletFaces(bottomFaces);
  f->SetBottomFilletFaces(topFaces);
  CMfgList<CMfgObject*> topFillets, bottomFillets;
  (void)f->GetTopFillets(topFillets);
  (void)f->GetBottomFillets(bottomFillets);
  f->SetTopFillets(bottomFillets);
  f->SetBottomFillets(topFillets);
  FRMap<int, int> topMap, bottomMap;
  f->GetTopEdgeFaceMap(topMap);
  f->GetBottomEdgeFaceMap(bottomMap);
  f->SetTopEdgeFaceMap(bottomMap);
  f->SetBottomEdgeFaceMap(topMap);
  if (f->GetTopProfileShape() && f->GetBottomProfileShape()) {
    CMfgShape* shape = f->GetTopProfileShape();
    f->SetTopProfileShape(f->GetBottomProfileShape());
    f->SetBottomProfileShape(shape);
  }
  f->GetFirstEndFaces(firstEnds);
  f->GetSecondEndFaces(secondEnds);
  f->SetFirstEndFaces(secondEnds);
  f->SetSecondEndFaces(firstEnds);
  // The draft sign depends on the axis direction, so reversing the axis means negating the angle
  // to describe the same taper.
  f->SetDraftAngle(-f->GetDraftAngle());
}

// Sorts the blends by the faces they rest on: bottom if a support is in the first end, otherwise
// top if one is in the second end, otherwise side or other. A blend touching both ends therefore
// counts as bottom. An empty blend list returns at once and leaves earlier results in place.
void CMfgMcPocketMapper::ClassifyBlends(const AFRList<CflFeature*>& blends, CMfgMcPocketInfo* r) {
  if (!r || blends.num_entry() == 0) return;
  // These copies keep the state before sorting. Side blends are taken out of the record's wall
  // lists further down, yet those faces must still count as walls for the blends tested after
  // them.
  const AFRList<int> createdShell = r->m_CreatedShellFaces, sharedShell = r->m_SharedShellFaces,
                     virtualShell = r->m_VirtualShellFaces, firstEnds = r->m_FirstEndFaces,
                     secondEnds = r->m_SecondEndFaces, sharedEnds = r->m_SharedEndFaces;
  AFRList<CflFeature*> top, bottom, side, other;
  for (int i = 0; i < blends.num_entry(); ++i) {
    CflFeature* b = blends[i];
    if (!b) continue;
    const AFRList<int> springs = BlendSupportFaces(b);
    if (AnyFaceIn(springs, firstEnds)) {
      bottom.push(b);
    } else if (AnyFaceIn(springs, secondEnds)) {
      top.push(b);
    } else {
      other.push(b);
    }
  }
  const auto otherWithFace = [&other](int face) -> CflFeature* {
    for (int i = 0; i < other.num_entry(); ++i) {
      if (BlendFace(other[i]) == face) return other[i];
    }
    return nullptr;
  };
  const auto crossFaces = [](const CflFeature* b) {
    const CflFeatureData* data = b->GetFeatureData();
    return data ? data->GetCrossFaces() : AFRList<int>();
  };
  {
    // Pulls in blends that touch no end face themselves but whose face is a cross face of a top
    // blend. The finds are appended after the loop, so this reaches one step and doesn't spread
    // along a chain.
    AFRList<CflFeature*> grown;
    for (int i = 0; i < top.num_entry(); ++i) {
      const AFRList<int> cross = crossFaces(top[i]);
      for (int k = 0; k < cross.num_entry(); ++k) {
        if (CflFeature* o = otherWithFace(cross[k])) {
          // Once removed from the undecided ones, the blend can't be claimed a second time by the
          // bottom or side pass.
          other.remove(o);
          grown.push(o);
        }
      }
    }
    top.push(grown);
  }
  {
    AFRList<CflFeature*> grown;
    for (int i = 0; i < bottom.num_entry(); ++i) {
      const int angle = bottom[i]->GetGeom() ? bottom[i]->GetGeom()->GetAngleType() : 0;
      const AFRList<int> cross = crossFaces(bottom[i]);
      for (int k = 0; k < cross.num_entry(); ++k) {
        CflFeature* o = otherWithFace(cross[k]);
        if (!o) continue;
        // In a depression, a bottom blend of angle type 2 takes along just those neighbours with
        // topology type 2. The rest stay undecided and may still become side blends.
        if (angle == 2 && o->GetTopolType() != 2 && r->m_nVolumeType != MFG_VOLUME_PROTRUSION) {
          continue;
        }
        other.remove(o);
        grown.push(o);
      }
    }
    bottom.push(grown);
  }
  AFRList<int> sideFaces;
  const AFRList<CflFeature*> remaining = other;
  for (int i = 0; i < remaining.num_entry(); ++i) {
    CflFeature* b = remaining[i];
    const AFRList<int> springs = BlendSupportFaces(b);
    // A side blend needs at least one support, and each support must be a wall or a side blend
    // found earlier in this loop. A blend resting on another side blend thus qualifies only if
    // that one comes before it in the list.
    bool walls = springs.num_entry() > 0;
    for (int k = 0; k < springs.num_entry() && walls; ++k) {
      const int s = springs[k];
      walls =
          createdShell.find(s) || sharedShell.find(s) || virtualShell.find(s) || sideFaces.find(s);
    }
    if (!walls) continue;
    other.remove(b);
    side.push(b);
    sideFaces.add(BlendFace(b));
    // The face now has the side fillet role, so it leaves the created and virtual walls; otherwise
    // OrderWalls would see it in two roles.
    r->m_CreatedShellFaces.remove(BlendFace(b));
    r->m_VirtualShellFaces.remove(BlendFace(b));
  }
  AFRList<int> bottomFaces, topFaces;
  for (int i = 0; i < bottom.num_entry(); ++i) bottomFaces.add(BlendFace(bottom[i]));
  for (int i = 0; i < top.num_entry(); ++i) topFaces.add(BlendFace(top[i]));
  const AFRList<int> set = Joined(sharedShell, sharedEnds);
  CMfgMillingFeatureParameterizer params;
  // The face lists may shrink here. A face dropped from them isn't found in the last loop and so
  // ends up among the other blend faces, where CloseWallGaps can still use it as a bridge.
  params.RemoveEnclosedFilletFaces(blends, set, &bottomFaces);
  params.RemoveEnclosedFilletFaces(blends, set, &topFaces);
  params.RemoveEnclosedFilletFaces(blends, set, &sideFaces);
  r->m_BottomFilletFaces = bottomFaces;
  r->m_BottomFillets = bottom;
  r->m_TopFilletFaces = topFaces;
  r->m_TopFillets = top;
  r->m_SideFilletShellFaces = sideFaces;
  r->m_SideFillets = side;
  // RebuildGroup sorts the same record again, so what an earlier run left here has to go first.
  r->m_OtherBlendFaces.clear();
  r->m_OtherBlends.clear();
  for (int i = 0; i < blends.num_entry(); ++i) {
    const int face = BlendFace(blends[i]);
    if (!blends[i] || bottomFaces.find(face) || topFaces.find(face) || sideFaces.find(face)) {
      continue;
    }
    r->m_OtherBlendFaces.add(face);
    r->m_OtherBlends.push(blends[i]);
  }
}

// Supplies BuildBottomProfile as the way to make the floor sheet; the order of steps and the
// shapes are handled by ComputeProfilesWith.
int CMfgMcPocketMapper::ComputeProfiles(CMfgMcPocketInfo* r, int reuse) {
  return ComputeProfilesWith(r, [this, r, reuse] { return BuildBottomProfile(r, reuse); });
}

// Builds the bottom sheet, then the top one, and gives each its shape. The callback must leave its
// sheet in the record, since both the shape and BuildTopProfile read it there. A failed bottom
// doesn't stop the top, but the result is 1 only with both.
int CMfgMcPocketMapper::ComputeProfilesWith(CMfgMcPocketInfo* r,
                                            const std::function<int()>& buildBottom) {
  if (!r) return 0;
  if (r->m_bNoProfile) {
    // The recogniser's sheet goes with the recogniser's result, never to a feature.
    r->m_nBottomProfileSheet = 0;
    r->m_BottomEdgeFaceMap.RemoveAll();
    return 0;
  }
  CMfgMillingFeatureParameterizer params;
  const int bottom = buildBottom() && r->m_nBottomProfileSheet;
  if (bottom)
    params.CreateProfileShape(MOD_BODY(r->m_nBottomProfileSheet).face(), &r->m_pBottomProfileShape);
  const int top = BuildTopProfile(r) && r->m_nTopProfileSheet;
  if (top)
    params.CreateProfileShape(MOD_BODY(r->m_nTopProfileSheet).face(), &r->m_pTopProfileShape);
  return bottom && top ? 1 : 0;
}

// Replaces the recogniser's sheet by a copy the record can pass on. The edge map must be carried
// over to the copy's edges, because its keys are edges of the given sheet. If the copy fails,
// handle and map are cleared so that nothing refers to the recogniser's sheet.
int CMfgMcPocketMapper::TakeCopyOfSheet(CMfgMcPocketInfo* r) {
  const MOD_BODY given(r->m_nBottomProfileSheet);
  MOD_BODY copy = given.isNULL() ? MOD_BODY() : given.copy();
  if (copy.isNULL()) {
    r->m_nBottomProfileSheet = 0;
    r->m_BottomEdgeFaceMap.RemoveAll();
    return 0;
  }
  MODENT_LIST oldList, newList;
  (void)given.all_edges(oldList);
  (void)copy.all_edges(newList);
  AFRList<int> oldEdges, newEdges;
  for (int i = 0; i < oldList.num_ents(); ++i) oldEdges.push(oldList.get(i));
  for (int i = 0; i < newList.num_ents(); ++i) newEdges.push(newList.get(i));
  FRMap<int, int> map;
  (void)TransferEdgeFaceMap(oldEdges, newEdges, r->m_BottomEdgeFaceMap, map);
  r->m_nBottomProfileSheet = copy.data();
  r->m_BottomEdgeFaceMap = map;
  return 1;
}

// Takes over the recogniser's sheet when that is allowed and complete, and otherwise makes a new
// one. On failure it returns 0 with the sheet and map cleared.
int CMfgMcPocketMapper::BuildBottomProfile(CMfgMcPocketInfo* r, int reuse) {
  const MOD_BODY given(r->m_nBottomProfileSheet);
  // Reuse needs as many map entries as the sheet face has edges: a sheet with 4 edges and 3
  // entries is built anew.
  if (reuse == 1 && !given.isNULL() &&
      r->m_BottomEdgeFaceMap.GetCount() == given.face().num_edges()) {
    return TakeCopyOfSheet(r);
  }
  // The recogniser's sheet goes with the recogniser's result.
  r->m_nBottomProfileSheet = 0;
  r->m_BottomEdgeFaceMap.RemoveAll();
  CMfgMillingFeatureParameterizer params;
  MOD_BODY sheet;
  FRMap<int, int> map;
  int made = 0;
  // Three ways to get the outline, simplest first: the flat floor face itself, the intersection of
  // a lone wall such as a full cylinder with the end face, or a cut of the walls by a plane
  // through the bottom position.
  if (IsFlatUnblendedBottom(r)) {
    if (r->m_CreatedEndFaces.num_entry() == 0) return 0;
    made = params.CreateProfileSheetFromEndFace(r->m_WallFaces, MOD_FACE(r->m_CreatedEndFaces[0]),
                                                sheet, map);
  } else if (r->m_WallFaces.num_entry() == 1) {
    if (r->m_FirstEndFaces.num_entry() == 0) return 0;
    FRUnitVector normal = normalise(r->m_Axis);
    made = params.CreateProfileSheetFromIntersection(normal, r->m_WallFaces,
                                                     MOD_FACE(r->m_FirstEndFaces[0]), sheet, map);
  } else {
    int tag = 0;
    made = BuildPlaneCutProfile(r, normalise(r->m_Axis), r->m_BottomPosition, tag, map);
    sheet = MOD_BODY(tag);
  }
  if (made != 1 || sheet.isNULL()) return 0;
  r->m_nBottomProfileSheet = sheet.data();
  r->m_BottomEdgeFaceMap = map;
  return 1;
}

// Makes the sheet at the opening. It comes after the bottom sheet and after FillFeature, because
// the shortcut below needs that sheet as well as the sweep type and draft stored in the record.
int CMfgMcPocketMapper::BuildTopProfile(CMfgMcPocketInfo* r) {
  CMfgMillingFeatureParameterizer params;
  MOD_BODY sheet;
  FRMap<int, int> map;
  int made = 0;
  const FRUnitVector axis = normalise(r->m_Axis);
  // With a straight sweep and no draft the opening has the same outline as the floor, so the
  // bottom sheet is shifted instead of cutting the walls again.
  if (r->m_nBottomProfileSheet && r->m_nSweepType == MFG_SWEEP_LINEAR && r->m_bUniformDraft == 1 &&
      r->m_dDraftAngle > -FR_RESABS && r->m_dDraftAngle < FR_RESABS) {
    // The top position may lie off to the side, so it is brought onto the axis line through the
    // bottom first. From bottom (0,0,0) along z, a top at (3,4,10) gives a shift of (0,0,10).
    const FRPosition foot = r->m_TopPosition.project(r->m_BottomPosition, axis);
    made = params.OffsetProfileSheet(foot - r->m_BottomPosition, MOD_BODY(r->m_nBottomProfileSheet),
                                     r->m_BottomEdgeFaceMap, sheet, map);
  } else if (r->m_WallFaces.num_entry() == 1) {
    if (r->m_SecondEndFaces.num_entry() == 0) return 0;
    // The top sheet uses the opposite normal to the bottom one, here as well as in the plane cut
    // below.
    FRUnitVector normal = -axis;
    made = params.CreateProfileSheetFromIntersection(normal, r->m_WallFaces,
                                                     MOD_FACE(r->m_SecondEndFaces[0]), sheet, map);
  } else {
    int tag = 0;
    made = BuildPlaneCutProfile(r, -axis, r->m_TopPosition, tag, map);
    sheet = MOD_BODY(tag);
  }
  if (made != 1 || sheet.isNULL()) return 0;
  r->m_nTopProfileSheet = sheet.data();
  r->m_TopEdgeFaceMap = map;
  return 1;
}

// Cuts the wall surfaces with a plane and returns the outline as a sheet. The tag is written even
// when the cut fails, so callers must check the result as well.
int CMfgMcPocketMapper::BuildPlaneCutProfile(CMfgMcPocketInfo* r, const FRUnitVector& normal,
                                             const FRPosition& position, int& sheet,
                                             FRMap<int, int>& map) {
  sheet = 0;
  FRParamUtils utils;
  AFR_Lin_List records;
  // A closed ring is described by faces together with their edges, which needs one edge per wall.
  // Two walls meeting in two edges give 5 edges for 4 walls and end in 0. An open ring has no such
  // pairing and is described by its surfaces.
  if (r->m_bClosedWalls) {
    if (r->m_WallEdges.num_entry() != r->m_WallFaces.num_entry()) return 0;
    utils.BuildFaceInfoList(r->m_WallEdges, r->m_WallFaces, records);
  } else {
    utils.BuildSurfaceInfoList(r->m_WallFaces, records);
  }
  // A boss has its material inside the walls and a depression outside, so the direction clue for
  // the curves is opposite for the two.
  const FRUnitVector direction =
      r->m_nVolumeType == MFG_VOLUME_PROTRUSION ? normalise(r->m_Axis) : -normalise(r->m_Axis);
  AFRList<int> own = Joined(r->m_CreatedShellFaces, r->m_VirtualShellFaces);
  AFRList<int> shared = r->m_SharedShellFaces;
  utils.SetCurveDirectionClues(records, direction, own, shared);
  // The box of the whole body is the extent handed to the cut.
  FRBox box = MOD_BODY(m_nBody).get_box();
  MOD_BODY out;
  const int made = CMfgMillingFeatureParameterizer().CreateProfileSheetFromPlane(
      records, box, position, normal, out, map);
  // The wall records were built by the calls above and must be released whether or not the cut
  // succeeded.
  utils.DeleteFaceInfoList(records);
  sheet = out.data();
  return made;
}

// Carries the edge-to-face entries from a sheet to its copy by matching edge midpoints. Returns 0
// for empty lists or differing counts; an old edge without a partner is passed over and the result
// is still 1.
int CMfgMcPocketMapper::TransferEdgeFaceMap(const AFRList<int>& oldEdges,
                                            const AFRList<int>& newEdges,
                                            const FRMap<int, int>& oldMap,
                                            FRMap<int, int>& newMap) {
  if (oldEdges.num_entry() != newEdges.num_entry() || oldEdges.num_entry() == 0) return 0;
  AFRList<int> candidates = newEdges;
  for (int i = 0; i < oldEdges.num_entry(); ++i) {
    const FRPosition m = MOD_EDGE(oldEdges[i]).mid_pos();
    for (int k = 0; k < candidates.num_entry(); ++k) {
      if (!(MOD_EDGE(candidates[k]).mid_pos() == m)) continue;
      int face = 0;
      if (oldMap.Lookup(oldEdges[i], face)) newMap.SetAt(candidates[k], face);
      // A matched edge is used up even if the old one had no entry, so two edges with the same
      // midpoint, such as two arcs, get different partners.
      candidates.remove_index(k);
      break;
    }
  }
  return 1;
}

// Decides whether the floor face can serve as the bottom profile directly: one planar created end
// square to the axis, no blends at its rim, closed walls and a regular bottom.
int CMfgMcPocketMapper::IsFlatUnblendedBottom(const CMfgMcPocketInfo* r) {
  if (!r || r->m_BottomFilletFaces.num_entry() > 0 || r->m_nEndType != MFG_END_BLIND) return 0;
  // A blend may touch the floor without being listed as a bottom fillet, and it would still make
  // the floor smaller than the outline at the walls.
  for (int i = 0; i < r->m_OtherBlends.num_entry(); ++i) {
    if (AnyFaceIn(BlendSupportFaces(r->m_OtherBlends[i]), r->m_FirstEndFaces)) return 0;
  }
  if (r->m_CreatedEndFaces.num_entry() != 1) return 0;
  const MOD_FACE end(r->m_CreatedEndFaces[0]);
  if (end.analytic_type() != mil_surf_plane) return 0;
  if (parallel(FRVector(end.planar_normal()), r->m_Axis) == 0) return 0;
  return r->m_bIrregularBottom != 1 && r->m_bClosedWalls != 0 ? 1 : 0;
}

// Arranges the walls into a ring running round the pocket, along the floor's outer edges or,
// without a floor, from wall to wall. On failure it returns 0 and keeps the previous walls, though
// the closed flag may already have been cleared.
int CMfgMcPocketMapper::OrderWalls(CMfgMcPocketInfo* r) {
  AFRList<int> candidates = r->m_CreatedShellFaces;
  candidates.add(r->m_SideFilletShellFaces);
  candidates.add(r->m_SharedShellFaces);
  AFRList<int> ring, edges;
  if (r->m_CreatedEndFaces.num_entry() > 0) {
    const int b = r->m_CreatedEndFaces[0];
    const MODENT_LIST outer = OuterCoedges(MOD_FACE(b));
    for (int i = 0; i < outer.num_ents(); ++i) {
      int f = MOD_COEDGE(outer.get(i)).owner_face_partner().data();
      // With a filleted floor the neighbour is the blend, so the search steps across it to the
      // wall behind.
      if (r->m_BottomFilletFaces.find(f)) f = AcrossBlend(b, f, r->m_BottomFillets);
      if (candidates.find(f)) {
        ring.add(f);
      } else {
        r->m_bClosedWalls = 0;
      }
    }
    CloseWallGaps(r, ring);
    // The ring counts only if it has as many faces as there are candidates, and the candidates
    // must not be fewer than the floor's edges. With 4 floor edges and 3 candidates it is
    // discarded.
    if (ring.num_entry() != candidates.num_entry() || candidates.num_entry() < outer.num_ents()) {
      ring.clear();
    }
    (void)CollectWallEdges(ring, edges);
  } else if (r->m_SharedShellFaces.num_entry() > 0) {
    ring.push(r->m_SharedShellFaces[0]);
    AFRList<int> walk = r->m_CreatedShellFaces;
    walk.add(r->m_SideFilletShellFaces);
    // Two created walls with open sides at both ends form a ring such as open, wall, open, wall.
    // The second shared face must then join the walk, or the far wall couldn't be reached.
    if (r->m_CreatedShellFaces.num_entry() == 2 && r->m_SharedShellFaces.num_entry() > 1) {
      walk.add(r->m_SharedShellFaces[1]);
    }
    // Each turn adds a face not yet in the ring, so the number of faces to walk bounds the loop.
    for (int guard = 0; guard <= walk.num_entry(); ++guard) {
      const MODENT_LIST outer = OuterCoedges(MOD_FACE(ring[ring.num_entry() - 1]));
      int next = 0;
      for (int i = 0; i < outer.num_ents() && next == 0; ++i) {
        const int f = MOD_COEDGE(outer.get(i)).owner_face_partner().data();
        if (walk.find(f) && !ring.find(f)) next = f;
      }
      if (next == 0) break;
      ring.push(next);
    }
    // The starting face isn't in the walk list, hence the one extra. A shorter ring means some
    // wall wasn't reached.
    if (ring.num_entry() != walk.num_entry() + 1) ring.clear();
    r->m_bClosedWalls = 0;
  }
  // A single wall can't form a ring, so a round pocket keeps the wall list it came with.
  if (ring.num_entry() < 2) return 0;
  const MOD_COEDGE shared = MOD_FACE(ring[0]).find_common_coedge(MOD_FACE(ring[1]));
  if (!shared.isNULL()) {
    // The edge shared by the first two walls shows which way the ring runs. A depression wants its
    // tangent along the axis and a protrusion against it; within tolerance of zero the order is
    // left alone.
    const double t = FRVector(shared.mid_tangent()) % normalise(r->m_Axis);
    if ((r->m_nVolumeType == MFG_VOLUME_DEPRESSION && t < -FR_RESABS) ||
        (r->m_nVolumeType == MFG_VOLUME_PROTRUSION && t > FR_RESABS)) {
      ring.reverse();
      edges.reverse();
    }
  }
  r->m_WallFaces = ring;
  r->m_WallEdges = edges;
  return 1;
}

// Looks at each pair of neighbours in the ring, including last to first, and puts a blend between
// two that don't touch. With ring 3, 5, 8 and blend 12 touching both 3 and 5, the result is 3, 12,
// 5, 8. The count is read afresh in each turn because the ring grows.
void CMfgMcPocketMapper::CloseWallGaps(CMfgMcPocketInfo* r, AFRList<int>& ring) {
  for (int i = 0; i < ring.num_entry() && ring.num_entry() > 1; ++i) {
    const int here = ring[i];
    const int next = ring[(i + 1) % ring.num_entry()];
    int convex = 0;
    if (MOD_FACE(here).IsAdjacent(MOD_FACE(next), convex)) continue;
    MODENT_LIST around;
    (void)MOD_FACE(here).get_adjacent_faces(around);
    int bridge = 0;
    for (int k = 0; k < around.num_ents() && bridge == 0; ++k) {
      const int a = around.get(k);
      if (!r->m_SideFilletShellFaces.find(a) && !r->m_OtherBlendFaces.find(a)) continue;
      if (MOD_FACE(a).IsAdjacent(MOD_FACE(next), convex)) bridge = a;
    }
    // Without a blend that fits, or with one already used elsewhere in the ring, the gap remains
    // and the walls count as open.
    if (bridge == 0 || ring.find(bridge)) {
      r->m_bClosedWalls = 0;
      continue;
    }
    ring.ins(bridge, i + 1);
  }
}

// Gathers the edges between each wall and the next in ring order. A pair may contribute several
// edges; a pair without one makes the result 0, but the remaining pairs are still collected.
int CMfgMcPocketMapper::CollectWallEdges(const AFRList<int>& ring, AFRList<int>& edges) {
  int all = 1;
  for (int i = 0; i < ring.num_entry(); ++i) {
    const int next = ring[(i + 1) % ring.num_entry()];
    const MODENT_LIST outer = OuterCoedges(MOD_FACE(ring[i]));
    bool any = false;
    for (int k = 0; k < outer.num_ents(); ++k) {
      const MOD_COEDGE c(outer.get(k));
      if (c.owner_face_partner().data() != next) continue;
      edges.add(c.edge().data());
      any = true;
    }
    if (!any) all = 0;
  }
  return all;
}

// Returns 1 as soon as one feature passes the host's options, looking at the first alone or, with
// chain set, at its interpretations too. Without a process the pocket controls keep their default
// values.
int CMfgMcPocketMapper::IsAcceptableFeature(CMfgMillingFeature* feature, int chain) {
  if (!feature) return 0;
  CMfgProcess* process = m_pProcess ? m_pProcess : m_pLocalProcess;
  CMfgPocketControls pocket;
  if (process) process->GetControls().GetPocketControls(pocket);
  for (CMfgFeature* c = feature; c;) {
    auto* f = dynamic_cast<CMfgMillingFeature*>(c);
    CMfgFeature* next = nullptr;
    // The successor is fetched before the tests, so that a continue below moves on to the next
    // interpretation.
    if (chain) c->GetNextInterpretation(next);
    c = next;
    if (!f) continue;
    const int type = f->GetType();
    if ((f->IsOpenSlotWithIsland() && !pocket.IsAllowOpenSlotsWithIslands()) ||
        (f->IsGenericProtrusion() && !pocket.IsAllowGenericProtrusions())) {
      continue;
    }
    // A mill-turn flat passes before the depth and wall tests, but not before the host's options.
    if (f->IsMillTurnFlat()) return 1;
    // Open slots with islands are exempt because their depth is still 0 until the island heights
    // are known; bosses are exempt as well.
    if (!f->IsOpenSlotWithIsland() && type != MFG_BOSS_FEATURE && f->GetMaxDepth() < FR_RESABS) {
      continue;
    }
    // Pockets and bosses are done at this point. A slot must also prove to be an extrusion along
    // its axis, which the rest of the loop prepares.
    if (type != MFG_SLOT_FEATURE) return 1;
    AFRList<int> walls, createdShell, createdEnd, sharedShell, virtualShell, sharedEnd, endFillets,
        sideFillets;
    f->GetCreatedShellFaces(createdShell);
    f->GetCreatedEndFaces(createdEnd);
    f->GetSharedShellFaces(sharedShell);
    f->GetVirtualShellFaces(virtualShell);
    f->GetSharedEndFaces(sharedEnd);
    f->GetTopFilletFaces(endFillets);
    f->GetBottomFilletFaces(endFillets);
    f->GetSideFilletFaces(sideFillets);
    walls = createdShell;
    CMfgList<CMfgObject*> fillets;
    (void)f->GetSideFillets(fillets);
    auto pos = fillets.GetHeadPosition();
    while (pos) {
      auto* fillet = dynamic_cast<CMfgFilletFeature*>(fillets.GetNext(pos));
      if (!fillet) continue;
      AFRList<int> springs;
      fillet->GetSpringFaces1(springs);
      fillet->GetSpringFaces2(springs);
      // A side fillet that runs into a shared or virtual wall isn't part of the slot's own walls,
      // so its faces stay out of the extrusion test.
      if (AnyFaceIn(springs, sharedShell) || AnyFaceIn(springs, virtualShell)) continue;
      fillet->GetFaceList(walls);
    }
    FRUtilPocketFeature util(createdShell, Joined(sharedShell, virtualShell), createdEnd, sharedEnd,
                             sideFillets, endFillets);
    double axis[3] = {0.0, 0.0, 0.0};
    f->GetAxis(axis);
    if (FRPocketParameterizer().CheckIsExtrude(walls, &util,
                                               FRUnitVector(axis[0], axis[1], axis[2])) != 0) {
      return 1;
    }
  }
  return 0;
}
