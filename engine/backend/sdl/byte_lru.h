// A cache bounded by bytes, least recently used first out, whose entries also go once they
// have not been used for a while (counted in frames drawn). The window's pictures and its
// texts' pictures are kept in these.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <utility>

namespace engine::sdl {

template <class Key, class Value>
class ByteLru {
  public:
    /// `drop` lets go of a value the cache no longer keeps.
    explicit ByteLru(std::function<void(Value&)> drop) : drop_(std::move(drop)) {}
    ~ByteLru() { Clear(); }
    ByteLru(const ByteLru&) = delete;
    ByteLru& operator=(const ByteLru&) = delete;

    /// The value kept for the key, now the most recently used (in `frame`); nullptr when none.
    Value* Find(const Key& key, long long frame) {
        const auto it = items_.find(key);
        if (it == items_.end()) return nullptr;
        order_.splice(order_.end(), order_, it->second.place);
        it->second.usedIn = frame;
        return &it->second.value;
    }
    /// Keeps a value of `bytes`, first letting the least recently used go until it fits in
    /// `limit`; the newest stays even when it alone is over the limit.
    Value& Keep(const Key& key, Value value, size_t bytes, size_t limit, long long frame) {
        Erase(key);
        while (!order_.empty() && bytes_ + bytes > limit)
            Erase(order_.front());
        order_.push_back(key);
        bytes_ += bytes;
        auto& item = items_[key] = {std::move(value), bytes, frame, std::prev(order_.end())};
        return item.value;
    }
    /// Lets go of what was last used before the frame `before`.
    void Expire(long long before) {
        while (!order_.empty() && items_.find(order_.front())->second.usedIn < before)
            Erase(order_.front());
    }
    void Erase(const Key& key) {
        const auto it = items_.find(key);
        if (it == items_.end()) return;
        drop_(it->second.value);
        bytes_ -= it->second.bytes;
        order_.erase(it->second.place);
        items_.erase(it);
    }
    void Clear() {
        while (!order_.empty())
            Erase(order_.front());
    }
    size_t bytes() const { return bytes_; }
    size_t size() const { return items_.size(); }

  private:
    struct Item {
        Value value;
        size_t bytes;
        long long usedIn;  // the frame it was last used in
        typename std::list<Key>::iterator place;
    };
    std::function<void(Value&)> drop_;
    std::list<Key> order_;  // least recently used first
    std::map<Key, Item> items_;
    size_t bytes_ = 0;
};

}  // namespace engine::sdl
