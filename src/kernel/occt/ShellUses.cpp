#include "kernel/occt/ShellUses.h"

#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <unordered_map>

namespace fr::kernel::occt {
namespace {

// The edges under the shape (orientation and place composed as a walk from the shell gives
// them), but degenerated, inner and outer ones, each once per use; false when one is placed
// apart (then its use is told by its place as well as its parts).
bool edgeUses(const TopoDS_Shape& shape, std::vector<const TopoDS_TShape*>& uses) {
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    const TopoDS_Shape& s = it.Value();
    if (s.ShapeType() < TopAbs_EDGE) {
      if (!edgeUses(s, uses)) return false;
      continue;
    }
    if (s.ShapeType() != TopAbs_EDGE || BRep_Tool::Degenerated(TopoDS::Edge(s)) ||
        s.Orientation() == TopAbs_INTERNAL || s.Orientation() == TopAbs_EXTERNAL) {
      continue;
    }
    if (!s.Location().IsIdentity()) return false;
    uses.push_back(s.TShape().get());
  }
  return true;
}

// A shell's edge uses: the edges used an odd number of times (sorted), and how many uses.
struct Count {
  std::vector<const TopoDS_TShape*> odd;
  size_t uses = 0;

  [[nodiscard]] bool closed() const { return odd.empty() && uses > 0; }
};

// The edges appearing an odd number of times in the list.
std::vector<const TopoDS_TShape*> oddOnes(std::vector<const TopoDS_TShape*>& list) {
  std::sort(list.begin(), list.end());
  std::vector<const TopoDS_TShape*> odd;
  for (size_t i = 0; i < list.size();) {
    size_t j = i;
    while (j < list.size() && list[j] == list[i]) ++j;
    if ((j - i) % 2 != 0) odd.push_back(list[i]);
    i = j;
  }
  return odd;
}

// Counts by shell. Each shell is held while its entry stands, so that its edges (those the
// count names among them) keep their addresses.
class Counts {
 public:
  const Count* find(const TopoDS_Shape& shell) const {
    const auto found = shells_.find(shell.TShape().get());
    return found == shells_.end() ? nullptr : &found->second.count;
  }
  void keep(const TopoDS_Shape& shell, Count count) {
    // Old bodies' shells go now and then, all at once.
    if (shells_.size() >= kMost) shells_.clear();
    Entry& entry = shells_[shell.TShape().get()];
    entry.shell = shell;
    entry.count = std::move(count);
  }

 private:
  static constexpr size_t kMost = 64;
  struct Entry {
    TopoDS_Shape shell;
    Count count;
  };
  std::unordered_map<const TopoDS_TShape*, Entry> shells_;
};

Counts& counts() {
  static Counts kept;
  return kept;
}

// The count of a shell walked whole; false when an edge is placed apart.
bool countOf(const TopoDS_Shape& shell, Count& out) {
  std::vector<const TopoDS_TShape*> uses;
  if (!edgeUses(shell.Oriented(TopAbs_FORWARD), uses)) return false;
  out.uses = uses.size();
  out.odd = oddOnes(uses);
  return true;
}

}  // namespace

bool closedShell(const TopoDS_Shape& shell) {
  if (const Count* known = counts().find(shell)) return known->closed();
  Count count;
  if (!countOf(shell, count)) return BRep_Tool::IsClosed(shell);
  const bool closed = count.closed();
  counts().keep(shell, std::move(count));
  return closed;
}

bool closedShellAfter(const TopoDS_Shape& shell, const std::vector<TopoDS_Shape>& gone,
                      const std::vector<TopoDS_Shape>& come, const TopoDS_Shape& made) {
  Count walked;
  const Count* before = counts().find(shell);
  if (!before) {
    if (!countOf(shell, walked)) return closedShell(made);
    before = &walked;
  }
  // Parity is what counts: the uses taken out and put in toggle it as they go.
  std::vector<const TopoDS_TShape*> toggled;
  for (const TopoDS_Shape& face : gone) {
    if (!edgeUses(face, toggled)) return closedShell(made);
  }
  const size_t out = toggled.size();
  for (const TopoDS_Shape& face : come) {
    if (!edgeUses(face, toggled)) return closedShell(made);
  }
  Count after;
  after.uses = before->uses - out + (toggled.size() - out);
  toggled.insert(toggled.end(), before->odd.begin(), before->odd.end());
  after.odd = oddOnes(toggled);
  const bool closed = after.closed();
  counts().keep(made, std::move(after));
  return closed;
}

void sameUses(const TopoDS_Shape& shell, const TopoDS_Shape& made,
              const std::vector<std::pair<const TopoDS_TShape*, const TopoDS_TShape*>>& renamed) {
  const Count* before = counts().find(shell);
  if (!before) return;
  Count after;
  after.uses = before->uses;
  after.odd = before->odd;
  for (const TopoDS_TShape*& edge : after.odd) {
    for (const auto& [old, now] : renamed) {
      if (edge == old) edge = now;
    }
  }
  std::sort(after.odd.begin(), after.odd.end());
  counts().keep(made, std::move(after));
}

}  // namespace fr::kernel::occt
