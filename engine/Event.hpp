#pragma once
// A typed multicast event.
//
// Handlers are added with Subscribe and removed with Unsubscribe by identity: the same target
// object and member function (or the same free function). Lambdas and other callables are added
// with Subscribe(callable), which returns a token for Unsubscribe. A handler may be added more than
// once; Unsubscribe removes the most recently added matching entry.
//
// Raise calls every handler synchronously over a snapshot of the list taken when the raise starts:
// a handler that adds or removes handlers (itself included) during a delivery changes the list from
// the next raise on. Raising is re-entrant. Taking the snapshot allocates nothing.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class EventToken {
  public:
    EventToken() = default;
    explicit EventToken(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    bool valid() const { return id_ != 0; }
    bool operator==(const EventToken&) const = default;

  private:
    uint64_t id_ = 0;
};

namespace detail {
uint64_t nextEventTokenId();

// Identity of a handler: target object, the handler's type and the bytes of its function pointer.
struct HandlerKey {
    const void* target = nullptr;
    const std::type_info* type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> fn{};
    uint64_t token = 0;

    bool sameHandler(const HandlerKey& o) const {
        if (token != 0 || o.token != 0) return token == o.token;
        return target == o.target && type != nullptr && o.type != nullptr && *type == *o.type &&
               fn == o.fn;
    }
};

template <typename F>
HandlerKey makeKey(const void* target, F f) {
    static_assert(sizeof(F) <= 2 * sizeof(void*), "unexpected function pointer size");
    HandlerKey key;
    key.target = target;
    key.type = &typeid(F);
    std::memcpy(key.fn.data(), &f, sizeof(F));
    return key;
}
}  // namespace detail

template <typename... Args>
class Event {
  public:
    using Callback = std::function<void(Args...)>;

    template <typename T>
    void Subscribe(T* target, void (T::*method)(Args...)) {
        add(detail::makeKey(target, method),
            [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); });
    }
    template <typename T>
    void Unsubscribe(T* target, void (T::*method)(Args...)) {
        remove(detail::makeKey(target, method));
    }

    void Subscribe(void (*fn)(Args...)) { add(detail::makeKey(nullptr, fn), fn); }
    void Unsubscribe(void (*fn)(Args...)) { remove(detail::makeKey(nullptr, fn)); }

    // Any callable (lambdas, with or without captures; std::function); removed by its token.
    template <typename F>
    requires(std::is_invocable_v<F&, Args...> &&
             !std::is_same_v<std::decay_t<F>, void (*)(Args...)>) EventToken
        Subscribe(F&& callable) {
        detail::HandlerKey key;
        key.token = detail::nextEventTokenId();
        add(key, Callback(std::forward<F>(callable)));
        return EventToken(key.token);
    }
    void Unsubscribe(EventToken token) {
        if (!token.valid()) return;
        detail::HandlerKey key;
        key.token = token.id();
        remove(key);
    }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = handlers_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.callback(args...);
    }

    size_t Count() const { return handlers_ ? handlers_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() { handlers_.reset(); }

  private:
    struct Entry {
        detail::HandlerKey key;
        Callback callback;
    };
    using List = std::vector<Entry>;

    void add(const detail::HandlerKey& key, Callback cb) {
        auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
        next->push_back(Entry{key, std::move(cb)});
        handlers_ = std::move(next);
    }
    void remove(const detail::HandlerKey& key) {
        if (!handlers_) return;
        for (size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i].key.sameHandler(key)) {
                auto next = std::make_shared<List>(*handlers_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                handlers_ = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
                return;
            }
        }
    }

    std::shared_ptr<const List> handlers_;
};

}  // namespace engine
