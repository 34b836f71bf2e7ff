/*
 * Drives recognition of blend faces and turns the accepted ones into features; the tests for a
 * single face come from the derived recogniser. A run gathers candidates, either from all faces of
 * a body or by spreading from given faces, lets PostProcess adjust them, then builds one feature
 * per remaining face. Edge tests come before vertex tests on a face. The list of deferred chamfer
 * faces is shared by all recognisers and is read while features are built.
 */
#include "blends/CflRecognizer.h"

#include "blends/CflBlendGeometry.h"
#include "blends/CflFeatureTest.h"
#include "blends/CflMessages.h"
#include "blends/detail/CflTagData.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

#include <algorithm>

namespace {

using fr::blends::TagData;

// Gives 0 for a null coedge, which AppendUnique then drops.
int FaceTagAcross(const CflCoedge& coedge) {
  return coedge.GetCoedge().isNULL() ? 0 : coedge.GetCoedge().owner_face_partner().data();
}

// The propagation loops append to the list they are walking; refusing tags already present is what
// makes them end on closed chains.
void AppendUnique(std::vector<int>& list, int tag) {
  if (tag && std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
}

}  // namespace

// A face without a recognition attribute is refused, and repeats are ignored, so callers may offer
// one face after several tests.
void CflAddCandidate(CflFaceList& candidates, const CflFace& face) {
  if (!face.GetAttrib() || face.IsIn(candidates)) return;
  candidates.push_back(face);
}

CflFaceList& CflRecognizer::DeferredChamferFaces() {
  // Never destroyed: a recogniser destroyed late at exit still empties it.
  static auto* deferred = new CflFaceList();
  return *deferred;
}

// The list is common to all recognisers, so destroying one empties it for the others too.
CflRecognizer::~CflRecognizer() { DeferredChamferFaces().clear(); }

void CflRecognizer::Recognize(int body, AFRList<CflFeature*>& features) {
  RecognizeBody(body, features);
}

// Vertex faces are tested in a second loop, after the edge loop has finished. The host hears of
// each face once per loop: a body of 10 faces is announced as 10 but can send 20 face messages.
// Stopping the first loop does not prevent the second from starting.
void CflRecognizer::RecognizeBody(int body, AFRList<CflFeature*>& features) {
  MODENT_LIST faces;
  MOD_BODY(body).all_faces(faces);
  int count = faces.num_ents();
  (void)CflNotify(FRCFLCallBackRows::CFL_FACES_TO_PROCESS, &count);
  CflFaceList candidates;
  // An answer of 0 ends a loop only; the features accepted so far are still built.
  for (int i = 0; i < faces.num_ents(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(faces.get(i)));
    if (IsEdgeFeature(face) || IsChainedEdgeFeature(face)) CflAddCandidate(candidates, face);
    if (!CflNotify(FRCFLCallBackRows::CFL_POST_FACE_PROCESSED, TagData(faces.get(i)))) break;
  }
  for (int i = 0; i < faces.num_ents(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(faces.get(i)));
    if (IsVertexFeature(face)) CflAddCandidate(candidates, face);
    if (!CflNotify(FRCFLCallBackRows::CFL_POST_FACE_PROCESSED, TagData(faces.get(i)))) break;
  }
  // Has to precede BuildFeatures, since it may still change the candidates.
  PostProcess(body, candidates);
  BuildFeatures(candidates, features);
}

// The propagation setting decides how far the search spreads from the given faces. An unknown
// setting yields no candidates, so no features are added.
void CflRecognizer::RecognizeLocal(const AFRList<int>& faces, AFRList<CflFeature*>& features,
                                   const CflInteractiveControls& controls) {
  CflFaceList candidates;
  switch (controls.GetLocalPropagation()) {
    case CflPropagateNone:
      PropagateNone(faces, candidates);
      break;
    case CflPropagateChains:
      PropagateChains(faces, candidates);
      break;
    case CflPropagateChainsAndCorners:
      PropagateChainsAndCorners(faces, candidates);
      break;
    case CflPropagateNeighbours:
      PropagateNeighbours(faces, candidates);
      break;
    case CflPropagateFull:
      PropagateFull(faces, candidates);
      break;
    default:
      break;
  }
  // The body is taken from the first face, so the faces are expected to belong to one body. With
  // no faces there is no body to pass and the step is skipped.
  if (faces.num_entry() != 0) PostProcess(MOD_FACE(faces[0]).body().data(), candidates);
  BuildFeatures(candidates, features);

  // A feature interacts with a blend outside this pass that rests on it.
  for (int i = 0; i < features.num_entry(); ++i) {
    CflFeature* feature = features[i];
    if (!feature || !feature->GetFeatureData()) continue;
    CflFeatureData& data = *feature->GetFeatureData();
    const AFRList<int> own = data.GetFaceList();
    bool interacting = false;
    for (int f = 0; f < own.num_entry() && !interacting; ++f) {
      CflCoedgeList boundary;
      CflFace::FromFace(MOD_FACE(own[f])).GetOuterLoopCoedges(boundary);
      for (const CflCoedge& coedge : boundary) {
        const CflFace neighbour = CflFace::FromFace(MOD_FACE(FaceTagAcross(coedge)));
        // Blends found in the same pass do not count as interacting.
        if (!neighbour.GetAttrib() || neighbour.IsIn(candidates)) continue;
        // Only the answer 1 qualifies, not any nonzero one. The partner coedge lies on the
        // neighbour, so its being a spring means the neighbouring blend touches this feature's
        // face as a support.
        if (IsEdgeFeature(neighbour) == 1 && !neighbour.IsRelaxedChamfer() &&
            coedge.GetPartner().GetType() == CflCoedgeSpring) {
          interacting = true;
          break;
        }
      }
    }
    // The flag is only ever raised here; a value set by MakeFeature is not cleared.
    if (interacting) data.SetInteracting(1);
  }
}

void CflRecognizer::ClearRecognitionAttributes(int body) {
  MODENT_LIST faces;
  MOD_BODY(body).all_faces(faces);
  for (int i = 0; i < faces.num_ents(); ++i) ClearFaceAttributes(faces.get(i));
}

void CflRecognizer::ClearFaceAttributes(int face) {
  RemoveCflFaceAttrib(MOD_FACE(face));
  RemoveCflEdgeAttribsOnFace(MOD_FACE(face));
}

// Looks at the listed faces alone, with all edge tests done before the first vertex test.
void CflRecognizer::PropagateNone(const AFRList<int>& faces, CflFaceList& candidates) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(faces[i]));
    if (IsEdgeFeature(face) || IsChainedEdgeFeature(face)) CflAddCandidate(candidates, face);
  }
  for (int i = 0; i < faces.num_entry(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(faces[i]));
    if (IsVertexFeature(face)) CflAddCandidate(candidates, face);
  }
}

// The work list is both queue and record of visited faces. Without throughCorners the walk goes on
// only from edge blends. Take edge blend A, corner V and edge blend B joined by cross edges,
// starting at A: false accepts A and V and stops, true goes on to B. With true, even a face that
// passes no test hands on its cross edges.
void CflRecognizer::PropagateAlongCrosses(int start, CflFaceList& candidates,
                                          bool throughCorners) {
  std::vector<int> work{start};
  for (size_t i = 0; i < work.size(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(work[i]));
    const bool edge = IsEdgeFeature(face) || IsChainedEdgeFeature(face);
    if (edge) CflAddCandidate(candidates, face);
    if (edge || throughCorners) {
      CflCoedgeList crosses;
      face.GetOuterLoopCoedgesOfType(CflCoedgeCross, crosses);
      for (const CflCoedge& cross : crosses) AppendUnique(work, FaceTagAcross(cross));
    }
    if (IsVertexFeature(face)) CflAddCandidate(candidates, face);
  }
}

void CflRecognizer::PropagateChainsFromFace(int face, CflFaceList& candidates) {
  PropagateAlongCrosses(face, candidates, false);
}

void CflRecognizer::PropagateChains(const AFRList<int>& faces, CflFaceList& candidates) {
  for (int i = 0; i < faces.num_entry(); ++i) PropagateChainsFromFace(faces[i], candidates);
}

void CflRecognizer::PropagateChainsAndCornersFromFace(int face, CflFaceList& candidates) {
  PropagateAlongCrosses(face, candidates, true);
}

void CflRecognizer::PropagateChainsAndCorners(const AFRList<int>& faces,
                                              CflFaceList& candidates) {
  for (int i = 0; i < faces.num_entry(); ++i) {
    PropagateChainsAndCornersFromFace(faces[i], candidates);
  }
}

// Spreads from edge blends to all their adjacent faces, whatever the edge type between them. A
// vertex blend is accepted but the walk does not continue from it.
void CflRecognizer::PropagateNeighboursFromFace(int start, CflFaceList& candidates) {
  std::vector<int> work{start};
  for (size_t i = 0; i < work.size(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(work[i]));
    if (IsEdgeFeature(face) || IsChainedEdgeFeature(face)) {
      CflAddCandidate(candidates, face);
      MODENT_LIST adjacent;
      (void)face.GetFace().get_adjacent_faces(adjacent);
      for (int k = 0; k < adjacent.num_ents(); ++k) AppendUnique(work, adjacent.get(k));
    }
    if (IsVertexFeature(face)) CflAddCandidate(candidates, face);
  }
}

void CflRecognizer::PropagateNeighbours(const AFRList<int>& faces, CflFaceList& candidates) {
  for (int i = 0; i < faces.num_entry(); ++i) PropagateNeighboursFromFace(faces[i], candidates);
}

// Unlike the neighbour walk, this one also spreads from vertex blends. Faces that pass no test are
// visited but lead no further.
void CflRecognizer::PropagateFullFromFace(int start, CflFaceList& candidates) {
  std::vector<int> work{start};
  std::vector<int> deferred;
  for (size_t i = 0; i < work.size(); ++i) {
    const CflFace face = CflFace::FromFace(MOD_FACE(work[i]));
    bool accepted = false;
    if (IsEdgeFeature(face) || IsChainedEdgeFeature(face)) {
      accepted = true;
    } else if (IsVertexFeature(face)) {
      accepted = true;
    }
    if (accepted) {
      CflAddCandidate(candidates, face);
      MODENT_LIST adjacent;
      (void)face.GetFace().get_adjacent_faces(adjacent);
      // Support faces are looked at after the blends reachable across the other edges.
      std::vector<int> supports;
      CflCoedgeList boundary;
      face.GetOuterLoopCoedges(boundary);
      for (const CflCoedge& coedge : boundary) {
        if (CflIsSupportCoedgeType(static_cast<CflCoedgeType>(coedge.GetType()))) {
          AppendUnique(supports, FaceTagAcross(coedge));
        }
      }
      for (int k = 0; k < adjacent.num_ents(); ++k) {
        const int tag = adjacent.get(k);
        // A face that meets the blend across a support edge as well as another edge counts as a
        // support and waits.
        if (std::find(supports.begin(), supports.end(), tag) != supports.end()) continue;
        AppendUnique(work, tag);
      }
      for (int tag : supports) AppendUnique(deferred, tag);
    }
    // Deferred supports join only when the last queued face is done. If A has cross neighbour B
    // and support S, the queue runs A, B, whatever B leads to, and then S. A support that proves
    // to be a blend restarts the spreading.
    if (i + 1 == work.size() && !deferred.empty()) {
      for (int tag : deferred) AppendUnique(work, tag);
      deferred.clear();
    }
  }
  for (int tag : work) (void)IsVertexFeature(CflFace::FromFace(MOD_FACE(tag)));
}

void CflRecognizer::PropagateFull(const AFRList<int>& faces, CflFaceList& candidates) {
  for (int i = 0; i < faces.num_entry(); ++i) PropagateFullFromFace(faces[i], candidates);
}

// A deferred chamfer face yields a feature only if it is now a fillet. Faces for which no geometry
// can be made are left out silently.
void CflRecognizer::BuildFeatures(const CflFaceList& candidates, AFRList<CflFeature*>& features) {
  const CflFaceList& deferred = DeferredChamferFaces();
  for (const CflFace& face : candidates) {
    if (face.IsIn(deferred) && !face.IsFillet()) continue;
    if (CflFeature* feature = MakeFeature(face)) features.push(feature);
  }
}

CflFeature* CflRecognizer::MakeFeature(const CflFace& face) {
  CflCoedgeList supports;
  face.GetSupportCoedges(supports);
  CflCoedgeList side1;
  CflCoedgeList side2;
  CflSplitBySide(supports, side1, side2);
  // The first coedge decides the type of the whole side, and coedges of another type are dropped
  // from it. An empty side gives CflCoedgeNone and no springs.
  const auto springsOf = [](const CflCoedgeList& side, CflCoedgeList& springs) {
    if (side.empty()) return CflCoedgeNone;
    const int type = side.front().GetType();
    CflGetCoedgesOfType(side, type, springs);
    return static_cast<CflCoedgeType>(type);
  };
  CflCoedgeList springs1;
  CflCoedgeList springs2;
  const CflCoedgeType type1 = springsOf(side1, springs1);
  const CflCoedgeType type2 = springsOf(side2, springs2);
  CflCoedgeList crosses;
  CflCoedgeList mitres;
  face.GetOuterLoopCoedgesOfType(CflCoedgeCross, crosses);
  face.GetOuterLoopCoedgesOfType(CflCoedgeMitre, mitres);

  const CflFeatureType type = face.IsFillet() ? CflFillet : CflChamfer;
  const auto topol = static_cast<CflTopolType>(face.GetTopolType());
  // Made before anything else is allocated, so a failure can return without freeing anything.
  CflGeom* geom = MakeGeometry(face, springs1, springs2, crosses);
  if (!geom) return nullptr;

  AFRList<int> faces;
  faces.push(face.Tag());
  AFRList<int> tags1, tags2, crossTags, mitreTags;
  CflCoedgeTagsToList(springs1, tags1);
  CflCoedgeTagsToList(springs2, tags2);
  CflCoedgeTagsToList(crosses, crossTags);
  CflCoedgeTagsToList(mitres, mitreTags);
  auto* data = new CflFeatureData(faces, tags1, tags2, crossTags, mitreTags);
  auto* feature = new CflFeature(type, topol, data, geom, nullptr);
  data->SetSupportCoedgeType1(type1);
  data->SetSupportCoedgeType2(type2);
  // The interaction test takes the finished feature, so it runs after the data is attached and
  // both support types are set.
  data->SetInteracting(CflFeatureTest(feature).IsInteracting());
  data->SetDangling(face.IsDangling());
  const CflCoedge primary = face.GetPrimarySupportCoedge();
  // Side 1 needs a primary coedge with a nonzero tag found among the first side's springs. Every
  // other case gives 2, including a face with no primary support.
  data->SetPrimarySupport(primary.Tag() != 0 && tags1.find(primary.Tag()) ? 1 : 2);
  return feature;
}
