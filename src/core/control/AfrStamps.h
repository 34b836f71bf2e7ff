#pragma once

// Stamps: small records a recogniser hangs on faces and loops for one pass (the generic hole
// recogniser stamps each hole chain's faces with its number). An entity carries its stamps
// through one AFR_STAMP_ATTRIB, newest first; every attribute object sits on one
// process-wide chain, and afr_reset_stamps ends the pass by deleting every stamp and
// attribute object (the kernel attributes stay until the users remove them). Single caller
// thread, unguarded.

#include "modeler/attributes/MDLAttrib.h"
#include "modeler/topology/MDLBody.h"

class AFR_STAMP {
 public:
  AFR_STAMP(int kind, int value) : m_kind(kind), m_value(value) {}
  AFR_STAMP(const AFR_STAMP&) = delete;
  AFR_STAMP& operator=(const AFR_STAMP&) = delete;
  virtual ~AFR_STAMP() {
    m_next = nullptr;
    m_passLink = nullptr;
  }

  int GetKind() const { return m_kind; }
  int GetValue() const { return m_value; }
  // The stamp put on the same entity before this one.
  AFR_STAMP* GetNext() const { return m_next; }
  // For the first stamp of its entity: the stamp attached last anywhere before it.
  AFR_STAMP* GetPassLink() const { return m_passLink; }

 private:
  friend void afr_attach_stamp(const MOD_ENT& entity, AFR_STAMP* stamp);
  friend void afr_reset_stamps();
  int m_kind;
  int m_value;
  AFR_STAMP* m_next = nullptr;
  AFR_STAMP* m_passLink = nullptr;
};

class AFR_STAMP_ATTRIB : public MOD_ATTRIB {
 public:
  AFR_STAMP_ATTRIB(const MOD_ENT& entity, const MOD_ATTRIB_DEF& definition);
  AFR_STAMP_ATTRIB(const AFR_STAMP_ATTRIB&) = delete;
  AFR_STAMP_ATTRIB& operator=(const AFR_STAMP_ATTRIB&) = delete;
  ~AFR_STAMP_ATTRIB() override;

  // The newest stamp; older ones follow through GetNext.
  AFR_STAMP* GetStamp() const { return m_first; }

 private:
  friend void afr_attach_stamp(const MOD_ENT& entity, AFR_STAMP* stamp);
  friend void afr_reset_stamps();
  AFR_STAMP* m_first = nullptr;
};

// Defines "AFR_STAMP_ATTRIB" on the entity when undefined.
void afr_define_stamp_attrib_type(const MOD_ENT& entity);
void afr_remove_stamp_attrib_type();
// Puts the stamp (null: none, the attribute is still made) on the entity; the stamp then
// belongs to the pass. Nothing while the definition is missing (the stamp stays the
// caller's).
void afr_attach_stamp(const MOD_ENT& entity, AFR_STAMP* stamp);
AFR_STAMP_ATTRIB* afr_find_stamp_attrib(const MOD_ENT& entity);
// Deletes every stamp and stamp attribute object of the pass.
void afr_reset_stamps();
// Takes the kernel attribute off the entity (the objects stay until the reset).
void afr_remove_stamp_attrib(const MOD_ENT& entity);
// The same on every loop of every face of the body.
void afr_remove_loop_stamp_attribs(const MOD_BODY& body);
