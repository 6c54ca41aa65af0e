#pragma once
// A typed multicast event.
//
// Handlers are added with Subscribe and removed with Unsubscribe by identity: the same target
// object and member function (or the same free function). Lambdas and other callables are added
// with Subscribe(callable), which returns a token for Unsubscribe. A handler may be added more than
// once; Unsubscribe removes the most recently added matching entry.
//
// A member function of an engine object (Halvorn::engine::Object: components, scene objects) is
// held with the object's liveness: once the object is destroyed its handler is never called again,
// whether or not it unsubscribed, and the next change of the list drops it.
//
// Raise calls every handler synchronously over a snapshot of the list taken when the raise starts:
// a handler that adds or removes handlers (itself included) during a delivery changes the list from
// the next raise on. Raising is re-entrant. Taking the snapshot allocates nothing.

#include "engine/core/Object.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Halvorn::engine {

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
        if constexpr (std::is_base_of_v<Object, T>) {
            std::shared_ptr<bool> life =
                target ? static_cast<const Object*>(target)->life() : std::shared_ptr<bool>();
            add(
                detail::makeKey(target, method),
                [target, method, life](Args... args) {
                    if (life && !*life) return;
                    (target->*method)(std::forward<Args>(args)...);
                },
                life);
        } else {
            add(detail::makeKey(target, method),
                [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); });
        }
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

    // Handlers that can still be called.
    size_t Count() const {
        size_t n = 0;
        if (handlers_)
            for (const Entry& e : *handlers_) n += e.dead() ? 0 : 1;
        return n;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() { handlers_.reset(); }

  private:
    struct Entry {
        detail::HandlerKey key;
        Callback callback;
        // The target object's liveness (null for handlers of anything else).
        std::shared_ptr<bool> life;

        bool dead() const { return life && !*life; }
    };
    using List = std::vector<Entry>;

    // The live entries of the current list.
    std::shared_ptr<List> liveCopy() const {
        auto next = std::make_shared<List>();
        if (!handlers_) return next;
        next->reserve(handlers_->size() + 1);
        for (const Entry& e : *handlers_)
            if (!e.dead()) next->push_back(e);
        return next;
    }
    void add(const detail::HandlerKey& key, Callback cb, std::shared_ptr<bool> life = nullptr) {
        auto next = liveCopy();
        next->push_back(Entry{key, std::move(cb), std::move(life)});
        handlers_ = std::move(next);
    }
    void remove(const detail::HandlerKey& key) {
        if (!handlers_) return;
        bool found = false;
        for (const Entry& e : *handlers_) found = found || e.key.sameHandler(key);
        if (!found) return;
        auto next = liveCopy();
        for (size_t i = next->size(); i-- > 0;) {
            if ((*next)[i].key.sameHandler(key)) {
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        handlers_ = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
    }

    std::shared_ptr<const List> handlers_;
};

}  // namespace Halvorn::engine
