/*
 * Answers queries about matched grooves and their profile entities by asking the wrapped Aafr
 * objects and turning the results into tags, numbers and arrays. A TfrFeature fills views that the
 * caller supplies, and a view then leads on to neighbouring vertices, edges and section elements.
 * The views own nothing, so they are usable only while the entities they point at live. Ownership
 * sits in TfrFeature: ownsGroove decides whether the wrapper deletes its groove, and ownParent
 * holds a parent wrapper made for one link. TfrRegion stands apart as a plain record.
 */
#include "turn/TfrFeature.h"

#include "base/geometry/FRMatrix.h"
#include "features/FRProfileSegment.h"
#include "modeler/topology/MDLEdge.h"
#include "turn/AafrFeature.h"
#include "turn/AafrProfile.h"
#include "turn/AafrSignature.h"

using fr::turn::EdgeOf;
using fr::turn::VertexOf;

namespace {

void Write(const FRPosition& p, double out[3]) {
  out[0] = p.x();
  out[1] = p.y();
  out[2] = p.z();
}

void Write(const FRVector& v, double out[3]) {
  out[0] = v.x();
  out[1] = v.y();
  out[2] = v.z();
}

// The caller supplies one view per element: a differing count, such as 3 views for 4 elements,
// returns 0 before any view is touched. A null slot is skipped without shifting the rest, so
// views[i] still matches elements[i].
int FillElements(const AFRList<TfrEdgeElement*>& elements, AFRList<TfrEdgeElem*>& views) {
  if (views.num_entry() != elements.num_entry()) return 0;
  for (int i = 0; i < views.num_entry(); ++i) {
    if (views[i]) views[i]->SetElement(elements[i]);
  }
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Views of profile entities

void TfrEntity::FillNext(TfrEntity& other) const {
  if (entity) other.entity = entity->Next();
}
void TfrEntity::FillPrev(TfrEntity& other) const {
  if (entity) other.entity = entity->Prev();
}
void TfrEntity::FillNextNext(TfrEntity& other) const {
  if (entity) other.entity = entity->NextNext();
}
void TfrEntity::FillPrevPrev(TfrEntity& other) const {
  if (entity) other.entity = entity->PrevPrev();
}

int TfrEntity::IsConvex() const {
  if (!entity) return 0;
  // Convexity is not computed here; the entity is asked whether it meets a constraint built with
  // 1.
  const AafrConstraint convex(1);
  return entity->Matches(&convex) ? 1 : 0;
}

TfrVertex::TfrVertex(AafrVertex* v) : TfrEntity(v), vertex(v) {}

void TfrVertex::FillNextEdge(TfrEdge& out) const {
  if (vertex) out.SetEdge(vertex->OutEdge());
}
void TfrVertex::FillPrevEdge(TfrEdge& out) const {
  if (vertex) out.SetEdge(vertex->InEdge());
}
void TfrVertex::FillNextVertex(TfrVertex& out) const {
  // Two steps along the profile pass over the edge in between. Nothing is cleared first, so a view
  // may be passed to itself to walk from vertex to vertex.
  if (vertex) out.vertex = VertexOf(vertex->NextNext());
}
void TfrVertex::FillPrevVertex(TfrVertex& out) const {
  if (vertex) out.vertex = VertexOf(vertex->PrevPrev());
}
void TfrVertex::GetPosition(double out[3]) const {
  if (vertex) Write(vertex->GetPosition(), out);
}

TfrEdge::TfrEdge(AafrEdge* e) : TfrEntity(e), edge(e) {}

void TfrEdge::FillStartVertex(TfrVertex& out) const {
  out = TfrVertex();
  if (edge) out.SetVertex(edge->StartVertex());
}
void TfrEdge::FillEndVertex(TfrVertex& out) const {
  out = TfrVertex();
  if (edge) out.SetVertex(edge->EndVertex());
}
void TfrEdge::FillPrevEdge(TfrEdge& out) const {
  // out must be another view: it is cleared before this view's edge is read, so stepping a view
  // onto itself would leave it empty. Clearing first also makes an empty view yield an empty out,
  // where FillNextVertex leaves out as it was.
  out = TfrEdge();
  if (edge) out.edge = edge->PrevEdge();
}
void TfrEdge::FillNextEdge(TfrEdge& out) const {
  out = TfrEdge();
  if (edge) out.edge = edge->NextEdge();
}
void TfrEdge::GetCoedge(int& tag) const {
  tag = 0;
  if (edge) tag = edge->GetCoedge().data();
}
void TfrEdge::GetEdge(int& tag) const {
  tag = 0;
  if (edge) tag = edge->GetCoedge().edge().data();
}
void TfrEdge::GetPartnerFace(int& tag) const {
  tag = 0;
  if (edge) tag = edge->GetCoedge().owner_face_partner().data();
}
void TfrEdge::GetFace(int& tag) const {
  tag = 0;
  if (edge) tag = edge->GetFace().data();
}
void TfrEdge::GetLength(double& length) const {
  if (edge) length = edge->GetLength();
}
void TfrEdge::GetPartnerNormal(const FRPosition& p, double out[3]) const {
  if (edge) Write(edge->GetPartnerNormal(p), out);
}
void TfrEdge::GetTangent(const FRPosition& p, double out[3]) const {
  if (edge) Write(edge->GetTangent(p), out);
}
int TfrEdge::IsBlend() const { return edge ? edge->IsBlend() : 0; }
int TfrEdge::GetBlendKind() const { return edge ? edge->GetBlendKind() : 2; }
int TfrEdge::GetNumEdgeElems() const { return edge ? edge->EdgeElements().num_entry() : 0; }
int TfrEdge::FillEdgeElems(AFRList<TfrEdgeElem*>& views) const {
  if (!edge) return 0;
  AFRList<TfrEdgeElement*> elements;
  edge->GetEdgeElements(elements);
  return FillElements(elements, views);
}

TfrArc::TfrArc(AafrArc* a) : TfrEdge(a), arc(a) {}

double TfrArc::GetRadius() const { return arc ? arc->GetRadius() : 0.0; }

void TfrEdgeElem::GetTurnFace(int& tag) const {
  if (element) tag = element->GetFace().data();
}
void TfrEdgeElem::GetPartFace(int& tag) const {
  if (element) tag = element->GetPartFace().data();
}
void TfrEdgeElem::GetCurve(int& tag) const {
  if (element) tag = element->GetCurve().data();
}
void TfrEdgeElem::GetStartPosition(double out[3]) const {
  if (element) Write(element->GetStartPosition(), out);
}
void TfrEdgeElem::GetEndPosition(double out[3]) const {
  if (element) Write(element->GetEndPosition(), out);
}
void TfrEdgeElem::GetPartFaces(AFRList<int>& out) const {
  if (!element) return;
  // The faces are gathered in a local list and pushed one by one, so entries the caller already
  // has in out stay.
  AFRList<int> faces;
  element->GetPartFaces(faces);
  for (int i = 0; i < faces.num_entry(); ++i) out.push(faces[i]);
}

// ---------------------------------------------------------------------------------------
// The feature

TfrFeature::TfrFeature(AafrFeature* g) : groove(g) {
  // The constructor runs again for the enclosing groove, so a groove nested two deep gets two
  // further wrappers, each held by the one below it. Each is marked as not owning its groove once
  // built, because these wrappers exist only for the link. The chain of enclosing grooves must end
  // for this to stop.
  if (groove && groove->GetParent()) {
    ownParent = new TfrFeature(groove->GetParent());
    ownParent->ownsGroove = 0;
    parent = ownParent;
  }
}

TfrFeature::~TfrFeature() {
  if (ownsGroove) delete groove;
  // Deleting the owned parent runs this destructor on it too, which frees the whole chain of
  // wrappers above; their grooves stay as long as ownsGroove is 0 there.
  delete ownParent;
}

// Without a groove the answer is null even when a parent is linked.
void TfrFeature::GetParent(TfrFeature*& out) const { out = groove && parent ? parent : nullptr; }

void TfrFeature::SetParent(TfrFeature* p) {
  // Passing the wrapper already owned keeps it owned. Any other value, null included, deletes it
  // first, so a pointer got earlier from GetParent is then stale.
  if (ownParent && ownParent != p) {
    delete ownParent;
    ownParent = nullptr;
  }
  parent = p;
}

void TfrFeature::AdoptParent(TfrFeature* p) {
  // SetParent has to come first: it frees an earlier owned wrapper before ownParent is
  // overwritten. A null p simply ends the link.
  SetParent(p);
  if (p) {
    p->ownsGroove = 0;
    ownParent = p;
  }
}

TfrFeature* TfrFeature::ReleaseParent() {
  TfrFeature* p = ownParent;
  // Only the ownership goes; parent still points at the wrapper, so whoever takes it must keep it
  // alive while this feature uses the link. With ownsGroove back at 1, deleting the wrapper
  // deletes its groove as well, so nothing else may own that groove.
  ownParent = nullptr;
  if (p) p->ownsGroove = 1;
  return p;
}

int TfrFeature::GetCategory() const {
  if (!groove) return 3;
  const int c = groove->GetCategory();
  // Codes outside the known range fold into one: both -1 and 7 come out as 3, the same answer as
  // for no groove.
  return c >= 0 && c <= 2 ? c : 3;
}

int TfrFeature::GetGrooveType() const {
  if (!groove) return 6;
  const int t = groove->GetGrooveType();
  return t >= 0 && t <= 5 ? t : 6;
}

int TfrFeature::GetNumVertices() const { return groove ? groove->GetNumVertices() : 0; }
int TfrFeature::GetNumEdges() const { return groove ? groove->GetNumEdges() : 0; }
int TfrFeature::GetNumEntities() const { return groove ? groove->GetNumEntities() : 0; }

void TfrFeature::FillEdge(TfrEdge& view, int i) const {
  if (groove) view.SetEdge(groove->GetEdge(i));
}
void TfrFeature::FillVertex(TfrVertex& view, int i) const {
  // A negative index leaves the view as it was rather than emptying it.
  if (groove && i >= 0) view.SetVertex(groove->GetVertex(i));
}
void TfrFeature::FillEntity(TfrEntity& view, int i) const {
  if (groove && i >= 0) view.SetEntity(groove->GetEntity(i));
}

int TfrFeature::ContainsEntity(const TfrEntity& view, int& index) const {
  AafrEntity* e = nullptr;
  view.GetEntity(e);
  // index is left unwritten on this path, so callers read it only after a nonzero answer.
  if (!groove || !e) return 0;
  return groove->FindEntity(e, &index);
}

void TfrFeature::GetBody(int& tag) const {
  if (groove) tag = groove->GetBody().data();
}
const char* TfrFeature::GetName() const { return groove ? groove->GetName() : nullptr; }
int TfrFeature::GetNumAlternativeNames() const { return groove ? groove->GetNameCount() : 0; }
const char* const* TfrFeature::GetAlternativeNames() const {
  return groove ? groove->GetAlternativeNames() : nullptr;
}
// The index getters answer 0, not a negative mark, when there is no groove, so a caller cannot
// tell that case from an index of 0.
int TfrFeature::GetFirstWallIndex() const { return groove ? groove->GetFirstWallIndex() : 0; }
int TfrFeature::GetSecondWallIndex() const { return groove ? groove->GetSecondWallIndex() : 0; }
int TfrFeature::GetBottomIndex() const { return groove ? groove->GetBottomIndex() : 0; }
int TfrFeature::GetReferenceEdgeIndex() const {
  return groove ? groove->GetReferenceEdgeIndex() : 0;
}
int TfrFeature::GetTrimAtEnd() const { return groove && groove->GetTrimAtEnd() ? 1 : 0; }
int TfrFeature::GetTrimAtStart() const { return groove && groove->GetTrimAtStart() ? 1 : 0; }
int TfrFeature::IsVirtualGroove() const { return groove && groove->IsVirtualGroove() ? 1 : 0; }

void TfrFeature::GetOrientationClass(int& out) const {
  // Unlike GetCategory, a missing groove has no code of its own here: out keeps the caller's
  // value.
  if (!groove) return;
  const int k = groove->GetOrientationClass();
  out = k >= 0 && k <= 3 ? k : 4;
}

int TfrFeature::GetDimensions(double direction[3], double dims[6]) const {
  if (!groove) return 0;
  FRUnitVector d;
  // direction is written only on success, but dims goes straight to the groove, so its contents
  // count only when the answer is 1.
  if (!groove->GetDimensions(d, dims)) return 0;
  Write(d, direction);
  return 1;
}

void TfrFeature::GetReferencePosition(double out[3]) const {
  if (groove) Write(groove->GetReferencePosition(), out);
}

void TfrFeature::ComputeReferencePosition(double out[3]) const {
  if (groove) Write(groove->ComputeReferencePosition(), out);
}

void TfrFeature::GetTransform(double rotation[9], double translation[3], double& scale, int& rotate,
                              int& reflect, int& shear) const {
  if (!groove) return;
  const FRTransf t = groove->GetTransform();
  const FRMatrix a = t.affine();
  for (int r = 0; r < 3; ++r) {
    // Stored row by row: element (1, 2) goes to rotation[5]. The scale is handed out separately,
    // so a caller rebuilding the transform needs both.
    for (int c = 0; c < 3; ++c) rotation[3 * r + c] = a.element(r, c);
  }
  Write(t.translation(), translation);
  scale = t.GetScalingMatrix();
  rotate = t.rotate();
  reflect = t.reflect();
  shear = t.shear();
}

void TfrFeature::GetProfileSegments(AFRList<FRProfileSegment*>& out) const {
  if (groove) groove->GetProfileSegments(out);
}

void TfrFeature::GetTrimVertices(AFRList<TfrVertex*>& out) const {
  if (groove) groove->GetTrimVertices(out);
}

void TfrFeature::GetFirstEdgeElem(TfrEdgeElem& view) const {
  if (groove) view.SetElement(groove->GetFirstEdgeElement());
}
void TfrFeature::GetSecondEdgeElem(TfrEdgeElem& view) const {
  if (groove) view.SetElement(groove->GetSecondEdgeElement());
}
void TfrFeature::SetFirstEdgeElem(TfrEdgeElem& view) const {
  // The wrapper itself does not change, hence const, but the groove does. An empty view passes a
  // null element on.
  if (groove) groove->SetFirstEdgeElement(view.GetElement());
}
void TfrFeature::SetSecondEdgeElem(TfrEdgeElem& view) const {
  if (groove) groove->SetSecondEdgeElement(view.GetElement());
}
int TfrFeature::GetNumEdgeElems() const { return groove ? groove->GetNumEdgeElements() : 0; }
int TfrFeature::FillEdgeElems(AFRList<TfrEdgeElem*>& views) const {
  if (!groove) return 0;
  AFRList<TfrEdgeElement*> elements;
  groove->GetEdgeElements(elements);
  // The caller must size views beforehand to the number of elements fetched here, or FillElements
  // returns 0 and fills none.
  return FillElements(elements, views);
}

// ---------------------------------------------------------------------------------------
// Regions

TfrRegion::TfrRegion(const AFRList<int>& regionFaces, int end)
    : faces(regionFaces), endRegion(end) {}

TfrRegion::~TfrRegion() {
  faces.clear();
  crossingFaces.clear();
  mergedFaces.clear();
}

void TfrRegion::GetAxis(double out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = axis[i];
}
void TfrRegion::SetAxis(const double in[3]) {
  // Copied as given, without normalising; a region that was never given an axis answers (0, 0, 0).
  for (int i = 0; i < 3; ++i) axis[i] = in[i];
}
void TfrRegion::GetReferencePosition(double out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = referencePosition[i];
}
void TfrRegion::SetReferencePosition(const double in[3]) {
  for (int i = 0; i < 3; ++i) referencePosition[i] = in[i];
}
