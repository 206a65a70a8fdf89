#pragma once
// The recorder upload the communication component performs on its connected
// device: started, stopped, and the data uploaded so far as hexadecimal text
// (the same text the program's own serial upload makes). The device link
// implements it; tests use a double.

#include <QString>

namespace qoma::gui {

class ComponentUploadServices {
public:
    virtual ~ComponentUploadServices() = default;
    // False without a connected device or when the component refuses.
    virtual bool startUpload() = 0;
    virtual void stopUpload() = 0;
    virtual QString uploadBuffer() = 0;
    // The component's text for an upload's error value (empty when it has none).
    virtual QString uploadErrorText(long errorValue) = 0;
};

} // namespace qoma::gui
