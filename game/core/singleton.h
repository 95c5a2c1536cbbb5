// Singleton bases.
//
// SingletonMono<T> is the base of the singleton behaviours (EventManager, DebugManager, ...):
//
//   class EventManager : public SingletonMono<EventManager> {
//   public:
//       static constexpr const char* kTypeName = "EventManager";  // name of the object
//   };
//
// Each T names itself with kTypeName: the object Instance() creates carries that name (the
// ad variant also finds an existing object by it). A T that overrides Awake must call
// SingletonMono<T>::Awake() first, since that is where it registers itself.
//
// The stored instance is an engine::Link, so it reads as none once the object is gone. A world
// frees its objects when it is destroyed, so a test that builds a fresh World starts without
// any instance: nothing needs resetting between tests.
//
// SingletonClass<T> is the base of plain singleton objects: Instance() creates T with its
// default constructor on first use; DestroyInstance() drops it (between tests).
#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/behaviour.h"
#include "engine/link.h"
#include "engine/object.h"
#include "engine/world.h"

namespace singleton_detail {

template <class T>
concept NamedType = requires {
    { T::kTypeName } -> std::convertible_to<const char*>;
};

// The stored behaviour, unless its object is gone or marked for destruction.
template <class T>
T* Live(const engine::Link<T>& link) {
    T* t = link.get();
    return t && !t->gameObject().IsDestroyed() ? t : nullptr;
}

// Creates a root object named after T carrying a new T, in the world being run.
template <class T>
T& CreateInstance(const char* base) {
    engine::World* world = engine::World::Current();
    if (!world)
        throw std::logic_error(std::string(base) + "<" + T::kTypeName +
                               ">::Instance: no world is running; create an engine::World first");
    return world->CreateObject(T::kTypeName).template Add<T>();
}

}  // namespace singleton_detail

template <class T>
class SingletonMono : public engine::Behaviour {
  public:
    /// The last T that awoke; creates one on a new object named T::kTypeName when there is none
    /// or its object has been destroyed. Never nullptr; throws when no world is running.
    static T* Instance() {
        static_assert(singleton_detail::NamedType<T>,
                      "a SingletonMono type needs: static constexpr const char* kTypeName");
        if (T* t = singleton_detail::Live(instance_)) return t;
        T& created = singleton_detail::CreateInstance<T>("SingletonMono");
        // Set here too: an object created while a template is being built awakes later.
        instance_ = engine::LinkTo(&created);
        return &created;
    }

    /// The live T, or nullptr when there is none: never creates one.
    static T* Existing() { return singleton_detail::Live(instance_); }

    void Awake() override { instance_ = engine::LinkTo(static_cast<T*>(this)); }

  private:
    static inline engine::Link<T> instance_;
};

template <class T>
class SingletonClass {
  public:
    static T* Instance() {
        if (!instance_) instance_.reset(new T());
        return instance_.get();
    }
    /// Drops the instance; the next Instance() creates a fresh one. Pointers taken before
    /// dangle, so this is for test set-up only.
    static void DestroyInstance() { instance_.reset(); }

  private:
    static inline std::unique_ptr<T> instance_;
};

namespace Ad::Tool {

/// The advertising subsystem's plain singleton: the same as ::SingletonClass.
template <class T>
using SingletonClass = ::SingletonClass<T>;

/// The advertising subsystem's singleton behaviour. Its instance may be asked for from the ad
/// network's threads, so every access to it holds a lock. When there is no instance it first
/// takes an active object named T::kTypeName that carries a T, and creates one only if there is
/// none.
template <class T>
class SingletonMono : public engine::Behaviour {
  public:
    static T* Instance() {
        static_assert(singleton_detail::NamedType<T>,
                      "an Ad::Tool::SingletonMono type needs: static constexpr const char* "
                      "kTypeName");
        Guard guard;
        if (T* t = singleton_detail::Live(instance_)) return t;
        if (engine::World* world = engine::World::Current()) {
            if (engine::GameObject* found = world->Find(T::kTypeName)) {
                if (T* t = found->Get<T>()) {
                    instance_ = engine::LinkTo(t);
                    return t;
                }
            }
        }
        T& created = singleton_detail::CreateInstance<T>("Ad::Tool::SingletonMono");
        instance_ = engine::LinkTo(&created);
        return &created;
    }

    void Awake() override {
        Guard guard;
        instance_ = engine::LinkTo(static_cast<T*>(this));
    }

  private:
    // Holds the lock unless this thread already does: the Awake of the object that Instance()
    // creates runs inside Instance().
    class Guard {
      public:
        Guard() : lock_(mutex_, std::defer_lock) {
            if (held_) return;
            lock_.lock();
            held_ = true;
            owner_ = true;
        }
        ~Guard() {
            if (owner_) held_ = false;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

      private:
        std::unique_lock<std::mutex> lock_;
        bool owner_ = false;
    };

    static inline std::mutex mutex_;
    static inline thread_local bool held_ = false;
    static inline engine::Link<T> instance_;
};

}  // namespace Ad::Tool
