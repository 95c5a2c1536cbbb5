// An ordered list of components of one kind (in creation order) that tolerates removal during
// iteration: removed entries become holes and are compacted at the end of the frame.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class Registry {
  public:
    /// Adds t and returns its slot (store it for Remove).
    size_t Add(T* t) {
        items_.push_back(t);
        return items_.size() - 1;
    }
    void Remove(size_t slot) {
        if (slot < items_.size() && items_[slot]) {
            items_[slot] = nullptr;
            ++holes_;
        }
    }
    /// Removes holes; setSlot(item, newSlot) tells each item its new slot.
    template <class F>
    void Compact(F setSlot) {
        if (holes_ == 0) return;
        size_t out = 0;
        for (T* t : items_) {
            if (!t) continue;
            setSlot(t, out);
            items_[out++] = t;
        }
        items_.resize(out);
        holes_ = 0;
    }
    /// Entries in order; may contain nullptr holes.
    const std::vector<T*>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }
    T* At(size_t i) const { return items_[i]; }

  private:
    std::vector<T*> items_;
    size_t holes_ = 0;
};

}  // namespace engine
