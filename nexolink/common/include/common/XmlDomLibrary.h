#pragma once
// Use counting of the XML library's platform layer. The library's own
// Initialize/Terminate pair counts its calls but is not safe to call from two
// threads at once, and documents are made on worker threads as well.

namespace corvane {

class XmlDomLibrary {
public:
    // Initialises the platform layer on the first use; throws what the
    // library throws when it cannot initialise.
    static void acquire();
    // Ends one use; the last one terminates the platform layer.
    static void release();
};

// Holds one use of the library for its lifetime.
class XmlDomLibraryUse {
public:
    XmlDomLibraryUse() { XmlDomLibrary::acquire(); }
    ~XmlDomLibraryUse() { XmlDomLibrary::release(); }
    XmlDomLibraryUse(const XmlDomLibraryUse&) = delete;
    XmlDomLibraryUse& operator=(const XmlDomLibraryUse&) = delete;
};

} // namespace corvane
