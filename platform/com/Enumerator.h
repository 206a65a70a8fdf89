#pragma once
// Enumerators over a snapshot: the items are copied when the enumerator is
// made, so later changes of the collection do not reach it. Clones share the
// snapshot and keep their own position.
#include <memory>
#include <vector>

#include "com/ComObject.h"
#include "com/Unknown.h"
#include "com/Variant.h"

struct IEnumVARIANT : IUnknown {
    // S_OK when count items were given, S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** copy) = 0;
};
QOMA_COM_INTERFACE_ID(IEnumVARIANT, "{00020404-0000-0000-C000-000000000046}")

namespace qoma::com {

// Policy: static void copy(Item& to, const Item& from); static void destroy(Item& item).
template <class EnumInterface, class Item, class Policy>
class SnapshotEnumerator : public EnumInterface {
public:
    using ComInterfaces = Interfaces<EnumInterface>;

    struct Snapshot {
        std::vector<Item> items;
        ~Snapshot()
        {
            for (auto& item : items) Policy::destroy(item);
        }
    };

    explicit SnapshotEnumerator(std::shared_ptr<const Snapshot> snapshot, ULONG position = 0)
        : snapshot_(std::move(snapshot)), position_(position)
    {}

    // An enumerator over copies of the given items.
    static HRESULT create(const Item* items, std::size_t count, EnumInterface** result)
    {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        auto snapshot = std::make_shared<Snapshot>();
        snapshot->items.resize(count);
        for (std::size_t i = 0; i < count; ++i) Policy::copy(snapshot->items[i], items[i]);
        ComPtr<ComObject<SnapshotEnumerator>> object;
        const HRESULT hr = ComObject<SnapshotEnumerator>::create(object, std::move(snapshot));
        if (FAILED(hr)) return hr;
        *result = object.detach();
        return S_OK;
    }

    HRESULT Next(ULONG count, Item* items, ULONG* fetched) override
    {
        if (items == nullptr || (fetched == nullptr && count != 1)) return E_POINTER;
        ULONG given = 0;
        const auto& all = snapshot_->items;
        while (given < count && position_ < all.size()) Policy::copy(items[given++], all[position_++]);
        if (fetched != nullptr) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const std::size_t left = snapshot_->items.size() - position_;
        if (count > left) {
            position_ = static_cast<ULONG>(snapshot_->items.size());
            return S_FALSE;
        }
        position_ += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(EnumInterface** copy) override
    {
        if (copy == nullptr) return E_POINTER;
        *copy = nullptr;
        ComPtr<ComObject<SnapshotEnumerator>> object;
        const HRESULT hr = ComObject<SnapshotEnumerator>::create(object, snapshot_, position_);
        if (FAILED(hr)) return hr;
        *copy = object.detach();
        return S_OK;
    }

private:
    std::shared_ptr<const Snapshot> snapshot_;
    ULONG position_;
};

struct VariantCopyPolicy {
    static void copy(VARIANT& to, const VARIANT& from)
    {
        VariantInit(&to);
        VariantCopy(&to, &from);
    }
    static void destroy(VARIANT& item) { VariantClear(&item); }
};

using VariantEnumerator = SnapshotEnumerator<IEnumVARIANT, VARIANT, VariantCopyPolicy>;

// The enumerator that a _NewEnum member returns, over copies of the items.
inline HRESULT createVariantEnumerator(const VARIANT* items, std::size_t count, IUnknown** result)
{
    if (result == nullptr) return E_POINTER;
    IEnumVARIANT* enumerator = nullptr;
    const HRESULT hr = VariantEnumerator::create(items, count, &enumerator);
    *result = enumerator;
    return hr;
}

} // namespace qoma::com
