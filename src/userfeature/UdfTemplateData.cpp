/*
 * Stores a template's name and, for the face-set kind, the faces, options and id map that describe
 * a selection on a body. Names travel through a token reader that also keeps the reason a read
 * failed. Face-set data derives its base faces from the feature faces when it is built, and
 * CloneWithBody moves the whole description onto a copied body by marking source faces, copying,
 * and following the links from copy back to source.
 */
#include "userfeature/UdfTemplateData.h"

#include "geomutil/FRFaceUtil.h"
#include "geomutil/FRRegion.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLEdge.h"
#include "modeler/topology/MDLFace.h"
#include "userfeature/UdfAttribs.h"
#include "userfeature/detail/UdfText.h"

using fr::userfeature::TokenReader;

int UdfTemplateDataBase::Read(std::FILE* f) {
  TokenReader in(f, fr::userfeature::kMaxTagToken);
  return Read(in);
}

// Tokens before the opening tag and after the name are passed over until the closing tag.
int UdfTemplateDataBase::Read(TokenReader& in) {
  std::string t;
  while (in.Next(t)) {
    if (t == "</feature_name>") return 1;
    if (t != "<feature_name>") continue;
    std::string name;
    // The wider bound holds for the name token alone; it is put back before the result is tested,
    // so a failed read restores it too.
    const std::size_t bound = in.SetMaxLength(fr::userfeature::kMaxNameToken);
    const bool got = in.Next(name);
    in.SetMaxLength(bound);
    if (!got) break;
    m_name = name;
    m_hasName = true;
  }
  // After an over-long token the reader already holds a fault, and that first one stays.
  in.Fault("the text ends before </feature_name>");
  return 0;
}

void UdfTemplateDataBase::Write(std::FILE* f) const {
  if (!f) return;
  std::fprintf(f, "     <feature_name> %s </feature_name>\n", m_hasName ? m_name.c_str() : "");
}

void UdfTemplateDataBase::SetName(const char* name) {
  if (!name) return;
  m_name = name;
  m_hasName = true;
}

UdfFacesetTemplateData::UdfFacesetTemplateData(int body, const AFRList<int>& faces,
                                               const char* name, const UdfTemplateOptions* options,
                                               const UdfEntityMap* entityMap)
    : m_body(body), m_featureFaces(faces) {
  SetName(name);
  MODENT_LIST given, around;
  for (int i = 0; i < faces.num_entry(); ++i) given.add(faces[i]);
  FRFaceUtil().GetNeighbourFaces(given, around);
  for (int i = 0; i < around.num_ents(); ++i) (void)m_baseFaces.add(around.get(i));
  if (options) m_options = *options;
  // Data built here has a map even when none was given, so CloneWithBody refuses it for want of a
  // body but not for want of a map.
  m_entityMap = std::make_unique<UdfEntityMap>(entityMap ? *entityMap : UdfEntityMap());
}

UdfFacesetTemplateData::UdfFacesetTemplateData(const UdfFacesetTemplateData& other)
    : UdfTemplateDataBase(other) {
  CopyFrom(other);
}

UdfFacesetTemplateData& UdfFacesetTemplateData::operator=(const UdfFacesetTemplateData& other) {
  if (this != &other) {
    UdfTemplateDataBase::operator=(other);
    CopyFrom(other);
  }
  return *this;
}

void UdfFacesetTemplateData::CopyFrom(const UdfFacesetTemplateData& other) {
  if (this == &other) return;
  SetName(other.GetName());
  m_body = other.m_body;
  m_featureFaces = other.m_featureFaces;
  m_baseFaces = other.m_baseFaces;
  m_options = other.m_options;
  m_entityMap =
      std::make_unique<UdfEntityMap>(other.m_entityMap ? *other.m_entityMap : UdfEntityMap());
}

// A yes or no rather than a count: two separate regions answer 0, just as no faces do. The regions
// made for the test are deleted here.
int UdfFacesetTemplateData::CountRegions() const {
  if (m_featureFaces.num_entry() == 0) return 0;
  AFRList<FRRegion*> regions;
  (void)CreateRegions(m_featureFaces, regions);
  const int count = regions.num_entry();
  DeleteRegions(regions);
  return count == 1 ? 1 : 0;
}

// The marks must be on the source faces before the copy is made, since a marked copy face is how
// the walk below knows which faces matter. Links are read before UdfUnlinkBody cuts them.
std::unique_ptr<UdfFacesetTemplateData> UdfFacesetTemplateData::CloneWithBody() const {
  if (!m_entityMap || m_body == 0) return nullptr;
  for (const AFRList<int>* list : {&m_featureFaces, &m_baseFaces}) {
    for (int i = 0; i < list->num_entry(); ++i) (void)UdfAttachFaceFeatureAttrib((*list)[i]);
  }
  const MOD_BODY copy = UdfCopyBodyWithPartLinks(MOD_BODY(m_body));
  if (copy.data() == 0) {
    for (const AFRList<int>* list : {&m_featureFaces, &m_baseFaces}) {
      for (int i = 0; i < list->num_entry(); ++i)
        UdfRemoveFeatureAttrib(MOD_FACE((*list)[i]).entity());
    }
    return nullptr;
  }
  UdfEntityMap map;
  AFRList<int> faces;
  MODENT_LIST copyFaces;
  (void)copy.all_faces(copyFaces);
  for (int i = 0; i < copyFaces.num_ents(); ++i) {
    const MOD_FACE c(copyFaces.get(i));
    // An unmarked face is neither a feature face nor a base face, so it adds nothing to the new
    // data.
    if (!UdfFindFeatureAttrib(c.entity())) continue;
    const MOD_FACE o = UdfLinkedFace(c);
    // The key found for the source's tag is stored with the copy's tag: if key 7 names source face
    // 120 and its copy is 340, the new map gets 7 with 340.
    map.Set(m_entityMap->FindKey(o.data()), c.data());
    if (m_featureFaces.find(o.data())) faces.push(c.data());
    MODENT_LIST edges;
    (void)c.all_edges(edges);
    for (int k = 0; k < edges.num_ents(); ++k) {
      const MOD_EDGE e(edges.get(k));
      map.Set(m_entityMap->FindKey(UdfLinkedEdge(e).data()), e.data());
    }
    UdfRemoveFeatureAttrib(o.entity());
  }
  // The copy's marks named the source's objects, gone now.
  UdfRemoveStaleFeatureAttribs(copy);
  UdfRemoveFeatureAttribs(copy);
  UdfUnlinkBody(copy);
  // Base faces are not passed on; the constructor finds them again as neighbours on the copy.
  return std::make_unique<UdfFacesetTemplateData>(copy.data(), faces, GetName(), &m_options, &map);
}
