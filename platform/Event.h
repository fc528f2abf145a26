#pragma once
// An event a control or window raises to whoever handles it. Raising an event that
// nobody handles does nothing and gives the result type's default (False for the
// Boolean events that may consume what the control would do by itself).

#include <functional>

template <class Sig> class Event;

template <class R, class... A> class Event<R(A...)> {
public:
    Event() = default;
    template <class F> Event& operator=(F&& f) {
        fn_ = std::function<R(A...)>(std::forward<F>(f));
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    R operator()(A... args) const {
        if (!fn_) return R();
        return fn_(std::forward<A>(args)...);
    }

private:
    std::function<R(A...)> fn_;
};
