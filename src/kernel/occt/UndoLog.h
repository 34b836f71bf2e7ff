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
    if (recording_) {
      const auto it = map_.find(key);
      if (it == map_.end()) {
        log_.push_back(Entry{key, false, T{}});
      } else {
        log_.push_back(Entry{key, true, it->second});
      }
    }
    return map_[key];
  }
  // The value to write; throws std::out_of_range when absent.
  T& edit(int key) {
    T& value = map_.at(key);
    if (recording_) log_.push_back(Entry{key, true, value});
    return value;
  }
  size_t erase(int key) {
    const auto it = map_.find(key);
    if (it == map_.end()) return 0;
    erase(const_iterator(it));
    return 1;
  }
  void erase(const_iterator it) {
    if (recording_) log_.push_back(Entry{it->first, true, std::move(map_.at(it->first))});
    map_.erase(it);
  }

  void record(bool on) {
    recording_ = on;
    if (!on) log_ = {};
  }
  [[nodiscard]] size_t logged() const { return log_.size(); }
  void undoTo(size_t point) {
    while (log_.size() > point) {
      Entry& e = log_.back();
      if (e.had) {
        map_[e.key] = std::move(e.value);
      } else {
        map_.erase(e.key);
      }
      log_.pop_back();
    }
  }

 private:
  struct Entry {
    int key;
    bool had;
    T value;
  };
  Map map_;
  std::vector<Entry> log_;
  bool recording_ = false;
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
    if (recording_ && stamp_[i] != epoch_) {
      stamp_[i] = epoch_;
      log_.push_back(Entry{i, false, items_[i]});
    }
    return items_[i];
  }
  void push_back(T item) {
    if (recording_) log_.push_back(Entry{items_.size(), true, T{}});
    items_.push_back(std::move(item));
    // Undoing pops a slot made after the point, so its writes need no log.
    stamp_.push_back(epoch_);
  }

  void record(bool on) {
    recording_ = on;
    if (!on) log_ = {};
  }
  // Called at every new point and after going back: slots are logged afresh.
  void newEpoch() { ++epoch_; }
  [[nodiscard]] size_t logged() const { return log_.size(); }
  void undoTo(size_t point) {
    while (log_.size() > point) {
      Entry& e = log_.back();
      if (e.pushed) {  // undone last-first, so it is the last slot
        items_.pop_back();
        stamp_.pop_back();
      } else {
        items_[e.slot] = std::move(e.value);
      }
      log_.pop_back();
    }
  }

 private:
  struct Entry {
    size_t slot;
    bool pushed;
    T value;
  };

  std::vector<T> items_;
  std::vector<long> stamp_;
  std::vector<Entry> log_;
  long epoch_ = 0;
  bool recording_ = false;
};

// Writes into shapes the model holds, which no container sees (geometry an operation on a
// copy changed in place and the model takes over): each logs how to put back what it
// replaces.
class UndoActions {
 public:
  void log(std::function<void()> undo) {
    if (recording_) log_.push_back(std::move(undo));
  }
  [[nodiscard]] bool recording() const { return recording_; }
  void record(bool on) {
    recording_ = on;
    if (!on) log_ = {};
  }
  [[nodiscard]] size_t logged() const { return log_.size(); }
  void undoTo(size_t point) {
    while (log_.size() > point) {
      log_.back()();
      log_.pop_back();
    }
  }

 private:
  bool recording_ = false;
  std::vector<std::function<void()>> log_;
};

}  // namespace fr::kernel
