#pragma once

// The solid a hole chain occupies: the chain's profile in a half-plane through its axis made
// into a sheet, thickened into a thin slab for a face of a solid, and that face's loop
// revolved a full turn about the chain axis. The solid becomes the chain's tool body (owned
// by the chain). Every failure leaves the chain without one; nothing is reported.

#include "base/containers/AFRList.h"

class FRHoleChain;
class MOD_BODY;

// The list's count; an exception is confined to the chain being built.
int BuildChainToolBodies(const AFRList<FRHoleChain*>& chains);
void BuildChainToolBody(FRHoleChain* chain);
// 1 with body a planar sheet of the chain's profile, else 0.
int BuildChainProfile(FRHoleChain* chain, MOD_BODY& body);
