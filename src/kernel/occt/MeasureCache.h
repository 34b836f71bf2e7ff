#pragma once

// Mass properties of a view's entities, each found once. A view never changes
// once built, and every change of geometry or topology gives the body a new view, so a
// measure holds for as long as the view it was found on lives. Entries of views that died
// are found out by their weak reference and dropped.

#include "kernel/occt/BodyView.h"
#include "kernel/occt/Support.h"

#include <GProp_GProps.hxx>

#include <memory>
#include <optional>

namespace fr::kernel::occt {

struct EntityMeasures {
  std::optional<GProp_GProps> props;
  std::optional<double> periphery;
};

// The measures kept for the entity, made empty at the first asking; null when the entity's
// body no longer has the view it was found on. Good until the next call.
[[nodiscard]] EntityMeasures* measuresOf(const TopolShape& topol);

// The copy's view holds the original's geometry record for record (BodyView::copied): it
// measures alike, so the two share what either finds.
void shareMeasures(const std::shared_ptr<const BodyView>& original,
                   const std::shared_ptr<const BodyView>& copy);

}  // namespace fr::kernel::occt
