/*
 * Stores chamfer and fillet records by id, and measures the radii, angle and leg they report.
 * AdoptRecord puts a record into the process-wide container, which then owns it; ReleaseRecord
 * hands ownership back and DeleteRecord destroys it. Neighbours are kept as ids, and deletion
 * sweeps the watched pointer lists. A record built from a face measures itself during
 * construction. MigrateToEdge later drops the face and springs and moves the record to an edge,
 * after which measuring again gives -1.0.
 */
#include "blends/extractor/AfrChamfil.h"

#include "base/geometry/FRConstants.h"
#include "base/messages/FRNotificationHub.h"
#include "blends/extractor/AfrChamfilAttrib.h"
#include "blends/extractor/AfrMessages.h"
#include "blends/extractor/detail/ChamfilGeometry.h"
#include "blends/extractor/detail/ChamfilRecords.h"
#include "modeler/topology/MDLLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace fr::blends::detail {
namespace {

// records owns its entries. watched holds bare pointers that DeleteRecord follows, so a list must
// be unwatched before it is destroyed.
struct Container {
  std::map<int, std::unique_ptr<AfrChamfil>> records;
  std::vector<AFR_Lin_List*> watched;
};

// Reachable until the process ends: records may still be named at exit.
Container& container() {
  static auto* store = new Container();
  return *store;
}

int nextRecordId() {
  static int last = 0;
  return ++last;
}

// Removes every occurrence of the pointer, by a scan: a lookup would build each list's
// index only to throw it away.
void removeAll(AFR_Lin_List& list, const AfrChamfil* record) {
  // From the back, so that a removal does not shift entries still to be visited.
  for (int i = list.num_entry() - 1; i >= 0; --i) {
    if (list[i] == record) list.remove(i);
  }
}

}  // namespace

AfrChamfil* AdoptRecord(std::unique_ptr<AfrChamfil> record) {
  if (!record) return nullptr;
  AfrChamfil* adopted = record.get();
  auto& slot = container().records[adopted->GetId()];
  if (!slot) slot = std::move(record);
  return adopted;
}

AfrChamfil* FindRecord(int id) {
  const auto& records = container().records;
  const auto found = records.find(id);
  return found == records.end() ? nullptr : found->second.get();
}

// The caller becomes the owner. Unlike DeleteRecord, this leaves the watched lists as they are, so
// they may still name the record.
std::unique_ptr<AfrChamfil> ReleaseRecord(int id) {
  auto& records = container().records;
  const auto found = records.find(id);
  if (found == records.end()) return nullptr;
  std::unique_ptr<AfrChamfil> released = std::move(found->second);
  records.erase(found);
  return released;
}

void DeleteRecord(int id) {
  auto& records = container().records;
  const auto found = records.find(id);
  if (found == records.end()) return;
  // Out of the container first: what its destruction reaches finds it gone.
  std::unique_ptr<AfrChamfil> doomed = std::move(found->second);
  records.erase(found);
  // The record is still alive during the sweep; it is destroyed when doomed goes out of scope,
  // after the last list has let go of it.
  for (AFR_Lin_List* list : container().watched) removeAll(*list, doomed.get());
}

std::vector<AfrChamfil*> LiveRecords() {
  std::vector<AfrChamfil*> out;
  out.reserve(container().records.size());
  // In ascending id order, as the map keeps them. The pointers are not owned and hold only until
  // their record is deleted.
  for (const auto& entry : container().records) out.push_back(entry.second.get());
  return out;
}

void WatchRecordList(AFR_Lin_List* list) {
  auto& lists = container().watched;
  if (list && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
}

void UnwatchRecordList(AFR_Lin_List* list) {
  auto& lists = container().watched;
  lists.erase(std::remove(lists.begin(), lists.end(), list), lists.end());
}

bool Contains(const Records& records, const AfrChamfil* record) {
  return std::find(records.begin(), records.end(), record) != records.end();
}

void AddOnce(Records& records, AfrChamfil* record) {
  if (!Contains(records, record)) records.push_back(record);
}

bool IsUnsuppressed(const AfrChamfil& record) {
  return record.state == AFR_CHAMFIL_PRESENT || record.state == AFR_CHAMFIL_TAGGED;
}

}  // namespace fr::blends::detail

namespace {

using fr::blends::detail::FaceAcross;
using fr::blends::detail::IsPlanarFace;

std::unique_ptr<char[]> nameBuffer(const char* name) {
  std::unique_ptr<char[]> buffer(new char[10]);
  // strncpy adds no terminator when the name fills all 9 characters, as MinRadius does, so the
  // last one is set by hand.
  std::strncpy(buffer.get(), name, 9);
  buffer[9] = '\0';
  return buffer;
}

// The radius of the face's surface at the middle of the coedge: 1 / the larger principal
// curvature, -1.0 where the surface is (nearly) flat or cannot be evaluated.
double radiusAt(const MOD_FACE& face, const MOD_COEDGE& coedge) {
  const double m = fr::blends::detail::MaxAbsCurvature(face, coedge.mid_pos());
  // A curvature of 250 per metre gives 0.004, a 4 mm radius. The threshold also keeps the division
  // away from zero.
  return m > FR_RESABS ? 1.0 / m : -1.0;
}

// angle of two vectors, 0 when it cannot be formed.
double angleOrZero(const FRVector& a, const FRVector& b) {
  double value = 0.0;
  return a.angle(b, value) ? value : 0.0;
}

}  // namespace

// ---- AfrChamfil ----

AfrChamfil::AfrChamfil(const MOD_FACE& face_, const MOD_COEDGE& spring1, const MOD_COEDGE& spring2,
                       int kind_)
    : face(face_),
      springCoedge1(spring1),
      springCoedge2(spring2),
      cliffEdge(kind_ == AFR_CHAMFIL_CLIFF_EDGE_BLEND ? 1 : 0),
      kind(kind_),
      initialFaceTag(face_.data()),
      m_id(fr::blends::detail::nextRecordId()) {
  if (!face.isNULL()) faceSheet = face.make_sheet();
  // The middle of the shorter spring: the part of the blend both supports share.
  if (!spring1.isNULL() && !spring2.isNULL()) {
    // Springs of 0.020 and 0.030 take the middle of spring 1; equal lengths take the middle of
    // spring 2.
    edgePoint =
        spring2.length() > spring1.length() + FR_RESABS ? spring1.mid_pos() : spring2.mid_pos();
  } else if (!spring1.isNULL()) {
    edgePoint = spring1.mid_pos();
  } else if (!spring2.isNULL()) {
    edgePoint = spring2.mid_pos();
  }
}

AfrChamfil::AfrChamfil(const AfrChamfil& other)
    : face(other.face),
      createdEdge(other.createdEdge),
      springCoedge1(other.springCoedge1),
      springCoedge2(other.springCoedge2),
      concave(other.concave),
      cliffEdge(other.cliffEdge),
      state(other.state),
      kind(other.kind),
      adjacentChamfils(other.adjacentChamfils),
      clientData(other.clientData),
      initialFaceTag(other.initialFaceTag),
      edgePoint(other.edgePoint),
      chainMark(other.chainMark),
      companion(other.companion),
      m_id(fr::blends::detail::nextRecordId()) {
  // Each destructor deletes its own sheet, so sharing the handle would delete one body twice. The
  // copy also has a new id and is not in the container until it is adopted.
  if (!other.faceSheet.isNULL()) faceSheet = other.faceSheet.copy();
}

AfrChamfil::~AfrChamfil() {
  if (!faceSheet.isNULL()) (void)faceSheet.delete_body();
  clientData = nullptr;
}

int AfrChamfil::IsLive(int id) { return fr::blends::detail::FindRecord(id) ? 1 : 0; }

void AfrChamfil::SetAdjacentChamfils(const AFR_Lin_List& records) {
  adjacentChamfils.clear();
  for (int i = 0; i < records.num_entry(); ++i) {
    // Ids are kept in place of pointers: AdjacentRecords looks each one up and skips those whose
    // record has since been deleted.
    if (const auto* record = static_cast<const AfrChamfil*>(records[i]))
      adjacentChamfils.push_back(record->GetId());
  }
}

std::vector<AfrChamfil*> AfrChamfil::AdjacentRecords() const {
  std::vector<AfrChamfil*> out;
  for (int id : adjacentChamfils) {
    if (AfrChamfil* record = fr::blends::detail::FindRecord(id)) out.push_back(record);
  }
  return out;
}

void AfrChamfil::DumpParameters(std::FILE* stream) const {
  if (!stream) return;
  for (int i = 0; i < GetParameterCount(); ++i) {
    const std::unique_ptr<char[]> name = GetParameterName(i);
    std::fprintf(stream, "Parameter %d, Name %s, Val %f\n", i + 1, name ? name.get() : "",
                 GetParameterValue(i));
    std::fflush(stream);
  }
  std::fprintf(stream, "\n");
  std::fflush(stream);
}

void AfrChamfil::ComputeConcave() {
  if (springCoedge1.isNULL() || springCoedge2.isNULL()) return;
  const FRUnitVector n1 = springCoedge1.partner().mid_norm();
  const FRUnitVector n2 = springCoedge2.partner().mid_norm();
  const FRUnitVector t = springCoedge1.mid_tangent();
  // A triple product of the supports' normals and the tangent: with n1 = (1, 0, 0), n2 = (0, 1, 0)
  // and t = (0, 0, -1) it is -1, which gives 0. Parallel normals make it 0, which is not below the
  // tolerance, so concave becomes 1.
  concave = ((n1 * n2) % t) < -FR_RESABS ? 0 : 1;
}

int AfrChamfil::MigrateToEdge(const MOD_EDGE& edge) {
  face = MOD_FACE();
  springCoedge1 = MOD_COEDGE();
  springCoedge2 = MOD_COEDGE();
  createdEdge = edge;
  state = AFR_CHAMFIL_SUPPRESSED;
  if (!edge.isNULL()) {
    (void)afr_add_edge_chamfil_attrib(edge, this);
    FRPosition closest;
    double t = 0.0;
    // The old edgePoint, taken from a spring, is the search point; if the search fails it is kept.
    if (edge.getClosestPointOn(edgePoint, closest, t)) {
      // A point at an end says nothing about which stretch of the edge the blend covered.
      edgePoint =
          (closest == edge.start_pos() || closest == edge.end_pos()) ? edge.mid_pos() : closest;
    }
  }
  void* data = reinterpret_cast<void*>(static_cast<std::intptr_t>(edge.data()));
  return afr_notify_application(
      FRAfrCallBack.MessageCode(FRAfrCallBackRows::CHAMFIL_POST_MIGRATE_TO_EDGE), data);
}

void AfrChamfil::GetAdjacentChamfils(AFR_Lin_List& out) const {
  out.clear();
  if (face.isNULL()) return;
  try {
    const MOD_LOOP loop = face.loop();
    const MOD_COEDGE start = loop.start();
    MOD_COEDGE coedge = start;
    while (!coedge.isNULL()) {
      // Looked up before stepping on, so the start coedge's neighbour is included. The walk ends
      // when the tag comes round to the start, or at a null next.
      if (AfrChamfil* record = afr_get_chamfil(FaceAcross(coedge))) out.push(record);
      coedge = coedge.next();
      if (coedge.data() == start.data()) break;
    }
  } catch (...) {
    // A neighbour that cannot be read ends the walk; what was found stands.
  }
}

// ---- AfrFillet ----

AfrFillet::AfrFillet(const MOD_FACE& face_, const MOD_COEDGE& spring1, const MOD_COEDGE& spring2,
                     int kind_)
    : AfrChamfil(face_, spring1, spring2, kind_) {
  // Called here because the base constructor runs before the radii exist; the call reaches
  // AfrFillet's own Evaluate.
  Evaluate();
}

AfrFillet::AfrFillet(const AfrChamfil& other) : AfrChamfil(other) {
  if (const auto* fillet = dynamic_cast<const AfrFillet*>(&other)) {
    MinRadius = fillet->MinRadius;
    MaxRadius = fillet->MaxRadius;
  }
}

void AfrFillet::Evaluate() {
  MinRadius = -1.0;
  MaxRadius = -1.0;
  if (face.isNULL() || springCoedge1.isNULL() || springCoedge2.isNULL() ||
      kind == AFR_CHAMFIL_VERTEX_BLEND) {
    return;
  }
  // A face of one loop of four edges is measured across its ends, where the blend's cross
  // section shows; any other face along its springs.
  MOD_COEDGE first = springCoedge1;
  MOD_COEDGE second = springCoedge2;
  if (face.num_loops() == 1 && face.num_edges() == 4) {
    // With the four coedges numbered round the loop and springs at 1 and 3, the next ones are 2
    // and 4, the two cross edges.
    first = springCoedge1.next();
    second = springCoedge2.next();
  }
  MinRadius = radiusAt(face, first);
  MaxRadius = radiusAt(face, second);
}

std::unique_ptr<char[]> AfrFillet::GetParameterName(int index) const {
  if (index == 0) return nameBuffer("MinRadius");
  if (index == 1) return nameBuffer("MaxRadius");
  return nullptr;
}

double AfrFillet::GetParameterValue(int index) const {
  if (index == 0) return MinRadius;
  if (index == 1) return MaxRadius;
  return 0.0;
}

// ---- AfrChamfer ----

AfrChamfer::AfrChamfer(const MOD_FACE& face_, const MOD_COEDGE& spring1, const MOD_COEDGE& spring2,
                       int kind_)
    : AfrChamfil(face_, spring1, spring2, kind_) {
  ComputeChamfer(0);
}

AfrChamfer::AfrChamfer(const AfrChamfil& other) : AfrChamfil(other) {
  if (const auto* chamfer = dynamic_cast<const AfrChamfer*>(&other)) {
    Angle = chamfer->Angle;
    Offset = chamfer->Offset;
    referenceNormal = chamfer->referenceNormal;
    referencePosition = chamfer->referencePosition;
  }
}

std::unique_ptr<char[]> AfrChamfer::GetParameterName(int index) const {
  if (index == 0) return nameBuffer("Angle");
  if (index == 1) return nameBuffer("Offset");
  return nullptr;
}

double AfrChamfer::GetParameterValue(int index) const {
  if (index == 0) return Angle;
  if (index == 1) return Offset;
  return 0.0;
}

void AfrChamfer::ComputeChamfer(int flag) {
  Angle = -1.0;
  Offset = -1.0;
  if (springCoedge1.isNULL() || springCoedge2.isNULL() || kind == AFR_CHAMFIL_VERTEX_BLEND) return;

  MOD_COEDGE e = IsPlanarFace(FaceAcross(springCoedge2)) ? springCoedge2 : springCoedge1;
  MOD_COEDGE d = e.data() == springCoedge2.data() ? springCoedge1 : springCoedge2;
  // With both supports planar, flag 0 keeps spring 2 as e and a non-zero flag makes it spring 1.
  // With only one planar, that one stays the reference either way.
  if (flag != 0 && IsPlanarFace(FaceAcross(d))) std::swap(e, d);
  const MOD_COEDGE c = e.partner();
  const MOD_COEDGE b = d.partner();
  if (c.isNULL() || b.isNULL()) return;

  const FRUnitVector faceNormal = e.mid_norm();
  const FRUnitVector supportNormal = c.mid_norm();
  double angle = 0.0;
  Angle = faceNormal.angle(supportNormal, angle) ? angle : -1.0;

  const FRUnitVector t = e.mid_tangent();
  const FRUnitVector across = normalise(t * faceNormal);
  const FRPosition p = e.mid_pos();
  FRPosition q = p;
  double param = 0.0;
  (void)d.edge().getClosestPointOn(p, q, param);
  const double width = p.distance(q);

  // d1 and d2 run along the two supports, square to the chamfer's edges, so the angle between them
  // is the one at the virtual sharp edge, or its supplement, whose sine is the same.
  const FRUnitVector d1 = normalise(t * supportNormal);
  const FRUnitVector d2 = normalise(d.mid_tangent() * b.mid_norm());
  const double a = angleOrZero(d1, d2);
  const double bAngle = angleOrZero(d2, across);

  // The leg on the reference support by the law of sines in the triangle of the two chamfer
  // edges and the virtual sharp edge.
  if (std::fabs(std::sin(a)) >= FR_RESABS) {
    // A 45 degree chamfer between square supports, 0.002828 wide: a is 90 degrees and bAngle 45
    // (or 135, with the same sine), so Offset is 0.002828 / 1 * 0.7071 = 0.002.
    Offset = width / std::sin(a) * std::sin(bAngle);
    referenceNormal = supportNormal;
    referencePosition = c.owner_face().getPointOnFace();
  } else {
    // Parallel supports form no triangle, and a is also 0 when its angle cannot be formed. The
    // Angle measured above is dropped as well.
    Angle = -1.0;
    Offset = -1.0;
  }
}
