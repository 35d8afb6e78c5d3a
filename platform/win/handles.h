// Handle tables: every kind of Windows object (window, menu, global block, cursor ...) is
// reached through a 16-bit handle, 0 meaning none. A table hands out handles for one kind,
// never reuses a live one and owns the objects behind them.
#pragma once

#include "platform/win/wintypes.h"

#include <map>
#include <memory>
#include <utility>

namespace win {

template <class T>
class HandleTable {
public:
    // first: the lowest handle of this kind, so that handles of different kinds are easy to
    // tell apart in a trace.
    explicit HandleTable(uint16_t first = 1) : first_(first ? first : 1), next_(first_) {}

    // Stores the object and answers its new handle; 0 when all 65535 handles are taken.
    uint16_t add(std::unique_ptr<T> obj)
    {
        if (items_.size() >= 0xFFFF)
            return 0;
        while (next_ == 0 || items_.count(next_))
            next_ = uint16_t(next_ + 1);
        uint16_t h = next_;
        next_ = uint16_t(next_ + 1);
        items_.emplace(h, std::move(obj));
        return h;
    }
    template <class... A>
    uint16_t emplace(A&&... a)
    {
        return add(std::make_unique<T>(std::forward<A>(a)...));
    }

    // The object behind a handle, or nullptr for 0 and for handles not (or no longer) in use.
    T* get(uint16_t h) const
    {
        auto it = items_.find(h);
        return it == items_.end() ? nullptr : it->second.get();
    }
    bool contains(uint16_t h) const { return h && items_.count(h); }

    // Frees the object; answers false for a handle not in use.
    bool remove(uint16_t h)
    {
        auto it = items_.find(h);
        if (it == items_.end())
            return false;
        auto keep = std::move(it->second);  // destroyed after the table is consistent again
        items_.erase(it);
        return true;
    }
    std::size_t size() const { return items_.size(); }

    // Handles in ascending order (for walks such as "every top-level window").
    template <class F>
    void forEach(F f) const
    {
        for (auto& [h, p] : items_)
            f(h, *p);
    }

private:
    uint16_t first_;
    uint16_t next_;
    std::map<uint16_t, std::unique_ptr<T>> items_;
};

}  // namespace win
