// Slots whose faces read as well from another side: the other readings, chained to the slot
// as alternative interpretations.

#include "features/CMfgMillingFeature.h"
#include "features/CflFeature.h"
#include "mappers/CMfgMcPocketMapper.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"

namespace {

AFRList<int> One(int face) {
  AFRList<int> out;
  out.push(face);
  return out;
}

// Works on a copy, so the lists of the slot's record stay whole for the next reading built from
// them.
AFRList<int> Minus(const AFRList<int>& list, int face) {
  AFRList<int> out = list;
  out.remove(face);
  return out;
}

AFRList<int> Plus(AFRList<int> a, const AFRList<int>& b) {
  a.push(b);
  return a;
}

// The end of the interpretation chain that starts at f.
CMfgFeature* LastOfChain(CMfgFeature* f) {
  // The step limit keeps a chain that loops back on itself from hanging the walk. A null f comes
  // straight back as null.
  for (int guard = 0; f && guard < 64; ++guard) {
    CMfgFeature* next = nullptr;
    f->GetNextInterpretation(next);
    if (!next) return f;
    f = next;
  }
  return f;
}

// The faces of one reading of a slot: created end, shared end, created shell, shared shell.
struct Reading {
  // The build lambdas below fill these four lists by position in a braced initialiser, so their
  // order must not change.
  AFRList<int> createdEnd, sharedEnd, createdShell, sharedShell;
};

// The feature of another reading of the slot of record r, or null when it cannot be built.
CMfgMillingFeature* BuildReading(CMfgMcPocketMapper& mapper, const CMfgMcPocketInfo& r,
                                 const AFRList<CflFeature*>& blends, const Reading& faces) {
  // The record lives only for this call. That works because BuildInterpretation moves the profiles
  // into the feature before it returns.
  CMfgMcPocketInfo record;
  record.m_CreatedEndFaces = faces.createdEnd;
  record.m_SharedEndFaces = faces.sharedEnd;
  record.m_CreatedShellFaces = faces.createdShell;
  record.m_SharedShellFaces = faces.sharedShell;
  record.m_bIrregularBottom = r.m_bIrregularBottom;
  CMfgMillingFeature* f = nullptr;
  return mapper.BuildInterpretation(&record, &f, blends) ? f : nullptr;
}

}  // namespace

// Strikes from b each face that borders a face of a, so what stays in b lies opposite or apart.
// Callers pass b as a copy and read the result from what is left in it.
void CMfgMcPocketMapper::RemoveAdjacentFaces(AFRList<int> a, const AFRList<int>& sideFilletFaces,
                                             const AFRList<CflFeature*>& sideFillets,
                                             AFRList<int>& b) {
  for (int i = 0; i < a.num_entry(); ++i) {
    const int f = a[i];
    MODENT_LIST adjacent;
    (void)MOD_FACE(f).get_adjacent_faces(adjacent);
    for (int k = 0; k < adjacent.num_ents(); ++k) {
      int n = adjacent.get(k);
      // A side fillet between two walls would hide that they meet, so the face beyond the fillet
      // counts as the neighbour instead.
      if (sideFilletFaces.find(n)) n = AcrossBlend(f, n, sideFillets);
      b.remove(n);
    }
  }
}

// Sorts the slot by its numbers of created and shared side faces, then lets one of two helpers
// build the other readings. Just one created end face is accepted, because that face becomes a
// side wall in the new readings.
void CMfgMcPocketMapper::AddSlotInterpretations(CMfgMillingFeature* slot, CMfgMcPocketInfo* r) {
  if (!slot || !r || !m_bSlotInterpretations || r->m_bCornerThrough ||
      r->m_VirtualShellFaces.num_entry() > 0 || r->m_CreatedEndFaces.num_entry() != 1) {
    return;
  }
  const int cs = r->m_CreatedShellFaces.num_entry(), ss = r->m_SharedShellFaces.num_entry(),
            se = r->m_SharedEndFaces.num_entry();
  int configuration = 0;
  if (cs == 3 && ss == 1 && se == 1) {
    configuration = 2;
  } else if (cs == 1 && ss == 3 && se == 1) {
    configuration = 3;
  } else if (cs == 2 && ss == 2) {
    // Two walls and two open sides can be a corner or a channel. If wall 0 borders wall 1, b
    // empties and the case is 1; if the walls stand apart, wall 1 stays in b and the case is 4.
    AFRList<int> b = One(r->m_CreatedShellFaces[1]);
    RemoveAdjacentFaces(One(r->m_CreatedShellFaces[0]), r->m_SideFilletShellFaces, r->m_SideFillets,
                        b);
    configuration = b.num_entry() == 0 ? 1 : 4;
  }
  if (configuration == 0) return;
  // The blends are pooled without their roles, since a bottom fillet of this slot may be a side
  // fillet once a wall serves as the end. BuildInterpretation sorts them anew for each reading.
  AFRList<CflFeature*> blends = r->m_TopFillets;
  blends.push(r->m_BottomFillets);
  blends.push(r->m_SideFillets);
  blends.push(r->m_OtherBlends);
  if (configuration == 1 || configuration == 2) {
    AddSideWallInterpretations(slot, configuration, blends, r);
  } else {
    AddOpenSideInterpretations(slot, configuration, blends, r);
  }
}

void CMfgMcPocketMapper::AddSideWallInterpretations(CMfgMillingFeature* slot, int configuration,
                                                    const AFRList<CflFeature*>& blends,
                                                    CMfgMcPocketInfo* r) {
  const auto build = [&](const AFRList<int>& createdEnd, const AFRList<int>& sharedEnd,
                         const AFRList<int>& createdShell, const AFRList<int>& sharedShell) {
    return BuildReading(*this, *r, blends, {createdEnd, sharedEnd, createdShell, sharedShell});
  };
  if (configuration == 1) {
    CMfgFeature* tail = slot;
    // Each wall of the corner serves once as the end. With walls 11 and 12, open sides 21 and 22,
    // floor 30 and top 40, if 11 borders 22, then 21 faces it: end 11, shared end 21, created
    // shell 12 and 30, shared shell 22 and 40.
    for (int w = 0; w < 2; ++w) {
      const int wall = r->m_CreatedShellFaces[w];
      AFRList<int> b = r->m_SharedShellFaces;
      RemoveAdjacentFaces(One(wall), r->m_SideFilletShellFaces, r->m_SideFillets, b);
      if (b.num_entry() != 1) continue;
      const int s = b[0];
      CMfgMillingFeature* f =
          build(One(wall), One(s), Plus(Minus(r->m_CreatedShellFaces, wall), r->m_CreatedEndFaces),
                Plus(Minus(r->m_SharedShellFaces, s), r->m_SharedEndFaces));
      if (!f) continue;
      LastOfChain(tail)->SetNextInterpretation(f);
      tail = f;
    }
    return;
  }
  // Three walls and one open side: the wall that does not border the open side is the back wall,
  // and it becomes the end of a reading entered from that side. With no such wall, or several,
  // nothing is added.
  AFRList<int> b = r->m_CreatedShellFaces;
  RemoveAdjacentFaces(r->m_SharedShellFaces, r->m_SideFilletShellFaces, r->m_SideFillets, b);
  if (b.num_entry() != 1) return;
  const int wall = b[0];
  CMfgMillingFeature* f =
      build(One(wall), r->m_SharedShellFaces,
            Plus(Minus(r->m_CreatedShellFaces, wall), r->m_CreatedEndFaces), r->m_SharedEndFaces);
  if (f) LastOfChain(slot)->SetNextInterpretation(f);
}

void CMfgMcPocketMapper::AddOpenSideInterpretations(CMfgMillingFeature* slot, int configuration,
                                                    const AFRList<CflFeature*>& blends,
                                                    CMfgMcPocketInfo* r) {
  const auto build = [&](const AFRList<int>& createdEnd, const AFRList<int>& sharedEnd,
                         const AFRList<int>& createdShell, const AFRList<int>& sharedShell) {
    return BuildReading(*this, *r, blends, {createdEnd, sharedEnd, createdShell, sharedShell});
  };
  // A channel between two separate walls is read as a through slot: the two open sides are its
  // ends, the walls and the old floor its created shell. The empty created end list is what makes
  // BuildInterpretation take the through branch.
  if (configuration == 4) {
    CMfgMillingFeature* f =
        build(AFRList<int>(), r->m_SharedShellFaces,
              Plus(r->m_CreatedShellFaces, r->m_CreatedEndFaces), r->m_SharedEndFaces);
    if (f) LastOfChain(slot)->SetNextInterpretation(f);
    return;
  }
  // One wall and three open sides: s is the open side that does not border the wall. With wall 11,
  // open sides 21, 22 and 23, floor 30 and top 40, where 11 borders 21 and 23, s is 22.
  AFRList<int> b = r->m_SharedShellFaces;
  RemoveAdjacentFaces(r->m_CreatedShellFaces, r->m_SideFilletShellFaces, r->m_SideFillets, b);
  if (b.num_entry() != 1) return;
  const int s = b[0];
  // The first reading enters from s towards the wall: end 11, shared end 22, created shell 30,
  // shared shell 21, 23 and 40.
  CMfgMillingFeature* a = build(r->m_CreatedShellFaces, One(s), r->m_CreatedEndFaces,
                                Plus(Minus(r->m_SharedShellFaces, s), r->m_SharedEndFaces));
  if (a) LastOfChain(slot)->SetNextInterpretation(a);
  // The second runs through from 21 to 23, with 11 and 30 as created shell and 40 and 22 as shared
  // shell.
  CMfgMillingFeature* c =
      build(AFRList<int>(), Minus(r->m_SharedShellFaces, s),
            Plus(r->m_CreatedShellFaces, r->m_CreatedEndFaces), Plus(r->m_SharedEndFaces, One(s)));
  // Either reading may fail alone, so the second hangs behind the first if that was built,
  // otherwise behind the slot's own chain.
  if (c) LastOfChain(a ? static_cast<CMfgFeature*>(a) : slot)->SetNextInterpretation(c);
}

// Builds a feature from the four face lists in r and fills in the rest of r on the way. It returns
// 1 with the feature in out, or 0 with out null once both pointers have been checked.
int CMfgMcPocketMapper::BuildInterpretation(CMfgMcPocketInfo* r, CMfgMillingFeature** out,
                                            const AFRList<CflFeature*>& blends) {
  if (!r || !out) return 0;
  *out = nullptr;
  if (r->m_CreatedEndFaces.num_entry() > 0) {
    // A wall can take the part of the floor only if it is planar, so a slot with a curved wall
    // gets no reading that ends on it.
    if (MOD_FACE(r->m_CreatedEndFaces[0]).analytic_type() != mil_surf_plane) return 0;
    r->m_nEndType = MFG_END_BLIND;
    r->m_FirstEndFaces = r->m_CreatedEndFaces;
    r->m_SecondEndFaces = r->m_SharedEndFaces;
  } else {
    if (r->m_SharedEndFaces.num_entry() < 2) return 0;
    r->m_nEndType = MFG_END_THROUGH;
    r->m_SecondEndFaces = One(r->m_SharedEndFaces[0]);
    r->m_FirstEndFaces = One(r->m_SharedEndFaces[1]);
  }
  r->m_nVolumeType = MFG_VOLUME_DEPRESSION;
  ClassifyBlends(blends, r);
  (void)ComputeAxisAndDepth(r);
  if (r->m_nEndType == MFG_END_THROUGH) {
    // The first end faces are the bottom side: exchange the ends when the first lies
    // ahead of the second against the axis or level with it.
    const MOD_LOOP first = MOD_FACE(r->m_FirstEndFaces[0]).loop();
    const MOD_LOOP second = MOD_FACE(r->m_SecondEndFaces[0]).loop();
    if (!first.isNULL() && !second.isNULL()) {
      const FRPosition p = first.start().start_pos(), q = second.start().start_pos();
      const FRVector offset = p - p.project(q, r->m_Axis);
      // The fillets were classified against the ends as first assigned, so they have to change
      // places together with them.
      if (parallel(offset, r->m_Axis) != 1) {
        std::swap(r->m_FirstEndFaces, r->m_SecondEndFaces);
        std::swap(r->m_TopFilletFaces, r->m_BottomFilletFaces);
        std::swap(r->m_TopFillets, r->m_BottomFillets);
      }
    }
  }
  // Checked before CreateFeature, so a failure here leaves no feature to delete.
  if (!OrderWalls(r)) return 0;
  CMfgMillingFeature* f = nullptr;
  CreateFeature(r, &f);
  if (f && !IsAcceptableFeature(f, 0)) {
    delete f;
    f = nullptr;
  }
  if (!f) return 0;
  (void)ComputeProfiles(r, 0);
  HandOverProfiles(r, f, false);
  *out = f;
  return 1;
}
