/*
 * Puts the kernel session and the library's process-wide settings into a known state around each
 * turning test, and carries tags between kernel entity lists, AFRList and plain vectors so that
 * tests can compare them. Placement measures positions against its axis line, with Radius built on
 * the projection that Foot makes. SessionBodies and OrphanScope ask the kernel itself what an
 * operation left behind.
 */
#include "TurnTestSupport.h"

#include "kernel/fr_kernel.h"
#include "kernel/ki.h"
#include "kernel/pk.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntList.h"
#include "modeler/handles/MILControls.h"
#include "turn/AafrLinkAttribs.h"

#include <algorithm>

namespace fr::turn_test {

void TurnTest::SetUp() {
  ASSERT_EQ(PK_SESSION_reset(), 0);
  MILControls::setBodySenseFlag(1);
  MOD_ATTRIB_DEF::remove_attrib_prefix();
}

// Link definitions are restored one at a time until none is current, so a test that stops early
// with several in place still leaves none to the next one.
void TurnTest::TearDown() {
  while (GetPartLinkDefinition()) RestorePartLinkDefinition();
  RemoveHcsLinkAttribute();
  MOD_ATTRIB_DEF::remove_attrib_prefix();
  MILControls::setBodySenseFlag(1);
}

std::vector<int> FacesOf(const MOD_BODY& body) {
  MODENT_LIST faces;
  (void)body.all_faces(faces);
  std::vector<int> out;
  for (int i = 0; i < faces.num_ents(); ++i) out.push_back(faces.get(i));
  return out;
}

AFRList<int> ListOf(const std::vector<int>& tags) {
  AFRList<int> list;
  for (int tag : tags) list.push(tag);
  return list;
}

std::vector<int> TagsOf(const AFRList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
  return out;
}

bool SameSet(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// A null body and a failed measurement both give -1, a value no real area can take.
double SheetArea(const MOD_BODY& sheet) {
  if (sheet.isNULL()) return -1.0;
  double area = 0.0;
  if (sheet.get_mass_properties(nullptr, &area, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr) != 1) {
    return -1.0;
  }
  return area;
}

int EdgeCount(const MOD_BODY& body) {
  MODENT_LIST edges;
  (void)body.all_edges(edges);
  return edges.num_ents();
}

FRPosition Placement::Foot(const FRPosition& p) const { return p.project(point(), axis()); }

double Placement::Radius(const FRPosition& p) const { return p.distance(Foot(p)); }

// The % is the dot product. With the unit axis it gives a signed length from point(): on the z
// axis through the origin it is simply p's z.
double Placement::Axial(const FRPosition& p) const { return (p - point()) % axis(); }

const std::vector<Placement>& Placements() {
  static const std::vector<Placement> placements{{"z axis", fixtures::TurnPlacement()},
                                                 {"x axis off the origin", fixtures::alongX()}};
  return placements;
}

int SessionBodies() {
  int parts = 0;
  EXPECT_EQ(PK_SESSION_ask_parts(&parts, nullptr), 0);
  return parts;
}

OrphanScope::OrphanScope() { EXPECT_EQ(FR_KERNEL_begin_library_scope(), 0); }

OrphanScope::~OrphanScope() { (void)FR_KERNEL_end_library_scope(); }

// Counting deletes, so a second call reports only what was orphaned since the first.
int OrphanScope::Leaked() {
  int deleted = 0, ifail = 0;
  DLORPH(KI_class_geometry, 0, &deleted, &ifail);
  EXPECT_EQ(ifail, 0);
  return deleted;
}

}  // namespace fr::turn_test
