/*
 * Keeps the faces, status and change records of one match and answers questions about the
 * surroundings of its faces. The three checks at the end first reduce each side to one face
 * through GetFace1 and GetFace2, so a pair with two faces on a side gets 0 from them. Two of them
 * then read the pairs listed on the model faces' attributes, which must have been attached
 * beforehand.
 */
#include "compare/BdfFacePair.h"

#include "compare/BdfAttributes.h"
#include "compare/BdfMessages.h"
#include "compare/detail/PairSides.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLFace.h"

namespace detail = fr::compare::detail;

namespace {

// 1 when every face across the face's coedges lists pairs, all identical or modified.
int neighboursPaired(const MOD_FACE& face) {
  MODENT_LIST outer, inner;
  face.all_coedges(&outer, &inner);
  // Joining the inner loops' coedges to the outer ones lets one loop cover the borders of holes as
  // well.
  outer.push(inner);
  for (int i = 0; i < outer.num_ents(); ++i) {
    const MOD_COEDGE partner = MOD_COEDGE(outer.get(i)).partner();
    // A coedge without a partner is looked up as a null face, so owner_face is not asked of a null
    // handle.
    const BDF_FACEDIFF_ATTRIBUTE* attribute =
        BDF_FACEDIFF_ATTRIBUTE::Find(partner.isNULL() ? MOD_FACE() : partner.owner_face());
    if (!attribute || attribute->GetCount() == 0) return 0;
    for (int j = 0; j < attribute->GetCount(); ++j) {
      const BdfFacePair* pair = attribute->GetEntry(j);
      if (!pair || (pair->status != 1 && pair->status != 2)) return 0;
    }
  }
  // A face without coedges also ends up here, since nothing in the loop could refuse it.
  return 1;
}

}  // namespace

BdfFacePair::~BdfFacePair() {
  for (int i = 0; i < changes.num_entry(); ++i) {
    // The list stores void pointers; the cast back to the base type makes delete run the virtual
    // destructor.
    delete static_cast<BdfFacepairChangeInfo*>(changes[i]);
  }
}

FROutcome BdfFacePair::GetStatus(int* out, int) const {
  if (!out) return FROutcome(BdfGeneralErrorCode());
  *out = status;
  return FROutcome(0);
}

FROutcome BdfFacePair::GetFace1(int* face) const { return detail::SingleOfSide(faces1, face); }
FROutcome BdfFacePair::GetFace2(int* face) const { return detail::SingleOfSide(faces2, face); }
FROutcome BdfFacePair::GetFaces1(AFRList<int>* out) const { return detail::AllOfSide(faces1, out); }
FROutcome BdfFacePair::GetFaces2(AFRList<int>* out) const { return detail::AllOfSide(faces2, out); }

FROutcome BdfFacePair::AddFace1(int face) {
  faces1.push(face);
  return FROutcome(0);
}

FROutcome BdfFacePair::AddFace2(int face) {
  faces2.push(face);
  return FROutcome(0);
}

FROutcome BdfFacePair::SetStatus(int value) {
  status = value;
  return FROutcome(0);
}

FROutcome BdfFacePair::SetSource(int value) {
  source = value;
  return FROutcome(0);
}

int BdfFacePair::IsSurroundedByPairs() const {
  int face1 = 0, face2 = 0;
  // A side with no face or several gives 0, which callers cannot tell from a real negative answer.
  if (!GetFace1(&face1).IsOk() || !GetFace2(&face2).IsOk()) return 0;
  return neighboursPaired(MOD_FACE(face1)) && neighboursPaired(MOD_FACE(face2)) ? 1 : 0;
}

int BdfFacePair::HasSeveralPairs() const {
  int face1 = 0, face2 = 0;
  if (!GetFace1(&face1).IsOk() || !GetFace2(&face2).IsOk()) return 0;
  for (const int face : {face1, face2}) {
    const BDF_FACEDIFF_ATTRIBUTE* attribute = BDF_FACEDIFF_ATTRIBUTE::Find(MOD_FACE(face));
    if (attribute && attribute->GetCount() > 1) return 1;
  }
  return 0;
}

int BdfFacePair::EdgeCountsDiffer() const {
  int face1 = 0, face2 = 0;
  if (!GetFace1(&face1).IsOk() || !GetFace2(&face2).IsOk()) return 0;
  // Only the counts are compared: 4 edges against 4 gives 0, however much the edges themselves
  // differ.
  return MOD_FACE(face1).num_edges() != MOD_FACE(face2).num_edges() ? 1 : 0;
}
