#pragma once
// Shared, nullable handles. Windows, controls, pictures and folder items are passed
// around as Ref<T>: using a missing one throws NilObjectException, which the error
// boundary around every event reports, instead of crashing the program.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

class NilObjectException : public std::runtime_error {
public:
    NilObjectException() : std::runtime_error("NilObjectException") {}
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : p_(other.shared()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(std::shared_ptr<U> other) : p_(std::move(other)) {}

    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!p_) throw NilObjectException();
        return *p_;
    }
    explicit operator bool() const { return p_ != nullptr; }
    bool IsNil() const { return p_ == nullptr; }
    T* get() const { return p_.get(); }
    const std::shared_ptr<T>& shared() const { return p_; }

    // Handles compare by identity, as objects do.
    template <class U> bool operator==(const Ref<U>& o) const { return p_.get() == o.get(); }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }

    template <class U> Ref<U> As() const { return Ref<U>(std::dynamic_pointer_cast<U>(p_)); }

private:
    std::shared_ptr<T> p_;
};

template <class T, class... A> Ref<T> New(A&&... args) {
    return Ref<T>(std::make_shared<T>(std::forward<A>(args)...));
}
