/*
 * Turns picked faces into a public swept feature. MapLocal runs the recogniser directly on the
 * faces or, for a single face of a depression, on a set that grows ring by ring while the profile
 * area increases; if growth finds nothing, the direct run follows. CreateSweepFeature then copies
 * the result and translates its faces through the context's face map. A recogniser result leaves
 * behind sheet bodies and curves, so it is discarded through DeleteSweep, and profile sheets that
 * the public feature takes over are detached from it first.
 */
#include "mappers/CMfgSweepMapper.h"

#include "features/CMfgFeatureFactory.h"
#include "features/CMfgSweepFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgCallBack.h"
#include "mappers/CMfgControls.h"
#include "mappers/CMfgMapperContext.h"
#include "mappers/CMfgMillingFeatureParameterizer.h"
#include "mappers/CMfgProcess.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/operations/MIL_MODELER.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLLoop.h"
#include "param/sweep/GFCSweepRecognizer.h"

#include <vector>

namespace {

// Codes passed to NotifyHost around the recognition: an answer of 0 to the start code cancels the
// run, while the answer to the end code is ignored.
constexpr int kSweepStart = 31;
constexpr int kSweepEnd = 32;
// Growing stops at this many rings whatever the areas say.
constexpr int kMaxRings = 64;

// The recogniser's feature with what it leaves to its caller: profile sheets not handed on
// and the path curves (segments take copies).
void DeleteSweep(GFCSweepFeature*& sweep) {
  // Null is accepted and the caller's pointer is cleared at the end, so failure paths may call
  // this again without harm.
  if (!sweep) return;
  if (sweep->GetStartProfile()) (void)MOD_BODY(sweep->GetStartProfile()).delete_body();
  if (sweep->GetEndProfile()) (void)MOD_BODY(sweep->GetEndProfile()).delete_body();
  AFRList<int> curves;
  const AFRList<GFCSweepSketch*>& sketches = sweep->GetSketches();
  for (int i = 0; i < sketches.num_entry(); ++i) {
    if (sketches[i] && sketches[i]->GetCurve()) curves.add(sketches[i]->GetCurve());
  }
  for (int i = 0; i < curves.num_entry(); ++i) (void)MOD_CURVE(curves[i]).delete_curve();
  delete sweep;
  sweep = nullptr;
}

AFRList<int> MappedFaces(const FRMap<int, int>& map, const AFRList<int>& faces) {
  AFRList<int> out;
  CMfgMapperContext::MapFaceList(map, faces, out);
  return out;
}

}  // namespace

int CMfgSweepMapper::Map(int& body, CMfgList<CMfgObject*>&, int& newBody, CMfgMapperContext*) {
  newBody = body;
  return 0;
}

int CMfgSweepMapper::MapLocal(AFRList<int>& faces, int& body, CMfgList<CMfgObject*>& features,
                              int& newBody, CMfgMapperContext* context) {
  newBody = body;
  if (body == 0) return 1;
  if (!context) return 0;
  CMfgSweepControls sweepControls;
  // The tolerance comes from the controls process and the protrusion or depression choice from the
  // interactive process; a process that is not set leaves the default controls in force.
  if (m_pInteractiveControlsProcess) {
    m_pInteractiveControlsProcess->GetControls().GetSweepControls(sweepControls);
  }
  GFCSweepControls controls;
  controls.grooveTolerance = sweepControls.GetSweepTolerance();
  if (fr::mappers::NotifyHost(kSweepStart) == 0) return 1;
  CMfgSweepControls volume;
  if (m_pInteractiveProcess) m_pInteractiveProcess->GetControls().GetSweepControls(volume);
  // Only a protrusion (1) is read as one; anything else is a depression.
  const int volumeType = volume.GetSweepFeatureType() == MFG_SWEEP_PROTRUSION ? 1 : 0;
  GFCSweepFeature* sweep = nullptr;
  int found = 0;
  if (faces.num_entry() == 1 && volumeType == 0) found = GrowSweepFromFace(faces, sweep, controls);
  // Reached for several faces, for a protrusion, and when growth failed. Growth works on copies,
  // so the faces here are still exactly the picked ones.
  if (!found) found = Recognize(faces, sweep, controls);
  (void)fr::mappers::NotifyHost(kSweepEnd);
  if (!found || !sweep) {
    DeleteSweep(sweep);
    return 0;
  }
  if (CMfgSweepFeature* f = CreateSweepFeature(context, sweep, volumeType)) features.AddTail(f);
  // Needed after success too, for the path curves and the recogniser's object. CreateSweepFeature
  // has zeroed the profile tags it handed on, so those sheets survive; if it gave up early the
  // tags are still set and the sheets are deleted here.
  DeleteSweep(sweep);
  return 1;
}

// The end face, when set, selects the recogniser's variant that takes one. On failure a partial
// result is deleted and sweep is null, so callers have nothing to clean up.
int CMfgSweepMapper::Recognize(const AFRList<int>& faces, GFCSweepFeature*& sweep,
                               const GFCSweepControls& controls) {
  const FROutcome outcome =
      m_EndFace ? GFCRecognizeSweepFeatureWithEndFace(faces, &m_EndFace, sweep, &controls)
                : GFCRecognizeSweepFeature(faces, sweep, &controls);
  if (outcome.ok() && sweep) return 1;
  DeleteSweep(sweep);
  return 0;
}

// Treats the two convex neighbours as the ends of the sweep and splits the remaining neighbours
// around the outer loop into two sides, which seed the growth.
int CMfgSweepMapper::GrowSweepFromFace(const AFRList<int>& faces, GFCSweepFeature*& sweep,
                                       const GFCSweepControls& controls) {
  const MOD_FACE f(faces[0]);
  MODENT_LIST outer;
  f.all_coedges(&outer, nullptr);
  const std::vector<int> convex = FindConvexNeighbours(f, outer);
  // Without two bounding faces the sides cannot be told apart, so the caller falls back to
  // recognising the face alone.
  if (convex.size() < 2) return 0;
  const MOD_COEDGE h = f.find_common_coedge(MOD_FACE(convex[0]));
  const MOD_COEDGE g = f.find_common_coedge(MOD_FACE(convex[1]));
  if (h.isNULL() || g.isNULL()) return 0;
  // Index of the first bounding coedge in the outer list; the walk below starts from it in both
  // directions.
  int at = -1;
  for (int i = 0; i < outer.num_ents(); ++i) {
    if (outer.get(i) == h.data()) at = i;
  }
  if (at < 0) return 0;
  const int n = outer.num_ents();
  AFRList<int> sideA, sideB, bounding;
  bounding.push(convex[0]);
  bounding.push(convex[1]);
  // With four coedges, at = 0 and g at index 2, step 1 puts the face across coedge 3 on side A and
  // the one across coedge 1 on side B; step 2 reaches g and stops.
  for (int step = 1; step < n; ++step) {
    // The added n keeps the index in range when at - step is negative: at 0, step 1 and n = 4 give
    // 3.
    const int back = outer.get(((at - step) % n + n) % n);
    const int ahead = outer.get((at + step) % n);
    // Both directions stop together as soon as either one meets a bounding coedge, so the sides
    // stay the same number of steps long.
    if (back == g.data() || back == h.data() || ahead == g.data() || ahead == h.data()) break;
    sideA.add(MOD_COEDGE(back).owner_face_partner().data());
    sideB.add(MOD_COEDGE(ahead).owner_face_partner().data());
  }
  AFRList<int> set;
  set.push(f.data());
  return GrowSweep(set, sideA, sideB, bounding, sweep, controls);
}

std::vector<int> CMfgSweepMapper::FindConvexNeighbours(const MOD_FACE& f,
                                                       const MODENT_LIST& outer) {
  std::vector<int> convex;
  for (int i = 0; i < outer.num_ents() && convex.size() < 2; ++i) {
    const MOD_FACE n = MOD_COEDGE(outer.get(i)).owner_face_partner();
    int isConvex = 0;
    if (!n.isNULL() && f.IsAdjacent(n, isConvex) && isConvex == 1) convex.push_back(n.data());
  }
  return convex;
}

void CMfgSweepMapper::ExpandSides(const AFRList<int>& set, const AFRList<int>& bounding,
                                  AFRList<int>& sideA, AFRList<int>& sideB) {
  for (AFRList<int>* side : {&sideA, &sideB}) {
    // Iterating over a copy limits each call to one ring; faces added now are expanded only on the
    // next pass.
    const AFRList<int> current = *side;
    for (int i = 0; i < current.num_entry(); ++i) {
      MDLEntList adjacent;
      (void)MILFace(current[i]).GetAdjFaces(adjacent);
      for (int k = 0; k < adjacent.GetNumEnts(); ++k) {
        // Bounding faces are held back so that the growth does not run past the ends of the sweep.
        const int a = adjacent.GetAt(k);
        if (!set.find(a) && !bounding.find(a)) side->add(a);
      }
    }
  }
}

// Runs the recogniser after each ring and keeps the last result whose start profile grew. The
// lists come by value, so the caller's stay as they were. An incoming sweep is deleted when a
// better one is found.
int CMfgSweepMapper::GrowSweep(AFRList<int> set, AFRList<int> sideA, AFRList<int> sideB,
                               const AFRList<int>& bounding, GFCSweepFeature*& sweep,
                               const GFCSweepControls& controls) {
  double best = 0.0;
  for (int pass = 0; pass < kMaxRings; ++pass) {
    if (pass > 0) ExpandSides(set, bounding, sideA, sideB);
    const int before = set.num_entry();
    set.add(sideA);
    set.add(sideB);
    GFCSweepFeature* candidate = nullptr;
    const int ok = Recognize(set, candidate, controls);
    const MOD_BODY start(candidate ? candidate->GetStartProfile() : 0);
    const MOD_BODY end(candidate ? candidate->GetEndProfile() : 0);
    // A result lacking a face on either profile counts as area 0, which can never beat best, so it
    // ends the growth.
    const double area =
        ok && !start.isNULL() && start.num_faces() > 0 && !end.isNULL() && end.num_faces() > 0
            ? start.face().area(0.1)
            : 0.0;
    // A ring that leaves the profile as it was (a slot's last wall, where the base face already
    // closed it) stops the growth; its area differs by rounding alone, which moves with the
    // way the part lies.
    if (!ok || area <= best * (1.0 + 1e-9)) {
      // Only the failed ring is dropped; the sweep from the ring before stands. With best at 2.0,
      // an area of 2.000000001 ends here, while 2.5 carries on.
      DeleteSweep(candidate);
      break;
    }
    best = area;
    DeleteSweep(sweep);
    sweep = candidate;
    // No face was added, so another pass would recognise the same set again.
    if (set.num_entry() == before) break;
  }
  return sweep ? 1 : 0;
}

bool CMfgSweepMapper::BuildPathArrays(const AFRList<FRProfileSegment*>& path,
                                      std::vector<int>& curves, std::vector<double>& points) {
  curves.clear();
  points.clear();
  for (int i = 0; i < path.num_entry(); ++i) {
    const FRProfileSegment* s = path[i];
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    s->GetStartPos(a);
    s->GetEndPos(b);
    if (i == 0) {
      // The first segment gives its start and end, later ones only their end, as their start is
      // the previous joint. Three segments give three curves and four points, twelve doubles.
      points.insert(points.end(), a, a + 3);
    } else if (!(FRPosition(points[points.size() - 3], points[points.size() - 2],
                            points[points.size() - 1]) == FRPosition(a[0], a[1], a[2]))) {
      curves.clear();
      points.clear();
      return false;
    }
    curves.push_back(s->GetCurve());
    points.insert(points.end(), b, b + 3);
  }
  // An empty path also answers false, so no wire is made from it.
  return !curves.empty();
}

CMfgSweepFeature* CMfgSweepMapper::CreateSweepFeature(CMfgMapperContext* context,
                                                      const GFCSweepFeature* sweep,
                                                      int volumeType) {
  if (!sweep || !context) return nullptr;
  const FRMap<int, int> map = context->GetFaceMap();
  auto* f = dynamic_cast<CMfgSweepFeature*>(
      CMfgFeatureFactory().CreateFeature(MFG_SWEEP_FEATURE, nullptr));
  if (!f) return nullptr;
  double start[3] = {sweep->GetStartPosition()[0], sweep->GetStartPosition()[1],
                     sweep->GetStartPosition()[2]};
  double end[3] = {sweep->GetEndPosition()[0], sweep->GetEndPosition()[1],
                   sweep->GetEndPosition()[2]};
  f->SetStartPosition(start);
  f->SetEndPosition(end);
  // The profiles pass to the feature, which deletes them with itself.
  int startProfile = sweep->GetStartProfile(), endProfile = sweep->GetEndProfile();
  // Zeroing the tags keeps DeleteSweep from deleting sheets the feature now holds. It comes after
  // the null checks, so an early return leaves them with the recogniser's object.
  const_cast<GFCSweepFeature*>(sweep)->SetStartProfile(0);
  const_cast<GFCSweepFeature*>(sweep)->SetEndProfile(0);
  f->SetStartProfile(startProfile);
  f->SetEndProfile(endProfile);
  CMfgMillingFeatureParameterizer params;
  CMfgShape* shape = nullptr;
  if (startProfile) params.CreateProfileShape(MOD_BODY(startProfile).face(), &shape);
  f->SetStartProfileShape(shape);
  // Without this reset, a missing end profile would hand the start profile's shape to the feature
  // a second time.
  shape = nullptr;
  if (endProfile) params.CreateProfileShape(MOD_BODY(endProfile).face(), &shape);
  f->SetEndProfileShape(shape);
  AFRList<FRProfileSegment*> path;
  const AFRList<GFCSweepSketch*>& sketches = sweep->GetSketches();
  for (int i = 0; i < sketches.num_entry(); ++i) {
    if (!sketches[i]) continue;
    path.push(new FRProfileSegment(sketches[i]->GetCurve(), sketches[i]->GetStartPoint(),
                                   sketches[i]->GetEndPoint()));
  }
  f->SetSweepPath(path);
  // The path's wire, when its segments join end to start.
  std::vector<int> curves;
  std::vector<double> points;
  int wire = 0;
  // When the segments do not join, the wire stays 0 and the feature still carries its path.
  if (BuildPathArrays(path, curves, points)) {
    const int n = static_cast<int>(curves.size());
    int* curveData = curves.data();
    double* pointData = points.data();
    wire = MIL_MODELER::mil_modeler.CreateWireBodyFromCurves(n, curveData, pointData, 1).data();
  }
  f->SetSweepCurve(wire);
  // The faces the host reads are its own: the picked faces and end face are mapped too.
  f->SetCreatedShellFaces(MappedFaces(map, sweep->GetFaces()));
  int endFace = 0;
  // With no end face selected, endFace stays 0.
  if (m_EndFace) (void)map.Lookup(m_EndFace, endFace);
  f->SetEndFace(endFace);
  const int n = sweep->GetFaces().num_entry();
  if (volumeType == 1) {
    f->SetVolumeType(MFG_VOLUME_PROTRUSION);
    // The count is of the faces the recogniser reports, not of those picked: one picked face grown
    // to three gives the plain type, not the one-face type.
    f->SetSweepType(n == 1 ? MFG_SWEEP_FEATURE_PROTRUSION_ONE_FACE : MFG_SWEEP_FEATURE_PROTRUSION);
  } else {
    f->SetVolumeType(MFG_VOLUME_DEPRESSION);
    f->SetSweepType(n == 1 ? MFG_SWEEP_FEATURE_DEPRESSION_ONE_FACE : MFG_SWEEP_FEATURE_DEPRESSION);
  }
  return f;
}
