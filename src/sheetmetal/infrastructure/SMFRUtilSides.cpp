/*
 * Sorts faces into top and bottom sides of the sheet and finds their partners on the other side,
 * by asking the global top face recogniser and gathering its answers over face lists. The
 * recogniser may be absent, so the methods test for it and then give 0, an empty list or no
 * additions. Set ordering reduces a face list to a side code, and turns to the neighbouring faces
 * when the sets themselves give no decision.
 */
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

namespace {

// Looked up on each call and not owned here; a null result is a normal case for the callers.
const SMFRTopFaceRecognizer* Recogniser() { return SMFRTopFaceRecognizer::GetGlobal(); }

// The face set side of the side codes: 2 top first, 3 bottom first, 0 neither; which set
// goes first (true: a), or none decided (false with decided false).
bool DecideTopFirst(int sideA, int sideB, bool& decided) {
  decided = true;
  // The first test wins on equal codes: 2 with 2 and 3 with 3 both put a first and count as
  // decided. Codes 3 and 2 put b first, while 0 and 0 leave the question open.
  if (sideA == 2 || sideB == 3) return true;
  if (sideA == 3 || sideB == 2) return false;
  decided = false;
  return true;
}

// The faces one recogniser query gives for each face of a list (null-radius faces skipped),
// appended to out: 1 when every queried face gave some, 0 otherwise or without a recogniser.
int CollectPartnersOfList(const AFRList<int>& faces,
                          void (SMFRTopFaceRecognizer::*query)(const MOD_FACE&, AFRList<int>&)
                              const,
                          AFRList<int>& out) {
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  if (!recogniser) return 0;
  int result = 1;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (recogniser->IsNullRadiusFace(face)) continue;
    AFRList<int> found;
    (recogniser->*query)(face, found);
    // A face without partners lowers the result but does not stop the loop, so out still receives
    // what the remaining faces give. An empty list, or one with only null-radius faces, returns 1.
    if (found.num_entry() == 0) result = 0;
    out.add(found);
  }
  return result;
}

}  // namespace

int SMFRUtil::IsTopOrBottomFace(const MOD_FACE& face) const {
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  if (!recogniser) return 0;
  return recogniser->IsBottomFace(face) || recogniser->IsTopFace(face) ? 1 : 0;
}

AFRList<int> SMFRUtil::GetTopFacesOfList(const AFRList<int>& faces) const {
  AFRList<int> out;
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  // An empty result can mean that no face is on top or that there is no recogniser.
  if (!recogniser) return out;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (recogniser->IsTopFace(MOD_FACE(faces[i]))) out.push(faces[i]);
  }
  return out;
}

AFRList<int> SMFRUtil::GetBottomFacesOfList(const AFRList<int>& faces) const {
  AFRList<int> out;
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  if (!recogniser) return out;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (recogniser->IsBottomFace(MOD_FACE(faces[i]))) out.push(faces[i]);
  }
  return out;
}

AFRList<int> SMFRUtil::FilterTopOrBottomFaces(const AFRList<int>& faces) const {
  AFRList<int> out;
  for (int i = 0; i < faces.num_entry(); ++i) {
    if (IsTopOrBottomFace(MOD_FACE(faces[i]))) out.push(faces[i]);
  }
  return out;
}

int SMFRUtil::GetFaceSetSide(const AFRList<int>& faces) const {
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  if (!recogniser) return 0;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    // The first face with a known side speaks for the whole set: a lateral face followed by a
    // bottom and a top face gives 3.
    if (recogniser->IsTopFace(face)) return 2;
    if (recogniser->IsBottomFace(face)) return 3;
  }
  return 0;
}

void SMFRUtil::OrderFaceSetsTopFirst(const AFRList<int>& a, const AFRList<int>& b,
                                     AFRList<int>& first, AFRList<int>& second) const {
  bool decided = false;
  bool aFirst = DecideTopFirst(GetFaceSetSide(a), GetFaceSetSide(b), decided);
  if (!decided) {
    // Neither set has a side of its own, so the neighbours are asked. If a's neighbours give 3 and
    // b's give 0, b goes first. If this is undecided too, aFirst comes back true and the given
    // order stands.
    aFirst = DecideTopFirst(GetFaceSetSide(GetAdjacentFacesOfList(a)),
                            GetFaceSetSide(GetAdjacentFacesOfList(b)), decided);
  }
  first.push(aFirst ? a : b);
  second.push(aFirst ? b : a);
}

int SMFRUtil::GetOppositeFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const {
  return CollectPartnersOfList(faces, &SMFRTopFaceRecognizer::GetOppositeFaces, out);
}

int SMFRUtil::GetNonOverlappingFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const {
  return CollectPartnersOfList(faces, &SMFRTopFaceRecognizer::CopyNonOverlappingFaces, out);
}

int SMFRUtil::GetOffsetFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const {
  return CollectPartnersOfList(faces, &SMFRTopFaceRecognizer::GetOffsetFaces, out);
}

void SMFRUtil::GetOffsetPartnerFacesOfList(const AFRList<int>& faces, AFRList<int>& out) const {
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  if (!recogniser) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const MOD_FACE face(faces[i]);
    if (recogniser->IsNullRadiusFace(face)) continue;
    AFRList<int> found;
    (void)recogniser->GetOffsetPartnerFaces(face, found);
    out.add(found);
  }
}

void SMFRUtil::GetMultipleThicknessFacesOfList(int multiple, const AFRList<int>& faces,
                                               AFRList<int>& out) const {
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  if (!recogniser) return;
  for (int i = 0; i < faces.num_entry(); ++i) {
    // Null-radius faces are not skipped here, in contrast to the partner queries above.
    AFRList<int> found;
    (void)recogniser->FindMultipleThicknessData(MOD_FACE(faces[i]), found, multiple);
    out.add(found);
  }
}

int SMFRUtil::AreOppositeFacesAdjacent(const MOD_FACE& first, const MOD_FACE& second) const {
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  if (!recogniser) return 0;
  // Compares the partners on the other side, not the two given faces: one touching pair is enough,
  // and a face without opposite faces gives 0.
  const AFRList<int> a = recogniser->GetOppositeFaceList(first);
  const AFRList<int> b = recogniser->GetOppositeFaceList(second);
  for (int i = 0; i < a.num_entry(); ++i) {
    for (int j = 0; j < b.num_entry(); ++j) {
      int convex = 0;
      if (MOD_FACE(a[i]).IsAdjacent(MOD_FACE(b[j]), convex)) return 1;
    }
  }
  return 0;
}

void SMFRUtil::GetFacesAdjacentToOppositeFaces(const MOD_FACE& face, AFRList<int>& out) const {
  const SMFRTopFaceRecognizer* recogniser = Recogniser();
  if (!recogniser) return;
  const AFRList<int> opposite = recogniser->GetOppositeFaceList(face);
  for (int i = 0; i < opposite.num_entry(); ++i) {
    AFRList<int> neighbours;
    GetAdjacentFaces(MOD_FACE(opposite[i]), neighbours);
    // Opposite faces are not filtered out, so two of them that touch each other can both end up in
    // out.
    out.add(neighbours);
  }
}
