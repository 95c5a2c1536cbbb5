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
//
// EventObserver::hook, when set, sees every raise of every event before its handlers run,
// listeners or not: the event's name (the hub names its twelve) and its arguments as a JSON
// array. The automation runner logs raises through it; unset, it costs a raise one test.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/link.h"
#include "engine/math.h"
#include "engine/number_text.h"
#include "engine/object.h"

struct EventObserver {
    using Hook = std::function<void(std::string_view eventName, const std::string& argsJson)>;
    static inline Hook hook;
};

namespace event_detail {

inline void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;  // UTF-8 passes through
        }
    }
    out += '"';
}

template <class T>
void AppendNumber(std::string& out, T v) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v)) {
            out += "null";
        } else if constexpr (std::is_same_v<T, float>) {
            engine::AppendFloatText(out, v);  // shortest form: deterministic everywhere
        } else {
            engine::AppendDoubleText(out, static_cast<double>(v));
        }
    } else {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
}

template <class T>
concept HasName = requires(const T& t) {
    { t.name } -> std::convertible_to<std::string_view>;
};

template <class T>
struct IsLink : std::false_type {};
template <class T>
struct IsLink<engine::Link<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// One argument as JSON: numbers, texts, enum members by name, positions as arrays, scene
// objects and named resources (sprites) by name; anything else as null.
template <class A>
void AppendArg(std::string& out, const A& v) {
    using T = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<T, bool>) {
        out += v ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        AppendNumber(out, v);
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (requires { ToString(v); })
            AppendJsonString(out, ToString(v));
        else
            AppendNumber(out, static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        AppendJsonString(out, std::string_view(v));
    } else if constexpr (std::is_same_v<T, engine::Vec3>) {
        out += '[';
        AppendNumber(out, v.x);
        out += ',';
        AppendNumber(out, v.y);
        out += ',';
        AppendNumber(out, v.z);
        out += ']';
    } else if constexpr (std::is_same_v<T, engine::Vec2>) {
        out += '[';
        AppendNumber(out, v.x);
        out += ',';
        AppendNumber(out, v.y);
        out += ']';
    } else if constexpr (IsLink<T>::value) {
        if (const auto* target = v.get()) {
            if constexpr (requires { target->Name(); })
                AppendJsonString(out, target->Name());
            else
                AppendJsonString(out, target->gameObject().Name());
        } else {
            out += "null";
        }
    } else if constexpr (IsShared<T>::value) {
        if constexpr (HasName<typename T::element_type>) {
            if (v)
                AppendJsonString(out, v->name);
            else
                out += "null";
        } else {
            out += "null";
        }
    } else {
        out += "null";
    }
}

template <class... Args>
std::string ArgsJson(const Args&... args) {
    std::string out = "[";
    [[maybe_unused]] bool first = true;
    [[maybe_unused]] auto one = [&](const auto& a) {
        if (!first) out += ',';
        first = false;
        AppendArg(out, a);
    };
    (one(args), ...);
    out += ']';
    return out;
}

}  // namespace event_detail

template <class Handler>
class Event;

template <class R, class... Args>
class Event<R(Args...)> {
  public:
    Event() = default;
    /// A named event: the name is what EventObserver::hook receives.
    explicit Event(const char* name) : name_(name) {}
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
        if (EventObserver::hook) [[unlikely]]
            EventObserver::hook(name_, event_detail::ArgsJson(args...));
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

    const char* Name() const { return name_; }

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

    const char* name_ = "";
    std::shared_ptr<const List> list_;
    int raising_ = 0;
    std::vector<std::shared_ptr<const List>> retired_;
};
