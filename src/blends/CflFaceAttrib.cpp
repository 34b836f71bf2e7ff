/*
 * Keeps, for each face, the recognisers' verdicts, its coedge tags and a curvature summary in one
 * attribute attached to the modeler face, and answers questions about the face through a light
 * handle. A handle made from a face first looks for the attribute, in a table of live attributes
 * and then on the entity, and creates one when neither has it. Coedge lists and curvature are
 * filled on first use and then kept, so they describe the model as it was at that moment. The
 * queries on springs, crosses and supports filter those coedges by the class stored on their
 * edges, so they mean something only once the classes have been set.
 */
#include "blends/CflFaceAttrib.h"

#include "blends/CflControls.h"
#include "blends/detail/CflAttribKind.h"
#include "blends/detail/CflLiveAttribs.h"
#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLLoop.h"
#include "modeler/topology/MDLSurface.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using fr::blends::CflFaceAttribKind;

// With both flags equal, the larger mean decides and a tie goes to v: means 0.2 and -0.5 give 2,
// and so does a summary that was never filled.
int CflFaceCurvature::GetCrossDirection() const {
  if (m_constantU && !m_constantV) return 1;
  if (m_constantV && !m_constantU) return 2;
  return std::fabs(m_meanV) < std::fabs(m_meanU) ? 1 : 2;
}

CflFaceAttrib::CflFaceAttrib(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition,
                             const MOD_FACE& face)
    : MOD_ATTRIB(entity, definition), m_face(face) {
  // Filed under the face tag so that QueryCflFaceAttrib finds the attribute without searching the
  // entity.
  fr::blends::LiveRecognitionAttribs().AddFace(this, face.data());
}

// Must take the entry out under the same tag it was filed with, or the table would go on handing
// out a pointer to a destroyed attribute.
CflFaceAttrib::~CflFaceAttrib() {
  fr::blends::LiveRecognitionAttribs().RemoveFace(this, m_face.data());
}

// Once a summary is valid, later calls get it back whatever tolerance or sample count they pass.
// The early returns leave it invalid, so the next call tries again.
const CflFaceCurvature* CflFaceAttrib::GetCurvature(double tolerance, int samples) {
  if (m_curvature.m_valid) return &m_curvature;
  if (samples < 1) samples = 1;
  CflCoedgeList coedges;
  CflFace(this, m_face).GetOuterLoopCoedges(coedges);
  if (coedges.empty()) return &m_curvature;

  if (!coedges.front().GetSurfacePoint()) return &m_curvature;
  // Each direction is constant when every sample lies within the tolerance of the samples'
  // mean: measured from the first coedge's point instead, a face whose curvature drifts
  // along its loop came out constant or not by where the loop starts, and a part's mirror
  // image, whose loops run the other way round, lost its blends.
  std::vector<std::pair<double, double>> curvatures;
  curvatures.reserve(coedges.size() * static_cast<size_t>(samples));
  double sumU = 0.0;
  double sumV = 0.0;
  for (const CflCoedge& coedge : coedges) {
    double t0 = 0.0;
    double t1 = 0.0;
    (void)coedge.GetCoedge().start_end_params_pos(&t0, &t1, nullptr, nullptr);
    // Dividing by samples + 1 keeps the samples off the ends of the coedge: for parameters 0 to 1
    // and three samples they fall at 0.25, 0.5 and 0.75.
    const double step = (t1 - t0) / (samples + 1);
    for (int j = 1; j <= samples; ++j) {
      CflSurfacePoint sampled;
      const CflSurfacePoint* point = nullptr;
      // A single sample is the middle of the coedge, which the edge attribute already caches; more
      // samples are evaluated afresh.
      if (samples == 1) {
        point = coedge.GetSurfacePoint();
      } else {
        sampled = coedge.GetSurfacePointAt(t0 + j * step);
        point = &sampled;
      }
      if (!point) continue;
      curvatures.emplace_back(point->GetCurvatureU(), point->GetCurvatureV());
      sumU += curvatures.back().first;
      sumV += curvatures.back().second;
    }
  }
  // Counts the coedges without a point too: with four coedges, one sample each and three points of
  // curvature 0.5, the stored mean is 0.375 while the reference below is 0.5.
  const double count = static_cast<double>(coedges.size()) * samples;
  const double meanU = sumU / count;
  const double meanV = sumV / count;
  // The reference is the mean of the points found (the stored means count every coedge).
  const double found = static_cast<double>(std::max<size_t>(curvatures.size(), 1));
  const double refU = sumU / found;
  const double refV = sumV / found;
  const double zero = CflGlobals::GetZeroTol();
  // The tolerance is relative to the reference, with the zero tolerance as its floor: a reference
  // of 0.2 and a tolerance of 0.01 allow a deviation of 0.002.
  const double tu = std::fmax(std::fabs(refU * tolerance), zero);
  const double tv = std::fmax(std::fabs(refV * tolerance), zero);
  // A direction with practically no curvature never counts as constant, so on a cylinder only the
  // curved direction can be flagged, and GetCrossDirection picks that one.
  int constantU = std::fabs(refU) < zero ? 0 : 1;
  int constantV = std::fabs(refV) < zero ? 0 : 1;
  for (const auto& [ku, kv] : curvatures) {
    if (std::fabs(ku - refU) > tu) constantU = 0;
    if (std::fabs(kv - refV) > tv) constantV = 0;
  }
  m_curvature.m_meanU = meanU;
  m_curvature.m_meanV = meanV;
  m_curvature.m_constantU = constantU;
  m_curvature.m_constantV = constantV;
  m_curvature.m_valid = 1;
  return &m_curvature;
}

namespace {

std::vector<int> TagsOf(const MODENT_LIST& list) {
  std::vector<int> tags;
  tags.reserve(static_cast<size_t>(list.num_ents()));
  for (int i = 0; i < list.num_ents(); ++i) tags.push_back(list.get(i));
  return tags;
}

}  // namespace

// A separate flag, not an empty list, records that the listing was done, so a face without coedges
// is not listed again. The returned reference lives as long as the attribute.
const std::vector<int>& CflFaceAttrib::GetOuterLoopCoedgeTags() {
  if (!m_outerListed) {
    MODENT_LIST coedges;
    CflGetOuterLoopCoedges(m_face, coedges);
    m_outer = TagsOf(coedges);
    m_outerListed = true;
  }
  return m_outer;
}

const std::vector<int>& CflFaceAttrib::GetAllCoedgeTags() {
  if (!m_allListed) {
    MODENT_LIST coedges;
    CflGetAllLoopCoedges(m_face, coedges);
    m_all = TagsOf(coedges);
    m_allListed = true;
  }
  return m_all;
}

void DefineCflFaceAttribType(const MOD_ENT& entity) { CflFaceAttribKind().Define(entity); }

void RemoveCflFaceAttribType() { CflFaceAttribKind().Remove(); }

// The live table answers first; the search on the entity is the fallback, and the cast turns an
// attribute of another class into null.
CflFaceAttrib* QueryCflFaceAttrib(const MOD_FACE& face) {
  if (face.isNULL()) return nullptr;
  const MOD_ATTRIB_DEF& definition = CflFaceAttribKind().Require();
  if (CflFaceAttrib* known = fr::blends::LiveRecognitionAttribs().FaceAttribOf(face.data())) {
    return known;
  }
  return dynamic_cast<CflFaceAttrib*>(MOD_ATTRIB::find_attrib(face.entity(), definition));
}

// Does not look for an existing attribute, so a second call would attach a second one;
// GetCflFaceAttrib calls it only after the query came back empty.
CflFaceAttrib* CreateCflFaceAttrib(const MOD_FACE& face) {
  if (face.isNULL()) return nullptr;
  return new CflFaceAttrib(face.entity(), CflFaceAttribKind().Require(), face);
}

CflFaceAttrib* GetCflFaceAttrib(const MOD_FACE& face) {
  CflFaceAttrib* attrib = QueryCflFaceAttrib(face);
  return attrib ? attrib : CreateCflFaceAttrib(face);
}

// Does nothing while the attribute type is undefined. The pointer is fetched before the entity is
// cleaned up, because the delete still needs it. Handles keep the raw pointer, so none made for
// this face may be used afterwards.
void RemoveCflFaceAttrib(const MOD_FACE& face) {
  const MOD_ATTRIB_DEF* definition = CflFaceAttribKind().Get();
  if (face.isNULL() || !definition) return;
  CflFaceAttrib* attrib = QueryCflFaceAttrib(face);
  if (!attrib) return;
  (void)MOD_ATTRIB::cleanup_attrib(face.entity(), *definition);
  delete attrib;
}

void CflGetOuterLoopCoedges(const MOD_FACE& face, MODENT_LIST& coedges) {
  MODENT_LIST loops;
  face.all_loops(loops);
  // A lone loop is taken without asking whether it is external; with several loops of which none
  // is external, nothing is appended.
  const bool single = loops.num_ents() == 1;
  for (int i = 0; i < loops.num_ents(); ++i) {
    const MOD_LOOP loop(loops.get(i));
    if (single || loop.external()) loop.all_coedges(coedges);
  }
}

void CflGetAllLoopCoedges(const MOD_FACE& face, MODENT_LIST& coedges) {
  MODENT_LIST loops;
  face.all_loops(loops);
  for (int i = 0; i < loops.num_ents(); ++i) MOD_LOOP(loops.get(i)).all_coedges(coedges);
}

// ---- CflFace ----

CflFace CflFace::FromFace(const MOD_FACE& face) {
  if (face.isNULL()) return CflFace();
  return CflFace(GetCflFaceAttrib(face), face);
}

void CflFace::SetFilletState(int state) const {
  if (m_attrib) m_attrib->filletState = state;
}
void CflFace::SetChamferState(int state) const {
  if (m_attrib) m_attrib->chamferState = state;
}
void CflFace::SetTopolType(int type) const {
  if (m_attrib) m_attrib->topolType = type;
}
void CflFace::SetChamferVariant(int variant) const {
  if (m_attrib) m_attrib->chamferVariant = variant;
}
void CflFace::SetBlendAngle(double angle) const {
  if (m_attrib) m_attrib->blendAngle = angle;
}

const CflFaceCurvature* CflFace::GetCurvature(double tolerance, int samples) const {
  return m_attrib ? m_attrib->GetCurvature(tolerance, samples) : nullptr;
}

// Compares attributes, not tags, so a handle without an attribute is in no list.
int CflFace::IsIn(const CflFaceList& list) const {
  if (!m_attrib) return 0;
  for (const CflFace& member : list) {
    if (member.m_attrib == m_attrib) return 1;
  }
  return 0;
}

namespace {

// Making the handles attaches the edge attribute where it is missing, so even listing the coedges
// can write to the model's edges.
void AppendHandles(const std::vector<int>& coedges, CflCoedgeList& out) {
  out.reserve(out.size() + coedges.size());
  for (const int tag : coedges) out.push_back(CflCoedge::FromCoedge(MOD_COEDGE(tag)));
}

}  // namespace

void CflFace::GetOuterLoopCoedges(CflCoedgeList& out) const {
  if (m_attrib) AppendHandles(m_attrib->GetOuterLoopCoedgeTags(), out);
}

void CflFace::GetAllCoedges(CflCoedgeList& out) const {
  if (m_attrib) AppendHandles(m_attrib->GetAllCoedgeTags(), out);
}

void CflFace::GetOuterLoopCoedgesOfType(int type, CflCoedgeList& out) const {
  CflCoedgeList all;
  GetOuterLoopCoedges(all);
  CflGetCoedgesOfType(all, type, out);
}

void CflFace::GetSupportCoedges(CflCoedgeList& out) const {
  CflCoedgeList all;
  GetOuterLoopCoedges(all);
  for (int type : {1, 4, 2, 3, 5}) CflGetCoedgesOfType(all, type, out);
}

// Far faces get an attribute if they had none. An empty far face answers 0 to both questions, so
// an accepted blend with nothing across a cross coedge counts as dangling.
int CflFace::IsDangling() const {
  CflCoedgeList crosses;
  GetOuterLoopCoedgesOfType(6, crosses);
  for (const CflCoedge& cross : crosses) {
    const CflFace across = FromFace(cross.GetCoedge().owner_face_partner());
    if (across.IsChamfer() != IsChamfer() || across.IsFillet() != IsFillet()) return 1;
  }
  return 0;
}

namespace {

// Returns 0 for no face; callers test for it so that two missing faces do not pass as the same
// one.
int FarFace(const CflCoedge& coedge) {
  return coedge.GetCoedge().isNULL() ? 0 : coedge.GetCoedge().owner_face_partner().data();
}

}  // namespace

CflCoedge CflFace::GetPrimarySupportCoedge() const {
  CflCoedgeList all;
  GetOuterLoopCoedges(all);
  CflCoedgeList crosses;
  CflCoedgeList springs;
  CflGetCoedgesOfType(all, 6, crosses);
  CflGetCoedgesOfType(all, 1, springs);
  for (const CflCoedge& x : crosses) {
    // The partner of x runs the other way, so its next coedge starts where p ends: p and q meet at
    // the start of x, one on each blend face. If both are springs onto the same far face, that
    // support runs on past the cross edge.
    const CflCoedge p = x.GetPrevious();
    const CflCoedge q = x.GetPartner().GetNext();
    if (p.GetType() == 1 && q.GetType() == 1 && FarFace(p) != 0 && FarFace(p) == FarFace(q)) {
      return p;
    }
    // The same test at the end of x, where n starts and r ends.
    const CflCoedge n = x.GetNext();
    const CflCoedge r = x.GetPartner().GetPrevious();
    if (n.GetType() == 1 && r.GetType() == 1 && FarFace(n) != 0 && FarFace(n) == FarFace(r)) {
      return n;
    }
  }
  CflCoedge best;
  // Surface types are ranked by their enum value and the first spring wins a tie; a type of 10 or
  // more is never chosen.
  int bestType = 10;
  for (const CflCoedge& spring : springs) {
    const MOD_FACE far = spring.GetCoedge().owner_face_partner();
    if (far.isNULL()) continue;
    const int type = static_cast<int>(far.geometry().type());
    if (type < bestType) {
      bestType = type;
      best = spring;
    }
  }
  return best;
}

// Appends without clearing the output, which GetSupportCoedges relies on to gather several classes
// in one list.
void CflGetCoedgesOfType(const CflCoedgeList& in, int type, CflCoedgeList& out) {
  for (const CflCoedge& coedge : in) {
    if (coedge.GetType() == type) out.push_back(coedge);
  }
}

void CflGetTangentCoedges(const CflCoedgeList& in, CflCoedgeList& out) {
  for (const CflCoedge& coedge : in) {
    if (coedge.IsTangent()) out.push_back(coedge);
  }
}
