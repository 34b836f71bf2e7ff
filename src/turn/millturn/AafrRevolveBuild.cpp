/*
 * Builds, from a set of body faces, a sheet that carries their profile about a given axis. The
 * work is done in a frame where the axis is Z: unless the faces already lie so, a linked copy of
 * their body is moved there. The faces are then filtered, sorted into coaxial and radial ones and
 * joined into a profile, through member lists of records and curves that the steps share. Sheet
 * edges are matched to source faces while sheet and copy are still in that frame; only then is the
 * sheet moved back and its start coedge sought. Scope objects undo the run's global and working
 * state on the way out.
 */
#include "base/geometry/FRConstants.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLLoop.h"
#include "turn/AafrLinkAttribs.h"
#include "turn/TfrCallBack.h"
#include "turn/millturn/AafrRevolveProfileBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

const FRUnitVector kPlusZ = FRUnitVector::FromNormalised(0.0, 0.0, 1.0);

// The run's own attribute prefix, under which its part-link definition is made. The prefix
// of the caller comes back afterwards: left at the builder's value, every later definition
// (a later turning run's part link among them) would share the builder's names.
class BuilderPrefixScope {
 public:
  // The name is copied before the redefinition, so putting it back does not rest on the returned
  // pointer staying valid. With a null pointer m_previous stays empty, and the destructor removes
  // the prefix instead of defining one.
  BuilderPrefixScope() {
    const char* previous = MOD_ATTRIB_DEF::get_attrib_prefix();
    if (previous) m_previous = std::make_unique<std::string>(previous);
    MOD_ATTRIB_DEF::define_attrib_prefix("AAFR_BP");
  }
  BuilderPrefixScope(const BuilderPrefixScope&) = delete;
  BuilderPrefixScope& operator=(const BuilderPrefixScope&) = delete;
  ~BuilderPrefixScope() {
    if (m_previous) {
      MOD_ATTRIB_DEF::define_attrib_prefix(m_previous->c_str());
    } else {
      MOD_ATTRIB_DEF::remove_attrib_prefix();
    }
  }

 private:
  std::unique_ptr<std::string> m_previous;
};

// Whatever the way out of a run: the working data released, then the turning run's part-link
// definition back in its slot.
class RunScope {
 public:
  // This push is matched by the pop in the destructor, so Build may return from any step. Build
  // declares this object after the prefix scope; it is destroyed first, and the links are removed
  // while the run's own prefix is still in force.
  explicit RunScope(AafrRevolveProfileBuilder& builder) : m_builder(builder) {
    TfrPushPartLinkDefinition();
  }
  // A copy would release the data and pop the definition a second time.
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  ~RunScope() {
    m_builder.ReleaseWorkingData();
    TfrPopPartLinkDefinition();
  }

 private:
  AafrRevolveProfileBuilder& m_builder;
};

bool IsZAxis(const FRVector& direction) {
  return direction == FRVector(kPlusZ) || direction == -FRVector(kPlusZ);
}

}  // namespace

AafrRevolveProfileBuilder::~AafrRevolveProfileBuilder() { ReleaseWorkingData(); }

AafrRevolveProfileBuilder& AafrRevolveProfileBuilder::SetExtremePointExtents(int on) {
  m_extremePointExtents = on;
  return *this;
}

AafrRevolveProfileBuilder& AafrRevolveProfileBuilder::SetCylinderExtremeRadius(int on) {
  m_cylinderExtremeRadius = on;
  return *this;
}

AafrRevolveProfileBuilder& AafrRevolveProfileBuilder::SetRefinedMode(int on) {
  m_refined = on;
  return *this;
}

AafrRevolveProfileBuilder& AafrRevolveProfileBuilder::SetMinStepLength(double length) {
  m_minStepLength = length;
  return *this;
}

AafrRevolveProfileBuilder& AafrRevolveProfileBuilder::SetMinStepHeight(double height) {
  m_minStepHeight = height;
  return *this;
}

// Lists a curve for deletion by ReleaseWorkingData and hands the same handle back. The search
// keeps a tag from being listed, and so deleted, twice; a null curve passes through unlisted.
const MOD_CURVE& AafrRevolveProfileBuilder::Made(const MOD_CURVE& curve) {
  if (!curve.isNULL() &&
      std::find(m_curves.begin(), m_curves.end(), curve.data()) == m_curves.end()) {
    m_curves.push_back(curve.data());
  }
  return curve;
}

// Links are followed only when a copy was made; otherwise the working faces are the caller's own.
// Call it before ReleaseWorkingData, which removes the links and clears m_copyMade.
MOD_FACE AafrRevolveProfileBuilder::SourceFace(const MOD_FACE& face) const {
  return m_copyMade ? TfrGetPartLinkFace(face) : face;
}

// Limits count only in refined mode, and one of them is enough. With length and height both 0 the
// answer is 0 even when refined.
int AafrRevolveProfileBuilder::UsesStepLimits() const {
  return m_refined &&
         (std::fabs(m_minStepLength) >= FR_RESABS || std::fabs(m_minStepHeight) >= FR_RESABS);
}

// Safe to repeat: handle, flag and lists end up empty, so the destructor's call after a finished
// run has nothing more to delete. The links go first, while the body carrying them still exists.
void AafrRevolveProfileBuilder::ReleaseWorkingData() {
  if (!m_working.isNULL()) {
    TfrRemovePartLinks(m_working);
    if (m_copyMade) (void)m_working.delete_body();
  }
  m_working = MOD_BODY();
  m_copyMade = 0;
  for (int curve : m_curves) (void)MOD_CURVE(curve).delete_curve();
  m_curves.clear();
  // The coaxial and profile records hold handles to the faces and curves released above, so they
  // must not outlive them.
  m_coaxial.clear();
  m_radial.clear();
  m_profile.clear();
}

// Returns 1 only with a sheet in *profileBody, which is then the caller's to delete. profileBody
// and edgeMap are required; the other outputs may be null. A callback that answers 0 stops the
// run.
int AafrRevolveProfileBuilder::Build(const AFRList<int>& faces, const FRUnitVector& axis,
                                     const FRPosition& position, int* profileBody, int* startCoedge,
                                     FRMap<int, int>* edgeMap, AFRList<int>* exactFaces,
                                     AFRList<int>* envelopeFaces) {
  int result = 0;
  MOD_BODY body;
  {
    const BuilderPrefixScope prefix;
    const RunScope run(*this);
    if (!profileBody || !edgeMap) return 0;

    // Faces of no known kind take no part; the caller's list stays as it was.
    AFRList<int> known;
    for (int i = 0; i < faces.num_entry(); ++i) {
      if (MOD_FACE(faces[i]).analytic_type() != mil_surf_unknown) known.push(faces[i]);
    }
    if (known.num_entry() == 0) return 0;
    TfrDefinePartLinkAttrib(MOD_ENT(known[0]));

    if (TfrNotifyCallBack(16, nullptr) == 0) return 0;
    AFRList<int> working;
    if (!MoveToAxisFrame(position, axis, known, working)) return 0;
    if (TfrNotifyCallBack(17, nullptr) == 0) return 0;
    AFRList<int> candidates;
    (void)SelectCandidateFaces(working, &candidates);
    if (candidates.num_entry() == 0) return 0;
    int count = candidates.num_entry();
    if (TfrNotifyCallBack(18, &count) == 0) return 0;

    for (int i = 0; i < candidates.num_entry(); ++i) {
      const MOD_FACE face(candidates[i]);
      mil_surf_type kind = mil_surf_unknown;
      int simplified = 0;
      (void)face.surf_type(kind, simplified);
      if (TfrNotifyCallBackTag(19, face.data()) == 0) return 0;
      if (IsCoaxialFace(face)) {
        if (AddCoaxialFace(face)) continue;
        // An exact analytic face without a generating curve is passed over; a fitted or
        // free-form one is measured as a radial face instead.
        if (kind != mil_surf_other && simplified == 0) continue;
        // A 0 ends the scan, not the run: the profile is built from the faces collected so far.
        if (!AddRadialFace(face)) break;
      } else if (!AddRadialFace(face)) {
        break;
      }
    }
    if (TfrNotifyCallBack(20, nullptr) == 0) return 0;

    int coedge = 0;
    // The order matters. Segment curves lie in the working frame, so edges are mapped before the
    // move back; axis and position are the caller's values, so the start coedge is sought after
    // it.
    if (BuildProfile(body) && MapProfileEdges(body, edgeMap, exactFaces, envelopeFaces) &&
        ReturnToWorldFrame(body) && FindStartCoedge(body, axis, position, coedge)) {
      *profileBody = body.data();
      if (startCoedge) *startCoedge = coedge;
      result = 1;
    } else if (!body.isNULL()) {
      (void)body.delete_body();
    }
  }
  // By now the scopes have closed: the working data is gone and the former prefix is back. Returns
  // from inside the block above do not send code 21.
  if (TfrNotifyCallBack(21, nullptr) == 0 && result) {
    // A stop after the sheet was made: the caller is told of a failure, so it must not be
    // left a sheet nobody deletes.
    (void)body.delete_body();
    *profileBody = 0;
    if (startCoedge) *startCoedge = 0;
    return 0;
  }
  return result;
}

int AafrRevolveProfileBuilder::MoveToAxisFrame(const FRPosition& position, const FRUnitVector& axis,
                                               const AFRList<int>& faces, AFRList<int>& working) {
  working.clear();
  m_local = FRTransf();
  m_world = FRTransf();
  // Faces already on the Z line are used directly. m_copyMade then stays 0, which tells SourceFace
  // and ReturnToWorldFrame that there is nothing to translate.
  if (IsZAxis(axis) && std::fabs(position.x()) < FR_RESABS && std::fabs(position.y()) < FR_RESABS) {
    working = faces;
    return 1;
  }
  if (faces.num_entry() == 0) return 0;
  // m_local shifts position to the origin, turns the axis about Z into the XZ plane, then about Y
  // onto +Z; m_world undoes this in reverse order. For axis (1,0,0), r is 1, a1 is 0 and a2 is -90
  // degrees, which carries (1,0,0) to (0,0,1).
  const double r = std::sqrt(axis.y() * axis.y() + axis.x() * axis.x());
  const double a1 = -std::atan2(axis.y(), axis.x());
  const double a2 = -std::atan2(r, axis.z());
  const FRVector zAxis(0.0, 0.0, 1.0), yAxis(0.0, 1.0, 0.0);
  m_local = GetTranslateTransf(FRPosition() - position);
  m_local *= GetRotateTransf(a1, zAxis);
  m_local *= GetRotateTransf(a2, yAxis);
  m_world = GetRotateTransf(-a2, yAxis);
  m_world *= GetRotateTransf(-a1, zAxis);
  m_world *= GetTranslateTransf(position - FRPosition());

  // Only the first face's body is copied, so the faces are expected to share one body.
  TfrCopyBodyWithPartLinks(m_working, MOD_FACE(faces[0]).body());
  if (m_working.isNULL()) return 0;
  // Set before the transform is tried, so that a failed move still gets the copy deleted on
  // release.
  m_copyMade = 1;
  if (m_working.transform(m_local) != 1) return 0;

  MapFacesToCopy(faces, working);
  return 1;
}

// Keeps the copied faces whose linked source is in the caller's list. The result follows the
// copy's face order, not the caller's.
void AafrRevolveProfileBuilder::MapFacesToCopy(const AFRList<int>& faces, AFRList<int>& working) {
  MODENT_LIST copied;
  (void)m_working.all_faces(copied);
  for (int i = 0; i < copied.num_ents(); ++i) {
    if (faces.find(TfrGetPartLinkFace(MOD_FACE(copied.get(i))).data())) working.push(copied.get(i));
  }
}

// Gives a sheet edge the source face of the first segment whose curve and range contain the edge's
// midpoint. An end point would not do, since adjoining segments can share it. An edge without a
// match is left out of the map and does not make the call fail.
int AafrRevolveProfileBuilder::MapProfileEdges(const MOD_BODY& body, FRMap<int, int>* edgeMap,
                                               AFRList<int>* exactFaces,
                                               AFRList<int>* envelopeFaces) {
  if (!edgeMap) return 0;
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  for (int i = 0; i < edges.num_ents(); ++i) {
    const FRPosition mid = MOD_EDGE(edges.get(i)).mid_pos();
    for (const ProfileSegmentRecord& segment : m_profile) {
      if (segment.face.isNULL()) continue;
      double t = 0.0;
      if (segment.curve.GetParam(mid, t) != 1 ||
          !POSEQ(segment.curve.eval_position(t), mid, FR_KERN_RESABS)) {
        continue;
      }
      const double low = segment.range.low() - FR_RESABS;
      const double high = segment.range.high() + FR_RESABS;
      bool inside = t > low && t < high;
      int closed = 0;
      double period = 0.0;
      // A range across the seam of a closed curve runs past the period. With range 5 to 7 and
      // period 6.28, a midpoint at t = 0.2 misses at first and is found at 6.48.
      if (!inside && ClosedCurvePeriod(segment.curve, closed, period) && closed) {
        inside = t + period > low && t + period < high;
      }
      if (!inside) continue;
      const MOD_FACE source = SourceFace(segment.face);
      (*edgeMap)[edges.get(i)] = source.data();
      if (segment.kind == 1 && envelopeFaces) envelopeFaces->add(source.data());
      if (segment.kind == 2 && exactFaces) exactFaces->add(source.data());
      break;
    }
  }
  return 1;
}

int AafrRevolveProfileBuilder::ReturnToWorldFrame(const MOD_BODY& body) {
  if (!m_copyMade) return 1;
  return MILBody(body.data()).Transform(m_world).GetValue() == 1 ? 1 : 0;
}

int AafrRevolveProfileBuilder::FindStartCoedge(const MOD_BODY& body, const FRUnitVector& axis,
                                               const FRPosition& position, int& coedge) {
  // The coedge of the sheet's loop that lies on the axis line.
  auto axisCoedge = [&](FRPosition& start, FRPosition& end) {
    const MOD_LOOP loop = body.face().loop();
    const MOD_COEDGE first = loop.start();
    MOD_COEDGE c = first;
    do {
      MILCurveType kind = MIL_CURVE_NONE;
      (void)MILCurve(c.edge().geometry().data()).GetType(kind);
      if (kind == MIL_CURVE_LINE) {
        start = c.start_pos();
        end = c.end_pos();
        // The cross product vanishes for a point on the axis line. Both ends must pass, since a
        // line may merely start on the axis.
        if ((start - position) * axis == FRNullVector && (end - position) * axis == FRNullVector) {
          return c;
        }
      }
      c = c.next();
    } while (!c.isNULL() && c.data() != first.data());
    return MOD_COEDGE();
  };
  FRPosition start, end;
  MOD_COEDGE found = axisCoedge(start, end);
  if (found.isNULL()) return 0;
  // The axis edge has to run along the axis. One going from z = 10 to z = 0 with axis +Z gives
  // (0,0,-1), so the sheet is reversed and the edge looked up again, because the loop now runs the
  // other way.
  if (!(normalise(end - start) == FRVector(axis))) {
    body.reverse();
    found = axisCoedge(start, end);
    if (found.isNULL()) return 0;
  }
  // The result is the coedge after the axis edge, where the profile leaves the axis.
  coedge = found.next().data();
  return coedge != 0 ? 1 : 0;
}
