// Lock and spherical seats of a profile and the matches of the user's own turn profiles.

#include "base/geometry/FRConstants.h"
#include "base/geometry/FRTransf.h"
#include "base/values/FRAlloc.h"
#include "features/CMfgFeatureFactory.h"
#include "features/CMfgTurnFeature.h"
#include "features/CMfgUserTurnProfileFeature.h"
#include "features/FRProfileSegment.h"
#include "mappers/CMfgTurnFeatureMapper.h"
#include "mappers/turn/TurnMapDetail.h"
#include "modeler/topology/MDLCoEdge.h"
#include "modeler/topology/MDLCurve.h"
#include "modeler/topology/MDLFace.h"
#include "turn/AafrProfile.h"
#include "turn/TfrFeature.h"

#include <cmath>
#include <vector>

using fr::mappers::turnmap::PlacementOf;
using fr::mappers::turnmap::PositionOf;

namespace {

// The label pairs (an edge and the one after it) that frame a lock seat: the undercut flank
// of a dovetail recess and its floor, on the outer diameter (which the profile walks towards
// -X) or in the bore (walked towards +X). The flank is the edge of the pair that is not the
// floor ("E" outside, "A" inside).
bool IsLockSeatLabelPair(int type, char x, char y) {
  // Types 3, 4 and 5 read the bore labels and type 0 the outer ones; with another type no pair
  // matches. Order counts: for type 0, H then E matches, but E then H does not.
  if (type == 0) return (x == 'H' && y == 'E') || (x == 'E' && y == 'B');
  if (type == 3 || type == 4 || type == 5) return (x == 'D' && y == 'A') || (x == 'A' && y == 'F');
  return false;
}

}  // namespace

// Tests whether edge j opens a lock seat: it needs a following edge, a label pair that fits the
// type, and a flank whose inclination lies within the settings' limits. The caller must pass last
// equal to j. On 1, last is the index of the seat's closing edge; on 0 it may have moved already
// and must be ignored.
int CMfgTurnFeatureMapper::IsLockSeatEdge(const TfrEdge& edge, int type, int j, int& last) const {
  AafrEdge* x = nullptr;
  edge.GetAafrEdge(x);
  if (!x) return 0;
  AafrEdge* y = x->NextEdge();
  if (!y) return 0;
  // A blend rounding the corner between flank and floor belongs to the seat but carries no
  // label of its own kind: the pair is read across it.
  if (y->IsBlend()) {
    // With j = 4 and a blend at 5, the pair is edges 4 and 6 and last becomes 6, so MakeSeat takes
    // in the blend as well.
    y = y->NextEdge();
    last = j + 2;
  } else {
    // Steps from the value passed in, which gives j + 1 because MapLockSeats sets last to j before
    // the call.
    last = last + 1;
  }
  // The second null test is for a blend with no edge after it.
  if (!y) return 0;
  if (!IsLockSeatLabelPair(type, x->GetLetter(), y->GetLetter())) return 0;
  // Each pair accepted above holds exactly one of A and E, so testing x alone settles which edge
  // is the flank.
  const bool xIsFloor = x->GetLetter() == 'A' || x->GetLetter() == 'E';
  const AafrEdge* flank = xIsFloor ? y : x;
  const MOD_COEDGE& coedge = flank->GetCoedge();
  if (coedge.isNULL()) return 0;
  // The profile lies in its own frame, whose turning axis is X.
  const FRUnitVector t = coedge.mid_tangent();
  // The absolute value drops the direction in which the flank is walked, so the angle lies between
  // 0 and 90 degrees. A tangent with an axial component of -0.5 gives acos(0.5) = 60 degrees.
  const double angle = std::acos(std::fabs(t % FRXAxis)) * 180.0 / M_PI;
  // The limits are in degrees, and the tolerance widens the range at both ends so that a flank
  // exactly on a limit still counts.
  return angle > m_Settings.minLockSeatAngle - FR_KERN_RESABS &&
                 angle < m_Settings.maxLockSeatAngle + FR_KERN_RESABS
             ? 1
             : 0;
}

void CMfgTurnFeatureMapper::MakeLockSeat(TfrFeature* recognised, int first, int last,
                                         CMfgFeature*& out) {
  MakeSeat(recognised, first, last, MFG_LOCK_SEAT_FEATURE, out);
}

// A spherical seat is a single edge, so the range starts and ends at j.
void CMfgTurnFeatureMapper::MakeSphericalSeat(TfrFeature* recognised, int j, CMfgFeature*& out) {
  MakeSeat(recognised, j, j, MFG_SPHERICAL_SEAT_FEATURE, out);
}

// Adds a seat for each matching edge pair to the output and leaves the profiles list as it is.
void CMfgTurnFeatureMapper::MapLockSeats(AFRList<TfrFeature*>& profiles,
                                         CMfgList<CMfgObject*>& output) {
  for (int i = 0; i < profiles.num_entry(); ++i) {
    TfrFeature* r = profiles[i];
    if (!r) continue;
    const int type = r->GetGrooveType();
    // The last edge cannot open a pair, so the loop stops one short of it; a profile with one edge
    // or none is passed over.
    for (int j = 0; j + 1 < r->GetNumEdges(); ++j) {
      TfrEdge edge;
      r->FillEdge(edge, j);
      int last = j;
      if (!IsLockSeatEdge(edge, type, j, last)) continue;
      CMfgFeature* seat = nullptr;
      MakeLockSeat(r, j, last, seat);
      if (seat) output.AddTail(seat);
    }
  }
}

// Accepts an edge whose face is an analytic sphere centred on the turning axis; a sphere beside
// the axis is not a shape of revolution about it.
int CMfgTurnFeatureMapper::IsSphericalSeatEdge(const TfrEdge& edge) const {
  // A blend's face is no seat, whatever its shape.
  if (edge.IsBlend()) return 0;
  int face = 0;
  edge.GetFace(face);
  if (face == 0) return 0;
  const MOD_FACE f(face);
  if (f.analytic_type() != mil_surf_sphere) return 0;
  FRPosition centre;
  double radius = 0.0;
  if (!f.get_analytic_sphere_params(centre, radius)) return 0;
  // The turning axis runs through the reference position, wherever the origin lies.
  const FRPosition foot = m_RefPosition + m_Axis * AxialPosition(centre);
  // The foot is the centre's projection onto the axis, so this distance is how far the centre lies
  // off the axis. For an X axis through the origin, centre (5, 0, 0) gives 0 and passes, while (5,
  // 2, 0) gives 2 and fails.
  return centre.distance(foot) < FR_RESABS ? 1 : 0;
}

// Builds one seat feature from the edges first to last, both included. Segments are moved from the
// profile plane by the feature's placement, and the faces behind the edges become the shell. The
// result stays null when the factory does not deliver a turn feature.
void CMfgTurnFeatureMapper::MakeSeat(TfrFeature* recognised, int first, int last,
                                     MfgFeatureType type, CMfgFeature*& out) {
  out = nullptr;
  const FRTransf placement = PlacementOf(recognised);
  AFRList<FRProfileSegment*> profile;
  AFRList<int> shell;
  for (int i = first; i <= last; ++i) {
    TfrEdge edge;
    recognised->FillEdge(edge, i);
    FRProfileSegment* segment = MakeSegmentFromEdge(edge, placement);
    // Called before the null test because it accepts a null segment. An edge that yields no
    // segment still contributes its face below.
    OrientSegmentAgainstAxis(segment);
    if (segment) profile.push(segment);
    int face = 0;
    edge.GetFace(face);
    if (face != 0) shell.add(face);
  }
  CMfgFeatureFactory factory;
  CMfgFeature* created = factory.CreateFeature(type, nullptr);
  auto* seat = dynamic_cast<CMfgTurnFeature*>(created);
  // Nothing has taken over the segments yet, so they are deleted here along with a feature of the
  // wrong class, if one was made.
  if (!seat) {
    delete created;
    DeleteFRProfile(profile);
    return;
  }
  seat->SetModuleName(MFG_MODULE_TURN);
  // Groove type 0 is the outer diameter, as in IsLockSeatLabelPair; all others count as internal.
  seat->SetFeatureLocationType(recognised->GetGrooveType() != 0 ? MFG_TURN_LOCATION_INTERNAL
                                                                : MFG_TURN_LOCATION_EXTERNAL);
  seat->SetProfile(profile);
  seat->SetShellFaces(shell);
  out = seat;
}

void CMfgTurnFeatureMapper::MapSphericalSeats(AFRList<TfrFeature*>& profiles,
                                              CMfgList<CMfgObject*>& output) {
  for (int i = 0; i < profiles.num_entry(); ++i) {
    TfrFeature* r = profiles[i];
    if (!r) continue;
    for (int j = 0; j < r->GetNumEdges(); ++j) {
      TfrEdge edge;
      r->FillEdge(edge, j);
      if (!IsSphericalSeatEdge(edge)) continue;
      CMfgFeature* seat = nullptr;
      MakeSphericalSeat(r, j, seat);
      if (seat) output.AddTail(seat);
    }
  }
}

// Turns a match of a user-defined profile into a feature with placed segments, alternative names,
// shell faces and trim positions. Unlike MakeSeat it starts from the match's own segments and does
// not turn them against the axis.
void CMfgTurnFeatureMapper::MakeUserTurnProfile(TfrFeature*& recognised, CMfgFeature*& out) {
  out = nullptr;
  if (!recognised) return;
  const FRTransf placement = PlacementOf(recognised);
  AFRList<FRProfileSegment*> own, profile;
  recognised->GetProfileSegments(own);
  for (int i = 0; i < own.num_entry(); ++i) {
    if (!own[i]) continue;
    // Works on a temporary copy, deleted after each segment is built, so that the match's own
    // curve is left alone.
    const MOD_CURVE copy = MOD_CURVE(own[i]->GetCurve()).copy();
    if (copy.isNULL()) continue;
    double s[3], e[3];
    own[i]->GetStartPos(s);
    own[i]->GetEndPos(e);
    // MakeSegmentFromCurve changes both positions, so it gets locals rather than the match's data.
    FRPosition start = PositionOf(s), end = PositionOf(e);
    FRProfileSegment* segment = MakeSegmentFromCurve(copy.data(), start, end, placement);
    (void)copy.delete_curve();
    if (segment) profile.push(segment);
  }
  CMfgFeatureFactory factory;
  CMfgFeature* created = factory.CreateFeature(MFG_USER_TURN_PROFILE_FEATURE, nullptr);
  auto* user = dynamic_cast<CMfgUserTurnProfileFeature*>(created);
  if (!user) {
    delete created;
    DeleteFRProfile(profile);
    return;
  }
  user->SetNumFeatureNames(recognised->GetNumAlternativeNames());
  user->SetFeatureNames(const_cast<char**>(recognised->GetAlternativeNames()));
  user->SetModuleName(MFG_MODULE_TURN);
  user->SetFeatureLocationType(MFG_TURN_LOCATION_INTERNAL);
  user->SetProfile(profile);
  AFRList<int> shell;
  // The first and last edges are left out of the shell: of 5 edges, 1, 2 and 3 are read, and with
  // 2 or fewer the shell stays empty.
  for (int i = 1; i + 1 < recognised->GetNumEdges(); ++i) {
    TfrEdge edge;
    recognised->FillEdge(edge, i);
    int face = 0;
    edge.GetFace(face);
    if (face != 0) shell.add(face);
  }
  user->SetShellFaces(shell);
  AFRList<TfrVertex*> trims;
  recognised->GetTrimVertices(trims);
  const int k = trims.num_entry();
  if (k > 0) {
    // The outer array and each triple are separate afrAlloc blocks. They are handed to the feature
    // below and not freed here.
    auto** positions = static_cast<double**>(afrAlloc(sizeof(double*) * k));
    for (int i = 0; i < k; ++i) {
      double v[3] = {0.0, 0.0, 0.0};
      // A null vertex keeps its slot, so the list has k entries to match the count; that slot
      // holds the placed origin.
      if (trims[i]) trims[i]->GetPosition(v);
      const FRPosition p = PositionOf(v) * placement;
      positions[i] = static_cast<double*>(afrAlloc(sizeof(double) * 3));
      positions[i][0] = p.x();
      positions[i][1] = p.y();
      positions[i][2] = p.z();
    }
    user->SetTrimPositionCount(k);
    user->SetTrimPositionList(positions);
  }
  out = user;
}
