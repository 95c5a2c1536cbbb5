// A typed subscription list: Event<void(int32_t score)>, Event<R(Args...)> in general.
//
//   hub.eventSetCurrentScoreText.Subscribe(this, &ScoreMenu::SetCurrentScoreText);
//   hub.eventSetCurrentScoreText.Unsubscribe(this, &ScoreMenu::SetCurrentScoreText);
//   hub.eventSetCurrentScoreText.Raise(120);
//
// A handler is a listener object together with one of its member functions of exactly the
// event's shape; unsubscribing finds that pair again. The list is in subscription order and may
// hold a pair more than once; unsubscribing removes the most recently added match.
//
// The list is copy-on-write: every change builds a new list, and a raise walks the list that
// was current when it began, so a handler may subscribe or unsubscribe (itself or others)
// without affecting the raise in progress. A handler that throws ends the raise; the exception
// reaches the raiser.
//
// A listener that is an engine component (a behaviour on a scene object) is held weakly: once
// its object has gone it is no longer called, and its entries are dropped at the next change.
// Any other listener must unsubscribe before it is destroyed.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/object.h"

template <class Handler>
class Event;

template <class R, class... Args>
class Event<R(Args...)> {
  public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds (listener, method) at the end of the list.
    template <class C>
    void Subscribe(std::type_identity_t<C>* listener, R (C::*method)(Args...)) {
        Add(Make<C>(listener, method));
    }
    template <class C>
    void Subscribe(const std::type_identity_t<C>* listener, R (C::*method)(Args...) const) {
        Add(Make<const C>(listener, method));
    }

    /// Removes the most recently added entry of (listener, method); no match changes nothing.
    template <class C>
    void Unsubscribe(std::type_identity_t<C>* listener, R (C::*method)(Args...)) {
        Remove(Make<C>(listener, method));
    }
    template <class C>
    void Unsubscribe(const std::type_identity_t<C>* listener, R (C::*method)(Args...) const) {
        Remove(Make<const C>(listener, method));
    }

    /// Calls every handler of the current list in order. For an event with a result, returns
    /// the last called handler's result, or R{} when no handler was called.
    R Raise(Args... args) {
        const List* list = list_.get();
        if (!list || list->empty()) return R();
        RaiseScope scope(*this);
        if constexpr (std::is_void_v<R>) {
            for (const Entry& e : *list)
                if (e.Live()) e.call(e, args...);
        } else {
            R result{};
            for (const Entry& e : *list)
                if (e.Live()) result = e.call(e, args...);
            return result;
        }
    }

    /// Number of entries whose listener is still there.
    size_t Count() const {
        size_t n = 0;
        if (list_)
            for (const Entry& e : *list_)
                n += e.Live() ? 1 : 0;
        return n;
    }

  private:
    struct Entry {
        // Room for a member function pointer (two words on the Itanium ABI).
        static constexpr size_t kMethodSize = 2 * sizeof(void*);

        void* listener = nullptr;
        R (*call)(const Entry&, Args...) = nullptr;
        bool (*sameMethod)(const Entry&, const Entry&) = nullptr;
        alignas(void*) unsigned char method[kMethodSize] = {};
        bool tracked = false;  // listener is a component: `life` tells whether it is still there
        std::weak_ptr<const void> life;

        bool Live() const { return !tracked || !life.expired(); }
        bool Matches(const Entry& o) const {
            return listener == o.listener && call == o.call && sameMethod == o.sameMethod &&
                   sameMethod(*this, o);
        }
    };
    using List = std::vector<Entry>;

    template <class M>
    static M MethodOf(const Entry& e) {
        M m;
        std::memcpy(&m, e.method, sizeof(M));
        return m;
    }
    template <class C, class M>
    static R Call(const Entry& e, Args... args) {
        return (static_cast<C*>(e.listener)->*MethodOf<M>(e))(std::forward<Args>(args)...);
    }
    template <class M>
    static bool SameMethod(const Entry& a, const Entry& b) {
        return MethodOf<M>(a) == MethodOf<M>(b);
    }

    template <class C, class M>
    static Entry Make(C* listener, M method) {
        static_assert(sizeof(M) <= Entry::kMethodSize && std::is_trivially_copyable_v<M>);
        if (!listener) throw std::logic_error("Event: the listener is null");
        if (!method) throw std::logic_error("Event: the method is null");
        Entry e;
        e.listener = const_cast<void*>(static_cast<const void*>(listener));
        e.call = &Call<C, M>;
        e.sameMethod = &SameMethod<M>;
        std::memcpy(e.method, &method, sizeof(M));
        if constexpr (std::is_base_of_v<engine::Component, std::remove_const_t<C>>) {
            e.life = listener->weak_from_this();
            if (e.life.expired())
                throw std::logic_error(
                    "Event: a component listener must be on a scene object (GameObject::Add)");
            e.tracked = true;
        }
        return e;
    }

    void Add(Entry entry) {
        auto next = std::make_shared<List>();
        if (list_) {
            next->reserve(list_->size() + 1);
            for (const Entry& e : *list_)
                if (e.Live()) next->push_back(e);
        }
        next->push_back(std::move(entry));
        Replace(std::move(next));
    }

    void Remove(const Entry& probe) {
        if (!list_) return;
        const List& current = *list_;
        size_t found = current.size();
        for (size_t i = current.size(); i-- > 0;) {
            if (current[i].Live() && current[i].Matches(probe)) {
                found = i;
                break;
            }
        }
        if (found == current.size()) return;
        auto next = std::make_shared<List>();
        next->reserve(current.size() - 1);
        for (size_t i = 0; i < current.size(); ++i)
            if (i != found && current[i].Live()) next->push_back(current[i]);
        Replace(std::move(next));
    }

    // A raise in progress walks the list it began with: keep that list alive until the
    // outermost raise ends, rather than paying for a shared copy on every raise.
    void Replace(std::shared_ptr<const List> next) {
        if (raising_ > 0) retired_.push_back(list_);
        list_ = std::move(next);
    }

    struct RaiseScope {
        Event& event;
        explicit RaiseScope(Event& e) : event(e) { ++event.raising_; }
        ~RaiseScope() {
            if (--event.raising_ == 0) event.retired_.clear();
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
    };

    std::shared_ptr<const List> list_;
    int raising_ = 0;
    std::vector<std::shared_ptr<const List>> retired_;
};
