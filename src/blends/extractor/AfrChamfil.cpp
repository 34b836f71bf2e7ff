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
#include <unordered_set>
#include <vector>

namespace fr::blends::detail {
namespace {

std::unordered_set<const AfrChamfil*>& liveRecords() {
  static auto* records = new std::unordered_set<const AfrChamfil*>();
  return *records;
}

std::vector<AFR_Lin_List*>& watchedLists() {
  static auto* lists = new std::vector<AFR_Lin_List*>();
  return *lists;
}

// Removes every occurrence of the pointer, by a scan: a lookup would build each list's
// index only to throw it away.
void removeAll(AFR_Lin_List& list, const AfrChamfil* record) {
  for (int i = list.num_entry() - 1; i >= 0; --i) {
    if (list[i] == record) list.remove(i);
  }
}

}  // namespace

void RegisterRecord(AfrChamfil* record) { liveRecords().insert(record); }

void UnregisterRecord(AfrChamfil* record) {
  liveRecords().erase(record);
  for (const AfrChamfil* other : liveRecords()) {
    removeAll(const_cast<AfrChamfil*>(other)->adjacentChamfils, record);
  }
  for (AFR_Lin_List* list : watchedLists()) removeAll(*list, record);
  ForgetRecordInAttribs(record);
}

bool IsLiveRecord(const AfrChamfil* record) { return record && liveRecords().count(record) != 0; }

std::vector<AfrChamfil*> LiveRecords() {
  std::vector<AfrChamfil*> out;
  out.reserve(liveRecords().size());
  for (const AfrChamfil* r : liveRecords()) out.push_back(const_cast<AfrChamfil*>(r));
  return out;
}

void WatchRecordList(AFR_Lin_List* list) {
  if (list &&
      std::find(watchedLists().begin(), watchedLists().end(), list) == watchedLists().end()) {
    watchedLists().push_back(list);
  }
}

void UnwatchRecordList(AFR_Lin_List* list) {
  auto& lists = watchedLists();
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

using fr::blends::detail::RegisterRecord;
using fr::blends::detail::UnregisterRecord;

using fr::blends::detail::FaceAcross;
using fr::blends::detail::IsPlanarFace;

std::unique_ptr<char[]> nameBuffer(const char* name) {
  std::unique_ptr<char[]> buffer(new char[10]);
  std::strncpy(buffer.get(), name, 9);
  buffer[9] = '\0';
  return buffer;
}

// The radius of the face's surface at the middle of the coedge: 1 / the larger principal
// curvature, -1.0 where the surface is (nearly) flat or cannot be evaluated.
double radiusAt(const MOD_FACE& face, const MOD_COEDGE& coedge) {
  const double m = fr::blends::detail::MaxAbsCurvature(face, coedge.mid_pos());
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
      initialFaceTag(face_.data()) {
  if (!face.isNULL()) faceSheet = face.make_sheet();
  // The middle of the shorter spring: the part of the blend both supports share.
  if (!spring1.isNULL() && !spring2.isNULL()) {
    edgePoint =
        spring2.length() > spring1.length() + FR_RESABS ? spring1.mid_pos() : spring2.mid_pos();
  } else if (!spring1.isNULL()) {
    edgePoint = spring1.mid_pos();
  } else if (!spring2.isNULL()) {
    edgePoint = spring2.mid_pos();
  }
  RegisterRecord(this);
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
      companion(other.companion) {
  if (!other.faceSheet.isNULL()) faceSheet = other.faceSheet.copy();
  RegisterRecord(this);
}

AfrChamfil::~AfrChamfil() {
  UnregisterRecord(this);
  if (!faceSheet.isNULL()) (void)faceSheet.delete_body();
  clientData = nullptr;
}

int AfrChamfil::IsLive(const AfrChamfil* record) {
  return fr::blends::detail::IsLiveRecord(record) ? 1 : 0;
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

  const FRUnitVector d1 = normalise(t * supportNormal);
  const FRUnitVector d2 = normalise(d.mid_tangent() * b.mid_norm());
  const double a = angleOrZero(d1, d2);
  const double bAngle = angleOrZero(d2, across);

  // The leg on the reference support by the law of sines in the triangle of the two chamfer
  // edges and the virtual sharp edge.
  if (std::fabs(std::sin(a)) >= FR_RESABS) {
    Offset = width / std::sin(a) * std::sin(bAngle);
    referenceNormal = supportNormal;
    referencePosition = c.owner_face().getPointOnFace();
  } else {
    Angle = -1.0;
    Offset = -1.0;
  }
}
