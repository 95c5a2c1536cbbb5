// Weak links between scene objects and components. A link reads as none once its target has
// been destroyed (at the end of the frame in which it was destroyed), so it can never dangle.
//
// A linkable object takes a slot in one table of generations when it is first linked; its
// destruction moves the slot's generation on, so every link made before reads as none. A link
// is a pointer, a slot and a generation: copying or dropping one costs nothing, and reading one
// is a single look in a dense table. The engine runs on one thread, which this relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct LinkSlots {
    uint32_t* generation = nullptr;
    uint32_t* freeSlots = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
    uint32_t freeCount = 0;

    uint32_t Acquire();
    void Release(uint32_t slot);
};
// Trivially destructible and never freed: objects may still be destroyed while the program
// exits.
inline LinkSlots linkSlots;
}  // namespace detail

/// Base of everything a link can point at (objects and components).
class Linkable {
  public:
    Linkable() = default;
    Linkable(const Linkable&) = delete;
    Linkable& operator=(const Linkable&) = delete;

    /// The slot links to this object use; false once the object is being destroyed.
    bool LinkSlot(uint32_t& slot, uint32_t& generation) const {
        if (slot_ == 0) {
            if (ended_) return false;
            slot_ = detail::linkSlots.Acquire() + 1;
        }
        slot = slot_ - 1;
        generation = detail::linkSlots.generation[slot];
        return true;
    }

  protected:
    ~Linkable() { EndLinks(); }
    /// From here on every link to this object reads as none.
    void EndLinks() {
        ended_ = true;
        if (slot_ != 0) detail::linkSlots.Release(slot_ - 1);
        slot_ = 0;
    }

  private:
    mutable uint32_t slot_ = 0;  // slot + 1; 0 while never linked
    bool ended_ = false;
};

template <class T>
class Link {
  public:
    Link() = default;
    Link(std::nullptr_t) {}
    /// A link to an object (none for nullptr).
    explicit Link(T* target) {
        if (target && target->LinkSlot(slot_, generation_)) raw_ = target;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Link(const std::shared_ptr<U>& target) : Link(static_cast<T*>(target.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Link(const Link<U>& other)
        : raw_(other.get()), slot_(other.slot_), generation_(other.generation_) {}

    /// The target, or nullptr when there is none or it has been destroyed.
    T* get() const {
        return raw_ && detail::linkSlots.generation[slot_] == generation_ ? raw_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Links compare by target; two links to destroyed targets compare equal to none.
    friend bool operator==(const Link& a, const Link& b) { return a.get() == b.get(); }
    friend bool operator==(const Link& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Link& a, const T* b) { return a.get() == b; }

    void reset() { *this = Link(); }

  private:
    template <class>
    friend class Link;

    T* raw_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

/// A link to an object from a raw pointer to it.
template <class T>
Link<T> LinkTo(T* target) {
    return Link<T>(target);
}

}  // namespace engine
