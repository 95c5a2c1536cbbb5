// An ordered list of components of one kind (in creation order) that tolerates removal during
// iteration: removed entries become holes and are compacted at the end of the frame.
//
// Each entry carries a byte of marks beside it, so that a pass can pass over entries the marks
// rule out without reading the component itself (a cache miss each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class Registry {
  public:
    /// Adds t and returns its slot (store it for Remove).
    size_t Add(T* t) {
        items_.push_back(t);
        marks_.push_back(0);
        return items_.size() - 1;
    }
    void Remove(size_t slot) {
        if (slot < items_.size() && items_[slot]) {
            items_[slot] = nullptr;
            marks_[slot] = 0;
            ++holes_;
        }
    }
    /// Sets or clears marks of t's entry; nothing when slot no longer holds t (a removed or
    /// moved entry).
    void Mark(size_t slot, const T* t, uint8_t bits, bool on) {
        if (slot >= items_.size() || items_[slot] != t || !t) return;
        marks_[slot] = on ? static_cast<uint8_t>(marks_[slot] | bits)
                          : static_cast<uint8_t>(marks_[slot] & ~bits);
    }
    /// The marks of entry i (0 for a hole).
    uint8_t Marks(size_t i) const { return marks_[i]; }
    /// Removes holes; setSlot(item, newSlot) tells each item that moves its new slot (the
    /// entries before the first hole stay where they are, untouched).
    template <class F>
    void Compact(F setSlot) {
        if (holes_ == 0) return;
        size_t out = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            T* t = items_[i];
            if (!t) continue;
            if (out != i) {
                setSlot(t, out);
                marks_[out] = marks_[i];
                items_[out] = t;
            }
            ++out;
        }
        items_.resize(out);
        marks_.resize(out);
        holes_ = 0;
    }
    /// Entries in order; may contain nullptr holes.
    const std::vector<T*>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }
    T* At(size_t i) const { return items_[i]; }

  private:
    std::vector<T*> items_;
    std::vector<uint8_t> marks_;  // parallel to items_
    size_t holes_ = 0;
};

}  // namespace engine
