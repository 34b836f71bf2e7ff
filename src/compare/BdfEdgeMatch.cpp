/*
 * Lists a match on both its edges; Unregister removes the whole attribute, including its listings
 * of other matches.
 */
#include "compare/BdfEdgeMatch.h"

#include "compare/BdfAttributes.h"

int BdfEdgeMatch::Register() {
  for (const MOD_EDGE& edge : {m_edge1, m_edge2}) EDGEDIFF_ATTRIBUTE::AddOrAttach(edge, this);
  return 1;
}

int BdfEdgeMatch::Unregister() {
  for (const MOD_EDGE& edge : {m_edge1, m_edge2}) EDGEDIFF_ATTRIBUTE::Remove(edge, 1);
  return 1;
}
