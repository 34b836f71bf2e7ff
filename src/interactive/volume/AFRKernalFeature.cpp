/*
 * Picks the faces that close a volume between a start face and an end face and passes their tags
 * to EAFRKernalSolid, which makes the body. CollectSideFaces decides which neighbours of the start
 * face qualify, BuildSolid turns them into a solid, and the hole handling calls BuildSolid again
 * for every hole and for the main volume. Bodies are passed around as integer tags, so temporary
 * ones are deleted by hand with DeleteBody. The exported functions run a local AFRKernalFeature
 * through Closed, which turns its answer or an exception into an FROutcome.
 */
#include "interactive/volume/AFRKernalFeature.h"

#include "interactive/detail/IfrTopology.h"
#include "interactive/volume/EdgeProfile.h"
#include "interactive/volume/VCandidates.h"

using namespace fr::interactive;

namespace {

// 0 stands both for no solid record and for a record without a body.
int BodyOf(const EAFRVolFeature& feature) {
  const EAFRSolid* solid = feature.GetSolid();
  return solid ? solid->GetBody() : 0;
}

// The face of the copy at the face's place in its body's face list: a copy keeps the order.
MOD_FACE FaceInCopy(const MOD_FACE& face, const MOD_BODY& copy) {
  MODENT_LIST original, copied;
  (void)face.body().all_faces(original);
  (void)copy.all_faces(copied);
  // A face missing from its body's list, or a position past the end of the copy's list, gives a
  // null face, which the caller tests before going on.
  int at = 0;
  if (!original.find(face.data(), &at) || at < 0 || at >= copied.num_ents()) return MOD_FACE();
  return MOD_FACE(copied.get(at));
}

}  // namespace

// Adds to faceTags only when the answer is 1. The candidates are the faces of the start face's
// feature, or, when the start face has inner loops, the faces across one of its loops.
int AFRKernalFeature::CollectSideFaces(int face, int otherFace, int volumeType,
                                       AFRList<int>& faceTags) {
  AFR_Lin_List features;
  BuildFaceVFeature(features, face, volumeType);
  if (features.num_entry() == 0) return 0;
  const VFeature* feature = static_cast<VFeature*>(features[0]);
  const AFR_Lin_List faces = feature->GetFaces();
  MODENT_LIST tags;
  CollectFaceTags(tags, faces);
  AddFaces(ToList(tags));

  AFR_Lin_List replaced;  // candidates of our own, freed here
  const AFR_Lin_List* candidates = &faces;
  bool accepted = true;
  const MOD_FACE start(face);
  // The outer loop is tried first, then the inner loops in turn, until all the faces across one
  // loop share an edge with otherFace. The list is cleared before each new loop, so faces of two
  // loops never mix.
  if (start.num_internal_loops() > 0) {
    (void)CollectFacesAcrossLoop(FirstExternalLoop(start), replaced, volumeType);
    accepted = AllFacesShareEdge(otherFace, replaced, volumeType) != 0;
    if (!accepted) {
      AFR_Lin_List inner;
      (void)CollectInnerLoops(start, inner);
      for (int i = 0; i < inner.num_entry() && !accepted; ++i) {
        ClearFaceRecordList(replaced);
        (void)CollectFacesAcrossLoop(*static_cast<MOD_LOOP*>(inner[i]), replaced, volumeType);
        accepted = AllFacesShareEdge(otherFace, replaced, volumeType) != 0;
      }
      ClearLoopList(inner);
    }
    candidates = &replaced;
  }
  int result = 0;
  if (candidates->num_entry() > 0 && AllFacesShareEdge(otherFace, *candidates, 1) && accepted) {
    for (int i = 0; i < candidates->num_entry(); ++i)
      faceTags.add(RecordAt(*candidates, i)->GetTag());
    result = 1;
  }
  // Both releases wait until the tags are copied, since candidates may point at records that
  // belong to the feature.
  ClearFaceRecordList(replaced);
  DeleteVFeatures(features);
  return result;
}

// Tries the faces in both roles, as the side faces may be found from only one end. A failed first
// try adds no tags, so the second starts with an empty list. The answer 1 doesn't promise a body;
// callers check BodyOf.
int AFRKernalFeature::BuildSolid(int face1, int face2, int volumeType) {
  AFRList<int> tags;
  if (!CollectSideFaces(face1, face2, volumeType, tags) &&
      !CollectSideFaces(face2, face1, volumeType, tags)) {
    return 0;
  }
  if (tags.num_entry() == 0) return 0;
  SetSolid(new EAFRKernalSolid(tags));
  return 1;
}

int AFRKernalFeature::ExtrudeBetweenEndFaces(int face1, int face2, int volumeType) {
  const MOD_FACE start(face1);
  if (start.num_internal_loops() == 0)
    return BuildSolid(face1, face2, volumeType) && BodyOf(*this) != 0;
  // Holes in the start face: the work is done on copies of the part, which stays as it was.
  const MOD_BODY part = start.body();
  MOD_BODY solid;
  bool made = false;
  // The second attempt swaps start and end. Each attempt gets a fresh copy, because the first may
  // already have removed hole faces from its own.
  for (int attempt = 0; attempt < 2 && !made; ++attempt) {
    MOD_BODY copy = part.copy();
    const MOD_FACE x = FaceInCopy(MOD_FACE(face1), copy);
    const MOD_FACE y = FaceInCopy(MOD_FACE(face2), copy);
    if (!x.isNULL() && !y.isNULL()) {
      made = attempt == 0 ? ExtrudeAroundHoles(copy, x.data(), y.data(), volumeType, solid) != 0
                          : ExtrudeAroundHoles(copy, y.data(), x.data(), volumeType, solid) != 0;
    }
    DeleteBody(copy);
    if (!made) DeleteBody(solid);
  }
  if (!made) return 0;
  // Run on the part's own faces, so that this feature refers to the tags of the part and not to
  // those of the deleted copies.
  if (!BuildSolid(face1, face2, volumeType)) {
    DeleteBody(solid);
    return 0;
  }
  // The solid of the part's own faces gives way to the one with the holes cut out.
  MOD_BODY replaced(BodyOf(*this));
  // The first body has to go before SetBody puts another in its place, as nothing else here keeps
  // its tag.
  DeleteBody(replaced);
  (void)GetSolid()->SetBody(solid);
  return 1;
}

// Works hole by hole: find the walls, find the far face, build the hole's solid, then heal walls
// and far face out of the body. The order matters, since the hole's solid needs those faces and
// the main solid is built from a start face whose holes are gone.
int AFRKernalFeature::ExtrudeAroundHoles(MOD_BODY& body, int startFace, int endFace, int volumeType,
                                         MOD_BODY& out) {
  const MOD_FACE start(startFace);
  const MOD_FACE end(endFace);
  AFR_Lin_List inner;
  if (CollectInnerLoops(start, inner) == 0) return 0;
  MODENT_LIST holes;
  bool ok = true;
  // Frees the hole solids collected so far; the list is emptied as well, so a second call has
  // nothing to delete.
  const auto dropHoles = [&] {
    for (int i = 0; i < holes.num_ents(); ++i) {
      MOD_BODY hole(holes.get(i));
      DeleteBody(hole);
    }
    holes.clear();
  };
  for (int i = 0; i < inner.num_entry() && ok; ++i) {
    AFR_Lin_List walls;
    (void)CollectFacesAcrossLoop(*static_cast<MOD_LOOP*>(inner[i]), walls, volumeType);
    MODENT_LIST deletion;
    CollectFaceTags(deletion, walls);
    MOD_BODY hole;
    // Stops at the first wall that leads to a solid: for a square hole one wall is enough to reach
    // the far face, and the other three would build the same volume again.
    for (int w = 0; w < walls.num_entry() && hole.isNULL() && ok; ++w) {
      AFR_Lin_List across;
      (void)CollectFacesAcrossLoops(RecordAt(walls, w)->GetFace(), across, volumeType == 0 ? 1 : 0);
      for (int c = 0; c < across.num_entry() && ok; ++c) {
        const MOD_FACE candidate = RecordAt(across, c)->GetFace();
        int flag = 0;
        // Leaves out the start face and its direct neighbours. A wall of a square hole may border
        // the start face, two more walls and the far face, and only the last gets past this test.
        if (candidate.data() == startFace || FacesShareEdge(candidate, start, flag)) continue;
        deletion.add(candidate.data());
        // The far face must lie on the same surface as the end face, so a hole that stops halfway
        // fails the whole attempt.
        if (!candidate.geometry_is_same(end)) {
          ok = false;
          break;
        }
        AFRKernalFeature holeFeature;
        if (!holeFeature.BuildSolid(startFace, candidate.data(), volumeType)) {
          ok = false;
          break;
        }
        // A wall may lead to more than one candidate; the solid of the earlier one is deleted
        // before the later one takes its place.
        DeleteBody(hole);
        hole = MOD_BODY(BodyOf(holeFeature));
      }
      ClearFaceRecordList(across);
    }
    ClearFaceRecordList(walls);
    if (ok && !body.delete_faces_heal_loop_independent(deletion)) ok = false;
    // Stored even when this hole has just failed, so that dropHoles frees its solid too.
    if (!hole.isNULL()) holes.push(hole.data());
  }
  ClearLoopList(inner);
  if (!ok) {
    dropHoles();
    return 0;
  }
  AFRKernalFeature main;
  if (main.BuildSolid(startFace, endFace, volumeType)) {
    out = MOD_BODY(BodyOf(main));
    if (out.isNULL()) {
      dropHoles();
      return 0;
    }
    for (int i = 0; i < holes.num_ents(); ++i) {
      MOD_BODY hole(holes.get(i));
      if (!out.subtract(hole)) {
        holes.remove(holes.get(i));
        dropHoles();
        DeleteBody(out);
        return 0;
      }
    }
    // The subtracted bodies are treated as used up, so they are taken off the list before
    // dropHoles could delete them.
    holes.clear();
  }
  dropHoles();
  return 1;
}

// Result 1 goes on with the edges themselves; any other result needs a face whose edges are
// exactly the picked ones, which then serves as the start face.
int AFRKernalFeature::ExtrudeFromEdgesAndEndFace(AFRList<int>& edges, int endFace, int volumeType) {
  MODENT_LIST list = ToEntList(edges);
  VFaceRecord face;
  AFR_Lin_List coedges;
  const int profile = ClassifyEdgeProfile(list, face, coedges);
  ClearCoedgeList(coedges);
  if (profile == 1) return ExtrudeFromProfileEdges(edges, endFace, volumeType);
  const MOD_FACE bounded = FaceBoundedByEdges(list);
  if (bounded.isNULL()) return 0;
  return ExtrudeBetweenEndFaces(bounded.data(), endFace, volumeType);
}

// Every face of the profile's feature has to share an edge with the end face, otherwise no solid
// record is made. As in BuildSolid, the answer 1 says nothing about the body.
int AFRKernalFeature::ExtrudeFromProfileEdges(AFRList<int>& edges, int endFace, int volumeType) {
  MODENT_LIST list;
  for (int i = 0; i < edges.num_entry(); ++i) list.add(edges[i]);
  if (list.num_ents() == 0) return 0;
  AFR_Lin_List features;
  if (!BuildProfileVFeature(features, list, volumeType) || features.num_entry() == 0) {
    DeleteVFeatures(features);
    return 0;
  }
  const AFR_Lin_List faces = static_cast<VFeature*>(features[0])->GetFaces();
  MODENT_LIST tags;
  CollectFaceTags(tags, faces);
  AddFaces(ToList(tags));
  int result = 0;
  if (AllFacesShareEdge(endFace, faces, 0)) {
    AFRList<int> solidFaces = ToList(tags);
    const MOD_FACE bounded = FaceBoundedByEdges(list);
    // The edges may be an open chain that bounds no face; the solid is then requested from the
    // feature's faces alone.
    if (!bounded.isNULL()) solidFaces.add(bounded.data());
    SetSolid(new EAFRKernalSolid(solidFaces));
    result = 1;
  }
  DeleteVFeatures(features);
  return result;
}

namespace {

// feature is written only after a nonzero body is there, so on failure the caller's solid stays as
// it was. The catch keeps exceptions from crossing the exported functions.
template <typename Extrude>
FROutcome Closed(VOLUME_TYPE volumeType, IfrExtrusionFeature& feature, Extrude&& extrude) {
  if (volumeType != IFR_DEPRESSION && volumeType != IFR_PROTRUSION) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  try {
    AFRKernalFeature kernel;
    if (!extrude(kernel) || !kernel.GetSolid()) {
      // A solid record whose body the kernel made belongs to nobody else.
      MOD_BODY left(BodyOf(kernel));
      DeleteBody(left);
      return IfrRow(FRIfrErrorRows::IFR_ERROR_create_feature_solid_failed);
    }
    const int solid = BodyOf(kernel);
    // Covers a record that was made with an empty body, which the test above lets through.
    if (solid == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_create_feature_solid_failed);
    feature.SetSolid(solid);
    return FROutcome(0);
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
}

}  // namespace

FROutcome ClnpExtrudeFromEndFaces(int face1, int face2, VOLUME_TYPE volumeType,
                                  IfrExtrusionFeature& feature) {
  return Closed(volumeType, feature, [&](AFRKernalFeature& kernel) {
    return kernel.ExtrudeBetweenEndFaces(face1, face2, volumeType);
  });
}

FROutcome ClnpExtrudeFromEdgesAndEndFace(AFRList<int> edges, int endFace, VOLUME_TYPE volumeType,
                                         IfrExtrusionFeature& feature) {
  if (edges.num_entry() == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  // edges is this function's own copy, so the caller's list stays as it was even though the method
  // takes a non-const reference. Capturing by reference is fine because Closed runs the lambda
  // before it returns.
  return Closed(volumeType, feature, [&](AFRKernalFeature& kernel) {
    return kernel.ExtrudeFromEdgesAndEndFace(edges, endFace, volumeType);
  });
}
