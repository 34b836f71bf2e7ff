#pragma once

// Containers of the partition that can be put back to an earlier point. While recording, every
// write first logs what it replaces, so a point is just the log's length and going back replays
// the log backwards: a mark costs what changes after it, not the size of the partition.
// Readers see plain containers; writers must use the members below, which log.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fr::kernel {

// The log the containers below share: entries kept while recording, replayed last-first.
template <typename Entry>
class UndoEntries {
 public:
  [[nodiscard]] bool recording() const { return recording_; }
  void record(bool on) {
    recording_ = on;
    if (!on) entries_ = {};
  }
  [[nodiscard]] size_t logged() const { return entries_.size(); }
  void push(Entry entry) { entries_.push_back(std::move(entry)); }
  // Each entry past the point, last first, handed to undo and dropped.
  template <typename Undo>
  void undoTo(size_t point, Undo&& undo) {
    while (entries_.size() > point) {
      undo(entries_.back());
      entries_.pop_back();
    }
  }

 private:
  std::vector<Entry> entries_;
  bool recording_ = false;
};

// A map by tag.
template <typename T>
class UndoMap {
  using Map = std::unordered_map<int, T>;

 public:
  using const_iterator = typename Map::const_iterator;

  [[nodiscard]] const_iterator begin() const { return map_.begin(); }
  [[nodiscard]] const_iterator end() const { return map_.end(); }
  [[nodiscard]] const_iterator find(int key) const { return map_.find(key); }
  [[nodiscard]] size_t count(int key) const { return map_.count(key); }
  [[nodiscard]] const T& at(int key) const { return map_.at(key); }
  [[nodiscard]] size_t size() const { return map_.size(); }

  // The value to write, made empty when absent.
  T& operator[](int key) {
    if (log_.recording()) {
      const auto it = map_.find(key);
      if (it == map_.end()) {
        log_.push(Entry{key, false, T{}});
      } else {
        log_.push(Entry{key, true, it->second});
      }
    }
    return map_[key];
  }
  // The value to write; throws std::out_of_range when absent.
  T& edit(int key) {
    T& value = map_.at(key);
    if (log_.recording()) log_.push(Entry{key, true, value});
    return value;
  }
  size_t erase(int key) {
    const auto it = map_.find(key);
    if (it == map_.end()) return 0;
    erase(const_iterator(it));
    return 1;
  }
  void erase(const_iterator it) {
    if (log_.recording()) log_.push(Entry{it->first, true, std::move(map_.at(it->first))});
    map_.erase(it);
  }

  void record(bool on) { log_.record(on); }
  [[nodiscard]] size_t logged() const { return log_.logged(); }
  void undoTo(size_t point) {
    log_.undoTo(point, [this](Entry& e) {
      if (e.had) {
        map_[e.key] = std::move(e.value);
      } else {
        map_.erase(e.key);
      }
    });
  }

 private:
  struct Entry {
    int key;
    bool had;
    T value;
  };
  Map map_;
  UndoEntries<Entry> log_;
};

// A vector that only grows. A slot is logged on its first write after the latest point, so
// the log keeps no more old values than a copy at each point would.
template <typename T>
class UndoVector {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  [[nodiscard]] const_iterator begin() const { return items_.begin(); }
  [[nodiscard]] const_iterator end() const { return items_.end(); }
  [[nodiscard]] size_t size() const { return items_.size(); }
  [[nodiscard]] const T& operator[](size_t i) const { return items_[i]; }
  [[nodiscard]] const std::vector<T>& items() const { return items_; }

  // The slot to write.
  T& operator[](size_t i) {
    if (log_.recording() && stamp_[i] != epoch_) {
      stamp_[i] = epoch_;
      log_.push(Entry{i, false, items_[i]});
    }
    return items_[i];
  }
  void push_back(T item) {
    if (log_.recording()) log_.push(Entry{items_.size(), true, T{}});
    items_.push_back(std::move(item));
    // Undoing pops a slot made after the point, so its writes need no log.
    stamp_.push_back(epoch_);
  }

  void record(bool on) { log_.record(on); }
  // Called at every new point and after going back: slots are logged afresh.
  void newEpoch() { ++epoch_; }
  [[nodiscard]] size_t logged() const { return log_.logged(); }
  void undoTo(size_t point) {
    log_.undoTo(point, [this](Entry& e) {
      if (e.pushed) {  // undone last-first, so it is the last slot
        items_.pop_back();
        stamp_.pop_back();
      } else {
        items_[e.slot] = std::move(e.value);
      }
    });
  }

 private:
  struct Entry {
    size_t slot;
    bool pushed;
    T value;
  };

  std::vector<T> items_;
  std::vector<long> stamp_;
  UndoEntries<Entry> log_;
  long epoch_ = 0;
};

// Writes into shapes the model holds, which no container sees (geometry an operation on a
// copy changed in place and the model takes over): each logs how to put back what it
// replaces.
class UndoActions {
 public:
  void log(std::function<void()> undo) {
    if (log_.recording()) log_.push(std::move(undo));
  }
  [[nodiscard]] bool recording() const { return log_.recording(); }
  void record(bool on) { log_.record(on); }
  [[nodiscard]] size_t logged() const { return log_.logged(); }
  void undoTo(size_t point) {
    log_.undoTo(point, [](std::function<void()>& undo) { undo(); });
  }

 private:
  UndoEntries<std::function<void()>> log_;
};

}  // namespace fr::kernel
