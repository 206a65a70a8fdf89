#pragma once
// Keys and values of the bags of the DeviceNet master transport, shared by
// the transport and the DeviceNet protocol. Integers.

#include <cstdint>

namespace Nexolink::DeviceNetKeys {

// Settings.
inline constexpr uint32_t kStartTimeout = 0;    // seconds
inline constexpr uint32_t kOwnMacId = 1;        // the master's own MAC id
inline constexpr uint32_t kConnectAttempts = 2; // attempts to open the connection
// Settings (the drive to connect to) and explicit requests (the drive asked).
inline constexpr uint32_t kMacId = 7;

// Requests: the operation, then its arguments.
inline constexpr uint32_t kOperation = 9;
inline constexpr int32_t kOperationExplicit = 0;  // an explicit request
inline constexpr int32_t kOperationErrorText = 1; // the library's text of a code
inline constexpr uint32_t kService = 3;
inline constexpr uint32_t kClass = 4;
inline constexpr uint32_t kInstance = 5;
inline constexpr uint32_t kAttribute = 6;

// Answers: the general error (0 success, kNoAnswer, else the library's code
// or the drive's general status); in an error-text request, the code.
inline constexpr uint32_t kGeneralError = 8;
inline constexpr int32_t kNoAnswer = -1;

} // namespace Nexolink::DeviceNetKeys
