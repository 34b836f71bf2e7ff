// The chamfil manager on kernel tags: conversions around the manager on handles.

#include "base/containers/AFR_Lin_List.h"
#include "base/values/FRAlloc.h"
#include "blends/extractor/CAfrChamfilExtractor.h"
#include "base/messages/FRGuard.h"
#include "modeler/handles/MDLEntity.h"

#include <algorithm>

namespace {

// A tag from the host becomes a handle only when it names an entity of the expected class;
// anything else (0, a dead tag, a number never issued, another class) is taken as none.
int checked(int tag, mod_ent_identity kind) {
  // An edge tag passed where a face is wanted gives 0, so each typed handle built below is either
  // of its own class or null.
  return tag != 0 && MOD_ENT(tag).GetType() == kind ? tag : 0;
}
MOD_FACE faceOf(int tag) { return MOD_FACE(checked(tag, mod_ent_face)); }
MOD_EDGE edgeOf(int tag) { return MOD_EDGE(checked(tag, mod_ent_edge)); }
MOD_VERTEX vertexOf(int tag) { return MOD_VERTEX(checked(tag, mod_ent_vertex)); }

using fr::Guarded;

// Copies as many tags as the caller's capacity (read from count) takes; count becomes the
// number found.
int* copyOut(const MODENT_LIST& found, int* tags, int& count) {
  // With room for 4 and 7 found, 4 tags are copied and count becomes 7, which tells the caller to
  // come back with a larger array. A negative capacity counts as 0, and null tags make the call a
  // pure count.
  const int n = std::min(std::max(count, 0), found.num_ents());
  for (int i = 0; i < n && tags; ++i) tags[i] = found.get(i);
  count = found.num_ents();
  return tags;
}

template <class T>
T* allocate(int n) {
  // At least one element is requested, so an empty result still gets a real block that is handed
  // out and freed like the others.
  return static_cast<T*>(afrAlloc(static_cast<unsigned int>(sizeof(T) * (n > 0 ? n : 1))));
}

// Hands chain lists out as arrays: count chains, chains[i] its tags ended by 0, sizes[i] its
// length. The lists are freed.
int handOut(AFR_Lin_List& lists, int** chains[], int* count, int** sizes) {
  const int n = lists.num_entry();
  int** arrays = allocate<int*>(n);
  int* lengths = allocate<int>(n);
  // A chain of tags 11, 12 and 15 becomes an array of four, 11, 12, 15, 0, with length 3. The end
  // mark cannot be mistaken for a member, as 0 names no entity.
  for (int i = 0; i < n; ++i) {
    const auto* tags = static_cast<const MODENT_LIST*>(lists[i]);
    const int m = tags->num_ents();
    lengths[i] = m;
    arrays[i] = allocate<int>(m + 1);
    for (int j = 0; j < m; ++j) arrays[i][j] = tags->get(j);
    arrays[i][m] = 0;
  }
  // Comes after the copying, because the loop above reads the tags straight out of these lists.
  AfrFreeChamfilChainLists(lists);
  if (count) *count = n;
  // Both places are needed: the arrays are of use only with their lengths. Once handed over, the
  // arrays belong to the caller, also when there are no chains.
  if (chains && sizes) {
    *chains = arrays;
    *sizes = lengths;
  } else {
    // Nowhere to hand them: nothing must leak.
    afr_free_chamfil_chains(arrays, n, lengths);
  }
  return 1;
}

}  // namespace

// Fetched from the outer object at each call; no manager is kept here.
IAfrChamfilManager& XAfrExpoChamfilManager::Manager() { return m_outer.Manager(); }

void XAfrExpoChamfilManager::SetBody(int body) {
  // A tag that names no body is passed on as the null body.
  Manager().SetBody(MOD_BODY(checked(body, mod_ent_body)));
}
void XAfrExpoChamfilManager::CleanBody() { Manager().CleanBody(); }
void XAfrExpoChamfilManager::Update() { Manager().Update(); }

// Null faces ask for the whole body. Otherwise the tags that are not faces are dropped and the run
// goes on with the rest: of 12, 0 and 15 with 12 and 15 being faces, two are passed on. A null
// count is read as 0.
int XAfrExpoChamfilManager::Recognise(const int* faces, const int* count, double referenceArea) {
  if (!faces) return Manager().Recognise(nullptr, referenceArea);
  MODENT_LIST list;
  const int n = count ? *count : 0;
  for (int i = 0; i < n; ++i) {
    if (const int tag = faceOf(faces[i]).data()) (void)list.add(tag);
  }
  // Faces were given but none is a face: an empty list would mean the whole body.
  if (n > 0 && list.num_ents() == 0) return 0;
  return Manager().Recognise(&list, referenceArea);
}

double XAfrExpoChamfilManager::GetReferenceArea() { return Manager().GetReferenceArea(); }
int XAfrExpoChamfilManager::GetFilletFacesCount() { return Manager().GetFilletFacesCount(); }
int XAfrExpoChamfilManager::GetChamferFacesCount() { return Manager().GetChamferFacesCount(); }
int XAfrExpoChamfilManager::GetCreatedEdgesCount() { return Manager().GetCreatedEdgesCount(); }

int XAfrExpoChamfilManager::QueryChamfilFace(int face, int& type, double& p1, double& p2) {
  // A tag that names no face still reaches the manager, as a null face; the queries below work the
  // same way, each with the handle class it expects.
  return Guarded(0, [&] { return Manager().QueryChamfilFace(faceOf(face), type, p1, p2); });
}
int XAfrExpoChamfilManager::QueryCreatedEdge(int edge, int& type, double& p1, double& p2) {
  return Guarded(0, [&] { return Manager().QueryCreatedEdge(edgeOf(edge), type, p1, p2); });
}
// Goes from a created edge back to its face: the tag passed in is an edge, the one handed out
// through faceTag a face.
int XAfrExpoChamfilManager::GetOriginalChamFilFaceData(int edge, int& faceTag) {
  return Guarded(0, [&] { return Manager().GetOriginalChamFilFaceData(edgeOf(edge), faceTag); });
}
int XAfrExpoChamfilManager::GetPointOnCreatedEdge(int edge, double& x, double& y, double& z) {
  return Guarded(0, [&] { return Manager().GetPointOnCreatedEdge(edgeOf(edge), x, y, z); });
}

void XAfrExpoChamfilManager::TagChamfilForSuppression(int flag, int face) {
  // A tag naming no face must not become the null face, which tags every record.
  const MOD_FACE f = faceOf(face);
  // Only a literal 0 asks for all records. A dead tag, say 57, also turns into the null face, so
  // it is told apart by its original value and ignored.
  if (face != 0 && f.isNULL()) return;
  Manager().TagChamfilForSuppression(flag, f);
}
void XAfrExpoChamfilManager::TagChamfilForRestoration(int flag, int edge) {
  Manager().TagChamfilForRestoration(flag, edgeOf(edge));
}

int XAfrExpoChamfilManager::Is_IsolatedFace(int face) {
  return Guarded(0, [&] { return Manager().Is_Isolated(faceOf(face)); });
}
int XAfrExpoChamfilManager::Is_IsolatedEdge(int edge) {
  return Guarded(0, [&] { return Manager().Is_Isolated(edgeOf(edge)); });
}
int XAfrExpoChamfilManager::Is_VertexTypeFace(int face) {
  return Guarded(0, [&] { return Manager().Is_VertexType(faceOf(face)); });
}
int XAfrExpoChamfilManager::Is_VertexTypeEdge(int edge) {
  return Guarded(0, [&] { return Manager().Is_VertexType(edgeOf(edge)); });
}
int XAfrExpoChamfilManager::Is_ConcaveTypeFace(int face) {
  return Guarded(0, [&] { return Manager().Is_ConcaveType(faceOf(face)); });
}
int XAfrExpoChamfilManager::Is_ConcaveTypeEdge(int edge) {
  return Guarded(0, [&] { return Manager().Is_ConcaveType(edgeOf(edge)); });
}
// Takes a face tag in spite of its name; the edge form is the next method.
int XAfrExpoChamfilManager::Is_CliffEdgeType(int face) {
  return Guarded(0, [&] { return Manager().Is_CliffEdgeType(faceOf(face)); });
}
int XAfrExpoChamfilManager::Is_CliffEdgeTypeEdge(int edge) {
  // Reports the edge record's flag, as the handle form does.
  return Guarded(0, [&] { return Manager().Is_CliffEdgeType(edgeOf(edge)); });
}

int XAfrExpoChamfilManager::GetRefNormalForFace(int face, double& x, double& y, double& z) {
  return Guarded(0, [&] { return Manager().GetRefNormal(faceOf(face), x, y, z); });
}
int XAfrExpoChamfilManager::GetRefNormalForCreatedEdge(int edge, double& x, double& y, double& z) {
  return Guarded(0, [&] { return Manager().GetRefNormal(edgeOf(edge), x, y, z); });
}
// The tag is that of an edge here too, although the name speaks of a face.
int XAfrExpoChamfilManager::GetRefPositionOnFace(int edge, double& x, double& y, double& z) {
  return Guarded(0, [&] { return Manager().GetRefPositionOnFace(edgeOf(edge), x, y, z); });
}
int XAfrExpoChamfilManager::QueryCreatedVertex(int vertex, int unused) {
  return Guarded(0, [&] { return Manager().QueryCreatedVertex(vertexOf(vertex), unused); });
}

int* XAfrExpoChamfilManager::GetCreatedEdgesAcrossVertexBlends(int edge, int* tags, int& count) {
  // Returns the caller's own array, so nothing has to be freed and null comes back as null. The
  // list from the manager lives until copyOut has finished with it.
  return copyOut(Manager().GetCreatedEdgesAcrossVertexBlends(edgeOf(edge)), tags, count);
}

int* XAfrExpoChamfilManager::GetAdjacentChamfilFaces(int face, int* tags, int& count, int mode) {
  // The same capacity rule as above holds: count must carry the size of tags on entry.
  return copyOut(Manager().GetAdjacentChamfilFaces(faceOf(face), mode), tags, count);
}

int XAfrExpoChamfilManager::GetChamfilledFaces(int face, int& face1, int& face2) {
  // The supports go into locals first, and face1 and face2 are written only when both exist. With
  // one support missing the result is 0 and the caller's variables keep their values.
  return Guarded(0, [&] {
    MOD_FACE f1, f2;
    (void)Manager().GetChamfilledFaces(faceOf(face), f1, f2);
    if (f1.isNULL() || f2.isNULL()) return 0;
    face1 = f1.data();
    face2 = f2.data();
    return 1;
  });
}

// The result is the manager's own, whatever handOut does with the lists. Arrays received here are
// the caller's to release through afr_free_chamfil_chains, with the same count and lengths.
int XAfrExpoChamfilManager::GetConstRadiusChamfilChains(int** chains[], int* count, int** sizes) {
  AFR_Lin_List lists;
  const int result = Manager().GetConstRadiusChamfilChains(lists);
  (void)handOut(lists, chains, count, sizes);
  return result;
}

int XAfrExpoChamfilManager::GetSameParamChamferChains(int** chains[], int* count, int** sizes) {
  AFR_Lin_List lists;
  const int result = Manager().GetSameParamChamferChains(lists);
  (void)handOut(lists, chains, count, sizes);
  return result;
}

void XAfrExpoChamfilManager::GetParameter(int index, double& value) {
  Manager().GetParameter(index, value);
}
void XAfrExpoChamfilManager::SetParameter(int index, double value) {
  Manager().SetParameter(index, value);
}

int XAfrExpoChamfilManager::SetClientDataFace(const int* face, void* data) {
  // The tag comes by pointer, and a null pointer gives 0 without reaching the manager.
  return face ? Manager().SetClientData(faceOf(*face), data) : 0;
}
int XAfrExpoChamfilManager::SetClientDataEdge(const int* edge, void* data) {
  return edge ? Manager().SetClientData(edgeOf(*edge), data) : 0;
}
int XAfrExpoChamfilManager::GetClientDataEdge(const int* edge, void*& data) {
  // Cleared first, so a null tag pointer leaves null in data along with the result 0.
  data = nullptr;
  return edge ? Manager().GetClientData(edgeOf(*edge), data) : 0;
}
int XAfrExpoChamfilManager::GetClientDataFace(const int* face, void*& data) {
  data = nullptr;
  return face ? Manager().GetClientData(faceOf(*face), data) : 0;
}
int XAfrExpoChamfilManager::RecomputeChamferParameters(const int* face, int side) {
  // As with the client data, null gives 0; side is passed on unchanged.
  return face ? Manager().RecomputeChamferParameters(faceOf(*face), side) : 0;
}
