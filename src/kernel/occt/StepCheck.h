#pragma once

// What makes a loaded STEP model unsafe to translate into shapes. The translator does not
// survive the null or mistyped references a damaged entity leaves, nor values far outside
// any part (it throws half-way and leaves its structures behind), so a model is checked
// before any transfer.

#include <STEPControl_Reader.hxx>

#include <string>
#include <string_view>

namespace fr::kernel {

// The first fault found, as "entity #N (TYPE): message"; empty when the model may be
// translated. Only the geometric and topological entities count: faults of units,
// presentation or product data are left to the translator, which copes with them.
[[nodiscard]] std::string stepModelFault(const STEPControl_Reader& reader);

// Drops the references between the records the loader kept of entities it could not read
// (unknown or garbled types, their sub-records): they may refer to each other in a cycle,
// which would never be freed. Call when done with the model.
void releaseUnreadEntities(const STEPControl_Reader& reader) noexcept;

// What in the file's text the loader itself does not survive cleanly, found before loading;
// empty when nothing is. Entities named #0 or by a '#' without a number, numbers defined
// twice, references to numbers not defined (the loader takes the entity at that rank) or in
// a cycle, and texts without their closing quote leave the loader's records behind or make
// it read another entity than the one meant; none is valid in any file.
[[nodiscard]] std::string stepTextFault(std::string_view text);

}  // namespace fr::kernel
