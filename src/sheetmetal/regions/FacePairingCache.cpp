/*
 * Remembers face pairing results for one body, so a repeated query on an unchanged body becomes a
 * map lookup. ContextFor, FindMeasure and KeepMeasure first compare a snapshot of the body with
 * the last one seen and drop everything when they differ. HullBoxOf and the Context methods make
 * no such check, so they rely on one of those calls having been made since the body last changed.
 * References and pointers handed out point into the cache and die with the next Forget, including
 * one that a changed body sets off.
 */
#include "sheetmetal/regions/FacePairingCache.h"

#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"
#include "modeler/topology/MDLSurface.h"
#include "modeler/topology/MDLVertex.h"
#include "sheetmetal/infrastructure/SMFROffsetTolerance.h"
#include "sheetmetal/infrastructure/SMFRUtil.h"

namespace fr::sheetmetal {

namespace {

// The slot order is fixed because ContextFor compares these vectors element by element and
// exactly. Two sets that differ in the last bit of one value get separate contexts.
std::vector<double> TolerancesOf(const SMFROffsetTolerance& tolerance) {
  std::vector<double> values(7, 0.0);
  tolerance.GetDistanceTolerance1(values[0]);
  tolerance.GetAngleTolerance1(values[1]);
  tolerance.GetDistanceTolerance2(values[2]);
  tolerance.GetAngleTolerance2(values[3]);
  tolerance.GetDistanceTolerance3(values[4]);
  tolerance.GetAngleTolerance3(values[5]);
  tolerance.GetScaleFactor(values[6]);
  return values;
}

// Order counts: {3, 5} and {5, 3} are taken as different. That costs a second context but cannot
// return verdicts for the wrong faces.
bool SameFaces(const AFRList<int>& a, const AFRList<int>& b) {
  if (a.num_entry() != b.num_entry()) return false;
  for (int i = 0; i < a.num_entry(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// The key is directed, so (face, other) and (other, face) are separate entries. A face whose
// fillet kind has changed misses its old verdict, since both kinds are part of the key.
const FacePairingCache::Verdict* FacePairingCache::Context::Find(int face, int other, int relaxed,
                                                                 int fillets,
                                                                 int otherFillets) const {
  const auto found = m_verdicts.find({face, other, relaxed, fillets, otherFillets});
  return found == m_verdicts.end() ? nullptr : &found->second;
}

void FacePairingCache::Context::Keep(int face, int other, int relaxed, int fillets,
                                     int otherFillets, const Verdict& verdict) {
  m_verdicts[{face, other, relaxed, fillets, otherFillets}] = verdict;
}

const FRBox* FacePairingCache::Context::FindThicknessBox(int face) const {
  const auto found = m_thicknessBoxes.find(face);
  return found == m_thicknessBoxes.end() ? nullptr : &found->second;
}

void FacePairingCache::Context::KeepThicknessBox(int face, const FRBox& box) {
  m_thicknessBoxes[face] = box;
}

// The result is -1 rather than 0 for an unknown pair because 0 is a valid kept answer. Distance
// and angle are matched exactly.
int FacePairingCache::Context::FindOffset(int face, int other, double distance,
                                          double angle) const {
  const auto found = m_offsets.find({face, other, distance, angle});
  return found == m_offsets.end() ? -1 : found->second;
}

void FacePairingCache::Context::KeepOffset(int face, int other, double distance, double angle,
                                           int offset) {
  m_offsets[{face, other, distance, angle}] = offset;
}

int FacePairingCache::Context::FindOverlap(int face, int other, int option) const {
  const auto found = m_overlaps.find({face, other, option});
  return found == m_overlaps.end() ? -1 : found->second;
}

void FacePairingCache::Context::KeepOverlap(int face, int other, int option, int overlap) {
  m_overlaps[{face, other, option}] = overlap;
}

FacePairingCache::FacePairingCache() = default;

FacePairingCache::~FacePairingCache() = default;

FacePairingCache::Context& FacePairingCache::ContextFor(int body, double thickness,
                                                        const SMFROffsetTolerance& tolerance,
                                                        const AFRList<int>& optionFaces) {
  Revalidate(body);
  const std::vector<double> tolerances = TolerancesOf(tolerance);
  for (const auto& context : m_contexts) {
    if (context->m_thickness == thickness && context->m_tolerances == tolerances &&
        SameFaces(context->m_optionFaces, optionFaces)) {
      return *context;
    }
  }
  auto made = std::make_unique<Context>();
  made->m_thickness = thickness;
  made->m_tolerances = tolerances;
  made->m_optionFaces = optionFaces;
  // Contexts are held by pointer, so references returned earlier stay valid when this vector
  // grows.
  m_contexts.push_back(std::move(made));
  return *m_contexts.back();
}

const FRBox* FacePairingCache::HullBoxOf(int face) {
  const auto found = m_hullBoxes.find(face);
  if (found != m_hullBoxes.end()) return found->second ? &*found->second : nullptr;
  // The empty entry goes in before any work, so each way out without a box is remembered too and
  // the next call returns null at once. The reference stays good because map insertions do not
  // move entries.
  std::optional<FRBox>& kept = m_hullBoxes[face];
  const MOD_FACE f(face);
  if (f.isNULL()) return nullptr;
  int uOrder = 0, vOrder = 0, uCount = 0, vCount = 0, uPeriodic = 0, vPeriodic = 0;
  int dimension = 0, uKnotCount = 0, vKnotCount = 0, count = 0;
  double* uKnots = nullptr;
  double* vKnots = nullptr;
  double* weights = nullptr;
  FRPosition* points = nullptr;
  const int isSpline =
      f.geometry().getBSurfParams(uOrder, vOrder, uCount, vCount, uPeriodic, vPeriodic, dimension,
                                  uKnotCount, uKnots, vKnotCount, vKnots, count, points, weights);
  // Control points enclose a rational surface only when its weights are positive, so a single zero
  // or negative weight rules the box out. Without a weight array the surface passes.
  bool positive = true;
  for (int i = 0; weights && i < count; ++i) positive = positive && weights[i] > 0.0;
  if (isSpline == 1 && points && count > 0 && positive) {
    FRBox box(points[0]);
    for (int i = 1; i < count; ++i) box |= FRBox(points[i]);
    kept = box;
  }
  delete[] uKnots;
  delete[] vKnots;
  delete[] weights;
  delete[] points;
  return kept ? &*kept : nullptr;
}

void FacePairingCache::Revalidate(int body) {
  BodyState state = StateOf(body);
  // A default state has no tags while StateOf pushes at least the body's, so the first use never
  // matches. Forget also resets m_state, which is why the new state is stored after it.
  if (!(state == m_state)) {
    Forget();
    m_state = std::move(state);
  }
}

const FacePairingCache::Measure* FacePairingCache::FindMeasure(int body, int face, int method) {
  Revalidate(body);
  const auto found = m_measures.find({face, method});
  return found == m_measures.end() ? nullptr : &found->second;
}

void FacePairingCache::KeepMeasure(int body, int face, int method, const Measure& measure) {
  Revalidate(body);
  m_measures[{face, method}] = measure;
}

void FacePairingCache::Forget() {
  m_contexts.clear();
  m_hullBoxes.clear();
  m_measures.clear();
  m_grids.clear();
  m_state = BodyState();
}

int FacePairingCache::VerdictCount() const {
  int count = 0;
  for (const auto& context : m_contexts) count += static_cast<int>(context->m_verdicts.size());
  return count;
}

int FacePairingCache::FilletKindOf(int face) {
  int type = 0;
  int angleType = 0;
  if (!SMFRUtil().GetFaceChainInfo(MOD_FACE(face), type, angleType)) return 0;
  // The leading 1 keeps a fillet face with both values zero apart from the 0 of no fillet. Type 2
  // with angle type 3 gives 1 + 512 + 3 = 516.
  return 1 + (type & 0xff) * 256 + (angleType & 0xff);
}

FacePairingCache::BodyState FacePairingCache::StateOf(int body) {
  BodyState state;
  const MOD_BODY b(body);
  state.tags.push_back(body);
  if (b.isNULL()) return state;
  MODENT_LIST faces;
  MODENT_LIST edges;
  MODENT_LIST vertices;
  (void)b.all_faces(faces);
  (void)b.all_edges(edges);
  (void)b.all_vertices(vertices);
  // The counts keep the three lists apart.
  for (const MODENT_LIST* list : {&faces, &edges, &vertices}) {
    // Body 5 with faces 7 and 8, edge 9 and no vertices gives 5, 2, 7, 8, 1, 9, 0.
    state.tags.push_back(list->num_ents());
    for (int i = 0; i < list->num_ents(); ++i) state.tags.push_back(list->get(i));
  }
  for (int i = 0; i < vertices.num_ents(); ++i) {
    const FRPosition p = MOD_VERTEX(vertices.get(i)).get_point();
    state.points.insert(state.points.end(), {p.x(), p.y(), p.z()});
  }
  return state;
}

}  // namespace fr::sheetmetal
