#pragma once

// The members every handle of a layer has, written once. Each kind derives from its own
// instantiation, so the kinds stay unrelated types: a face handle is never an entity handle,
// and moving between kinds goes through the tag. A handle is one 32-bit tag at every layer
// and never owns the kernel entity it names.

namespace fr::modeler::detail {

// Binding layer: the tag itself.
template <class H>
class MDLHandle {
 public:
  MDLHandle(int tag = 0) : m_tag(tag) {}  // NOLINT: a tag converts to a handle

  H& operator=(int tag) {
    m_tag = tag;
    return static_cast<H&>(*this);
  }
  operator int() const { return m_tag; }  // NOLINT: and back
  int operator()() const { return m_tag != 0 ? 1 : 0; }
  int operator==(int tag) const { return m_tag == tag ? 1 : 0; }
  int operator==(const H& other) const { return m_tag == static_cast<int>(other) ? 1 : 0; }
  int operator!=(int tag) const { return m_tag != tag ? 1 : 0; }
  int operator!=(const H& other) const { return m_tag != static_cast<int>(other) ? 1 : 0; }

 private:
  int m_tag;
};

// Geometry-reasoning layer: one binding handle B.
template <class H, class B>
class MILHandle {
 public:
  MILHandle(int tag = 0) : m_kernel(tag) {}  // NOLINT: a tag converts to a handle

  H& operator=(int tag) {
    if (static_cast<int>(m_kernel) != tag) m_kernel = tag;
    return static_cast<H&>(*this);
  }
  operator int() const { return static_cast<int>(m_kernel); }  // NOLINT: and back
  int operator()() const { return m_kernel(); }
  int operator==(int tag) const { return m_kernel == tag; }
  int operator==(const H& other) const { return m_kernel == static_cast<int>(other); }
  int operator!=(int tag) const { return m_kernel != tag; }
  int operator!=(const H& other) const { return m_kernel != static_cast<int>(other); }

  B GetKernelData() const { return m_kernel; }

 protected:
  B m_kernel;
};

// Entity interface: one geometry-reasoning handle M. No comparisons: callers compare data().
template <class H, class M>
class MODHandle {
 public:
  MODHandle(int tag = 0) : m_mil(tag) {}   // NOLINT: a tag converts to a handle
  MODHandle(const M& mil) : m_mil(mil) {}  // NOLINT: as does the layer below
  int data() const { return static_cast<int>(m_mil); }
  int isNULL() const { return static_cast<int>(m_mil) == 0 ? 1 : 0; }

 protected:
  M m_mil;
};

}  // namespace fr::modeler::detail
