#include "compare/BdfEdgeMatch.h"

#include "compare/BdfAttributes.h"

int BdfEdgeMatch::Register() {
  for (const MOD_EDGE& edge : {m_edge1, m_edge2}) {
    if (edge.isNULL()) continue;
    if (EDGEDIFF_ATTRIBUTE* attribute = EDGEDIFF_ATTRIBUTE::Find(edge)) {
      attribute->Add(this);
    } else {
      EDGEDIFF_ATTRIBUTE::Attach(edge, this);
    }
  }
  return 1;
}

int BdfEdgeMatch::Unregister() {
  for (const MOD_EDGE& edge : {m_edge1, m_edge2}) EDGEDIFF_ATTRIBUTE::Remove(edge, 1);
  return 1;
}
