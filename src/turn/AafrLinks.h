#pragma once

// Face link attributes (stand-in until the shared module arrives): the part link ties a
// face of a copied body to the face it was copied from, the HCS link a face of the working
// body to the working-copy face it stands for.

#include "modeler/handles/MDLEntity.h"
#include "modeler/topology/MDLBody.h"
#include "modeler/topology/MDLFace.h"

void DefinePartLinkAttribute(const MOD_ENT& sample);
void RemovePartLinkAttribute();
void SetPartLink(const MOD_FACE& face, const MOD_FACE& linked);
MOD_FACE GetPartLink(const MOD_FACE& face);
void DeletePartLink(const MOD_FACE& face);
void DetachPartLink(const MOD_FACE& face);
void DeletePartLinks(const MOD_BODY& body);

void DefineHcsLinkAttribute(const MOD_ENT& sample);
void RemoveHcsLinkAttribute();
void SetHcsLink(const MOD_FACE& face, const MOD_FACE& linked);
MOD_FACE GetHcsLink(const MOD_FACE& face);
void DeleteHcsLink(const MOD_FACE& face);
void DetachHcsLink(const MOD_FACE& face);
void DeleteHcsLinks(const MOD_BODY& body);

MOD_BODY CopyBodyWithPartLinks(const MOD_BODY& body);
