// The face parameter comparison of the topology diff: surface kinds, radii and orientations
// of two faces, the candidate filter and the classification of a pair's changes.

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRIntersect.h"
#include "compare/BdfDiffResult.h"
#include "compare/BdfFacePair.h"
#include "compare/BdfTopoDiff.h"
#include "compare/detail/BoxVolume.h"
#include "compare/detail/Tolerances.h"
#include "modeler/topology/MDLSurface.h"

#include <memory>
#include <vector>

namespace detail = fr::compare::detail;

namespace {

using Record = std::unique_ptr<BDiffSurfParams>;

// The face's record by its own comparison kind; null for kinds 4 and 5.
Record recordOf(const MOD_FACE& face) {
  // The simplified flag that ComparisonKind reports goes into MakeSurfParams together with the
  // kind it was found with. The unique pointer then frees the record when the comparison that
  // asked for it ends.
  int simplified = 0;
  const int kind = fr::compare::ComparisonKind(face, &simplified);
  return Record(fr::compare::MakeSurfParams(face, kind, simplified));
}

// Both records as R; false when either is null or of another kind (they then agree).
template <class R>
bool both(const BDiffSurfParams* a, const BDiffSurfParams* b, const R*& ra, const R*& rb) {
  // A dynamic_cast of a null pointer yields null, so the one test covers a missing record as well
  // as a record of another type. Both outputs are written even when the answer is false, so
  // callers must not read them then.
  ra = dynamic_cast<const R*>(a);
  rb = dynamic_cast<const R*>(b);
  return ra && rb;
}

// Removes the candidates (and their records, kept parallel) that fail keep.
template <class Keep>
void removeFailing(MODENT_LIST& candidates, std::vector<const BDiffSurfParams*>& records,
                   Keep&& keep) {
  // Survivors are copied in their old order and both lists are replaced together, because
  // records[i] has to stay the record of candidate i for the next filter. The record pointers are
  // borrowed; FilterCandidates holds the owners.
  MODENT_LIST kept;
  std::vector<const BDiffSurfParams*> keptRecords;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    if (!keep(candidates.get(i), records[i])) continue;
    kept.push(candidates.get(i));
    keptRecords.push_back(records[i]);
  }
  candidates = kept;
  records = keptRecords;
}

}  // namespace

int BdfTopoDiff::SameSurfaceKind(const MOD_FACE& face1, const MOD_FACE& face2, int* kind) {
  const int k1 = fr::compare::ComparisonKind(face1);
  const int k2 = fr::compare::ComparisonKind(face2);
  if (kind) *kind = k1;
  return k1 == k2 ? 1 : 0;
}

int BdfTopoDiff::GetSurfParams(const MOD_FACE& face, int kind, BDiffSurfParams** record,
                               int simplified) {
  // The record is a new object, so it is deleted here when the caller gave no place to store it.
  BDiffSurfParams* made = fr::compare::MakeSurfParams(face, kind, simplified);
  if (made && record) *record = made;
  if (made && !record) delete made;
  return 1;
}

int BdfTopoDiff::SameRadius(int kind, const BDiffSurfParams* record1,
                            const BDiffSurfParams* record2) {
  // A kind without a radius ends in the default branch and counts as agreeing, so planes are never
  // told apart here. Cones and tori need both of their values to agree: two tori with equal minor
  // radii but major radii further apart than t fail.
  const double t = detail::LengthTol(), alpha = detail::AngleTol();
  switch (kind) {
    case mil_surf_cone: {
      const BDiffConeParams *a, *b;
      if (!both(record1, record2, a, b)) return 1;
      return detail::Agree(a->radius, b->radius, t) &&
             detail::Agree(a->halfAngle, b->halfAngle, alpha);
    }
    case mil_surf_sphere: {
      const BDiffSphParams *a, *b;
      if (!both(record1, record2, a, b)) return 1;
      return detail::Agree(a->radius, b->radius, t);
    }
    case mil_surf_torus: {
      const BDiffTorParams *a, *b;
      if (!both(record1, record2, a, b)) return 1;
      return detail::Agree(a->minorRadius, b->minorRadius, t) &&
             detail::Agree(a->majorRadius, b->majorRadius, t);
    }
    default:
      return 1;
  }
}

int BdfTopoDiff::SameOrientation(int kind, const BDiffSurfParams* record1,
                                 const BDiffSurfParams* record2) {
  switch (kind) {
    case mil_surf_plane: {
      const BDiffPlaneParams *a, *b;
      if (!both(record1, record2, a, b)) return 1;
      double angle = 0.0;
      // A normal that could not be read says nothing about the orientation.
      if (!detail::AngleBetween(a->normal, b->normal, angle)) return 1;
      return detail::SameLineDirection(a->normal, b->normal, detail::AngleTol());
    }
    case mil_surf_cone: {
      const BDiffConeParams *a, *b;
      if (!both(record1, record2, a, b)) return 1;
      // The axis tests work with the fixed FR_RESABS, not with the length tolerance that
      // SameRadius uses.
      return IdenticalAxis(a->point, a->axis, b->point, b->axis, FR_RESABS) ? 1 : 0;
    }
    case mil_surf_torus: {
      const BDiffTorParams *a, *b;
      if (!both(record1, record2, a, b)) return 1;
      return IdenticalAxis(a->centre, a->axis, b->centre, b->axis, FR_RESABS) ? 1 : 0;
    }
    default:
      return 1;
  }
}

// Each filter runs only while several candidates are left, and one that would remove them all is
// undone. With four candidates, three of the face's kind, two of those with its orientation and
// neither with its radius, the list goes 4, 3, 2, then 0, which is put back to 2, and the boxes
// decide between these two.
int BdfTopoDiff::FilterCandidates(const MOD_FACE& face, MODENT_LIST& candidates) {
  const MODENT_LIST all = candidates;
  MODENT_LIST sameKind;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    if (SameSurfaceKind(face, MOD_FACE(candidates.get(i)), nullptr))
      sameKind.push(candidates.get(i));
  }
  if (sameKind.num_ents() == 1) {
    candidates = sameKind;
    return 1;
  }
  // When no candidate has the face's kind, all of them go on. Their records then differ in kind
  // from the face's record or are null, so the orientation and radius filters pass them and only
  // the boxes narrow the list.
  candidates = sameKind.num_ents() == 0 ? all : sameKind;

  const Record faceRecord = recordOf(face);
  // The owners must live until the last filter has run, since records holds plain pointers into
  // them.
  std::vector<Record> owned;
  std::vector<const BDiffSurfParams*> records;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    owned.push_back(recordOf(MOD_FACE(candidates.get(i))));
    records.push_back(owned.back().get());
  }
  const auto kindOf = [](int candidate) {
    return fr::compare::ComparisonKind(MOD_FACE(candidate));
  };
  MODENT_LIST backup = candidates;
  std::vector<const BDiffSurfParams*> backupRecords = records;
  removeFailing(candidates, records, [&](int candidate, const BDiffSurfParams* record) {
    return SameOrientation(kindOf(candidate), faceRecord.get(), record) != 0;
  });
  // A single candidate left by orientation is final and its radius is not tested. Otherwise backup
  // becomes the narrowed list, or is put back when nothing passed, so the radius filter always
  // starts from a list that is not empty.
  if (candidates.num_ents() != 1) {
    if (candidates.num_ents() > 1) {
      backup = candidates;
      backupRecords = records;
    } else {
      candidates = backup;
      records = backupRecords;
    }
    removeFailing(candidates, records, [&](int candidate, const BDiffSurfParams* record) {
      return SameRadius(kindOf(candidate), faceRecord.get(), record) != 0;
    });
    // Only the candidates are put back; records no longer runs parallel to them, and nothing below
    // reads it.
    if (candidates.num_ents() == 0) candidates = backup;
  }
  if (candidates.num_ents() == 1) return 1;

  // Unlike the filters above, the overlap test has no fallback: when no candidate's box overlaps
  // the face's box, the list comes back empty.
  const FRBox box = face.get_box();
  FilterByBox(box, candidates);
  if (candidates.num_ents() > 1) KeepBestOverlap(box, candidates);
  return 1;
}

void BdfTopoDiff::FilterByBox(const FRBox& box, MODENT_LIST& candidates) {
  MODENT_LIST kept;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    if (box && MOD_FACE(candidates.get(i)).get_box()) kept.push(candidates.get(i));
  }
  candidates = kept;
}

void BdfTopoDiff::KeepBestOverlap(const FRBox& box, MODENT_LIST& candidates) {
  if (candidates.num_ents() == 0) return;
  int best = candidates.get(0);
  double bestRatio = 0.0;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    const FRBox other = MOD_FACE(candidates.get(i)).get_box();
    // The ratio is the share of the candidate's box that the face's box covers, not the reverse.
    // For a flat 10 by 10 face box, a 20 by 10 candidate covering it scores 100 / 200 = 0.5, while
    // a 5 by 5 candidate inside it scores 25 / 25 = 1 and wins. On a tie the earlier candidate
    // stays, because only a larger ratio replaces it.
    const double ratio = BoxVolume(box & other) / BoxVolume(other);
    // A ratio that cannot be compared (not a number) never replaces the best so far.
    if (i == 0) {
      bestRatio = ratio;
    } else if (ratio > bestRatio) {
      best = candidates.get(i);
      bestRatio = ratio;
    }
  }
  MODENT_LIST kept;
  for (int i = 0; i < candidates.num_ents(); ++i) {
    if (candidates.get(i) == best) kept.push(best);
  }
  candidates = kept;
}

double BdfTopoDiff::BoxVolume(const FRBox& box) { return detail::RankingVolume(box); }

int BdfTopoDiff::ClassifyChanges(BdfDiffResult* result) {
  if (!result) return 1;
  for (int i = 0; i < result->topologyPairs.num_entry(); ++i) {
    BdfFacePair* pair = result->topologyPairs[i];
    int tag1 = 0, tag2 = 0;
    // A pair an earlier run classified keeps its changes.
    if (!pair || pair->changes.num_entry() > 0) continue;
    if (!pair->GetFace1(&tag1).IsOk() || !pair->GetFace2(&tag2).IsOk()) continue;
    const MOD_FACE face1(tag1), face2(tag2);
    int kind = 0;
    // Radii and axes of different surface kinds cannot be compared, so the geometry change is the
    // only one recorded for such a pair.
    if (!SameSurfaceKind(face1, face2, &kind)) {
      pair->AddChange(new BdfFacepairGeometryChange());
      continue;
    }
    // Both faces are of the kind: each record is read as the face's own.
    const Record r1 = recordOf(face1), r2 = recordOf(face2);
    if (!SameRadius(kind, r1.get(), r2.get())) pair->AddChange(new BdfFacepairRadiusChange());
    if (!SameOrientation(kind, r1.get(), r2.get())) {
      pair->AddChange(new BdfFacepairRotationalChange());
    }
    // Translation is recorded when the boxes do not overlap, in addition to any radius or rotation
    // change, and also as the remaining explanation when neither of those was found. A radius
    // going from 5 to 6 with overlapping boxes gives the radius change alone. Every pair that gets
    // this far therefore ends with a change, which is what makes a later run skip it.
    if (!(face1.get_box() && face2.get_box()) || pair->changes.num_entry() == 0) {
      pair->AddChange(new BdfFacepairTranslationalChange());
    }
  }
  return 1;
}
