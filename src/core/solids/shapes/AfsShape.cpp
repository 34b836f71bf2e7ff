/*
 * Turns a recognised feature and the profiles of its two ends into a shape object with an axis, a
 * depth and dimensions of its kind, and prints these as text with # between the parts.
 * CreateFeatureShape picks the class from the profile names; the base constructor finds the axis
 * before the depth, because the depth is measured along it, and the derived constructors then load
 * their own dimensions. ReorientFeature relabels the feature's face nodes for a new direction,
 * sets the axis and has Reprofile replace both profiles and measure the depth again. The shape
 * owns the feature, the profiles and the copied blend features, and its destructor deletes them.
 */
#include "core/solids/shapes/AfsShape.h"

#include "base/geometry/FRBox.h"
#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "blends/CflModelAttribs.h"
#include "core/control/AfrControls.h"
#include "core/features/AfrAtomicFeature.h"
#include "core/solids/shapes/AfsAxis.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "geomutil/FRVolumeFeature.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"
#include "param/FRPocketParameterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const FRVector kXAxis(1.0, 0.0, 0.0);

// A null vector stands for "no direction known", as AxisFromEndFaces uses it for an end that is
// not planar.
bool IsNull(const FRVector& v) { return v == FRVector(0.0, 0.0, 0.0); }

// The start of the face's first loop serves as a point on the face; a loop without coedges gives
// the origin.
FRPosition LoopStart(const MOD_FACE& face) {
  const MOD_COEDGE c = face.loop().start();
  return c.isNULL() ? FRPosition(0.0, 0.0, 0.0) : c.start_pos();
}

// Turns the body about the pivot so that the axis lies along x; nothing to turn when it does
// already (either way round).
bool TurnOntoX(MOD_BODY& body, const FRPosition& pivot, const FRUnitVector& axis) {
  // Opposed unit vectors add up to zero and equal ones differ by zero: (-1,0,0) passes the first
  // test with length 0, while (0,1,0) fails both with about 1.414 and is turned.
  if ((axis + kXAxis).len() < FR_RESABS || (axis - kXAxis).len() < FR_RESABS) return true;
  FRTransf forward, back;
  return body.alignToAxis(pivot, axis, forward, back) == 1;
}

// The extent of a copy of the body along the axis.
int SolidExtent(const MOD_BODY& solid, const FRPosition& pivot, const FRUnitVector& axis,
                double& extent) {
  if (solid.isNULL()) return 0;
  // The turn moves the body itself, so it is done on a copy, which is deleted whether or not the
  // turn succeeds. The feature's solid stays where it is.
  MOD_BODY copy = solid.copy();
  if (copy.isNULL()) return 0;
  const bool turned = TurnOntoX(copy, pivot, axis);
  // After the turn the axis lies along x, so the x range of the box is the reach along the axis.
  // On failure extent keeps the caller's value.
  if (turned) extent = copy.get_box().x_range().length();
  (void)copy.delete_body();
  return turned ? 1 : 0;
}

// The pocket parameteriser's axis of the pocket; 0 for none.
int PocketAxisOf(FRUtilPocketFeature* pocket, FRUnitVector& axis) {
  if (!pocket) return 0;
  FRPocketParameterizer parameterizer;
  return parameterizer.GetPocketAxis(pocket, &axis);
}

// The six face lists of the pocket parameteriser from the feature's face nodes.
void BuildPocketFeature(const AFR_ATOMIC_FEATURE* feature, FRUtilPocketFeature& pocket) {
  if (feature == nullptr) return;
  // The part faces of the blends are split into wall and end blends first, because the walks over
  // the created and shared nodes look them up here to tell a fillet from a plain wall or end.
  AFRList<int> shellBlends, endBlends;
  for (const AFR_FACE_NODE* n = feature->GetBlendFaces(); n; n = n->GetNext()) {
    if (n->GetPartFace().isNULL()) continue;
    switch (n->GetKind()) {
      case CSF:
      case SSF:
      case PREFERRED_SSF:
      case S_CSF:
        shellBlends.add(n->GetPartFace().data());
        break;
      case CEF:
      case SEF1:
      case SEF2:
      case PREFERRED_SEF1:
      case PREFERRED_SEF2:
      case S_CEF:
      case UNKNOWN_TYPE:
        endBlends.add(n->GetPartFace().data());
        break;
      default:
        break;
    }
  }
  AFRList<int> createdShell, sharedShell, createdEnd, sharedEnd, shellFillet, endFillet;
  // Files the node's solid face, but decides by its part face whether it is a fillet, since the
  // blend lists hold part faces. A node without a solid face is left out altogether.
  auto file = [&](const AFR_FACE_NODE* n, AFRList<int>& list, bool shell) {
    const int solid = n->GetSolidFace().data();
    if (solid == 0) return;
    list.add(solid);
    const int part = n->GetPartFace().data();
    if (shell && shellBlends.find(part)) shellFillet.add(solid);
    if (!shell && endBlends.find(part)) endFillet.add(solid);
  };
  for (const AFR_FACE_NODE* n = feature->GetCreatedFaces(); n; n = n->GetNext()) {
    const int k = n->GetKind();
    if (k == CSF || k == S_CSF) file(n, createdShell, true);
    if (k == CEF || k == S_CEF || k == UNKNOWN_TYPE) file(n, createdEnd, false);
  }
  for (const AFR_FACE_NODE* n = feature->GetSharedFaces(); n; n = n->GetNext()) {
    const int k = n->GetKind();
    if (k == SSF || k == PREFERRED_SSF) file(n, sharedShell, true);
    // Nodes of the kinds S_CSF and S_CEF count as created walls and ends even when they sit in the
    // shared list.
    if (k == S_CSF) file(n, createdShell, true);
    if (k == SEF1 || k == SEF2 || k == PREFERRED_SEF1 || k == PREFERRED_SEF2)
      file(n, sharedEnd, false);
    if (k == S_CEF) file(n, createdEnd, false);
  }
  // A fillet was filed both as a wall or end and as a fillet. It is taken out of the former here,
  // so that the count of adjacent walls below does not include other fillets.
  for (AFRList<int>* list : {&createdShell, &sharedShell}) list->remove(shellFillet);
  for (AFRList<int>* list : {&createdEnd, &sharedEnd}) list->remove(endFillet);
  // A shell blend that does not join exactly two walls closes an end.
  for (int i = 0; i < shellFillet.num_entry();) {
    const MOD_FACE f(shellFillet[i]);
    MODENT_LIST adjacent;
    (void)f.get_adjacent_faces(adjacent, nullptr, nullptr);
    // A corner blend between two side walls counts 2 and stays a shell fillet; one that meets 1 or
    // 3 walls moves to the end fillets.
    int walls = 0;
    for (int j = 0; j < adjacent.num_ents(); ++j) {
      const int t = adjacent.get(j);
      if (createdShell.find(t) || sharedShell.find(t)) ++walls;
    }
    if (walls != 2) {
      endFillet.append(shellFillet[i]);
      // The next entry moves into slot i, so i is not advanced on this path.
      shellFillet.remove_index(i);
    } else {
      ++i;
    }
  }
  pocket =
      FRUtilPocketFeature(createdShell, sharedShell, createdEnd, sharedEnd, shellFillet, endFillet);
}

// The axis through two reference points on the ends, when it runs along the given line.
int AxisFromRevolvedFace(const MOD_FACE& e1, const MOD_FACE& e2, const FRPosition& p0,
                         const FRVector& d, FRPosition& location, FRUnitVector& axis) {
  if (e1.isNULL() || e2.isNULL()) {
    axis = FRUnitVector();
    return 0;
  }
  // A point that represents the end: the apex where the loop has shrunk to a cone's tip, else the
  // start of the loop, else some point on the face when the loop has no coedge.
  auto reference = [](const MOD_FACE& f, bool skipDegenerate) {
    FRPosition apex;
    MOD_LOOP loop = f.loop();
    if (!loop.isNULL() && loop.cone_apex_pos(apex) == 1 && loop.at_apex()) return apex;
    // For the first end, a leading loop without coedges is passed over when the face has another
    // loop to offer.
    if (skipDegenerate && loop.start().isNULL() && f.num_loops() > 1) loop = loop.next();
    const MOD_COEDGE c = loop.start();
    return c.isNULL() ? f.getPointOnFace() : c.start_pos();
  };
  const FRPosition ref1 = reference(e1, true), ref2 = reference(e2, false);
  // The location is set before the direction is checked, so it changes even when the answer is 0.
  location = ref1;
  // Both points are dropped onto the line, so their difference runs from the second end to the
  // first. With the line along z, (3,0,10) and (0,3,0) become (0,0,10) and (0,0,0), and the axis
  // is (0,0,1).
  const FRPosition q1 = ref1.project(p0, d), q2 = ref2.project(p0, d);
  axis = normalise(q1 - q2);
  const FRUnitVector unit = normalise(d);
  if ((axis + unit).len() < FR_RESABS || (axis - unit).len() < FR_RESABS) return 1;
  axis = FRUnitVector();
  return 0;
}

// Tries three sources in turn: opposed planar ends of a blind feature, the end normal when the
// walls meet the end at one common angle, and last the sum of the side edges. The location is set
// as soon as one end face exists, even if no axis follows.
int AxisFromEndFaces(const AFR_ATOMIC_FEATURE* feature, FRUnitVector& axis, FRPosition& location) {
  const AFR_FACE_NODE* n1 = feature->GetFirstEndFace();
  const AFR_FACE_NODE* n2 = feature->GetSecondEndFace();
  if (!n1 || !n2) return 0;
  const MOD_FACE e1 = n1->GetSolidFace(), e2 = n2->GetSolidFace();
  if (e1.isNULL() && e2.isNULL()) return 0;
  const MOD_FACE f = e1.isNULL() ? e2 : e1;
  // The edge sum further down points away from the end it starts at. It is flipped when it starts
  // at the first end and kept when it starts at the second, so either way the axis points from the
  // second end towards the first.
  const double sign = e1.isNULL() ? 1.0 : -1.0;
  location = LoopStart(f);
  const bool planar1 = !e1.isNULL() && e1.analytic_type() == mil_surf_plane;
  const bool planar2 = !e2.isNULL() && e2.analytic_type() == mil_surf_plane;
  const FRUnitVector n1v = planar1 ? e1.planar_normal() : FRUnitVector();
  const FRUnitVector n2v = planar2 ? e2.planar_normal() : FRUnitVector();
  // parallel answers -1 for opposed directions, 1 for equal ones and 0 otherwise; here the two end
  // normals must point away from each other's side.
  if (feature->GetFeaSubType() == FEA_BLIND && planar1 && planar2 && parallel(n1v, n2v) == -1) {
    axis = n1v;
    return 1;
  }
  if (!IsNull(n1v) && !IsNull(n2v) && parallel(n1v, n2v) != 0) {
    // Walls all at one angle to the end: the ends' normal is the axis.
    const MOD_LOOP loop = f.loop();
    const MOD_COEDGE start = loop.start();
    int count = 0, total = 0;
    double reference = 0.0;
    bool stopped = false;
    for (MOD_COEDGE c = start; !c.isNULL(); c = c.next()) {
      // The total goes on counting after the first mismatch, so that count falls short of it.
      // Walls at 90, 90, 80 and 90 degrees give count 2 and total 4, and the end normal is not
      // used.
      ++total;
      if (!stopped) {
        double angle = 0.0;
        const MOD_FACE other = c.owner_face_partner();
        const FRUnitVector normal = other.isNULL() ? FRUnitVector() : other.planar_normal();
        // Where no angle can be had, for instance at an edge without a neighbouring face, 0 is
        // compared like any other angle.
        if (!n1v.angle(normal, angle)) angle = 0.0;
        // The first wall sets the angle that the others are held against; it need not be a right
        // angle, so evenly tapered walls pass too.
        if (total == 1) reference = angle;
        if (std::fabs(angle - reference) < FR_RESABS) {
          ++count;
        } else {
          stopped = true;
        }
      }
      // A closed loop stops on coming back to its first coedge, an open one when the next coedge
      // is null.
      if (c.next().data() == start.data()) break;
    }
    if (count == total && total > 0) {
      // Both ends exist on this path, so sign is -1 and the axis comes out as the first end's own
      // normal.
      axis = normalise(n1v * (-sign));
      return 1;
    }
  }
  // The sum of the side edges leaving the end loop.
  FRVector sum(0.0, 0.0, 0.0);
  const MOD_COEDGE start = f.loop().start();
  for (MOD_COEDGE m = start; !m.isNULL(); m = m.next()) {
    const MOD_COEDGE l = m.partner();
    if (!l.isNULL()) {
      FRVector add(0.0, 0.0, 0.0);
      bool touches = true;
      // l is the same edge seen from the wall, so its neighbours in the wall's loop are the wall's
      // side edges. A neighbour that borders the end face itself is no side edge and is skipped.
      for (const MOD_COEDGE& s : {l.next(), l.previous()}) {
        if (s.isNULL() || s.owner_face_partner().data() == f.data()) continue;
        const FRPosition a = s.start_pos(), b = s.end_pos();
        // The edge is taken as leading away from the end, whichever way it runs. If l goes from
        // (0,0,0) to (1,0,0) and the side edge from (1,0,5) to (1,0,0), its end touches l, and a -
        // b adds (0,0,5).
        if (a.distance(l.start_pos()) < FR_RESABS || a.distance(l.end_pos()) < FR_RESABS) {
          add += b - a;
        } else if (b.distance(l.start_pos()) < FR_RESABS || b.distance(l.end_pos()) < FR_RESABS) {
          add += a - b;
        } else {
          // One neighbour that does not touch l discards the contribution of the whole wall,
          // including an edge already added to add.
          touches = false;
        }
      }
      // On an evenly tapered feature the sideways parts of the edges cancel in the sum, and the
      // common direction remains.
      if (touches) sum += add;
    }
    if (m.next().data() == start.data()) break;
  }
  // Nothing to go by: no side edge was found, or the edges cancelled one another.
  if (IsNull(sum)) return 0;
  axis = normalise(normalise(sum) * sign);
  return 1;
}

}  // namespace

// Formats in two passes, the first to measure and the second to write, so text longer than the
// minimum is not cut. The caller owns the array and releases it with delete[].
char* FormatParameterString(size_t minimum, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy, made beforehand.
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // One character is added for the closing null: with a minimum of 100, a text of 40 gets 100
  // characters and one of 250 gets 251. Empty text or a formatting error still gives a valid empty
  // string.
  const size_t size = std::max(minimum, needed > 0 ? static_cast<size_t>(needed) + 1 : 1);
  char* text = new char[size];
  text[0] = '\0';
  if (needed > 0) (void)std::vsnprintf(text, size, format, again);
  va_end(again);
  return text;
}

AFS::AFS() = default;

// Takes ownership of the feature and both profiles, so they must be separate objects made with
// new. A null profile is allowed and leaves its location at the default.
AFS::AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second)
    : m_feature(feature), m_firstShape(first), m_secondShape(second) {
  if (feature) m_featureId = feature->GetFeatureId();
  if (first) m_firstLocation = first->GetPosition();
  if (second) m_secondLocation = second->GetPosition();
  ComputeAxisAndDepth();
}

// Without a feature neither axis nor depth is worked out here, the kind queries answer 0 and the
// end faces are null.
AFS::AFS(int featureId, AFSShapeResult* first, AFSShapeResult* second)
    : m_featureId(featureId), m_firstShape(first), m_secondShape(second) {
  if (first) m_firstLocation = first->GetPosition();
  if (second) m_secondLocation = second->GetPosition();
}

AFS::~AFS() {
  CflDeleteFeatures(m_blendFeatures);
  delete m_firstShape;
  delete m_secondShape;
  delete m_feature;
}

// Even this empty text is allocated, so callers can release the result the same way for the other
// kinds of shape.
char* AFS::GetParameterString() const { return FormatParameterString(100, "%s", ""); }

int AFS::IsThrough() const { return m_feature && m_feature->GetFeaSubType() == FEA_THROUGH; }
int AFS::IsBlind() const { return m_feature && m_feature->GetFeaSubType() == FEA_BLIND; }
int AFS::IsDepression() const {
  return m_feature && m_feature->GetVolumeType() == VOLUME_DEPRESSION;
}
// FEA_HOLE covers both holes and bosses; the volume type tells them apart.
int AFS::IsBoss() const {
  return m_feature && !IsDepression() && m_feature->GetFeaType() == FEA_HOLE;
}

// The top is the first end of a depression but the second end of anything else; GetBottomEndNode
// answers the opposite one.
AFR_FACE_NODE* AFS::GetTopEndNode() const {
  if (!m_feature) return nullptr;
  return IsDepression() ? m_feature->GetFirstEndFace() : m_feature->GetSecondEndFace();
}

AFR_FACE_NODE* AFS::GetBottomEndNode() const {
  if (!m_feature) return nullptr;
  return IsDepression() ? m_feature->GetSecondEndFace() : m_feature->GetFirstEndFace();
}

MOD_FACE AFS::GetTopEndFace() const {
  const AFR_FACE_NODE* n = GetTopEndNode();
  return n ? n->GetSolidFace() : MOD_FACE();
}

MOD_FACE AFS::GetBottomEndFace() const {
  const AFR_FACE_NODE* n = GetBottomEndNode();
  return n ? n->GetSolidFace() : MOD_FACE();
}

// Gathers from the shared list alone, and there just the SSF and PREFERRED_SSF kinds; S_CSF nodes
// are left out.
void AFS::CollectShellFaces(MODENT_LIST& faces) const {
  if (!m_feature) return;
  for (const AFR_FACE_NODE* n = m_feature->GetSharedFaces(); n; n = n->GetNext()) {
    if ((n->GetKind() == SSF || n->GetKind() == PREFERRED_SSF) && !n->GetSolidFace().isNULL()) {
      faces.add(n->GetSolidFace().data());
    }
  }
}

int AFS::DumpFeature(std::FILE* stream) const { return m_feature ? m_feature->Dump(stream) : 0; }

// Both new profiles are made before the old ones are deleted. A face that gives no profile leaves
// a null shape, while the location of that end keeps its former value.
void AFS::Reprofile(const MOD_FACE& face1, const MOD_FACE& face2) {
  AFSShapeResult* first = nullptr;
  AFSShapeResult* second = nullptr;
  BuildProfileShape(face1, &first);
  BuildProfileShape(face2, &second);
  delete m_firstShape;
  delete m_secondShape;
  m_firstShape = first;
  m_secondShape = second;
  if (first) m_firstLocation = first->GetPosition();
  if (second) m_secondLocation = second->GetPosition();
  // With one end missing the depth is not measured again and keeps its former value.
  if (face1.isNULL() || face2.isNULL()) return;
  const int ok = ComputeDepth();
  // A depth of practically zero counts as not found, just like a failed measurement.
  if (!ok || (m_depth > -FR_KERN_RESABS && m_depth < FR_KERN_RESABS)) {
    // The distance between the two faces along the first face's normal.
    const FRVector d = LoopStart(face1) - LoopStart(face2);
    // The dot product keeps the part of the offset along the normal: for the normal (0,0,1) and an
    // offset of (4,2,-7) the depth is 7.
    m_depth = std::fabs(face1.planar_normal() % d);
  }
}

// The pocket parameteriser is asked for the axis first. If it has none, the first face with two
// external loops and a known surface type decides, and if no face has two such loops the end faces
// do. A missing end node stops the work before anything is set.
void AFS::ComputeAxisAndDepth() {
  if (!m_feature) return;
  const AFR_FACE_NODE* n1 = m_feature->GetFirstEndFace();
  const AFR_FACE_NODE* n2 = m_feature->GetSecondEndFace();
  if (!n1 || !n2) return;
  const MOD_FACE e1 = n1->GetSolidFace(), e2 = n2->GetSolidFace();
  const MOD_BODY solid = m_feature->GetSolid();
  // The copies feed the blend supports in ReorientFeature; with the control off the list stays
  // empty and walls are then told by adjacency alone.
  if (afr_controls::getFilletedFeature()) CollectBlendFeatures();

  FRUtilPocketFeature pocket;
  BuildPocketFeature(m_feature, pocket);
  const int found = PocketAxisOf(&pocket, m_axis);
  if (found) {
    const int sub = m_feature->GetFeaSubType();
    if (sub == FEA_BLIND || sub == FEA_DOUBLE_BLIND) {
      // The first planar created end settles which way the axis points: it must not run against
      // that end's normal. With the normal (0,0,1) and the axis (0,0,-1) the product is -1, so the
      // axis becomes (0,0,1).
      const AFRList<int>& ends = pocket.GetCreatedEndFaces();
      for (int i = 0; i < ends.num_entry(); ++i) {
        const MOD_FACE f(ends[i]);
        if (f.analytic_type() != mil_surf_plane) continue;
        if (f.planar_normal() % m_axis < -FR_RESABS) m_axis = -m_axis;
        break;
      }
    } else if (sub == FEA_THROUGH && !e1.isNULL() && !e2.isNULL()) {
      // A through feature has no closed end to go by, so the axis is made to point from the second
      // end towards the first.
      const FRUnitVector v = normalise(n1->GetSolidFacePoint() - n2->GetSolidFacePoint());
      if (v % m_axis < -FR_RESABS) m_axis = -m_axis;
    }
  } else {
    MODENT_LIST faces;
    if (!solid.isNULL()) (void)solid.all_faces(faces);
    bool sawBand = false, decided = false;
    for (int i = 0; i < faces.num_ents() && !decided; ++i) {
      const MOD_FACE f(faces.get(i));
      if (f.num_external_loops() != 2) continue;
      sawBand = true;
      mil_surf_type type = mil_surf_unknown;
      int simplified = 0;
      // A band of unknown surface type is passed over, and the next face with two external loops
      // gets its turn.
      if (!f.surf_type(type, simplified)) continue;
      decided = true;
      if (type == mil_surf_cone || type == mil_surf_torus) {
        FRPosition point;
        FRUnitVector direction;
        double d1 = 0.0, d2 = 0.0;
        if (f.surf_params(type, simplified, point, direction, d1, d2)) {
          (void)AxisFromRevolvedFace(e1, e2, point, direction, m_location, m_axis);
        }
      } else if (type == mil_surf_other) {
        // Without an axis from the edges there is nothing to measure along, so the depth is left
        // alone.
        if (!AxisFromSampledEdges(m_feature, m_location, m_axis)) return;
      } else {
        return;  // no axis from a plane or sphere band
      }
    }
    // Once a band has been seen, the end faces are not consulted, even if the band gave no axis.
    if (!sawBand) (void)AxisFromEndFaces(m_feature, m_axis, m_location);
  }
  // The axis is either a unit vector or null, so this small bound just separates the two cases.
  if (m_axis.len() <= 2.0 * FR_RESABS) return;
  (void)DepthBlock(pocket);
}

// Both callers here check the feature and the axis beforehand; the code relies on that. The answer
// is 0 when no way of measuring succeeds.
int AFS::DepthBlock(FRUtilPocketFeature& pocket) {
  int result = 0;
  // In and out through one face (a hole across a shaft): the ends tell no depth, the solid's
  // reach along the axis does.
  const AFR_FACE_NODE* first = m_feature ? m_feature->GetFirstEndFace() : nullptr;
  if (first && first == m_feature->GetSecondEndFace()) {
    double extent = 0.0;
    if (!SolidExtent(m_feature->GetSolid(), m_location, m_axis, extent)) return 0;
    m_depth = extent;
    return 1;
  }
  // With the control on, the order is the parameteriser, the edge extremes and last the reach of
  // the whole solid. With it off, the end centroids are the one source and no fallback follows.
  if (afr_controls::getMaxFeatureDepth()) {
    FRPocketParameterizer parameterizer;
    result = parameterizer.GetPocketDepth(&pocket, m_axis, m_depth, nullptr, nullptr);
    if (!result) result = DepthFromEdgeExtremes();
  } else {
    result = DepthFromEndCentroids();
  }
  if (result == 0 && afr_controls::getMaxFeatureDepth()) {
    double extent = 0.0;
    if (SolidExtent(m_feature->GetSolid(), m_location, m_axis, extent)) {
      m_depth = extent;
      result = 1;
    }
  }
  return result;
}

// The face lists are built afresh because a reorientation may have changed the kinds of the nodes
// since the last time.
int AFS::ComputeDepth() {
  if (!m_feature || IsNull(m_axis)) return 0;
  FRUtilPocketFeature pocket;
  BuildPocketFeature(m_feature, pocket);
  return DepthBlock(pocket) ? 1 : 0;
}

// The copies belong to this shape and are deleted with it; the features attached to the faces
// remain untouched.
void AFS::CollectBlendFeatures() {
  if (!m_feature) return;
  std::vector<int> seen;
  // Answers whether the face carries a blend feature, not whether a copy was appended.
  auto take = [&](const AFR_FACE_NODE* n) {
    const int face = n->GetPartFace().data();
    if (face == 0) return false;
    const CflFeature* blend = QueryCflFeatureFaceAttrib(face);
    if (!blend) return false;
    if (CflFeature* copy = blend->Copy()) m_blendFeatures.append(copy);
    return true;
  };
  for (const AFR_FACE_NODE* n = m_feature->GetBlendFaces(); n; n = n->GetNext()) {
    if (take(n)) seen.push_back(n->GetPartFace().data());
  }
  for (const AFR_FACE_NODE* n = m_feature->GetCreatedFaces(); n; n = n->GetNext()) {
    // A face already handled as a blend may also be listed as created; skipping it avoids a second
    // copy of the same feature.
    if (std::find(seen.begin(), seen.end(), n->GetPartFace().data()) == seen.end()) (void)take(n);
  }
}

// Takes the greatest distance along the axis between the outer edges of the two ends, so slanted
// or curved ends count with their farthest points.
int AFS::DepthFromEdgeExtremes() {
  if (!m_feature) return 0;
  const AFR_FACE_NODE* n1 = m_feature->GetFirstEndFace();
  const AFR_FACE_NODE* n2 = m_feature->GetSecondEndFace();
  if (!n1 || !n2) return 0;
  auto coedgesOf = [](const AFR_FACE_NODE* n) {
    const MOD_FACE f = n->GetSolidFace();
    return f.isNULL() ? std::vector<MOD_COEDGE>() : OuterLoopCoedges(f);
  };
  const std::vector<MOD_COEDGE> c1 = coedgesOf(n1), c2 = coedgesOf(n2);
  if (c1.empty() || c2.empty()) return 0;
  // Extreme points are dropped onto one line through this point, so the distances between them
  // hold no sideways part.
  const FRPosition v = c1.front().start_pos();
  double depth = 0.0;
  for (const MOD_COEDGE& a : c1) {
    FRPosition l1, o1;
    a.get_maxmin_points(m_axis, l1, o1);
    l1 = l1.project(v, m_axis);
    o1 = o1.project(v, m_axis);
    for (const MOD_COEDGE& b : c2) {
      FRPosition m2, t2;
      b.get_maxmin_points(m_axis, m2, t2);
      m2 = m2.project(v, m_axis);
      t2 = t2.project(v, m_axis);
      // If an edge of one end spans 0 to 2 along the axis and an edge of the other 10 to 11, the
      // four distances are 10, 11, 8 and 9, and 11 is kept.
      depth = std::max({depth, l1.distance(m2), l1.distance(t2), o1.distance(m2), o1.distance(t2)});
    }
  }
  // A depth of zero counts as not found, and m_depth stays as it was.
  if (depth == 0.0) return 0;
  m_depth = depth;
  return 1;
}

int AFS::DepthFromEndCentroids() {
  if (!m_feature) return 0;
  const AFR_FACE_NODE* n1 = m_feature->GetFirstEndFace();
  const AFR_FACE_NODE* n2 = m_feature->GetSecondEndFace();
  if (!n1 || !n2 || n1->GetSolidFace().isNULL() || n2->GetSolidFace().isNULL()) return 0;
  FRPosition c1, c2;
  if (!FaceCentroid(n1->GetSolidFace(), c1) || !FaceCentroid(n2->GetSolidFace(), c2)) return 0;
  FRVector v = c1 - c2;
  // With an axis, just the part along it counts. For centroids (0,0,10) and (3,0,0) and an axis
  // along z the depth is 10, not the straight distance of about 10.44.
  if (!IsNull(m_axis)) v = c2.project(c1, m_axis) - c1;
  const double depth = v.len();
  if (depth == 0.0) return 0;
  m_depth = depth;
  return 1;
}

// ---- Reorientation ----

namespace {

// A kind of S_CEF or S_CSF stays of that family whatever role the face takes.
bool KeepsSharedCreatedKind(AFR_FACE_TYPE kind) { return kind == S_CEF || kind == S_CSF; }

// The roles of a feature's faces seen along a new direction: which of its created and shared
// face nodes become ends, which walls. Works on the nodes of one feature for one call.
class Reorientation {
 public:
  Reorientation(AFR_ATOMIC_FEATURE& feature, const AFRList<CflFeature*>& blendFeatures,
                const FRUnitVector& direction)
      : m_feature(feature), m_blendFeatures(blendFeatures), m_direction(direction) {}

  // Relabels the nodes, sets a slot's sub-type and answers the two faces the new profiles
  // are made from (the second null when only one end is known).
  void Run(MOD_FACE& firstProfileFace, MOD_FACE& secondProfileFace) {
    // The order matters. Blends must be known before the faces are sorted, the ends before the
    // blend supports and wall tests, and the walls must have left the lists before the remaining
    // faces become ends.
    CollectBlendFaces();
    SortCreatedFaces();
    SortSharedFaces();
    CollectBlendSupports();
    MakeWallsOfFacesAtEnds(m_createdOthers, CSF);
    MakeWallsOfFacesAtEnds(m_sharedOthers, SSF);
    MakeEndsOfTheRest();
    OrderSharedEnds();
    SetSlotSubType();
    PickProfileFaces(firstProfileFace, secondProfileFace);
  }

 private:
  bool IsBlendFace(const AFR_FACE_NODE* node) const {
    return !node->GetPartFace().isNULL() &&
           std::find(m_blendPartFaces.begin(), m_blendPartFaces.end(),
                     node->GetPartFace().data()) != m_blendPartFaces.end();
  }
  // A planar face parallel to the direction, either way.
  bool IsEndCandidate(const AFR_FACE_NODE* node) const {
    const MOD_FACE face = node->GetSolidFace();
    return face.analytic_type() == mil_surf_plane &&
           parallel(face.planar_normal(), m_direction) != 0;
  }
  // Part faces are kept for comparison with the blends' spring faces, solid faces for the
  // adjacency test in TouchesAnEnd.
  void TakeAsEnd(const AFR_FACE_NODE* node) {
    if (!node->GetPartFace().isNULL()) m_endPartFaces.push_back(node->GetPartFace().data());
    m_endSolidFaces.push_back(node->GetSolidFace());
  }

  void CollectBlendFaces() {
    for (const AFR_FACE_NODE* node = m_feature.GetBlendFaces(); node; node = node->GetNext()) {
      if (!node->GetPartFace().isNULL()) m_blendPartFaces.push_back(node->GetPartFace().data());
    }
  }

  void SortCreatedFaces() {
    for (AFR_FACE_NODE* node = m_feature.GetCreatedFaces(); node; node = node->GetNext()) {
      const AFR_FACE_TYPE kind = node->GetKind();
      if (node->GetSolidFace().isNULL()) {
        // Nothing of this face is left on the solid, so the node takes no role and enters none of
        // the lists.
        node->SetKind(AFR_NO_FACE_TYPE);
      } else if (IsBlendFace(node)) {
        // Blends are tested before ends, so a blend face becomes a wall even if it is planar and
        // square to the direction.
        node->SetKind(CSF);
      } else if (IsEndCandidate(node)) {
        // The existing kind decides the family, the new direction the role: S_CSF becomes S_CEF
        // here, while CSF becomes CEF.
        node->SetKind(KeepsSharedCreatedKind(kind) ? S_CEF : CEF);
        TakeAsEnd(node);
        m_createdEnds.push_back(node);
      } else {
        m_createdOthers.push_back(node);
      }
    }
  }

  // An end among the shared faces keeps its kind until the ends are ordered.
  void SortSharedFaces() {
    for (AFR_FACE_NODE* node = m_feature.GetSharedFaces(); node; node = node->GetNext()) {
      if (node->GetSolidFace().isNULL()) {
        node->SetKind(AFR_NO_FACE_TYPE);
      } else if (IsBlendFace(node)) {
        node->SetKind(SSF);
      } else if (IsEndCandidate(node)) {
        TakeAsEnd(node);
        m_sharedEnds.push_back(node);
      } else {
        m_sharedOthers.push_back(node);
      }
    }
  }

  // The faces the blends rest on, unless a blend lies wholly on the new ends: such faces
  // carry a blend along a wall, so they are walls too.
  void CollectBlendSupports() {
    for (int i = 0; i < m_blendFeatures.num_entry(); ++i) {
      const CflFeatureData* data =
          m_blendFeatures[i] ? m_blendFeatures[i]->GetFeatureData() : nullptr;
      if (!data) continue;
      std::vector<int> springs;
      for (const AFRList<int>* side : {&data->GetSpringFaces1(), &data->GetSpringFaces2()}) {
        for (int j = 0; j < side->num_entry(); ++j) springs.push_back((*side)[j]);
      }
      // With spring faces 5 and 9 and only 5 among the ends, 9 lies off the ends and both are
      // recorded. With both among the ends, or no spring faces at all, nothing is.
      const bool offEnds = std::any_of(springs.begin(), springs.end(), [&](int face) {
        return std::find(m_endPartFaces.begin(), m_endPartFaces.end(), face) ==
               m_endPartFaces.end();
      });
      if (offEnds) m_blendSupports.insert(m_blendSupports.end(), springs.begin(), springs.end());
    }
  }

  bool TouchesAnEnd(const AFR_FACE_NODE* node) const {
    const int part = node->GetPartFace().data();
    // A node without a part face cannot be matched to a blend support and is judged by adjacency
    // alone.
    if (part != 0 &&
        std::find(m_blendSupports.begin(), m_blendSupports.end(), part) != m_blendSupports.end()) {
      return true;
    }
    for (const MOD_FACE& end : m_endSolidFaces) {
      int convex = 0;
      if (node->GetSolidFace().IsAdjacent(end, convex)) return true;
    }
    return false;
  }

  // Faces that meet a new end, or carry a blend along a wall, are walls (wallKind, or
  // S_CSF) and leave the list.
  void MakeWallsOfFacesAtEnds(std::vector<AFR_FACE_NODE*>& nodes, AFR_FACE_TYPE wallKind) {
    for (auto it = nodes.begin(); it != nodes.end();) {
      AFR_FACE_NODE* node = *it;
      if (TouchesAnEnd(node)) {
        node->SetKind(KeepsSharedCreatedKind(node->GetKind()) ? S_CSF : wallKind);
        // erase answers the node after the removed one, so the iterator moves on by itself here.
        it = nodes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // What is left neither meets an end nor carries a blend along a wall, so it is taken as an end
  // although it is not a plane square to the direction.
  void MakeEndsOfTheRest() {
    for (AFR_FACE_NODE* node : m_createdOthers) {
      node->SetKind(KeepsSharedCreatedKind(node->GetKind()) ? S_CEF : CEF);
      m_createdEnds.push_back(node);
    }
    for (AFR_FACE_NODE* node : m_sharedOthers) {
      // SEF is provisional; OrderSharedEnds then gives the first two distinct ends, and the
      // repeats of them, their near or far kind.
      node->SetKind(KeepsSharedCreatedKind(node->GetKind()) ? S_CEF : SEF);
      m_sharedEnds.push_back(node);
    }
  }

  static bool OnTheSameFace(const AFR_FACE_NODE* a, const AFR_FACE_NODE* b) {
    return a->GetPartFace().data() == b->GetPartFace().data() ||
           a->GetPartFace().geometry_is_same(b->GetPartFace());
  }

  // The far and the near end (along the direction) among the shared ends; ends on the face
  // or surface of an earlier end take that end's kind.
  void OrderSharedEnds() {
    const bool virtualHole = m_feature.GetFeaType() == FEA_VIRTUAL_HOLE;
    const AFR_FACE_TYPE farKind = virtualHole ? PREFERRED_SEF1 : SEF1;
    const AFR_FACE_TYPE nearKind = virtualHole ? PREFERRED_SEF2 : SEF2;
    std::vector<AFR_FACE_NODE*>& ends = m_sharedEnds;
    std::vector<AFR_FACE_NODE*> repeated;
    // Sets repeats aside so that the near and far ends are chosen from distinct surfaces, not from
    // two pieces of one.
    for (size_t i = 0; i < ends.size(); ++i) {
      for (size_t j = i + 1; j < ends.size();) {
        if (OnTheSameFace(ends[i], ends[j])) {
          repeated.push_back(ends[j]);
          ends.erase(ends.begin() + static_cast<long>(j));
        } else {
          ++j;
        }
      }
    }
    if (ends.size() == 1) {
      // A lone shared end counts as the near one.
      ends[0]->SetKind(nearKind);
    } else if (ends.size() >= 2) {
      AFR_FACE_NODE* first = ends[0];
      AFR_FACE_NODE* second = ends[1];
      const FRVector apart = first->GetSolidFace().geometry().root_point() -
                             second->GetSolidFace().geometry().root_point();
      // A positive product puts the first end farther along the direction. Root points (0,0,10)
      // and (0,0,0) with the direction (0,0,1) give 10, so the first end is the far one.
      if (apart % m_direction > FR_RESABS) {
        first->SetKind(farKind);
        second->SetKind(nearKind);
      } else {
        first->SetKind(nearKind);
        second->SetKind(farKind);
        // The far end goes first, because PickProfileFaces takes the faces in list order.
        ends = {second, first};
      }
    }
    // The list grows while it is walked, so a repeat just added is itself compared with the
    // repeats still waiting.
    for (size_t i = 0; i < ends.size(); ++i) {
      for (auto it = repeated.begin(); it != repeated.end();) {
        if (OnTheSameFace(*it, ends[i])) {
          (*it)->SetKind(ends[i]->GetKind());
          ends.push_back(*it);
          it = repeated.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  void SetSlotSubType() {
    const int type = m_feature.GetFeaType();
    if (type != FEA_SLOT && type != FEA_CORNER_SLOT && type != FEA_VIRTUAL_SLOT &&
        type != FEA_VIRTUAL_CORNER_SLOT) {
      return;
    }
    // The leftover created faces are counted as ends by now. More than two created ends leave the
    // sub-type as it was.
    if (m_createdEnds.size() == 2) m_feature.SetFeaSubType(FEA_DOUBLE_BLIND);
    if (m_createdEnds.size() == 1) m_feature.SetFeaSubType(FEA_BLIND);
    if (m_createdEnds.empty()) m_feature.SetFeaSubType(FEA_THROUGH);
  }

  // The first end face and the last, from the created ends, else from the shared ends.
  void PickProfileFaces(MOD_FACE& first, MOD_FACE& second) const {
    // With one created end the shared ends supply the second face; with two or more they are not
    // asked. Later faces overwrite the second, so created ends A, B and C give A and C. Both
    // arguments must come in null.
    for (const auto* ends : {&m_createdEnds, &m_sharedEnds}) {
      if (ends == &m_sharedEnds && !second.isNULL()) break;
      for (const AFR_FACE_NODE* node : *ends)
        (first.isNULL() ? first : second) = node->GetSolidFace();
    }
  }

  AFR_ATOMIC_FEATURE& m_feature;
  const AFRList<CflFeature*>& m_blendFeatures;
  const FRUnitVector m_direction;

  std::vector<int> m_blendPartFaces;
  std::vector<int> m_endPartFaces;        // part faces of the end candidates
  std::vector<MOD_FACE> m_endSolidFaces;  // their solid faces
  // Part faces that blends rest on; repeats do no harm, since the list is just searched.
  std::vector<int> m_blendSupports;
  std::vector<AFR_FACE_NODE*> m_createdEnds;
  std::vector<AFR_FACE_NODE*> m_createdOthers;
  std::vector<AFR_FACE_NODE*> m_sharedEnds;
  std::vector<AFR_FACE_NODE*> m_sharedOthers;
};

}  // namespace

int AFS::ReorientFeature(const FRUnitVector& direction) {
  // The same direction needs no work. The opposite one does, since near and far ends change
  // places, and it goes through the full relabelling.
  if (parallel(m_axis, direction) == 1) return 1;
  if (!m_feature) return 0;
  MOD_FACE firstProfileFace, secondProfileFace;
  Reorientation(*m_feature, m_blendFeatures, direction).Run(firstProfileFace, secondProfileFace);
  // Must precede Reprofile, which measures the new depth along m_axis.
  m_axis = direction;
  Reprofile(firstProfileFace, secondProfileFace);
  return 1;
}

// ---- Kinds ----

RECTANGULAR_SHP_AFS::RECTANGULAR_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first,
                                         AFSShapeResult* second)
    : AFS(feature, first, second) {
  // A base constructor cannot reach the code of a derived class, so the dimensions are loaded
  // here, once the profiles are in place.
  LoadDimensions();
}

namespace {

// Length (the longer side), width and corner from the first profile; zeros without one.
void LoadSides(const AFSShapeResult* first, double& length, double& width, double& corner) {
  length = width = corner = 0.0;
  if (!first) return;
  length = first->Value(0);
  width = first->Value(1);
  corner = first->Value(2);
  // Profile values of 4 and 10 give length 10 and width 4; the corner is not affected.
  if (length < width) std::swap(length, width);
}

}  // namespace

void RECTANGULAR_SHP_AFS::LoadDimensions() { LoadSides(m_firstShape, m_length, m_width, m_corner); }

void RECTANGULAR_SHP_AFS::Reprofile(const MOD_FACE& face1, const MOD_FACE& face2) {
  AFS::Reprofile(face1, face2);
  // The profiles have just been replaced, so dimensions read from the old ones must be loaded
  // again.
  LoadDimensions();
}

char* RECTANGULAR_SHP_AFS::GetParameterString() const {
  // The leading number counts the name and value pairs that follow, as in
  // 3#Length#10.000000#Width#4.000000#Corner#0.500000.
  return FormatParameterString(200, "%d#Length#%.6f#Width#%.6f#Corner#%.6f", 3, m_length, m_width,
                               m_corner);
}

OBROUND_SHP_AFS::OBROUND_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first,
                                 AFSShapeResult* second)
    : AFS(feature, first, second) {
  LoadDimensions();
}

void OBROUND_SHP_AFS::LoadDimensions() { LoadSides(m_firstShape, m_length, m_width, m_corner); }

void OBROUND_SHP_AFS::Reprofile(const MOD_FACE& face1, const MOD_FACE& face2) {
  AFS::Reprofile(face1, face2);
  LoadDimensions();
}

char* OBROUND_SHP_AFS::GetParameterString() const {
  return FormatParameterString(100, "%d#Length#%.6f#Width#%.6f#Corner#%.6f", 3, m_length, m_width,
                               m_corner);
}

CIRCULAR_SHP_AFS::CIRCULAR_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first,
                                   AFSShapeResult* second)
    : AFS(feature, first, second) {
  LoadRadii();
}

void CIRCULAR_SHP_AFS::LoadRadii() {
  // -1 marks an end without a profile, which no real radius can match.
  m_firstRadius = m_secondRadius = -1.0;
  if (m_firstShape) m_firstRadius = m_firstShape->Value(0);
  if (m_secondShape) m_secondRadius = m_secondShape->Value(0);
}

void CIRCULAR_SHP_AFS::Reprofile(const MOD_FACE& face1, const MOD_FACE& face2) {
  AFS::Reprofile(face1, face2);
  LoadRadii();
}

int CIRCULAR_SHP_AFS::IsStraight() const {
  // A radius of 5 against a missing profile differs by 6 and is not straight; two missing profiles
  // are both -1 and do count as straight.
  return std::fabs(m_firstRadius - m_secondRadius) < FR_RESABS ? 1 : 0;
}

char* CIRCULAR_SHP_AFS::GetParameterString() const {
  double radius = 0.0;
  FRPosition at;
  if (m_secondShape) {
    radius = m_secondRadius;
    at = m_secondLocation;
  } else if (m_firstShape) {
    radius = m_firstRadius;
    // Without a second profile the location is worked out from the first: position (1,2,0), axis
    // (0,0,1) and depth 5 give (1,2,5).
    at = m_firstLocation + m_axis * m_depth;
  } else {
    return AFS::GetParameterString();
  }
  // The three coordinates count as one value, separated by blanks, which is why the leading number
  // is 3.
  return FormatParameterString(100, "%d#Radius#%.6f#Depth#%.6f#Location#%.6f %.6f %.6f", 3, radius,
                               m_depth, at.x(), at.y(), at.z());
}

IRREGULAR_SHP_AFS::IRREGULAR_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first,
                                     AFSShapeResult* second)
    : AFS(feature, first, second) {
  ComputeBounds();
}

void IRREGULAR_SHP_AFS::Reprofile(const MOD_FACE& face1, const MOD_FACE& face2) {
  AFS::Reprofile(face1, face2);
  ComputeBounds();
}

void IRREGULAR_SHP_AFS::ComputeBounds() {
  m_boundLength = m_boundWidth = m_corner = 0.0;
  if (!m_firstShape) return;
  // The corner comes from the profile, so it is read before the returns for a missing solid.
  m_corner = m_firstShape->Value(2);
  if (!m_feature || m_feature->GetSolid().isNULL()) return;
  MOD_BODY copy = m_feature->GetSolid().copy();
  if (copy.isNULL()) return;
  // Lengths alone are read from the box, so the choice of pivot has no effect on the result.
  if (TurnOntoX(copy, FRPosition(0.0, 0.0, 0.0), m_axis)) {
    const FRBox box = copy.get_box();
    // x now runs along the axis, so y and z span the cross-section. Ranges of 3 and 8 give length
    // 8 and width 3.
    const double y = box.y_range().length(), z = box.z_range().length();
    m_boundLength = y >= z ? y : z;
    m_boundWidth = y >= z ? z : y;
  }
  (void)copy.delete_body();
  // Both profiles get the bounds of the solid, and their pending faces are dropped so that they
  // are not measured again. The earlier returns leave them pending for CreateFeatureShape to
  // handle.
  for (AFSShapeResult* shape : {m_firstShape, m_secondShape}) {
    if (shape && shape->GetName() && std::strncmp(shape->GetName(), "IRREGULAR", 9) == 0) {
      (void)shape->SetParameter(0, "BOUNDLENGTH", m_boundLength);
      (void)shape->SetParameter(1, "BOUNDWIDTH", m_boundWidth);
      shape->DropPendingBounds();
    }
  }
}

U_SHP_AFS::U_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second)
    : AFS(feature, first, second) {
  if (m_firstShape) {
    // The order is that of IsUProfile: width, height, two angles, four radii. An entry outside the
    // profile reads as 0.
    for (int i = 0; i < 8; ++i) m_values[i] = m_firstShape->Value(i);
  }
}

char* U_SHP_AFS::GetParameterString() const {
  const double* v = m_values;
  return FormatParameterString(
      200,
      "%d#Width#%.6f#Height#%.6f#FirstAngle#%.6f#SecondAngle#%.6f#FirstRadius#%.6f#SecondRadius#"
      "%.6f#ThirdRadius#%.6f#FourthRadius#%.6f",
      8, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

TEE_SHP_AFS::TEE_SHP_AFS(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second)
    : AFS(feature, first, second) {
  if (m_firstShape) {
    // Entries 0 to 12 are the ones IsTeeProfile sets.
    for (int i = 0; i < 13; ++i) m_values[i] = m_firstShape->Value(i);
  }
}

char* TEE_SHP_AFS::GetParameterString() const {
  const double* v = m_values;
  return FormatParameterString(
      400,
      "%d#Width#%.6f#CrossBarWidth#%.6f#Depth#%.6f#CrossBarDepth#%.6f#Offset#%.6f#FirstRadius#"
      "%.6f#SecondRadius#%.6f#ThirdRadius#%.6f#FourthRadius#%.6f#FifthRadius#%.6f#SixthRadius#"
      "%.6f#SeventhRadius#%.6f#EighthRadius#%.6f",
      13, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]);
}

// When both profiles exist both must bear the name; when one is missing the other decides alone.
// An unnamed profile does not match, nor do two missing ones.
int ShapeNameMatches(const AFSShapeResult* s1, const AFSShapeResult* s2, const char* name) {
  auto is = [name](const AFSShapeResult* s) {
    return s->GetName() != nullptr && std::strcmp(s->GetName(), name) == 0;
  };
  if (name == nullptr) return 0;
  if (s1 && s2) return is(s1) && is(s2) ? 1 : 0;
  if (s1) return is(s1) ? 1 : 0;
  if (s2) return is(s2) ? 1 : 0;
  return 0;
}

namespace {

AFS* MakeFeatureShape(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first, AFSShapeResult* second) {
  if (ShapeNameMatches(first, second, "OBROUND"))
    return new OBROUND_SHP_AFS(feature, first, second);
  if (ShapeNameMatches(first, second, "RECTANGLE")) {
    return new RECTANGULAR_SHP_AFS(feature, first, second);
  }
  if (ShapeNameMatches(first, second, "CIRCLE"))
    return new CIRCULAR_SHP_AFS(feature, first, second);
  if (ShapeNameMatches(first, second, "IRREGULAR")) {
    return new IRREGULAR_SHP_AFS(feature, first, second);
  }
  // Two ends with different names, such as CIRCLE and RECTANGLE, and names not tested above get
  // the plain shape, which has axis and depth but an empty parameter string.
  return new AFS(feature, first, second);
}

}  // namespace

// An irregular shape measures its profiles' bounds on the solid; bounds left pending are
// measured on the faces only where it did not.
AFS* CreateFeatureShape(AFR_ATOMIC_FEATURE* feature, AFSShapeResult* first,
                        AFSShapeResult* second) {
  // The shape owns the feature and both profiles from here on, so the caller must not delete them;
  // the pointers stay valid for the loop below.
  AFS* shape = MakeFeatureShape(feature, first, second);
  for (AFSShapeResult* profile : {first, second})
    if (profile) profile->MeasureBounds();
  return shape;
}
