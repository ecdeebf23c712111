#pragma once
// A multicast callback: subscribers are called synchronously, in subscription order. A
// subscriber removed during a raise is not called after its removal; one added during a
// raise waits for the next.

#include <functional>
#include <utility>
#include <vector>

namespace fx {

template <typename Arg>
class Broadcast {
public:
    using Handler = std::function<void(Arg)>;

    /// Returns the id to unsubscribe with (never 0).
    int subscribe(Handler h) {
        subscribers_.push_back({++lastId_, std::move(h)});
        return lastId_;
    }
    /// Unknown or 0 ids are ignored.
    void unsubscribe(int id) {
        for (size_t i = 0; i < subscribers_.size(); ++i)
            if (subscribers_[i].id == id) {
                subscribers_.erase(subscribers_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    bool empty() const { return subscribers_.empty(); }
    size_t size() const { return subscribers_.size(); }

    void raise(Arg value) const {
        std::vector<int> ids;
        ids.reserve(subscribers_.size());
        for (const Entry& e : subscribers_) ids.push_back(e.id);
        for (int id : ids)
            for (const Entry& e : subscribers_)
                if (e.id == id) {
                    Handler h = e.handler;  // the call may unsubscribe it
                    h(value);
                    break;
                }
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> subscribers_;
    int lastId_ = 0;
};

}  // namespace fx
