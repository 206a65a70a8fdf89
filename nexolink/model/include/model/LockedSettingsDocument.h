#pragma once
// The settings document, held under the process's settings lock for as long
// as this handle lives. Every interface reads and writes its branch through
// one (FieldbusInterface::settingsDocument), on the client's thread and on
// the scan worker alike, so no two threads use the document at once. The
// lock is re-entrant: a holder may take another handle.

#include "common/XmlDom.h"

#include <memory>
#include <mutex>

namespace Nexolink {

class LockedSettingsDocument {
public:
    // Takes the lock; document may be null (no settings folder yet).
    explicit LockedSettingsDocument(std::shared_ptr<corvane::XmlDom> document);

    explicit operator bool() const { return document_ != nullptr; }
    corvane::XmlDom* operator->() const { return document_.get(); }
    corvane::XmlDom& operator*() const { return *document_; }

private:
    std::unique_lock<std::recursive_mutex> lock_;
    std::shared_ptr<corvane::XmlDom> document_;
};

} // namespace Nexolink
