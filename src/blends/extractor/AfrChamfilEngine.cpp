/*
 * Picks the faces that could be blends and finds the two springs of each, the coedges along which
 * it meets its supports. BuildCandidates filters the face list into the work list; FindSpringEdges
 * splits a candidate's loop into tangential runs, picks two sides and measures the curvature
 * there. ApplyFourSidedRule is tried before the choice by length, and RepickSpringEdges replaces
 * an earlier choice. Runs, springs and curvatures are working data in each AfrChamfilFace, so
 * IsCandidate has to come before spring finding, and the runs before a repick.
 */
#include "blends/extractor/AfrChamfilEngine.h"

#include "base/geometry/FRConstants.h"
#include "base/messages/FRBaseMessages.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/extractor/AfrChamfil.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/detail/ChamfilGeometry.h"
#include "modeler/attributes/DELFAS_ATTRIBUTE.h"
#include "modeler/handles/MILTypes.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLSurface.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace fr::blends::detail {

// Null for a null coedge and for one without a partner, such as the open border of a sheet, so
// callers need to test only the face.
MOD_FACE FaceAcross(const MOD_COEDGE& coedge) {
  if (coedge.isNULL()) return MOD_FACE();
  const MOD_COEDGE partner = coedge.partner();
  return partner.isNULL() ? MOD_FACE() : partner.owner_face();
}

int SurfaceKindOf(const MOD_FACE& face) {
  if (face.isNULL()) return mil_surf_unknown;
  const mil_surf_type kind = face.geometry().type();
  return kind == mil_surf_other ? face.analytic_type() : kind;
}

bool IsPlanarFace(const MOD_FACE& face) { return SurfaceKindOf(face) == mil_surf_plane; }

bool IsStraight(const MOD_COEDGE& coedge) {
  int kind = coedge.curve_type();
  if (kind == mil_curve_kernel_3004 || kind == mil_curve_kernel_3006 || kind == mil_curve_trimmed) {
    kind = coedge.edge().analytic_type();
  }
  return kind == mil_curve_line;
}

double AreaOf(const MOD_FACE& face) { return face.area(0.1); }

bool PrincipalCurvatures(const MOD_FACE& face, const FRPosition& position, FRUnitVector& d1,
                         double& k1, FRUnitVector& d2, double& k2) {
  if (face.isNULL()) return false;
  return face.geometry().eval_position(position, &d1, &k1, &d2, &k2, nullptr) != 0;
}

// A surface that cannot be evaluated gives 0 and so compares as flat.
double MaxAbsCurvature(const MOD_FACE& face, const FRPosition& position) {
  FRUnitVector d1, d2;
  double k1 = 0.0, k2 = 0.0;
  if (!PrincipalCurvatures(face, position, d1, k1, d2, k2)) return 0.0;
  return std::fmax(std::fabs(k1), std::fabs(k2));
}

// The limit is in radians and both senses count: with 10 degrees (0.175), an angle of 175 degrees
// (3.054) is 0.087 short of pi and passes.
bool AlongDirection(const FRVector& direction, const FRVector& tangent, double limit) {
  double angle = 0.0;
  if (!direction.angle(tangent, angle)) return false;
  return angle < limit || std::fabs(angle - FR_PI) < limit;
}

// Principal directions are square to each other, so when one runs along t the curvature across t
// is that of the other. When neither runs along t, k is left untouched.
bool CrossCurvature(const MOD_FACE& face, const FRPosition& position, const FRVector& t,
                    double& k) {
  FRUnitVector d1, d2;
  double k1 = 0.0, k2 = 0.0;
  if (!PrincipalCurvatures(face, position, d1, k1, d2, k2)) return false;
  if (parallel(d1, t) != 0) {
    k = k2;
    return true;
  }
  if (parallel(d2, t) != 0) {
    k = k1;
    return true;
  }
  return false;
}

}  // namespace fr::blends::detail

using fr::blends::detail::AlongDirection;
using fr::blends::detail::FaceAcross;
using fr::blends::detail::IsStraight;
using fr::blends::detail::MaxAbsCurvature;
using fr::blends::detail::PrincipalCurvatures;

namespace {

// Coedges of the face's first loop in loop order, from its start until the walk comes back
// or meets a null coedge.
void loopCoedges(const MOD_FACE& face, MODENT_LIST& out) {
  if (face.isNULL()) return;
  const MOD_COEDGE start = face.loop().start();
  MOD_COEDGE c = start;
  while (!c.isNULL()) {
    out.push(c.data());
    c = c.next();
    // Tested after the step, so a loop of one coedge, whose next is itself, still yields that
    // coedge once.
    if (c.data() == start.data()) break;
  }
}

}  // namespace

// ---- Runs ----

AfrEdgeRun::AfrEdgeRun(const MODENT_LIST& list) : coedges(list), count(list.num_ents()) {
  for (int i = 0; i < count; ++i) length += MOD_COEDGE(list.get(i)).length();
}

bool AfrEdgeRun::operator==(const AfrEdgeRun& other) const {
  if (count != other.count) return false;
  for (int i = 0; i < count; ++i) {
    if (coedges.get(i) != other.coedges.get(i)) return false;
  }
  return true;
}

const AfrEdgeRun* AfrNextRun(const std::vector<std::unique_ptr<AfrEdgeRun>>& runs,
                             const AfrEdgeRun& run) {
  for (size_t i = 0; i < runs.size(); ++i) {
    // Compared by content, since side1 and side2 are copies and not pointers into runs. The modulo
    // closes the loop: of four runs, run 3 is followed by run 0.
    if (*runs[i] == run) return runs[(i + 1) % runs.size()].get();
  }
  return nullptr;
}

// ---- Free predicates ----

MOD_COEDGE AfrLongestCoedge(const MOD_LOOP& loop) {
  const MOD_COEDGE start = loop.start();
  if (start.isNULL()) return MOD_COEDGE();
  MOD_COEDGE best = start;
  double bestLength = start.length();
  for (MOD_COEDGE c = start.next(); !c.isNULL() && c.data() != start.data(); c = c.next()) {
    const double length = c.length();
    if (length > bestLength) {
      best = c;
      bestLength = length;
    }
  }
  return best;
}

bool AfrMidTangentsParallel(const MOD_COEDGE& a, const MOD_COEDGE& b) {
  return parallel(a.mid_tangent(), b.mid_tangent()) != 0;
}

bool AfrIsSmoothEdge(const MOD_COEDGE& coedge, FRUnitVector* across) {
  const MOD_COEDGE partner = coedge.partner();
  if (partner.isNULL()) return false;
  const FRUnitVector n1 = coedge.mid_norm();
  const FRUnitVector n2 = partner.mid_norm();
  if (std::fabs(n1 % n2) <= std::cos(10.0 * kAfrDegreeToRadian) + FR_RESABS) return false;
  if (across) *across = normalise(partner.mid_tangent() * n2);
  return true;
}

void AfrNotifyIfDebugFace(const MOD_FACE& face) {
  if (!face.isNULL() && query_debug_attrib(MILFace(face.data()))) {
    (void)afr_notify_application(
        FRCommonCallBack.MessageCode(FRCommonCallBackRows::DEBUG_APPLICATION), nullptr);
  }
}

// ---- Candidate faces ----

bool AfrChamfilFace::IsCandidate() {
  candidate = 0;
  loopCount = face.num_loops();
  MODENT_LIST loops;
  (void)face.all_loops(loops);
  if (loops.num_ents() == 2) {
    const MOD_LOOP first(loops.get(0));
    const MOD_LOOP second(loops.get(1));
    if (first.external() && second.external() && !first.at_apex() && !second.at_apex()) {
      const int c1 = first.num_coedges();
      const int c2 = second.num_coedges();
      // One side of the band has to be a single closed edge: loops of 1 and 3 coedges pass, loops
      // of 2 and 2 do not.
      candidate = ((c1 == 1 && c2 >= 1) || (c1 > 1 && c2 == 1)) ? 1 : 0;
    }
  } else if (loops.num_ents() == 1) {
    candidate = MOD_LOOP(loops.get(0)).num_coedges() > 2 ? 1 : 0;
  }
  if (!candidate) return false;
  area = 0.0;
  surfaceType = face.geometry().type();
  if (surfaceType == mil_surf_plane) {
    area = fr::blends::detail::AreaOf(face);
  } else if (surfaceType == mil_surf_other) {
    surfaceType = face.analytic_type();
  }
  return true;
}

void AfrChamfilFace::GetLoopCoedges(MODENT_LIST& out) const { loopCoedges(face, out); }

void AfrChamfilFace::BuildEdgeRuns() {
  runs.clear();
  MODENT_LIST all;
  loopCoedges(face, all);
  const int n = all.num_ents();
  if (n == 0) return;
  MOD_COEDGE c = face.loop().start();
  // The number of coedges taken ends both loops. Without it, a loop that is tangential all the way
  // round, such as a slot outline, would keep adding its own coedges without end.
  int visited = 0;
  while (!c.isNULL() && visited < n) {
    MODENT_LIST run;
    run.push(c.data());
    ++visited;
    MOD_COEDGE d = c.next();
    // The directions are compared at the joint, the end of one coedge with the start of the next.
    // The last run is not joined to the first across the loop's start.
    while (visited < n && !d.isNULL() && parallel(c.end_dir(), d.start_dir()) == 1) {
      run.push(d.data());
      ++visited;
      c = d;
      d = c.next();
    }
    runs.push_back(std::make_unique<AfrEdgeRun>(run));
    c = d;
  }
}

MOD_FACE AfrChamfilFace::GetSupportFace1() const { return FaceAcross(springCoedge1); }
MOD_FACE AfrChamfilFace::GetSupportFace2() const { return FaceAcross(springCoedge2); }

bool AfrChamfilFace::EvalCurvatureAt(const FRPosition& position, FRUnitVector& d1, double& k1,
                                     FRUnitVector& d2, double& k2) const {
  return PrincipalCurvatures(face, position, d1, k1, d2, k2);
}

const AfrEdgeRun* AfrChamfilFace::LongestRun() const {
  const AfrEdgeRun* best = nullptr;
  double bestLength = 0.0;
  for (const auto& run : runs) {
    if (run->length > bestLength) {
      best = run.get();
      bestLength = run->length;
    }
  }
  if (!best && !runs.empty()) best = runs.front().get();
  return best;
}

const AfrEdgeRun* AfrChamfilFace::RunOf(const MOD_COEDGE& coedge) const {
  for (const auto& run : runs) {
    if (run->Contains(coedge)) return run.get();
  }
  return nullptr;
}

bool AfrChamfilFace::MeasureCurvatures() {
  if (springCoedge1.isNULL() || springCoedge2.isNULL()) return false;
  FRUnitVector d1, d2;
  // Zero to begin with, so a surface that cannot be evaluated measures as flat and the result is
  // still true.
  double k1 = 0.0, k2 = 0.0;
  (void)EvalCurvatureAt(springCoedge1.mid_pos(), d1, k1, d2, k2);
  // On a cylinder of radius 5 mm the magnitudes are 200 and 0 per metre. If the first direction
  // runs along the spring they arrive as 0 and 200 and are swapped, which leaves the blend's own
  // curvature, 200, in curvatureA.
  curvatureA = std::fabs(k1);
  curvatureB = std::fabs(k2);
  // The curvature across the spring first: the first direction running along it has none.
  if (parallel(d1, springCoedge1.mid_tangent()) == 1) std::swap(curvatureA, curvatureB);
  return true;
}

int AfrChamfilFace::CountMoreCurvedNeighbours() const {
  int count = 0;
  for (const auto& run : runs) {
    const MOD_COEDGE c = run->First();
    if (c.isNULL() || c.data() == springCoedge1.data() || c.data() == springCoedge2.data()) {
      continue;
    }
    const MOD_COEDGE partner = c.partner();
    if (partner.isNULL()) continue;
    const double m = MaxAbsCurvature(face, c.mid_pos());
    const double mN = MaxAbsCurvature(partner.owner_face(), partner.mid_pos());
    // The neighbour has to be over 5 percent more curved: against 200 it needs more than 210. The
    // added tolerance keeps two flat faces from counting through rounding.
    if (mN > 1.05 * m + FR_RESABS) ++count;
  }
  return count;
}

bool AfrChamfilFace::HasOneLoopOfMoreThanTwoEdges() const {
  return loopCount == 1 && face.loop().num_coedges() > 2;
}

bool AfrChamfilFace::IsSmoothAllRound() const {
  if (!HasOneLoopOfMoreThanTwoEdges()) return false;
  MODENT_LIST coedges;
  GetLoopCoedges(coedges);
  for (int i = 0; i < coedges.num_ents(); ++i) {
    if (!AfrIsSmoothEdge(MOD_COEDGE(coedges.get(i)), nullptr)) return false;
  }
  return true;
}

bool AfrChamfilFace::IsPlanarQuadWithLongSprings() const {
  if (surfaceType != mil_surf_plane || loopCount != 1) return false;
  MODENT_LIST coedges;
  GetLoopCoedges(coedges);
  if (coedges.num_ents() != 4 || springCoedge1.isNULL() || springCoedge2.isNULL()) return false;
  for (int i = 0; i < 4; ++i) {
    if (!IsStraight(MOD_COEDGE(coedges.get(i)))) return false;
  }
  // In a loop of four, the coedge after a spring is an end. A 10 by 2 rectangle passes when its
  // springs are the sides of 10; a square does not, as the comparison is strict.
  return springCoedge1.length() > springCoedge1.next().length() &&
         springCoedge2.length() > springCoedge2.next().length();
}

AfrChamfil* AfrChamfilFace::Record() const { return afr_get_chamfil(face); }

// ---- The engine ----

AfrChamfilEngine::AfrChamfilEngine(const AfrChamfilParameters& parameters, const MODENT_LIST& faces,
                                   double referenceArea, double bodySize)
    : m_faceList(faces),
      m_parameters(parameters),
      m_referenceArea(referenceArea),
      m_bodySize(bodySize) {}

// Clearing the work list destroys the AfrChamfilFace objects of an earlier call, so pointers to
// them must not be kept across this one.
void AfrChamfilEngine::BuildCandidates() {
  m_workList.clear();
  for (int i = 0; i < m_faceList.num_ents(); ++i) {
    auto f = std::make_unique<AfrChamfilFace>(MOD_FACE(m_faceList.get(i)));
    f->area = std::numeric_limits<double>::max();
    AfrNotifyIfDebugFace(f->face);
    if (f->IsCandidate()) m_workList.push_back(std::move(f));
  }
}

// Results of an earlier search are cleared first, so the call can be repeated. A band takes the
// longest coedge of each of its two loops. A face of one loop needs at least four runs, because
// among three any two sides touch and there is no opposite pair.
bool AfrChamfilEngine::FindSpringEdges(AfrChamfilFace& f) const {
  f.springCoedge1 = MOD_COEDGE();
  f.springCoedge2 = MOD_COEDGE();
  f.fourSidedRule = 0;
  f.side1 = AfrEdgeRun();
  f.side2 = AfrEdgeRun();
  bool eligible = false;
  if (f.candidate && f.loopCount == 2) {
    MODENT_LIST loops;
    (void)f.face.all_loops(loops);
    if (loops.num_ents() == 2) {
      f.springCoedge1 = AfrLongestCoedge(MOD_LOOP(loops.get(0)));
      f.springCoedge2 = AfrLongestCoedge(MOD_LOOP(loops.get(1)));
    }
    eligible = true;
  } else if (f.candidate && f.loopCount == 1) {
    f.BuildEdgeRuns();
    if (f.runs.size() > 3) {
      eligible = true;
      if (!ApplyFourSidedRule(f)) {
        // The two longest runs, in loop order.
        double longest = DBL_MIN, second = DBL_MIN;
        const AfrEdgeRun* longRun = nullptr;
        const AfrEdgeRun* secondRun = nullptr;
        for (const auto& run : f.runs) {
          if (run->length > longest) {
            if (longest > second) {
              second = longest;
              secondRun = longRun;
            }
            longest = run->length;
            longRun = run.get();
          } else if (run->length > second) {
            second = run->length;
            secondRun = run.get();
          }
        }
        if (longRun && secondRun) {
          f.side1 = *longRun;
          f.side2 = *secondRun;
          f.springCoedge1 = longRun->First();
          f.springCoedge2 = secondRun->First();
        }
      }
    }
  }
  bool found = false;
  if (eligible && !f.springCoedge1.isNULL() && !f.springCoedge2.isNULL()) {
    // Springs that follow each other are a side and an end: take the longest run and the
    // run opposite to it.
    if ((f.springCoedge1.next().data() == f.springCoedge2.data() ||
         f.springCoedge2.next().data() == f.springCoedge1.data()) &&
        !f.runs.empty()) {
      // Single-coedge runs of lengths 5, 9, 7, 2 arrive here with runs 1 and 2. Run 1 stays as the
      // longest, and run 3, two steps on, becomes the other side although it is the shortest. The
      // sides change with the springs because RepickSpringEdges starts from them.
      const AfrEdgeRun* q = f.LongestRun();
      const AfrEdgeRun* after = q ? AfrNextRun(f.runs, *q) : nullptr;
      const AfrEdgeRun* s = after ? AfrNextRun(f.runs, *after) : nullptr;
      if (s) {
        f.side1 = *q;
        f.side2 = *s;
        f.springCoedge1 = q->First();
        f.springCoedge2 = s->First();
      }
    }
    found = f.MeasureCurvatures();
  }
  if (!found) {
    f.springCoedge1 = MOD_COEDGE();
    f.springCoedge2 = MOD_COEDGE();
  }
  return found;
}

// Serves the curved patch whose two opposite straight edges are shorter than a curved edge beside
// them: with straights of 3 and arcs of 10, the choice by length would take the arcs as springs.
// The runs must be built first.
bool AfrChamfilEngine::ApplyFourSidedRule(AfrChamfilFace& f) const {
  f.fourSidedRule = 0;
  if (f.surfaceType == mil_surf_plane || f.loopCount != 1 || f.runs.size() != 4) return false;
  MODENT_LIST coedges;
  f.GetLoopCoedges(coedges);
  if (coedges.num_ents() < 4) return false;
  int firstStraight = -1, curved = 0;
  bool straight[4];
  for (int i = 0; i < 4; ++i) {
    straight[i] = IsStraight(MOD_COEDGE(coedges.get(i)));
    if (!straight[i])
      ++curved;
    else if (firstStraight < 0)
      firstStraight = i;
  }
  // Accepts straight, curved, straight, curved, or the same shifted by one. The index is at most 1
  // when 2 is added to it, so it stays within the four entries.
  if (firstStraight < 0 || firstStraight > 1 || curved != 2 || !straight[firstStraight + 2]) {
    return false;
  }
  const MOD_COEDGE a(coedges.get(firstStraight));
  const MOD_COEDGE b(coedges.get(firstStraight + 2));
  bool holds = false;
  // If neither curved edge is longer than the straight one before it, the rule does not apply and
  // FindSpringEdges goes on to choose by length.
  if (a.next().length() > a.length())
    holds = AfrMidTangentsParallel(a, b);
  else if (b.next().length() > b.length())
    holds = AfrMidTangentsParallel(a, b);
  if (!holds) return false;
  f.fourSidedRule = 1;
  f.springCoedge1 = a;
  f.springCoedge2 = b;
  if (const AfrEdgeRun* run = f.RunOf(a)) f.side1 = *run;
  if (const AfrEdgeRun* run = f.RunOf(b)) f.side2 = *run;
  return true;
}

// Needs the runs and sides left by FindSpringEdges. On failure the springs are null, while side1
// and side2 may already hold other runs.
bool AfrChamfilEngine::RepickSpringEdges(AfrChamfilFace& f, const FRUnitVector& direction) const {
  f.springCoedge1 = MOD_COEDGE();
  f.springCoedge2 = MOD_COEDGE();
  f.fourSidedRule = 0;
  if (f.loopCount != 1 || f.runs.empty()) return false;
  if (f.runs.size() == 4) {
    // With four runs the pair is turned by one, sides 0 and 2 becoming 1 and 3, and the direction
    // is not used. A side that is not among the runs is replaced by the first run.
    const AfrEdgeRun* next1 = AfrNextRun(f.runs, f.side1);
    const AfrEdgeRun* next2 = AfrNextRun(f.runs, f.side2);
    f.side1 = next1 ? *next1 : *f.runs.front();
    f.side2 = next2 ? *next2 : *f.runs.front();
    f.springCoedge1 = f.side1.First();
    f.springCoedge2 = f.side2.First();
  } else {
    const double limit = 10.0 * kAfrDegreeToRadian - FR_RESABS;
    int aligned = 0;
    for (const auto& run : f.runs) {
      if (!AlongDirection(direction, run->First().mid_tangent(), limit)) continue;
      if (aligned++ == 0) {
        f.side1 = *run;
        f.springCoedge1 = run->First();
      } else {
        f.side2 = *run;
        f.springCoedge2 = run->First();
        break;
      }
    }
    // Springs that follow each other directly have no end between them, so the pair is given up.
    if (!f.springCoedge1.isNULL() && f.springCoedge1.next().data() == f.springCoedge2.data()) {
      f.springCoedge1 = MOD_COEDGE();
      f.springCoedge2 = MOD_COEDGE();
      return false;
    }
  }
  // This is also the way out when fewer than two runs were aligned, since a spring is still null
  // then.
  if (!f.MeasureCurvatures()) {
    f.springCoedge1 = MOD_COEDGE();
    f.springCoedge2 = MOD_COEDGE();
    return false;
  }
  return true;
}
