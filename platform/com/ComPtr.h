#pragma once
// Holds one reference on an interface.
#include <utility>

#include "com/Unknown.h"

namespace qoma::com {

template <class I>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a reference of its own.
    explicit ComPtr(I* p) : p_(p)
    {
        if (p_) p_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    // Adopts a reference the caller already holds.
    static ComPtr attach(I* p)
    {
        ComPtr result;
        result.p_ = p;
        return result;
    }
    I* detach() { return std::exchange(p_, nullptr); }
    void reset()
    {
        if (I* p = std::exchange(p_, nullptr)) p->Release();
    }
    // For an out parameter: drops the current reference first.
    I** put()
    {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    template <class J>
    ComPtr<J> as() const
    {
        ComPtr<J> result;
        if (p_) p_->QueryInterface(iidOf<J>(), result.putVoid());
        return result;
    }

private:
    I* p_ = nullptr;
};

} // namespace qoma::com
