#include "geomutil/detail/PlaneParams.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace fr::geomutil::detail {
namespace {

// Half the least distance off a surface the kernel accepts (1e-6 m): well inside it whatever
// the rounding of its own projection.
constexpr double kSurelyOn = 0.5e-6;
// Enough for every plane point of the largest parts; past it the memory starts again.
constexpr size_t kMostPoints = 1u << 16;

struct Key {
  int surface;
  std::array<std::uint64_t, 3> bits;
  bool operator==(const Key& other) const {
    return surface == other.surface && bits == other.bits;
  }
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.surface) * 0x9E3779B97F4A7C15ull;
    for (const std::uint64_t b : k.bits) h = (h ^ b) * 0x100000001B3ull + (h >> 29);
    return static_cast<size_t>(h);
  }
};

// A plane's point and unit normal; none when the surface is not a plane.
struct Frame {
  bool plane = false;
  FRPosition root;
  FRUnitVector normal;
};

std::unordered_map<Key, std::array<double, 2>, KeyHash>& Points() {
  static std::unordered_map<Key, std::array<double, 2>, KeyHash> points;
  return points;
}

std::unordered_map<int, Frame>& Frames() {
  static std::unordered_map<int, Frame> frames;
  return frames;
}

Key KeyOf(int surface, const FRPosition& p) {
  Key key{surface, {}};
  const double c[3] = {p.x(), p.y(), p.z()};
  for (int i = 0; i < 3; ++i) std::memcpy(&key.bits[i], &c[i], sizeof c[i]);
  return key;
}

const Frame& FrameOf(const MOD_SURFACE& surface) {
  auto& frames = Frames();
  const auto found = frames.find(surface.data());
  if (found != frames.end()) return found->second;
  if (frames.size() >= kMostPoints) frames.clear();
  Frame frame;
  frame.plane = surface.get_plane_params(frame.root, frame.normal) == 1;
  return frames.emplace(surface.data(), frame).first->second;
}

}  // namespace

int PlaneParam(const MOD_SURFACE& surface, const FRPosition& point, double uv[2]) {
  if (surface.isNULL() || !uv) return surface.param(point, uv);
  const Frame& frame = FrameOf(surface);
  if (!frame.plane) return surface.param(point, uv);
  auto& points = Points();
  const Key key = KeyOf(surface.data(), point);
  const auto found = points.find(key);
  if (found != points.end()) {
    uv[0] = found->second[0];
    uv[1] = found->second[1];
    return 1;
  }
  const int ok = surface.param(point, uv);
  if (ok == 1 && std::fabs((point - frame.root) % FRVector(frame.normal)) <= kSurelyOn) {
    if (points.size() >= kMostPoints) points.clear();
    points.emplace(key, std::array<double, 2>{uv[0], uv[1]});
  }
  return ok;
}

int PlaneParamsRemembered() { return static_cast<int>(Points().size()); }

void ForgetPlaneParams() {
  Points().clear();
  Frames().clear();
}

}  // namespace fr::geomutil::detail
