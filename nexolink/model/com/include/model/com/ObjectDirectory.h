#pragma once
// Which COM object stands for which object of the model. The model lists
// its interfaces and devices as plain model objects; the COM classes hand
// out the COM objects that own them, which leave the directory when they
// die. Thread-safe: the node guard and the scan work beside the client.

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Nexolink {

template <class Model, class Object>
class ObjectDirectory {
public:
    void add(Model* model, Object* object)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.emplace_back(model, object);
    }
    void remove(const Object* object)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(entries_, [object](const auto& entry) { return entry.second == object; });
    }
    // Null when the model object has no COM object here.
    Object* objectOf(const Model* model) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [m, o] : entries_)
            if (m == model) return o;
        return nullptr;
    }
    // The model object behind one of the objects' interfaces; null when the
    // pointer is none of this directory's objects.
    template <class Interface>
    Model* modelOf(const Interface* wanted) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [m, o] : entries_)
            if (static_cast<const Interface*>(o) == wanted) return m;
        return nullptr;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Model*, Object*>> entries_;
};

} // namespace Nexolink
