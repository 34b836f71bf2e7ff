/*
 * Sorts the faces of a sheet part into top, bottom and side by pairing faces that lie the
 * thickness apart and spreading the top side from a seed face. Construction does all the work:
 * face boxes narrow the candidates, the pair tests fill the opposite and offset maps, leftover
 * fillets are tried as null-radius faces, and propagation assigns the sides. The queries
 * afterwards only read the lists and maps this left behind. Option faces, offset tolerance and
 * stamp option are process-wide and read during construction, so they must be set before
 * CreateGlobal.
 */
#include "sheetmetal/regions/SMFRTopFaceRecognizer.h"

#include "sheetmetal/detail/TagLists.h"
#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"
#include "sheetmetal/infrastructure/SMFRProgress.h"
#include "sheetmetal/infrastructure/SMFRTraceLog.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"
#include "sheetmetal/regions/SMFRFaceAttribute.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// State that outlives any single recogniser: deleting the global one leaves the option faces and
// the stamp option as they were set.
struct ProcessState {
  // Owned here from CreateGlobal until DeleteGlobal, although it is a raw pointer.
  SMFRTopFaceRecognizer* global = nullptr;
  int stampOption = 0;
  // Option faces of the types 1, 3, 6 and 7.
  AFRList<int> optionFaces[4];
};

// The state is allocated on first use and never deleted, so it stays usable even while other
// static objects are being destroyed at exit.
ProcessState& Process() {
  static auto* state = new ProcessState();
  return *state;
}

// Maps a feature type to its slot in optionFaces, for example type 6 to slot 2. The null for other
// types is what makes the setter and getter ignore them, so a new type needs both a case here and
// a larger array.
AFRList<int>* OptionFacesOf(int type) {
  switch (type) {
    case 1:
      return &Process().optionFaces[0];
    case 3:
      return &Process().optionFaces[1];
    case 6:
      return &Process().optionFaces[2];
    case 7:
      return &Process().optionFaces[3];
    default:
      return nullptr;
  }
}

}  // namespace

SMFRTopFaceRecognizer::SMFRTopFaceRecognizer(const AFRList<int>& faces, int seedFace,
                                             double thickness,
                                             fr::sheetmetal::FacePairingCache* pairing)
    : m_faces(faces), m_pairing(pairing) {
  // The attribute type comes first because the recognition stamps its face classes onto the faces
  // as it goes.
  DefineSMFRFaceAttribType(MOD_FACE(seedFace).entity());
  RecognizeTopFaces(seedFace, thickness);
}

SMFRTopFaceRecognizer::~SMFRTopFaceRecognizer() {
  // The attributes go before their type, and both before m_faces is cleared, since that list says
  // which faces carry them.
  RemoveSMFRFaceAttribs(m_faces);
  RemoveSMFRFaceAttribType();
  m_faces.clear();
  m_edges.clear();
  m_topFaces.clear();
  m_bottomFaces.clear();
  // The cached points are owned by the map through raw pointers, so each is deleted before
  // RemoveAll drops the entries.
  auto point = m_pointCache.GetStartPosition();
  while (point) {
    int face = 0;
    FRPosition* position = nullptr;
    m_pointCache.GetNextAssoc(point, face, position);
    delete position;
  }
  m_pointCache.RemoveAll();
  fr::sheetmetal::detail::DeleteListsOf(m_oppositeFaces);
  fr::sheetmetal::detail::DeleteListsOf(m_offsetFaces);
  fr::sheetmetal::detail::DeleteListsOf(m_nonOverlappingFaces);
  fr::sheetmetal::detail::DeleteListsOf(m_nullRadiusEdges);
  for (int i = 0; i < m_multipleThicknessData.num_entry(); ++i) delete m_multipleThicknessData[i];
  m_multipleThicknessData.clear();
  // m_faceBoxes owns the boxes, while m_boxes holds the same pointers and is only cleared. Null
  // slots of null faces are harmless to delete.
  for (int i = 0; i < m_faceBoxes.num_entry(); ++i) delete m_faceBoxes[i];
  m_faceBoxes.clear();
  m_boxedFaces.clear();
  m_boxes.clear();
  // A recogniser built directly, beside the global one, must not clear a pointer that names
  // another object.
  if (Process().global == this) Process().global = nullptr;
}

SMFRTopFaceRecognizer* SMFRTopFaceRecognizer::CreateGlobal(
    const AFRList<int>& faces, int seedFace, double thickness,
    fr::sheetmetal::FacePairingCache* pairing) {
  if (!Process().global) {
    // Stored only once built: during the recognition there is no process-wide recogniser.
    auto made = std::make_unique<SMFRTopFaceRecognizer>(faces, seedFace, thickness, pairing);
    Process().global = made.release();
  }
  return Process().global;
}

SMFRTopFaceRecognizer* SMFRTopFaceRecognizer::GetGlobal() { return Process().global; }

// The pointer is cleared before the delete, so GetGlobal already answers null while the destructor
// runs. With no recogniser this does nothing.
void SMFRTopFaceRecognizer::DeleteGlobal() {
  SMFRTopFaceRecognizer* global = Process().global;
  Process().global = nullptr;
  delete global;
}

void SMFRTopFaceRecognizer::SetOffsetTolerance(const SMFROffsetTolerance& tolerance) {
  fr::sheetmetal::SMFRGlobalOffsetTolerance() = tolerance;
}

void SMFRTopFaceRecognizer::GetOffsetTolerance(SMFROffsetTolerance& tolerance) {
  tolerance = fr::sheetmetal::SMFRGlobalOffsetTolerance();
}

void SMFRTopFaceRecognizer::SetStampOption(int value) { Process().stampOption = value; }

void SMFRTopFaceRecognizer::GetStampOption(int& value) { value = Process().stampOption; }

void SMFRTopFaceRecognizer::SetOptionFaces(int type, const AFRList<int>& faces) {
  if (AFRList<int>* list = OptionFacesOf(type)) *list = faces;
}

// An unknown type leaves the caller's list as it was; a known one replaces it, even with an empty
// list.
void SMFRTopFaceRecognizer::GetOptionFaces(int type, AFRList<int>& faces) {
  if (const AFRList<int>* list = OptionFacesOf(type)) faces = *list;
}

void SMFRTopFaceRecognizer::GetAllOptionFaces(AFRList<int>& faces) {
  for (const auto& list : Process().optionFaces) faces.add(list);
}

void SMFRTopFaceRecognizer::RecognizeTopFaces(int seedFace, double thickness) {
  SMFRTraceScope scope("SMFRTopFaceRecognizer::RecognizeTopFaces", 1);
  if (SMFRGetTraceStream(1)) scope.Enter();
  SMFRProgressReporter reporter;
  // A sheet body has no thickness to pair across, so the run ends here: the thickness keeps its
  // initial 0.0, and the face maps and the bottom faces stay empty.
  if (RecognizeSheetBodyFaces(seedFace)) {
    reporter.Reset(1, Process().stampOption);
    return;
  }
  reporter.Reset(0, Process().stampOption);
  SetThickness(thickness);
  AFRList<int> pending;
  AFRList<int> unrecognized;

  // The context is chosen by body, thickness, tolerance and option faces, so verdicts worked out
  // under other settings are not reused. Without a cache m_verdicts stays null, which its users
  // test for.
  if (m_pairing) {
    AFRList<int> options;
    GetAllOptionFaces(options);
    m_verdicts = &m_pairing->ContextFor(MOD_FACE(seedFace).body().data(), thickness,
                                        fr::sheetmetal::SMFRGlobalOffsetTolerance(), options);
  }
  // All boxes must exist before the first neighbour search, because each search compares one face
  // with the boxes of the whole set.
  BuildFaceBoxes();
  for (int i = 0; i < m_faces.num_entry() && i < m_faceBoxes.num_entry(); ++i) {
    if (m_faces[i] == 0 || !m_faceBoxes[i]) continue;
    m_boxNeighbours[m_faces[i]] = GetBoxNeighbourFaces(i, *m_faceBoxes[i]);
  }
  FRMap<int, AFRList<int>> candidates;
  BuildPairCandidates(candidates);
  PairFaces(candidates, pending);

  // Faces left without an opposite face: fillets that may be bends with a sharp inner edge,
  // and the rest, which stay unrecognised.
  const AFRList<int> paired = GetPairedFaces();
  // Only opposite pairs count as paired here. A face matched merely as a cylinder and torus pair
  // is in the offset map alone and therefore still passes through this loop.
  AFRList<int> nullRadiusCandidates;
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    const int face = m_faces[i];
    if (paired.find(face)) continue;
    if (IsNullRadiusCandidate(MOD_FACE(face))) {
      nullRadiusCandidates.add(face);
    } else {
      (void)SetSMFRFaceAttrib(MOD_FACE(face), SMFRFaceUnrecognized);
      unrecognized.add(face);
    }
  }
  // Pairing stores a match under the face it was tried from. The reverse entries are added now so
  // that the later steps and the queries can start from either face.
  SymmetrizeFaceMap(m_oppositeFaces);
  SymmetrizeFaceMap(m_offsetFaces);

  // The three recognisers run in turn, and each takes the faces it claimed out of the candidates,
  // so a face claimed as a bend is not offered to the toroidal or spline step. What remains after
  // the third is unrecognised.
  RecognizeNullRadiusBendFaces(nullRadiusCandidates);
  nullRadiusCandidates.remove(m_nullRadiusBendFaces);
  RecognizeNullRadiusToroidalFaces(nullRadiusCandidates);
  nullRadiusCandidates.remove(m_nullRadiusToroidalFaces);
  RecognizeNullRadiusSplineFaces(nullRadiusCandidates);
  nullRadiusCandidates.remove(m_nullRadiusSplineFaces);
  SetSMFRFaceAttribs(nullRadiusCandidates, SMFRFaceUnrecognized);
  unrecognized.add(nullRadiusCandidates);

  const AFRList<int> topNullRadius = PropagateTopFaces(seedFace, pending);
  // A null-radius bend has no opposite face to settle its side, so those the propagation did not
  // make top faces are taken as bottom faces.
  for (int i = 0; i < m_nullRadiusBendFaces.num_entry(); ++i) {
    const int face = m_nullRadiusBendFaces[i];
    if (topNullRadius.find(face)) continue;
    (void)SetSMFRFaceAttrib(MOD_FACE(face), SMFRFaceBottom);
    m_bottomFaces.add(face);
  }

  // Sides are sought between the finished top and bottom sets, so this has to follow the loop
  // above that completes the bottom faces. Faces marked as sides leave the unrecognised list and
  // are not tried for a multiple thickness.
  AFRList<int> common;
  SMFRUtil().GetCommonNeighbourFaces(m_topFaces, m_bottomFaces, common, 0);
  unrecognized.remove(MarkSideFaces(common));
  unrecognized.remove(m_nullRadiusBendFaces);
  RecognizeMultipleThicknessFaces(unrecognized);
}

// Fills three lists index by index with m_faces: the owned boxes, the borrowed box pointers and
// the face tags. Skipping a null face instead of storing an empty slot would shift every later box
// onto the wrong face.
void SMFRTopFaceRecognizer::BuildFaceBoxes() {
  for (int i = 0; i < m_faces.num_entry(); ++i) {
    const MOD_FACE face(m_faces[i]);
    m_boxedFaces.push_back(m_faces[i]);
    if (face.isNULL()) {
      // A slot keeps the boxes in step with the faces.
      m_faceBoxes.push(nullptr);
      m_boxes.push_back(nullptr);
      continue;
    }
    auto* box = new FRBox(MILFace(face.data()).GetBox().GetValue());
    m_faceBoxes.push(box);
    m_boxes.push_back(box);
  }
}

// Tests the plain box of each other face against this face's thickness box. As the two boxes
// differ in kind, the relation need not be mutual: one face can list another that does not list it
// back. The thickness box is taken from the verdict context when kept there, and stored after
// being worked out.
AFRList<int> SMFRTopFaceRecognizer::GetBoxNeighbourFaces(int index, const FRBox& box) const {
  FRBox reach;
  const FRBox* kept = m_verdicts ? m_verdicts->FindThicknessBox(m_faces[index]) : nullptr;
  if (kept) {
    reach = *kept;
  } else {
    GetThicknessBox(MOD_FACE(m_faces[index]), reach);
    if (m_verdicts) m_verdicts->KeepThicknessBox(m_faces[index], reach);
  }
  AFRList<int> neighbours;
  const size_t count = std::min(m_boxedFaces.size(), static_cast<size_t>(m_faces.num_entry()));
  for (size_t j = 0; j < count; ++j) {
    const FRBox* other = m_boxes[j];
    // A face whose box equals this one's, interval by interval, is never a candidate of it
    // (the face itself among them).
    if (!other || m_boxedFaces[j] == 0 || *other == box) continue;
    if (*other && reach) neighbours.add(m_boxedFaces[j]);
  }
  return neighbours;
}

int SMFRTopFaceRecognizer::IsOptionFace(int face) {
  for (const auto& list : Process().optionFaces) {
    if (list.find(face)) return 1;
  }
  return 0;
}

// Thins the neighbour lists so that a mutual pair is not tested twice. With 10 entered before 20
// and each listing the other, entering 20 removes it from 10's list, leaving 10 with none and 20
// with 10. If only 10 lists 20, nothing is removed and the pair survives there.
void SMFRTopFaceRecognizer::BuildPairCandidates(FRMap<int, AFRList<int>>& candidates) const {
  auto pos = m_boxNeighbours.GetStartPosition();
  while (pos) {
    int face = 0;
    AFRList<int> neighbours;
    m_boxNeighbours.GetNextAssoc(pos, face, neighbours);
    candidates[face] = neighbours;
    // Each pair is tried once, from the face entered later, unless the other face is an
    // option face, whose pairs are tried from both sides.
    for (int i = 0; i < neighbours.num_entry(); ++i) {
      const int other = neighbours[i];
      // A neighbour not yet entered has no entry, and the pair is dealt with when its turn comes.
      // Sparing option faces leaves their own lists whole, which PairFaces needs because its
      // relaxed retry starts from the option face.
      auto* entry = candidates.GetAssocAt(other);
      if (entry && other != face && !IsOptionFace(other)) entry->value.remove(face);
    }
  }
}

int SMFRTopFaceRecognizer::FindOppositeFaces(int face, const AFRList<int>& candidates,
                                             AFRList<int>& matched, AFRList<int>& pairs,
                                             int& kind) {
  return MatchOppositeFaces(face, candidates, matched, pairs, kind, 0);
}

int SMFRTopFaceRecognizer::FindOppositeFacesRelaxed(int face, const AFRList<int>& candidates,
                                                    AFRList<int>& matched, AFRList<int>& pairs,
                                                    int& kind) {
  return MatchOppositeFaces(face, candidates, matched, pairs, kind, 1);
}

// Gathers every matching candidate rather than stopping at the first. An opposite match also puts
// both faces into pairs, which become the pending faces of the propagation; a cylinder and torus
// match goes into m_cylinderTorusFaces instead. Without a match, kind is left as the caller set
// it.
int SMFRTopFaceRecognizer::MatchOppositeFaces(int face, const AFRList<int>& candidates,
                                              AFRList<int>& matched, AFRList<int>& pairs, int& kind,
                                              int relaxed) {
  using Pairing = fr::sheetmetal::FacePairingCache::Pairing;
  int found = 0;
  const MOD_FACE k(face);
  for (int i = 0; i < candidates.num_entry(); ++i) {
    const MOD_FACE f(candidates[i]);
    const Pairing pairing = TestPair(k, f, relaxed);
    if (pairing == Pairing::opposite) {
      matched.add(f.data());
      pairs.add(f.data());
      pairs.add(face);
      kind = 1;
      found = 1;
    } else if (pairing == Pairing::cylinderTorus) {
      matched.add(f.data());
      m_cylinderTorusFaces.add(face);
      m_cylinderTorusFaces.add(f.data());
      kind = 0;
      found = 1;
    }
  }
  return found;
}

// Answers one pair from the kept verdicts if possible, otherwise runs the tests and keeps the
// result. The key includes the strict or relaxed mode and both fillet kinds, so a verdict is found
// again only under the same conditions.
fr::sheetmetal::FacePairingCache::Pairing SMFRTopFaceRecognizer::TestPair(const MOD_FACE& face,
                                                                          const MOD_FACE& other,
                                                                          int relaxed) {
  using Cache = fr::sheetmetal::FacePairingCache;
  int fillets = 0;
  int otherFillets = 0;
  if (m_verdicts) {
    for (const auto& [tag, kind] : {std::pair<int, int*>{face.data(), &fillets},
                                    std::pair<int, int*>{other.data(), &otherFillets}}) {
      // The fillet kind is worked out once per face and remembered, since a face turns up in many
      // pairs.
      if (!m_filletKinds.Lookup(tag, *kind)) {
        *kind = Cache::FilletKindOf(tag);
        m_filletKinds[tag] = *kind;
      }
    }
    if (const Cache::Verdict* kept =
            m_verdicts->Find(face.data(), other.data(), relaxed, fillets, otherFillets)) {
      // The non-overlap records are all of this pair: playing them back gives the same lists.
      for (int i = 0; i < kept->nonOverlapping; ++i) RecordNonOverlappingPair(face, other);
      return kept->pairing;
    }
  }
  // The growth of this counter over the tests tells how many non-overlap records they made. It is
  // kept with the verdict because a later hit skips the tests and has to replay that side effect.
  const int recordsBefore = m_nonOverlapRecords;
  Cache::Verdict verdict;
  // The order matters: the cylinder and torus test runs only when the opposite test has failed, so
  // an opposite pair is never reported as the weaker kind.
  if (relaxed ? IsOppositeFacePairRelaxed(face, other) : IsOppositeFacePair(face, other)) {
    verdict.pairing = Cache::Pairing::opposite;
  } else if (relaxed ? IsCylinderTorusOffsetPairRelaxed(face, other)
                     : IsCylinderTorusOffsetPair(face, other)) {
    verdict.pairing = Cache::Pairing::cylinderTorus;
  }
  verdict.nonOverlapping = m_nonOverlapRecords - recordsBefore;
  if (m_verdicts) {
    m_verdicts->Keep(face.data(), other.data(), relaxed, fillets, otherFillets, verdict);
  }
  return verdict.pairing;
}

// Runs the strict tests for each face and, only for an option face that matched nothing, the
// relaxed ones over the same candidates. A face without any match gets no entry in either map.
void SMFRTopFaceRecognizer::PairFaces(const FRMap<int, AFRList<int>>& candidates,
                                      AFRList<int>& pending) {
  SMFRProgressReporter reporter;
  int count = 1;
  auto pos = candidates.GetStartPosition();
  while (pos) {
    int face = 0;
    AFRList<int> list;
    candidates.GetNextAssoc(pos, face, list);
    (void)reporter.ReportProgress(m_faces.num_entry(), count++, "TopFaceRecognizer");
    AFRList<int> matched;
    AFRList<int> pairs;
    int kind = 0;
    int found = FindOppositeFaces(face, list, matched, pairs, kind);
    if (!found && IsOptionFace(face))
      found = FindOppositeFacesRelaxed(face, list, matched, pairs, kind);
    if (!found) continue;
    pending.add(pairs);
    if (kind == 1) {
      // The old list is freed before its slot is overwritten. The opposite and offset maps each
      // get their own copy, because the destructor frees the lists of both and a shared one would
      // be deleted twice.
      delete m_oppositeFaces[face];
      m_oppositeFaces[face] = new AFRList<int>(matched);
    }
    delete m_offsetFaces[face];
    m_offsetFaces[face] = new AFRList<int>(matched);
  }
}

// Collects the partners as well as the keys, since before the maps are made symmetric a pair may
// be stored under just one of its faces.
AFRList<int> SMFRTopFaceRecognizer::GetPairedFaces() const {
  AFRList<int> paired;
  auto pos = m_oppositeFaces.GetStartPosition();
  while (pos) {
    int face = 0;
    AFRList<int>* list = nullptr;
    m_oppositeFaces.GetNextAssoc(pos, face, list);
    paired.add(face);
    if (list) paired.add(*list);
  }
  return paired;
}

// The chain type is fetched but not consulted: a face qualifies when chain information exists and
// its angle type is not 1. The call must stay on the left of the test, as it fills angleType.
int SMFRTopFaceRecognizer::IsNullRadiusCandidate(const MOD_FACE& face) const {
  int type = 0;
  int angleType = 0;
  return SMFRUtil().GetFaceChainInfo(face, type, angleType) && angleType != 1 ? 1 : 0;
}

// Builds a second map in which each partner also lists the face. Given 20 with partner 10 and then
// 30 with partner 10, the first creates an entry for 10 holding 20 and the second adds 30 to it,
// so 10 ends with 20 and 30.
void SMFRTopFaceRecognizer::SymmetrizeFaceMap(FRMap<int, AFRList<int>*>& map) {
  FRMap<int, AFRList<int>*> symmetric;
  auto pos = map.GetStartPosition();
  while (pos) {
    int face = 0;
    AFRList<int>* list = nullptr;
    map.GetNextAssoc(pos, face, list);
    if (!list) continue;
    if (!symmetric.Contains(face)) symmetric[face] = new AFRList<int>(*list);
    for (int i = 0; i < list->num_entry(); ++i) {
      const int other = (*list)[i];
      auto* entry = symmetric.GetAssocAt(other);
      if (!entry) {
        auto* made = new AFRList<int>();
        made->add(face);
        symmetric[other] = made;
      } else {
        entry->value->add(face);
      }
    }
  }
  // The old lists are freed first, then the new ones are handed over by pointer. The map owns them
  // from then on, so they must not be deleted through the temporary map.
  fr::sheetmetal::detail::DeleteListsOf(map);
  pos = symmetric.GetStartPosition();
  while (pos) {
    int face = 0;
    AFRList<int>* list = nullptr;
    symmetric.GetNextAssoc(pos, face, list);
    map[face] = list;
  }
}

// Faces already classed as top or bottom keep their class. Only the faces marked here are
// returned, so the caller removes just those from its unrecognised list.
AFRList<int> SMFRTopFaceRecognizer::MarkSideFaces(const AFRList<int>& faces) const {
  AFRList<int> sides;
  for (int i = 0; i < faces.num_entry(); ++i) {
    const int value = GetSMFRFaceClass(MOD_FACE(faces[i]));
    if (value == SMFRFaceTop || value == SMFRFaceBottom) continue;
    (void)SetSMFRFaceAttrib(MOD_FACE(faces[i]), SMFRFaceSide);
    sides.add(faces[i]);
  }
  return sides;
}

int SMFRTopFaceRecognizer::RecognizeSheetBodyFaces(int seedFace) {
  if (!SMFRUtil().IsSheetBodyFace(MOD_FACE(seedFace))) return 0;
  m_topFaces.push(m_faces);
  m_status = 1;
  return 1;
}

// The caller's list is cleared only after the face has proved to be a top face, so a 0 leaves it
// untouched. A 1 with an empty list means a top face without top neighbours.
int SMFRTopFaceRecognizer::GetAdjacentTopFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  if (!IsTopFace(face)) return 0;
  faces.clear();
  MODENT_LIST neighbours;
  face.get_nonmanifold_adjacent_faces(neighbours);
  for (int i = 0; i < neighbours.num_ents(); ++i) {
    if (m_topFaces.find(neighbours.get(i))) faces.add(neighbours.get(i));
  }
  return 1;
}

int SMFRTopFaceRecognizer::GetAdjacentBottomFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  if (!IsBottomFace(face)) return 0;
  faces.clear();
  MODENT_LIST neighbours;
  face.get_nonmanifold_adjacent_faces(neighbours);
  for (int i = 0; i < neighbours.num_ents(); ++i) {
    if (m_bottomFaces.find(neighbours.get(i))) faces.add(neighbours.get(i));
  }
  return 1;
}

void SMFRTopFaceRecognizer::GetOppositeFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  (void)CopyFaceList(m_oppositeFaces, face.data(), faces);
}

AFRList<int> SMFRTopFaceRecognizer::GetOppositeFaceList(const MOD_FACE& face) const {
  AFRList<int> faces;
  GetOppositeFaces(face, faces);
  return faces;
}

// Goes through a fresh list for each face because the lookup assigns its result; passing the
// output list directly would discard what earlier faces had contributed.
void SMFRTopFaceRecognizer::CollectOppositeFaces(const AFRList<int>& faces,
                                                 AFRList<int>& opposite) const {
  for (int i = 0; i < faces.num_entry(); ++i) opposite.add(GetOppositeFaceList(MOD_FACE(faces[i])));
}

// Cylinder and torus matches are reached only through the second lookup, as pairing stores them in
// the offset map alone. GetOffsetPartnerFaces reads that map without looking at the opposite faces
// first.
void SMFRTopFaceRecognizer::GetOffsetFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  if (CopyFaceList(m_oppositeFaces, face.data(), faces)) return;
  (void)CopyFaceList(m_offsetFaces, face.data(), faces);
}

AFRList<int> SMFRTopFaceRecognizer::GetOffsetFaceList(const MOD_FACE& face) const {
  AFRList<int> faces;
  GetOffsetFaces(face, faces);
  return faces;
}

void SMFRTopFaceRecognizer::CollectOffsetFaces(const AFRList<int>& faces,
                                               AFRList<int>& offset) const {
  for (int i = 0; i < faces.num_entry(); ++i) offset.add(GetOffsetFaceList(MOD_FACE(faces[i])));
}

int SMFRTopFaceRecognizer::GetNonOverlappingFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  return CopyFaceList(m_nonOverlappingFaces, face.data(), faces);
}

void SMFRTopFaceRecognizer::CopyNonOverlappingFaces(const MOD_FACE& face,
                                                    AFRList<int>& faces) const {
  (void)CopyFaceList(m_nonOverlappingFaces, face.data(), faces);
}

int SMFRTopFaceRecognizer::IsNullRadiusFace(const MOD_FACE& face) const {
  const int tag = face.data();
  return m_nullRadiusBendFaces.find(tag) || m_nullRadiusToroidalFaces.find(tag) ||
                 m_nullRadiusSplineFaces.find(tag)
             ? 1
             : 0;
}

int SMFRTopFaceRecognizer::GetNullRadiusBendFaces(AFRList<int>& faces) const {
  if (m_nullRadiusBendFaces.num_entry() == 0) return 0;
  faces = m_nullRadiusBendFaces;
  return 1;
}

int SMFRTopFaceRecognizer::GetNullRadiusToroidalFaces(AFRList<int>& faces) const {
  if (m_nullRadiusToroidalFaces.num_entry() == 0) return 0;
  faces = m_nullRadiusToroidalFaces;
  return 1;
}

int SMFRTopFaceRecognizer::GetNullRadiusSplineFaces(AFRList<int>& faces) const {
  if (m_nullRadiusSplineFaces.num_entry() == 0) return 0;
  faces = m_nullRadiusSplineFaces;
  return 1;
}

int SMFRTopFaceRecognizer::GetNullRadiusBendEdges(const MOD_FACE& face, AFRList<int>& edges) const {
  return CopyFaceList(m_nullRadiusEdges, face.data(), edges);
}

int SMFRTopFaceRecognizer::GetOffsetPartnerFaces(const MOD_FACE& face, AFRList<int>& faces) const {
  return CopyFaceList(m_offsetFaces, face.data(), faces);
}

int SMFRTopFaceRecognizer::GetMultipleThicknessFaces(AFRList<int>& faces) const {
  if (m_multipleThicknessFaces.num_entry() == 0) return 0;
  faces = m_multipleThicknessFaces;
  return 1;
}

// Appends to the caller's list without clearing it. With records 5 and 8 at multiple 2 and 6 and 9
// at multiple 3, asking for 2 adds 5 but not its partner 8.
int SMFRTopFaceRecognizer::GetMultipleThicknessFacesOf(int multiple, AFRList<int>& faces) const {
  int found = 0;
  for (int i = 0; i < m_multipleThicknessData.num_entry(); ++i) {
    const SMMulThkFacesData* record = m_multipleThicknessData[i];
    if (record && record->multiple == multiple) {
      faces.add(record->face);
      found = 1;
    }
  }
  return found;
}

// Treats a record as having no direction: for a record of 5 and 8, asking about 8 adds 5 and
// asking about 5 adds 8.
int SMFRTopFaceRecognizer::FindMultipleThicknessData(const MOD_FACE& face, AFRList<int>& faces,
                                                     int) const {
  int found = 0;
  for (int i = 0; i < m_multipleThicknessData.num_entry(); ++i) {
    const SMMulThkFacesData* record = m_multipleThicknessData[i];
    if (!record) continue;
    if (record->face == face.data()) {
      faces.add(record->partner);
      found = 1;
    } else if (record->partner == face.data()) {
      faces.add(record->face);
      found = 1;
    }
  }
  return found;
}

// Replaces the caller's list on success and leaves it alone on 0. A null list counts as no entry,
// so callers need not tell the two apart.
int SMFRTopFaceRecognizer::CopyFaceList(const FRMap<int, AFRList<int>*>& map, int face,
                                        AFRList<int>& faces) {
  AFRList<int>* list = nullptr;
  if (!map.Lookup(face, list) || !list) return 0;
  faces = *list;
  return 1;
}
