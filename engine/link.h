// Weak links between scene objects and components. A link reads as none once its target has
// been destroyed (at the end of the frame in which it was destroyed), so it can never dangle.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Link {
  public:
    Link() = default;
    Link(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Link(const std::shared_ptr<U>& target) : raw_(target.get()), alive_(target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Link(const Link<U>& other) : raw_(other.get()), alive_(other.Token()) {}

    /// The target, or nullptr when there is none or it has been destroyed.
    T* get() const { return alive_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Links compare by target; two links to destroyed targets compare equal to none.
    friend bool operator==(const Link& a, const Link& b) { return a.get() == b.get(); }
    friend bool operator==(const Link& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Link& a, const T* b) { return a.get() == b; }

    void reset() {
        raw_ = nullptr;
        alive_.reset();
    }
    const std::weak_ptr<void>& Token() const { return alive_; }

  private:
    T* raw_ = nullptr;
    std::weak_ptr<void> alive_;
};

/// A link to an object from a raw pointer to it (the object must be owned by a shared_ptr).
template <class T>
Link<T> LinkTo(T* target) {
    if (!target) return {};
    return Link<T>(std::static_pointer_cast<T>(target->SharedFromThis()));
}

}  // namespace engine
