#pragma once

// What the recognition tests share: faces picked by the region they lie in, face-set
// templates made from them, the part the reading notes call U1 (a block with two blind
// rectangular pockets on top), and a host that records the codes it is sent and can ask to
// stop.

#include "base/containers/AFRList.h"
#include "base/messages/FRNotificationHub.h"
#include "modeler/topology/MDLBody.h"
#include "userfeature/UdfTemplateOptions.h"

#include <memory>
#include <vector>

class UdfFacesetTemplate;

namespace fr::userfeature_test {

// The faces whose box lies within the region (1e-6 slack), in the body's order.
std::vector<int> FacesWithin(const MOD_BODY& body, double x0, double y0, double z0, double x1,
                             double y1, double z1);
AFRList<int> ToList(const std::vector<int>& faces);
// The list's entries in ascending order.
std::vector<int> Sorted(const AFRList<int>& list);

// The block 0.100 x 0.060 x 0.030 with pocket A (x 0.010-0.030, y 0.010-0.020, 0.005 deep)
// and pocket B (x 0.050-0.080, y 0.020-0.032, 0.008 deep) cut from its top; each further
// pocket of the list is cut too. fillet > 0 rounds the pockets' floor edges.
struct Pocket {
  double x0, y0, x1, y1, depth;
};
constexpr double kBlockX = 0.100, kBlockY = 0.060, kBlockZ = 0.030;
constexpr Pocket kPocketA{0.010, 0.010, 0.030, 0.020, 0.005};
constexpr Pocket kPocketB{0.050, 0.020, 0.080, 0.032, 0.008};
int MakePocketBlock(const std::vector<Pocket>& pockets, double fillet = 0.0);
// The floor and the four walls of a pocket of such a block.
std::vector<int> PocketFaces(const MOD_BODY& body, const Pocket& p);
// The top face of such a block.
int TopFace(const MOD_BODY& body);

// A template made through UdfCreateTemplate from faces of a body; null when refused.
std::unique_ptr<UdfFacesetTemplate> MakeTemplate(int body, const std::vector<int>& faces,
                                                 const char* name,
                                                 const UdfTemplateOptions* options = nullptr);

// A host for the scope: records every code sent to it; answers 0 to the UDF_CALLBACK code
// when stopAtCallback is set, 1 to everything else.
class HostRecorder {
 public:
  explicit HostRecorder(bool stopAtCallback = false);
  HostRecorder(const HostRecorder&) = delete;
  HostRecorder& operator=(const HostRecorder&) = delete;
  // The codes of a module row, in the order sent.
  int Count(int code) const;
  const std::vector<int>& Codes() const;

 private:
  const FRNotificationScope m_registration;
};

}  // namespace fr::userfeature_test
