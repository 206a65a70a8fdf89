#pragma once
// The PROFIBUS-DP master programming interface as the program's own
// PROFIBUS-DP link calls it: every function takes the one interface record
// and returns a 16-bit result, 0 for success. Bound by name on the first
// call; a library that cannot be loaded raises a LinkFailure.

#include "link/VendorLibrary.h"
#include "qoma/vendor/DplibApi.h"

namespace qoma::gui {

enum class DpFunction { Reset, Init, SetMode, GlobalCtrl, SetSlvState, ReadBusPar, SlvDiag, OutSlv, InSlv };

class DpLibrary {
public:
    virtual ~DpLibrary() = default;
    virtual quint16 call(DpFunction function, dpn_interface& record) = 0;
};

class BoundDpLibrary : public DpLibrary {
public:
    explicit BoundDpLibrary(const QString& programFolder,
                            const QString& name = QStringLiteral(DPLIB_LIBRARY_NAME));
    quint16 call(DpFunction function, dpn_interface& record) override;

    static const char* functionName(DpFunction function);

private:
    VendorLibrary library_;
};

} // namespace qoma::gui
