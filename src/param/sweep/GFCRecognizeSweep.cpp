// The sweep recognition entries and the drivers behind them.

#include "param/sweep/GFCSweepRecognizer.h"

#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "param/detail/FaceLists.h"
#include "param/sweep/detail/CommonDraft.h"

namespace {

// The regions a driver made, deleted when it leaves.
struct Regions {
  // The pointers are owned here, so copying is deleted: two copies would each delete the same
  // regions.
  AFRList<FRRegion*> list;
  Regions() = default;
  Regions(const Regions&) = delete;
  Regions& operator=(const Regions&) = delete;
  ~Regions() { DeleteRegions(list); }
};

// Common frame of both entries. The drive function is a plain pointer and cannot capture, so its
// arguments travel through input, and each caller's lambda must cast it back to exactly the type
// that caller passed.
FROutcome Run(const GFCSweepControls* controls, GFCSweepFeature*& feature,
              int (*drive)(GFCSweepRecognizer&, GFCSweepFeature*&, const void*),
              const void* input) {
  FROutcome outcome;
  GFCSweepControls settings;
  // The settings are copied over the defaults, so a null controls simply leaves the defaults in
  // place.
  if (controls) settings = *controls;
  GFCSweepRecognizer recognizer(settings);
  GFCSweepFeature* found = nullptr;
  try {
    // The driver writes into found by reference, so a feature it had already built when it failed
    // or threw is still reachable for the deletion below.
    if (!drive(recognizer, found, input)) {
      GFCDeleteSweepFeatureAndEntities(found);
      outcome = FROutcome(FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED));
    }
  } catch (...) {
    GFCDeleteSweepFeatureAndEntities(found);
    outcome = FROutcome(FRErrorModule.MessageCode(FRErrorModuleRows::FR_FAILED));
    int zero = 0;
    (void)afr_notify_application(FRCommonCallBack.MessageCode(FRCommonCallBackRows::AFR_EXCEPTION),
                                 &zero);
  }
  // Both failure paths have nulled found by now, so the caller's pointer is written only on
  // success.
  if (found) feature = found;
  return outcome;
}

struct EndFaceInput {
  const AFRList<int>* faces;
  const int* endFace;
};

}  // namespace

void GFCDeleteSweepFeatureAndEntities(GFCSweepFeature*& feature) {
  if (!feature) return;
  // Bodies and curves must go while the feature still exists: its destructor frees the segments
  // that hold the curve tags but leaves the kernel entities in the session.
  for (const int body : {feature->GetStartProfile(), feature->GetEndProfile()}) {
    if (body) (void)MOD_BODY(body).delete_body();
  }
  const AFRList<GFCSweepSketch*>& sketches = feature->GetSketches();
  for (int i = 0; i < sketches.num_entry(); ++i) {
    if (sketches[i] && sketches[i]->GetCurve()) {
      (void)MOD_CURVE(sketches[i]->GetCurve()).delete_curve();
    }
  }
  delete feature;
  feature = nullptr;
}

FROutcome GFCRecognizeSweepFeature(const AFRList<int>& faces, GFCSweepFeature*& feature,
                                   const GFCSweepControls* controls) {
  return Run(
      controls, feature,
      [](GFCSweepRecognizer& recognizer, GFCSweepFeature*& found, const void* input) {
        return recognizer.RecognizeFromFaces(*static_cast<const AFRList<int>*>(input), found);
      },
      &faces);
}

FROutcome GFCRecognizeSweepFeatureWithEndFace(const AFRList<int>& faces, const int* endFace,
                                              GFCSweepFeature*& feature,
                                              const GFCSweepControls* controls) {
  // The bundle lives on this stack frame, which is enough because Run finishes with it before
  // returning.
  const EndFaceInput input{&faces, endFace};
  return Run(
      controls, feature,
      [](GFCSweepRecognizer& recognizer, GFCSweepFeature*& found, const void* data) {
        const auto* in = static_cast<const EndFaceInput*>(data);
        return recognizer.RecognizeFromEndFace(*in->faces, in->endFace, found);
      },
      &input);
}

namespace {

// Steps shared by both drivers once the regions and the path are known: the path-edge
// builder when there is a path, else the face-region builder over the regions chained by
// adjacency.
int Build(GFCSweepRecognizer& recognizer, int result, AFRList<int>& path,
          AFRList<FRRegion*>& regions, GFCSweepFeature*& feature) {
  // Three cases: a chained path goes to the path-edge builder, an empty path to the face-region
  // builder, and a path that holds edges but failed to chain reaches neither, so the result stays
  // 0.
  if (result) {
    // A region that cannot be placed leaves the order as it was.
    (void)recognizer.OrderRegionsAlongPath(path, regions);
    result = recognizer.BuildFromPathEdges(path, regions, feature);
  } else if (path.num_entry() == 0) {
    AFRList<FRRegion*> ordered;
    if (regions.num_entry() == 1) {
      // A single region is its own chain, so no adjacency search is needed.
      ordered.push(regions[0]);
      result = 1;
    } else {
      result = recognizer.ChainFaceRegions(regions, ordered);
    }
    if (result) result = recognizer.BuildFromFaceRegions(ordered, feature);
  }
  return result;
}

}  // namespace

int GFCSweepRecognizer::RecognizeFromFaces(const AFRList<int>& faces, GFCSweepFeature*& feature) {
  feature = nullptr;
  if (faces.num_entry() == 0) return 0;
  Regions regions;
  const FRRegion whole(faces);
  // Two or more faces with a single outer loop are split from a strip of seed faces. All other
  // sets, a lone face among them, are peeled ring by ring.
  const int n = whole.GetOuterLoops().num_entry() == 1 && faces.num_entry() >= 2
                    ? FindSeedFaces(faces, regions.list)
                    : PeelBoundaryRings(faces, regions.list);
  if (n == 0) return 0;

  AFRList<int> path;
  fr::param::sweep::CommonDraft common;
  for (int i = 0; i < regions.list.num_entry(); ++i) {
    MOD_EDGE edge;
    double draft = 0.0;
    const int groove = IsGroove(regions.list[i]->GetFaces(), &edge, nullptr, &draft);
    // The draft is offered before the groove answer is tested, but one failed groove or one draft
    // that differs from the first still rejects the whole set.
    const bool agrees = common.Offer(draft);
    m_commonDraft = common.Value();
    if (!groove || !agrees) return 0;
    if (!edge.isNULL()) path.add(edge.data());
  }
  // Tested after the loop, when the draft is known to be common to the regions. A draft within
  // FR_RESABS of zero passes even when drafted sweeps are rejected.
  if (!fr::param::sweep::IsDraftFree(m_commonDraft) && m_controls.acceptDrafted == 0) return 0;

  int result = 0;
  // One region with one interior edge already is the complete path. Otherwise the edges collected
  // so far stand in region order, so they are dropped and the path is chained afresh.
  if (n == 1 && path.num_entry() == 1) {
    result = 1;
  } else {
    path.clear();
    result = ChainPathEdges(path, regions.list);
  }
  result = Build(*this, result, path, regions.list, feature);
  if (feature) feature->SetFaces(faces);
  return result && feature ? 1 : 0;
}

int GFCSweepRecognizer::RecognizeFromEndFace(const AFRList<int>& faces, const int* endFace,
                                             GFCSweepFeature*& feature) {
  feature = nullptr;
  Regions seeds;
  (void)CreateRegions(fr::param::detail::ToList(GetEndFaceSeedFaces(endFace, faces)), seeds.list);
  if (seeds.list.num_entry() == 0) return 0;
  Regions regions;
  // Only the first seed region is grown. The grown regions go to a list of their own, and both
  // lists delete their regions on every way out.
  const int grown = GrowRegions(seeds.list[0]->GetFaces(), faces, regions.list);
  if (grown < 1 || regions.list.num_entry() == 0) return 0;
  AFRList<int> path;
  int result = ChainPathEdges(path, regions.list);
  result = Build(*this, result, path, regions.list, feature);
  if (feature) feature->SetFaces(faces);
  return result && feature ? 1 : 0;
}
