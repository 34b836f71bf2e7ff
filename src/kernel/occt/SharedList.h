#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace fr::kernel {

// Shared records in order, held in chunks that lists made from one another share: a list of
// another's records less a few (a face made anew round the wires of the one it replaces, less
// those a fill took) takes each chunk it keeps whole as it is, rather than a count on each of
// thousands of records, each far in memory from the last. A chunk is written only while this
// list alone holds it.
template <typename T>
class SharedList {
 public:
  using Ptr = std::shared_ptr<const T>;

  [[nodiscard]] size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] const Ptr& operator[](size_t i) const {
    size_t c = 0, at = 0;
    locate(i, c, at);
    return (*chunks_[c])[at];
  }
  void reserve(size_t) {}
  void push_back(Ptr p) {
    if (chunks_.empty() || chunks_.back()->size() >= kChunk) {
      if (!chunks_.empty() && chunks_.back()->size() != kChunk) uniform_ = false;
      starts_.push_back(size_);
      chunks_.push_back(std::make_shared<Chunk>());
      chunks_.back()->reserve(kChunk);
    } else if (chunks_.back().use_count() > 1) {
      chunks_.back() = std::make_shared<Chunk>(*chunks_.back());
    }
    chunks_.back()->push_back(std::move(p));
    ++size_;
  }
  void set(size_t i, Ptr p) {
    size_t c = 0, at = 0;
    locate(i, c, at);
    if (chunks_[c].use_count() > 1) chunks_[c] = std::make_shared<Chunk>(*chunks_[c]);
    (*chunks_[c])[at] = std::move(p);
  }
  void assign(size_t n, const Ptr& p) {
    *this = SharedList();
    for (size_t i = 0; i < n; ++i) push_back(p);
  }
  // from's records whose mark is keepWhen, in order: chunks kept whole are shared.
  [[nodiscard]] static SharedList kept(const SharedList& from, const std::vector<char>& marks,
                                       char keepWhen = 1) {
    SharedList out;
    out.uniform_ = false;
    out.chunks_.reserve(from.chunks_.size());
    out.starts_.reserve(from.chunks_.size());
    for (size_t c = 0; c < from.chunks_.size(); ++c) {
      const Chunk& chunk = *from.chunks_[c];
      const size_t first = from.starts_[c];
      size_t n = 0;
      for (size_t k = 0; k < chunk.size(); ++k) n += marks[first + k] == keepWhen ? 1 : 0;
      if (n == 0) continue;
      out.starts_.push_back(out.size_);
      if (n == chunk.size()) {
        out.chunks_.push_back(from.chunks_[c]);
      } else {
        auto made = std::make_shared<Chunk>();
        made->reserve(n);
        for (size_t k = 0; k < chunk.size(); ++k) {
          if (marks[first + k] == keepWhen) made->push_back(chunk[k]);
        }
        out.chunks_.push_back(std::move(made));
      }
      out.size_ += n;
    }
    return out;
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Ptr;
    using difference_type = std::ptrdiff_t;
    using pointer = const Ptr*;
    using reference = const Ptr&;
    const_iterator(const SharedList* list, size_t chunk, size_t at)
        : list_(list), chunk_(chunk), at_(at) {}
    reference operator*() const { return (*list_->chunks_[chunk_])[at_]; }
    const_iterator& operator++() {
      if (++at_ >= list_->chunks_[chunk_]->size()) {
        ++chunk_;
        at_ = 0;
      }
      return *this;
    }
    bool operator==(const const_iterator& o) const { return chunk_ == o.chunk_ && at_ == o.at_; }
    bool operator!=(const const_iterator& o) const { return !(*this == o); }

   private:
    const SharedList* list_;
    size_t chunk_, at_;
  };
  [[nodiscard]] const_iterator begin() const { return {this, 0, 0}; }
  [[nodiscard]] const_iterator end() const { return {this, chunks_.size(), 0}; }

 private:
  static constexpr size_t kChunk = 64;
  using Chunk = std::vector<Ptr>;
  void locate(size_t i, size_t& c, size_t& at) const {
    if (uniform_) {
      c = i / kChunk;
      at = i % kChunk;
      return;
    }
    c = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) -
        1;
    at = i - starts_[c];
  }
  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::vector<size_t> starts_;  // by chunk: the index of its first record
  size_t size_ = 0;
  bool uniform_ = true;  // every chunk but the last is full
};

}  // namespace fr::kernel
