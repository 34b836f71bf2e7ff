// Chamfer and fillet data of face records: which blend faces the face model looks through.

#include "core/AfrCflData.h"

#include "blends/CflModelAttribs.h"
#include "core/AfrFace.h"
#include "core/AfrFilletedFeature.h"
#include "core/control/AfrSession.h"
#include "features/CflFeature.h"
#include "features/CflFeatureData.h"
#include "features/CflGeom.h"

AFR_CFL_DATA::AFR_CFL_DATA(CflFeature* feature, const AFR_Lin_List& side1,
                           const AFR_Lin_List& side2, const AFR_Lin_List& cross)
    : m_feature(feature), m_side1(side1), m_side2(side2), m_cross(cross) {
  // The count orders no other memory, so a relaxed add is enough. The copy constructor is deleted,
  // so this constructor and the destructor are the two places that keep Live() in balance.
  s_live.fetch_add(1, std::memory_order_relaxed);
}

AFR_CFL_DATA::~AFR_CFL_DATA() { s_live.fetch_sub(1, std::memory_order_relaxed); }

std::atomic<int> AFR_CFL_DATA::s_live{0};

namespace {
// Faces that are not in the list are passed over without notice. The two arguments must be
// different lists, because the loop reads the count and entries of faces while it removes from
// list.
void RemoveAll(AFR_Lin_List& list, const AFR_Lin_List& faces) {
  for (int i = 0; i < faces.num_entry(); ++i) (void)list.remove(faces[i]);
}

// The face of the caller's body a record's face stands for: its part link on a working
// copy, the face itself where there is no link (the caller's own body).
int LinkedFace(const AFR_FACE* record) {
  const MOD_FACE linked = afr_get_partlink_face(record->GetFace());
  return linked.isNULL() ? record->GetFace().data() : linked.data();
}
}  // namespace

void AFR_CFL_DATA::RemoveSide1Faces(const AFR_Lin_List& faces) { RemoveAll(m_side1, faces); }
void AFR_CFL_DATA::RemoveSide2Faces(const AFR_Lin_List& faces) { RemoveAll(m_side2, faces); }
void AFR_CFL_DATA::RemoveCrossFaces(const AFR_Lin_List& faces) { RemoveAll(m_cross, faces); }

CflFeature* AFR_FACE::GetCflFeature() const {
  return m_blendData ? m_blendData->GetFeature() : nullptr;
}

void AFR_FACE::AttachCflData() {
  AttachCflDataFrom(QueryCflFeatureFaceAttrib(m_face.data()), false);
}

// Differs from AttachCflData in one case: a cliff edge chamfer gets no blend data here, while
// there it is kept.
void AFR_FACE::AttachLocalCflData() {
  AttachCflDataFrom(QueryCflFeatureFaceAttrib(m_face.data()), true);
}

// Decides whether the face may act as a blend, then turns the feature's face tags into
// neighbouring records and stores them through SetCflData. Each early return leaves the face's
// blend mark and data as they were.
void AFR_FACE::AttachCflDataFrom(CflFeature* feature, bool local) {
  if (!feature || !feature->GetGeom() || !feature->GetFeatureData()) return;
  CflFeatureData* data = feature->GetFeatureData();
  const int geomType = feature->GetGeom()->GetType();
  bool cliffChamfer = false;
  // Of the cliff blends, vertex fillets go on as ordinary blends and edge chamfers go on unless
  // local is set; the other kinds stop here.
  if (data->IsCliff()) {
    if (geomType == CflEdgeChamferType && !local) {
      // A chamfer cut against one support only: that support is a cross face.
      cliffChamfer =
          data->GetSpringFaces1().num_entry() > 0 && data->GetSpringFaces2().num_entry() == 0;
    } else if (geomType != CflVertexFilletType) {
      return;
    }
  }
  // Initialise attaches blend data before ClassifyFaces runs, so the inner loop count has to be
  // made here before it is tested.
  CountInnerLoops();
  if (m_dts3.value > 0) return;
  // A boundary with concave runs is accepted as a blend when some neighbour carries a blend
  // feature too and BlendSpringsBroken does not answer 1.
  if (CountConcaveVertexChains() > 0) {
    AFR_Lin_List across;
    (void)GetAdjacentFaces(across, 0, 0, nullptr);
    bool blendBeside = false;
    for (int i = 0; i < across.num_entry() && !blendBeside; ++i) {
      blendBeside = QueryCflFeatureFaceAttrib(static_cast<AFR_FACE*>(across[i])->GetFace().data());
    }
    if (!blendBeside || BlendSpringsBroken(feature) == 1) return;
  }

  AFRList<int> tags1 = data->GetSpringFaces1();
  AFRList<int> tags2 = data->GetSpringFaces2();
  AFRList<int> crossTags = data->GetCrossFaces();
  // With its support moved to the cross faces, both sides are empty. GetFacesAcrossBlend then
  // finds nothing, so a coedge facing this chamfer has no effective face across.
  if (cliffChamfer) {
    crossTags.add(tags1);
    tags1.clear();
  }
  AFR_Lin_List candidates;
  (void)GetAdjacentFaces(candidates, 0, 0, nullptr);
  // Tags name faces of the caller's body, so candidates are compared through LinkedFace. A tag
  // that no adjacent record stands for is dropped, which keeps the lists to direct neighbours of
  // this face.
  const auto match = [&](const AFRList<int>& tags, AFR_Lin_List& records) {
    for (int t = 0; t < tags.num_entry(); ++t) {
      for (int c = 0; c < candidates.num_entry(); ++c) {
        auto* candidate = static_cast<AFR_FACE*>(candidates[c]);
        if (LinkedFace(candidate) == tags[t]) {
          (void)records.add(candidate);
          break;
        }
      }
    }
  };
  AFR_Lin_List side1, side2, cross;
  match(tags1, side1);
  match(tags2, side2);
  match(crossTags, cross);
  SetCflData(feature, side1, side2, cross);
}

void AFR_FACE::SetCflData(CflFeature* feature, const AFR_Lin_List& side1, const AFR_Lin_List& side2,
                          const AFR_Lin_List& cross) {
  // A null feature still gets a data object but does not set the mark, and a mark set earlier
  // stays. GetCflConvexity needs both the mark and the feature.
  if (feature) m_blendMark = 1;
  m_blendData = std::make_unique<AFR_CFL_DATA>(feature, side1, side2, cross);
}

// One convexity for the whole blend, taken from its angle type. AFR_COEDGE::GetEffectiveConvexity
// uses it in place of the edge's own for edges that border the blend.
AFR_CONVEXITY AFR_FACE::GetCflConvexity() const {
  if (!m_blendMark || !m_blendData || !m_blendData->GetFeature() ||
      !m_blendData->GetFeature()->GetGeom()) {
    return UNKNOWN_ANGLE;
  }
  switch (m_blendData->GetFeature()->GetGeom()->GetAngleType()) {
    case CflAngleNegative:
      return CONVEX;
    case CflAngleNonNegative:
      return CONCAVE;
    default:
      return UNKNOWN_ANGLE;
  }
}

// A face in both lists is treated as a side 1 face. For a cross face or a stranger the output list
// is left untouched, so callers pass an empty list and read empty as no way through.
void AFR_FACE::GetFacesAcrossBlend(AFR_FACE* face, AFR_Lin_List& faces) const {
  if (!m_blendData) return;
  if (m_blendData->Side1().find(face)) {
    faces = m_blendData->Side2();
  } else if (m_blendData->Side2().find(face)) {
    faces = m_blendData->Side1();
  }
}

// This and the add and remove methods below do nothing on a face without blend data; attach the
// data first or the change is lost.
void AFR_FACE::AddCflSide1Face(AFR_FACE* face) {
  if (m_blendData) m_blendData->AddSide1Face(face);
}
void AFR_FACE::AddCflSide1Faces(const AFR_Lin_List& faces) {
  if (m_blendData) m_blendData->AddSide1Faces(faces);
}
void AFR_FACE::RemoveCflSide1Face(AFR_FACE* face) {
  if (m_blendData) m_blendData->RemoveSide1Face(face);
}
void AFR_FACE::RemoveCflSide1Faces(const AFR_Lin_List& faces) {
  if (m_blendData) m_blendData->RemoveSide1Faces(faces);
}
// Without blend data the caller's list keeps its old contents instead of being emptied. The side 2
// and cross getters behave the same way.
void AFR_FACE::GetCflSide1Faces(AFR_Lin_List& faces) const {
  if (m_blendData) m_blendData->GetSide1Faces(faces);
}
void AFR_FACE::AddCflSide2Face(AFR_FACE* face) {
  if (m_blendData) m_blendData->AddSide2Face(face);
}
void AFR_FACE::AddCflSide2Faces(const AFR_Lin_List& faces) {
  if (m_blendData) m_blendData->AddSide2Faces(faces);
}
void AFR_FACE::RemoveCflSide2Face(AFR_FACE* face) {
  if (m_blendData) m_blendData->RemoveSide2Face(face);
}
void AFR_FACE::RemoveCflSide2Faces(const AFR_Lin_List& faces) {
  if (m_blendData) m_blendData->RemoveSide2Faces(faces);
}
void AFR_FACE::GetCflSide2Faces(AFR_Lin_List& faces) const {
  if (m_blendData) m_blendData->GetSide2Faces(faces);
}
void AFR_FACE::AddCflCrossFace(AFR_FACE* face) {
  if (m_blendData) m_blendData->AddCrossFace(face);
}
void AFR_FACE::AddCflCrossFaces(const AFR_Lin_List& faces) {
  if (m_blendData) m_blendData->AddCrossFaces(faces);
}
void AFR_FACE::RemoveCflCrossFace(AFR_FACE* face) {
  if (m_blendData) m_blendData->RemoveCrossFace(face);
}
void AFR_FACE::RemoveCflCrossFaces(const AFR_Lin_List& faces) {
  if (m_blendData) m_blendData->RemoveCrossFaces(faces);
}
void AFR_FACE::GetCflCrossFaces(AFR_Lin_List& faces) const {
  if (m_blendData) m_blendData->GetCrossFaces(faces);
}
