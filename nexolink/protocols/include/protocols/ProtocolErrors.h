#pragma once
// The codes the protocols give of their own, beside the drives' codes and
// the transports': last error codes (their texts come from the protocol
// error dictionary or "errcodes.ini") and the results of the recorder
// upload.

#include "com/HResult.h"

#include <cstdint>

namespace Nexolink::ProtocolError {

// An answer that is short, malformed or another request's.
inline constexpr int32_t kInvalidAnswer = 0x1210;
// A request the frame or telegram cannot carry (an index, subindex or
// length beyond its fields).
inline constexpr int32_t kRequestOutOfRange = 0x1211;

// getUpload: the drive refused the block.
inline constexpr HRESULT kUploadRefused = qoma::com::hresult(0x80040603);
// getUpload: the block could not be fetched; the upload ends with it.
inline constexpr HRESULT kUploadFailed = qoma::com::hresult(0x80040604);

} // namespace Nexolink::ProtocolError
