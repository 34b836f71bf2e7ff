// Narrow straight bores reported as coaxial holes, the turned element kept behind each hole as
// its next interpretation.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRPosition.h"
#include "base/geometry/FRVector.h"
#include "features/CMfgEndProfileFeature.h"
#include "features/CMfgHoleChain.h"
#include "features/CMfgTurnFeature.h"
#include "features/FRProfileSegment.h"
#include "frontend/CMfgLocalProcess.h"
#include "frontend/detail/CoreScope.h"
#include "frontend/detail/FeatureLists.h"
#include "frontend/interactions/CMfgFeatureInteraction.h"
#include "frontend/millturn/CMfgMillTurnProcess.h"
#include "mappers/CMfgHoleMapper.h"
#include "mappers/CMfgMapperContext.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"

namespace {

using fr::frontend::detail::Features;

// Signed distance of a point from the reference along the axis; the radial offset does not count.
// With axis (0, 0, 1) and reference (0, 0, 5), the point (3, 0, 12) gives 7.
double BoreAxial(const double p[3], const FRUnitVector& axis, const double reference[3]) {
  return (FRPosition(p) - FRPosition(reference)) % FRVector(axis.x(), axis.y(), axis.z());
}

// The constituents of an end profile in order, nulls included.
std::vector<CMfgFeature*> Constituents(const CMfgEndProfileFeature& profile) {
  CMfgList<CMfgObject*> list;
  profile.GetFeatureList(list);
  return Features(list);
}

}  // namespace

// Picks the end of the segment that lies further along the axis direction; when both are level
// within tolerance, as on a radial segment, the end position wins over the start. A null segment
// leaves the point untouched, so callers set it beforehand.
void CMfgMillTurnProcess::GetFarthestEndPointAlongAxis(const FRProfileSegment* segment,
                                                       const double axis[3],
                                                       const double reference[3],
                                                       double point[3]) const {
  if (!segment) return;
  const FRUnitVector unit(axis[0], axis[1], axis[2]);
  double a[3], b[3];
  segment->GetStartPos(a);
  segment->GetEndPos(b);
  const double* far =
      BoreAxial(b, unit, reference) + FR_RESABS >= BoreAxial(a, unit, reference) ? b : a;
  for (int i = 0; i < 3; ++i) point[i] = far[i];
}

// Adds the faces of a turned element that is narrow and straight enough to be a hole. The return
// value only tells whether the element has exactly one profile segment; whether it qualifies shows
// in the faces, which is why the callers test that list and ignore the result.
int CMfgMillTurnProcess::GetInternalElementHoleFaces(CMfgFeature* element, double maxDiameter,
                                                     const double axis[3],
                                                     const double reference[3],
                                                     AFRList<int>& faces) const {
  const auto* turn = dynamic_cast<const CMfgTurnFeature*>(element);
  if (!turn) return 0;
  AFRList<FRProfileSegment*> profile;
  turn->GetProfile(profile);
  if (profile.num_entry() != 1 || !profile[0]) return 0;
  const FRProfileSegment& segment = *profile[0];
  if (MOD_CURVE(segment.GetCurve()).type() != mil_curve_line) return 1;
  const FRVector along = FRUnitVector(axis[0], axis[1], axis[2]);
  const FRPosition origin(reference);
  double a[3], b[3];
  segment.GetStartPos(a);
  segment.GetEndPos(b);
  const FRPosition start(a), end(b);
  // Twice the distance from the axis is the diameter at each end, and the larger end decides. With
  // a limit of 10, a taper from radius 3 to 4 measures 8 and qualifies, while one from 3 to 6
  // measures 12 and does not.
  const double d1 = 2.0 * start.distance(start.project(origin, along));
  const double d2 = 2.0 * end.distance(end.project(origin, along));
  const double larger = d2 + FR_RESABS >= d1 ? d2 : d1;
  // The tolerance lets a bore exactly at the limit pass. A negative limit admits nothing, since no
  // diameter is below zero.
  if (maxDiameter + FR_RESABS > larger) {
    AFRList<int> all, split;
    turn->GetFeatureFaces(all);
    turn->GetRadiallySplitEndFaces(split);
    // Radially split end faces are held back from the hole recognition. If an element has no other
    // faces, the list stays empty and the callers treat it as no hole.
    for (int i = 0; i < all.num_entry(); ++i) {
      if (!split.find(all[i])) faces.add(all[i]);
    }
  }
  return 1;
}

// Sends a single element one of two ways: back to the caller through kept, or, when it yields hole
// faces, into m_boreElements. It is not deleted in the second case, because a hole may take it as
// its next interpretation.
int CMfgMillTurnProcess::ProcessInternalElementForHoles(CMfgFeature* element, double maxDiameter,
                                                        const double axis[3],
                                                        const double reference[3],
                                                        AFRList<int>& faces,
                                                        CMfgList<CMfgObject*>& kept) {
  if (!element) return 0;
  AFRList<int> own;
  (void)GetInternalElementHoleFaces(element, maxDiameter, axis, reference, own);
  if (own.num_entry() == 0) {
    kept.AddTail(element);
    return 1;
  }
  faces.add(own);
  // The face attributes are the only link from a recognised hole back to this element;
  // AddIDInterpretationForHoles reads them later.
  CMfgList<CMfgObject*> tagged;
  tagged.AddTail(element);
  AttachFeatureFaceAttributes(tagged);
  m_boreElements.AddTail(element);
  return 1;
}

// Does for an end profile what ProcessInternalElementForHoles does for one element: constituents
// that yield hole faces are taken out and remembered, and the rest goes to kept. A profile without
// such constituents is kept whole.
int CMfgMillTurnProcess::ProcessInternalFeatureForHoles(CMfgFeature* endProfile, double maxDiameter,
                                                        const double axis[3],
                                                        const double reference[3],
                                                        AFRList<int>& faces,
                                                        CMfgList<CMfgObject*>& kept) {
  auto* profile = dynamic_cast<CMfgEndProfileFeature*>(endProfile);
  if (!profile) return 0;
  CMfgList<CMfgObject*> holeElements;
  for (CMfgFeature* c : Constituents(*profile)) {
    if (!c) continue;
    AFRList<int> own;
    (void)GetInternalElementHoleFaces(c, maxDiameter, axis, reference, own);
    if (own.num_entry() == 0) continue;
    holeElements.AddTail(c);
    faces.add(own);
  }
  if (holeElements.IsEmpty()) {
    kept.AddTail(profile);
    return 1;
  }
  (void)DeleteElementsFromProfileFeature(profile, holeElements, kept);
  // The profile may have been deleted by the call above, so it must not be used from here on. Its
  // constituents still exist and can be tagged.
  AttachFeatureFaceAttributes(holeElements);
  for (CMfgFeature* e : Features(holeElements)) {
    if (e && !m_boreElements.Find(e)) m_boreElements.AddTail(e);
  }
  return 1;
}

// Takes the hole elements out of an end profile. The profile survives only with the run of
// constituents before the first hole element, as it must stay connected. From A, B, H, C it keeps
// A and B, and C is kept on its own; from A, H, B it is deleted, and A and B are kept singly.
int CMfgMillTurnProcess::DeleteElementsFromProfileFeature(CMfgFeature* endProfile,
                                                          const CMfgList<CMfgObject*>& holeElements,
                                                          CMfgList<CMfgObject*>& kept) const {
  auto* profile = dynamic_cast<CMfgEndProfileFeature*>(endProfile);
  if (!profile) return 0;
  // Read before the profile can be deleted, because the last loop still needs the constituents.
  const std::vector<CMfgFeature*> all = Constituents(*profile);
  CMfgList<CMfgObject*> leading;
  for (CMfgFeature* c : all) {
    if (!c) continue;
    if (holeElements.Find(c)) break;
    leading.AddTail(c);
  }
  // One element or none does not make a profile. The links are removed while the feature still
  // exists, and leading is emptied so that a lone leading element is not passed over by the last
  // loop.
  if (leading.GetCount() < 2) {
    CMfgFeatureInteraction::RemoveFeatureLinks(profile);
    delete profile;
    leading.RemoveAll();
  } else {
    ResetProfileFeatureElements(profile, leading);
    kept.AddTail(profile);
  }
  for (CMfgFeature* c : all) {
    if (c && !leading.Find(c) && !holeElements.Find(c)) kept.AddTail(c);
  }
  return 1;
}

void CMfgMillTurnProcess::ResetProfileFeatureElements(
    CMfgFeature* endProfile, const CMfgList<CMfgObject*>& constituents) const {
  auto* profile = dynamic_cast<CMfgEndProfileFeature*>(endProfile);
  if (!profile) return;
  // The new list must be set first, since the profile reset reads the last constituent from it.
  profile->SetFeatureList(constituents);
  ResetEndProfileFeatureProfile(profile);
}

// Shortens the profile curve to match the current constituents. The target is the far end of the
// last constituent's last segment, and segments are kept up to the one that ends there. With far
// ends at 5, 10, 15 and 20 along the axis and a target at 10, the first two stay and the last two
// are deleted.
void CMfgMillTurnProcess::ResetEndProfileFeatureProfile(CMfgFeature* endProfile) const {
  auto* profile = dynamic_cast<CMfgEndProfileFeature*>(endProfile);
  if (!profile) return;
  const std::vector<CMfgFeature*> members = Constituents(*profile);
  if (members.empty() || !members.front() || !members.back()) return;
  const auto* last = dynamic_cast<const CMfgTurnFeature*>(members.back());
  if (!last) return;
  AFRList<FRProfileSegment*> lastProfile;
  last->GetProfile(lastProfile);
  if (lastProfile.num_entry() == 0 || !lastProfile[lastProfile.num_entry() - 1]) return;
  double axis[3], reference[3], target[3] = {0.0, 0.0, 0.0};
  profile->GetAxis(axis);
  profile->GetTurnAxisRefPosition(reference);
  GetFarthestEndPointAlongAxis(lastProfile[lastProfile.num_entry() - 1], axis, reference, target);

  AFRList<FRProfileSegment*> own;
  profile->GetProfile(own);
  AFRList<FRProfileSegment*> keep, drop;
  bool matched = false;
  for (int i = 0; i < own.num_entry(); ++i) {
    FRProfileSegment* s = own[i];
    if (!s) continue;
    if (matched) {
      // A segment listed twice must not be deleted while the kept part still holds it.
      if (!keep.find(s)) drop.add(s);
      continue;
    }
    keep.add(s);
    double far[3] = {0.0, 0.0, 0.0};
    GetFarthestEndPointAlongAxis(s, axis, reference, far);
    // Whole points are compared, not just axial positions, so a segment ending at the same depth
    // but another radius does not stop the search.
    matched = FRPosition(far) == FRPosition(target);
  }
  // Without a match the profile keeps all its segments; nothing has been put in drop by then.
  if (!matched) return;
  // The shortened list is set before the deletion, so the profile is not left pointing at deleted
  // segments.
  profile->SetProfile(keep);
  for (int i = 0; i < drop.num_entry(); ++i) delete drop[i];
}

// Runs the hole mapper on a copy of the body and appends what it finds to holes. The faces are
// taken to lie on one body, that of the first face. The return value is the length of the whole
// list, including entries it held before the call.
int CMfgMillTurnProcess::RecognizeHolesLocal(const AFRList<int>& faces,
                                             CMfgList<CMfgObject*>& holes) const {
  if (faces.num_entry() == 0) return 0;
  int owner = MOD_FACE(faces[0]).body().data();
  int copy = MOD_BODY(owner).copy().data();
  if (!owner || !copy) return holes.GetCount();
  {
    // The inner block ends the mapper and its context before the body copy they work on is
    // deleted.
    fr::frontend::detail::CoreScope core(owner);
    CMfgLocalProcess local;
    local.SetCompHoleFlag(m_compoundHole);
    local.SetFilletedPocketFlag(0);
    local.SetHoleFlag(m_hole);
    local.SetMillingFeatFlag(0);
    local.SetGenerateInteractionInfoFlag(1);
    local.SetRecognitionLevel(0);
    local.SetControls(GetControls());
    AFRList<int> selected = faces;
    local.SetSelectedFacesList(selected);

    CMfgHoleMapper mapper;
    mapper.SetCompHoleFlag(m_compoundHole);
    mapper.SetHoleFlag(m_hole);
    mapper.SetProcess(&local);
    mapper.SetLocalProcess(&local);

    CMfgMapperContext context(owner);
    // Two translations are needed: the face map pairs the copy's faces with the owner's, and the
    // selected faces are carried over to the copy by position.
    context.SetFaceMap(CMfgMapperContext::BuildFaceMap(copy, owner));
    AFRList<int> translated;
    CMfgMapperContext::TransferFacesByPosition(owner, copy, faces, translated);
    int body = copy;
    int handedBack = 0;
    (void)mapper.MapLocal(translated, body, holes, handedBack, &context);
    // The copy is deleted below and the owner is the part itself, so only a third body is deleted
    // here; otherwise the copy would be deleted twice.
    if (handedBack && handedBack != copy && handedBack != owner) {
      (void)MOD_BODY(handedBack).delete_body();
    }
  }
  (void)MOD_BODY(copy).delete_body();
  return holes.GetCount();
}

// Gives each hole segment the turned element it stands for, found through the attributes on the
// hole's faces. It must therefore run while those attributes are attached. Only the first feature
// of an attribute counts, and if the faces name different elements, the last one is set last.
void CMfgMillTurnProcess::AddIDInterpretationForHoles(const CMfgList<CMfgObject*>& holes) const {
  for (CMfgFeature* f : Features(holes)) {
    auto* chain = dynamic_cast<CMfgHoleChain*>(f);
    if (!chain || f->GetModuleName() != MFG_MODULE_HOLE) continue;
    CMfgList<CMfgObject*> segments;
    chain->GetMfgHoleFeatureList(segments);
    for (CMfgFeature* hole : Features(segments)) {
      if (!hole) continue;
      AFRList<int> faces;
      hole->GetFeatureFaces(faces);
      for (int i = 0; i < faces.num_entry(); ++i) {
        const CMfgFaceAttribute* attribute = CMfgFaceAttribute::Find(MOD_FACE(faces[i]));
        if (!attribute) continue;
        CMfgList<CMfgObject*> owners;
        attribute->GetFeatures(owners);
        auto* element = owners.IsEmpty() ? nullptr : dynamic_cast<CMfgFeature*>(owners.GetHead());
        if (element) hole->SetNextInterpretation(element);
      }
    }
  }
}

// Replaces narrow internal bores in the list by holes. Features are first split into those kept
// and those giving hole faces, then the holes are recognised from the faces, linked to their
// elements and appended at the end. Features of other modules and other turned types pass through
// in order.
void CMfgMillTurnProcess::MapIDToCoaxialHoles(const double axis[3], const double reference[3],
                                              CMfgList<CMfgObject*>& features) {
  CMfgTurnFeatureControls turn;
  GetControls().GetTurnControls(turn);
  const double maxDiameter = turn.GetMaxDiameterForHole();
  // A limit of zero switches the step off, before any feature is touched or tagged.
  if (maxDiameter > -FR_RESABS && maxDiameter < FR_RESABS) return;
  // The attributes name the elements the holes stand for; they go however this ends.
  struct Detach {
    CMfgProcess& process;
    ~Detach() { process.RemoveFeatureFaceAttributes(); }
  } detach{*this};

  CMfgList<CMfgObject*> result;
  AFRList<int> holeFaces;
  auto pos = features.GetHeadPosition();
  while (pos) {
    CMfgObject* object = features.GetNext(pos);
    auto* f = dynamic_cast<CMfgFeature*>(object);
    if (!f) {
      if (object) result.AddTail(object);
      continue;
    }
    if (f->GetModuleName() != MFG_MODULE_TURN) {
      result.AddTail(f);
      continue;
    }
    AFRList<int> faces;
    CMfgList<CMfgObject*> kept;
    if (f->GetType() == MFG_INTERNAL_ELEMENT) {
      (void)ProcessInternalElementForHoles(f, maxDiameter, axis, reference, faces, kept);
    } else if (f->GetType() == MFG_INTERNAL_END_PROFILE_FEATURE) {
      (void)ProcessInternalFeatureForHoles(f, maxDiameter, axis, reference, faces, kept);
    } else {
      kept.AddTail(f);
    }
    // Faces are gathered over the whole list and recognised in one run, so neighbouring bores are
    // seen together. What is kept of a feature takes its place in the order.
    holeFaces.add(faces);
    result.AddTail(kept);
  }
  features.RemoveAll();
  features.AddTail(result);
  CMfgList<CMfgObject*> holes;
  (void)RecognizeHolesLocal(holeFaces, holes);
  AddIDInterpretationForHoles(holes);
  features.AddTail(holes);
}
