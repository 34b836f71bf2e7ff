// The exported revolve functions and the workers behind them.

#include "interactive/detail/IfrTopology.h"
#include "interactive/extrude/IfrSuppressor.h"
#include "interactive/revolve/AFRRevFaceChain.h"
#include "interactive/revolve/AFRRevFeature.h"
#include "interactive/revolve/IfrRevolveFeature.h"
#include "interactive/revolve/IfrRevolveUtil.h"

#include <vector>

using namespace fr::interactive;

namespace {

// What a recognition found: angle, axis, position, the sheet and the solid.
struct Found {
  // Plain values and body tags, where a tag of 0 means no body. The struct has no destructor, so
  // bodies stay until Discard is called or their tags are passed on.
  double angle = 0.0;
  double axis[3] = {0.0, 0.0, 0.0};
  double position[3] = {0.0, 0.0, 0.0};
  int sheet = 0;
  int solid = 0;

  // Copies the tags, not the bodies. A missing solid record and a record without a body both end
  // up as solid 0.
  void Read(const AFRRevFeature& feature) {
    const EAFRRevParam param = feature.GetRevParam();
    (void)param.GetAngle(angle);
    (void)param.GetAxisPosition(position[0], position[1], position[2]);
    (void)param.GetAxis(axis[0], axis[1], axis[2]);
    sheet = feature.GetSheetBody().data();
    solid = feature.GetSolid() ? feature.GetSolid()->GetBody() : 0;
  }
  // A recognition that failed hands nothing over: what it made goes.
  void Discard() {
    // Zeroing the tags keeps a deleted body from being handed on, and a second call finds nothing
    // to delete.
    for (int* tag : {&sheet, &solid}) {
      if (*tag != 0) {
        MOD_BODY body(*tag);
        (void)body.delete_body();
      }
      *tag = 0;
    }
  }
};

// The same with the solid required: a solid record without a body is no feature.
int Finish(const AFRRevFeature& feature, Found& found) {
  // When the solid is missing, the sheet goes as well, so a result of 0 leaves both tags at 0.
  found.Read(feature);
  if (found.solid != 0) return 1;
  found.Discard();
  return 0;
}

int IfrRevolveFromFacesWorker(AFRList<int>& faces, Found& found) {
  AFRRevFeature feature;
  if (!feature.Recognize(faces, nullptr, nullptr, nullptr, nullptr, 0)) {
    // A failed recognition may still have made a body. Its tag has to be read before it can be
    // deleted.
    found.Read(feature);
    found.Discard();
    return 0;
  }
  return Finish(feature, found);
}

// Grows the picked faces into a chain, recognises the feature with the axis the chain found, then
// reports which chain faces were kept. The chain is filled before success is checked, so it is set
// even when recognition fails, but not when no axis was found.
int IfrRevolveWithChainingWorker(const int* picked, int count, VOLUME_TYPE volumeType, Found& found,
                                 IfrRevFaceChain& chain) {
  AFRList<int> pickedList;
  for (int i = 0; i < count; ++i) pickedList.append(picked[i]);
  AFRList<int> revolved, planar, capping, revEnd;
  double axis[3] = {0.0, 0.0, 0.0}, point[3] = {0.0, 0.0, 0.0};
  (void)IfrChainRevolvedFaces(pickedList, revolved, planar, capping, revEnd, volumeType, axis,
                              point);
  const FRVector axisVector(axis[0], axis[1], axis[2]);
  // The result of the chaining call is ignored; an axis still at its zero preset is what marks a
  // failure.
  if (axisVector == FRNullVector) return 0;
  AFRList<int> faces = revolved;
  AddAll(faces, planar);
  const FRPosition position(point[0], point[1], point[2]);
  // Recognize gets a pointer to this copy, so the capping list reported in the chain below stays
  // as the chaining found it.
  AFRList<int> cappingCopy = capping;
  AFRRevFeature feature;
  const bool recognised =
      feature.Recognize(faces, &axisVector, &position, &pickedList, &cappingCopy, 0);
  AFRList<int> keptRevolved, keptPlanar;
  // Recognize takes the joined list and may drop faces from it. Testing the original lists against
  // it restores the split into revolved and planar faces, without the dropped ones.
  for (int i = 0; i < revolved.num_entry(); ++i) {
    if (faces.find(revolved[i])) keptRevolved.append(revolved[i]);
  }
  for (int i = 0; i < planar.num_entry(); ++i) {
    if (faces.find(planar[i])) keptPlanar.append(planar[i]);
  }
  chain.SetRevFaceList(keptRevolved);
  chain.SetIntmPlanarFaceList(keptPlanar);
  chain.SetCappingFaceList(capping);
  chain.SetRevEndFaceList(revEnd);
  if (!recognised) {
    found.Read(feature);
    found.Discard();
    return 0;
  }
  return Finish(feature, found);
}

// Takes the face and its direct neighbours as the groove. The verdict rests on the solid alone. On
// 0 nothing is discarded, so found may still hold a sheet, which RecognizeGroove writes to the
// feature.
int IfrGrooveFromFaceWorker(int face, Found& found) {
  AFRList<int> faces;
  faces.append(face);
  MODENT_LIST adjacent;
  (void)MOD_FACE(face).get_adjacent_faces(adjacent);
  for (int i = 0; i < adjacent.num_ents(); ++i) faces.append(adjacent.get(i));
  AFRRevFeature feature;
  (void)feature.Recognize(faces, nullptr, nullptr, nullptr, nullptr, 1);
  found.Read(feature);
  return found.solid != 0 ? 1 : 0;
}

// Unlike the single-face worker this goes through Finish, so a sheet without a solid is deleted.
int IfrGrooveFromFacesWorker(AFRList<int>& faces, Found& found) {
  AFRRevFeature feature;
  (void)feature.Recognize(faces, nullptr, nullptr, nullptr, nullptr, 1);
  return Finish(feature, found);
}

void Write(IfrRevolveFeature& feature, const Found& found, bool position) {
  feature.SetSolid(found.solid);
  feature.SetSheetBody(found.sheet);
  feature.SetRevolveAngle(found.angle);
  feature.SetRevolveAxis(found.axis);
  // RecognizeGroove passes false here, so the feature's reference position keeps its earlier value
  // on that path.
  if (position) feature.SetRefPosOnAxis(found.position);
}

}  // namespace

FROutcome RevolveFromFaces(AFRList<int> faces, VOLUME_TYPE volumeType, IfrRevolveFeature& feature) {
  if (!IsSensed(volumeType) || faces.num_entry() == 0) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  try {
    // The worker gets its own list, since recognition may change it; the face lists further down
    // are filled from what it left.
    AFRList<int> working;
    AddAll(working, faces);
    Found found;
    if (!IfrRevolveFromFacesWorker(working, found)) {
      return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
    }
    Write(feature, found, true);
    IfrRevolveUtil().FillRevolveFaceLists(feature, AFRList<int>(working), volumeType);
    return FROutcome(0);
  } catch (...) {
    // No exception leaves the function: a throw from the steps above is reported like a failed
    // recognition.
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
}

FROutcome RevolveFromFacesWithChaining(AFRList<int> faces, VOLUME_TYPE volumeType,
                                       IfrRevolveFeature& feature, IfrRevFaceChain& chain) {
  if (!IsSensed(volumeType) || faces.num_entry() == 0) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  }
  try {
    std::vector<int> picked;
    for (int i = 0; i < faces.num_entry(); ++i) picked.push_back(faces[i]);
    Found found;
    if (!IfrRevolveWithChainingWorker(picked.data(), static_cast<int>(picked.size()), volumeType,
                                      found, chain)) {
      return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
    }
    Write(feature, found, true);
    // The face lists cover the revolved, planar and capping faces of the chain. The revolve end
    // faces are not included and can be read from the chain.
    AFRList<int> all = chain.GetRevFaceList();
    AddAll(all, chain.GetIntmPlanarFaceList());
    AddAll(all, chain.GetCappingFaceList());
    IfrRevolveUtil().FillRevolveFaceLists(feature, all, volumeType);
    return FROutcome(0);
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
}

// The volume type has no influence on the result.
FROutcome RecognizeGroove(int face, VOLUME_TYPE /*volumeType*/, IfrRevolveFeature& feature) {
  if (face == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  try {
    Found found;
    const int made = IfrGrooveFromFaceWorker(face, found);
    // The feature is written before the outcome is decided, so a failed call also overwrites its
    // solid, sheet, angle and axis.
    Write(feature, found, false);
    return made ? FROutcome(0) : IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
}

FROutcome IfrBuildRevChain(int seed, VOLUME_TYPE volumeType, AFRList<int>& faces) {
  try {
    if (seed == 0 || IfrSurfaceKind(seed) == MIL_SURFACE_PLANE) {
      return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
    }
    AFRRevFaceChain chain(volumeType == IFR_DEPRESSION);
    // Stays 0 for a volume type not handled below, which then ends in the geometry check error.
    int built = 0;
    if (volumeType == IFR_DEPRESSION || volumeType == IFR_PROTRUSION) {
      built = chain.BuildChain(seed);
    } else if (volumeType == IFR_COAXIAL_CHAIN) {
      built = chain.BuildCoaxialChain(seed);
    }
    if (!built) return IfrRow(FRIfrErrorRows::IFR_ERROR_geometry_check_failed);
    const AFRList<int> revolved = chain.GetRevFaces();
    const AFRList<int> planar = chain.GetIntmPlanarFaces();
    if (revolved.num_entry() == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_geometry_check_failed);
    // A breadth-first walk from the last revolved face through split partners and neighbours.
    const int total = revolved.num_entry() + planar.num_entry();
    // This list is both the queue and the result: i marks the next face to expand, and later
    // entries are still waiting. The end test compares its length with the chain's face count, so
    // it relies on add keeping a face once.
    AFRList<int> ordered;
    ordered.append(revolved[revolved.num_entry() - 1]);
    bool walked = false;
    for (int i = 0;;) {
      const int current = ordered[i];
      ++i;
      AFRList<int> split;
      if (IfrSurfaceKind(current) == MIL_SURFACE_PLANE) {
        (void)CollectCoplanarFaces(MOD_FACE(current), split);
      } else {
        (void)CollectSameSurfaceFaces(MOD_FACE(current), split);
      }
      // The order of the three loops sets the order of the result: split partners first, then
      // revolved neighbours, then planar ones. Faces outside the chain are filtered out.
      for (int k = 0; k < split.num_entry(); ++k) {
        if (revolved.find(split[k])) ordered.add(split[k]);
      }
      const MODENT_LIST adjacent = AdjacentFaces(MOD_FACE(current));
      for (int k = 0; k < adjacent.num_ents(); ++k) {
        if (revolved.find(adjacent.get(k))) ordered.add(adjacent.get(k));
      }
      for (int k = 0; k < adjacent.num_ents(); ++k) {
        if (planar.find(adjacent.get(k))) ordered.add(adjacent.get(k));
      }
      if (ordered.num_entry() == total) {
        walked = true;
        break;
      }
      // Stops when the queue has run dry. With 5 faces in the chain and just 3 reachable, i and
      // the length are both 3 after the third face, so the walk ends incomplete.
      if (!(i < total && ordered.num_entry() != i)) break;
    }
    // A chain that does not hang together is an error, and the caller's list is left untouched.
    if (!walked) return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
    faces.push(ordered);
    return FROutcome(0);
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
}

FROutcome IfrRecognizeGrooveFromFaces(const AFRList<int>& faces, IfrRevolveFeature& feature) {
  if (faces.num_entry() == 0) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  try {
    AFRList<int> set;
    // Widens the picked faces by their split partners, so picking one piece of a divided face
    // brings in the pieces on the same surface.
    for (int i = 0; i < faces.num_entry(); ++i) {
      AFRList<int> partners;
      if (IfrSurfaceKind(faces[i]) != MIL_SURFACE_PLANE) {
        (void)CollectSameSurfaceFaces(MOD_FACE(faces[i]), partners);
      } else {
        (void)CollectCoplanarFaces(MOD_FACE(faces[i]), partners);
      }
      partners.add(faces[i]);
      AddAll(set, partners);
    }
    // The worker may change its list. The copy leaves set whole, so the face lists below are
    // filled from the widened selection and not from what recognition kept.
    AFRList<int> copy = set;
    Found found;
    if (!IfrGrooveFromFacesWorker(copy, found))
      return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
    Write(feature, found, true);
    // A groove removes material, hence the fixed depression type.
    IfrRevolveUtil().FillRevolveFaceLists(feature, set, IFR_DEPRESSION);
    return FROutcome(0);
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
}

// The body tag is checked here but not the feature, which goes to the suppressor as it stands.
FROutcome SuppressIfrRevolveFeature(int body, IfrRevolveFeature& feature, VOLUME_TYPE volumeType) {
  if (body == 0 || !IsSensed(volumeType)) return IfrRow(FRIfrErrorRows::IFR_ERROR_wrong_inputs);
  try {
    MOD_BODY handle(body);
    return IfrSuppressor().SuppressRevolveFeature(handle, feature, volumeType);
  } catch (...) {
    return IfrRow(FRIfrErrorRows::IFR_ERROR_boolean_failed);
  }
}
