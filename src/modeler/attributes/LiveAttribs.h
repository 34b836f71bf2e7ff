#pragma once

// The live attribute objects of one class, process-wide, with the definition they register
// under. The kernel keeps only an object's address (MDLAttrib.h): this set is how the library
// knows which addresses still name an object of the class, and how the owner of a kind of
// object deletes every one left at its end (a recogniser's caches when it finishes).
//
// A class T adds itself in its constructor and removes itself in its destructor:
//   T::T(...) : MOD_ATTRIB(entity, definition) { LiveAttribs<T>::instance().add(this); }
//   T::~T() { LiveAttribs<T>::instance().remove(this); }
// The set is held on the heap and never destroyed, so objects destroyed late at exit still
// find it. Single caller thread.

#include "modeler/attributes/MDLAttrib.h"
#include "modeler/attributes/MDLAttribDef.h"
#include "modeler/handles/MDLEntity.h"

#include <set>

template <class T>
class LiveAttribs {
 public:
  static LiveAttribs& instance() {
    static auto* live = new LiveAttribs();
    return *live;
  }
  LiveAttribs(const LiveAttribs&) = delete;
  LiveAttribs& operator=(const LiveAttribs&) = delete;

  void add(T* object) { m_objects.insert(object); }
  void remove(T* object) { m_objects.erase(object); }
  // The live object at an address read back from the model, or null.
  T* find(const void* address) const {
    const auto found = m_objects.find(static_cast<T*>(const_cast<void*>(address)));
    return found == m_objects.end() ? nullptr : *found;
  }
  bool empty() const { return m_objects.empty(); }
  int count() const { return static_cast<int>(m_objects.size()); }
  // Calls visit(object) on every live object; visit must not add or delete any.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (T* object : m_objects) visit(object);
  }

  // The objects' definition: null until define, and after removeDefinition or deleteAll.
  MOD_ATTRIB_DEF* definition() const { return m_definition; }
  // Makes the definition under name the first time.
  void define(const char* name, const MOD_ENT& entity) {
    if (!m_definition) m_definition = MOD_ATTRIB_DEF::define_attrib_type(name, entity);
  }
  void removeDefinition() { MOD_ATTRIB_DEF::remove_attrib_type(m_definition); }

  // The entity's object of the class: null without a definition, for tag 0, or when it
  // carries none.
  T* on(int tag) const {
    if (!m_definition || tag == 0) return nullptr;
    return dynamic_cast<T*>(MOD_ATTRIB::find_attrib(MOD_ENT(tag), *m_definition));
  }
  // A new object on the entity, built as T(entity, definition). Null, and nothing left
  // behind, without a definition or when the kernel refuses the attribute (a dead tag):
  // nothing could ever find the object.
  template <class Handle>
  T* attach(const Handle& entity) {
    if (!m_definition || entity.data() == 0) return nullptr;
    T* made = new T(entity, *m_definition);
    if (on(entity.data()) != made) {
      delete made;
      return nullptr;
    }
    return made;
  }

  // Takes the entity's object off it and deletes it. An object whose entity is gone, so that
  // the kernel no longer finds it, is still deleted when tagOf(object) names the entity.
  template <class TagOf>
  void detach(int tag, TagOf&& tagOf) {
    T* found = on(tag);
    if (found) {
      (void)MOD_ATTRIB::cleanup_attrib(MOD_ENT(tag), *m_definition);
    } else {
      for (T* object : m_objects) {
        if (tagOf(object) == tag) {
          found = object;
          break;
        }
      }
    }
    delete found;
  }
  // Takes every live object off its entity (tagOf(object)) and deletes it, then the
  // definition: an object outliving its definition could no longer be found or freed.
  template <class TagOf>
  void detachAll(TagOf&& tagOf) {
    deleteObjects([this, &tagOf](T* object) {
      const int tag = tagOf(object);
      if (on(tag) == object) (void)MOD_ATTRIB::cleanup_attrib(MOD_ENT(tag), *m_definition);
    });
    removeDefinition();
  }

  // Deletes every live object, then the definition: objects left on entities would point at
  // data their owners have released.
  void deleteAll() {
    deleteObjects([](T*) {});
    removeDefinition();
  }
  // Deletes every live object, keeping the definition; before(object) runs first on each
  // (to detach what the kernel holds for it, say).
  template <class Before>
  void deleteObjects(Before&& before) {
    while (!m_objects.empty()) {
      T* object = *m_objects.begin();
      before(object);
      delete object;
    }
  }

 private:
  LiveAttribs() = default;

  MOD_ATTRIB_DEF* m_definition = nullptr;
  std::set<T*> m_objects;
};
