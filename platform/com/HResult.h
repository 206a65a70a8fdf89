/*
 * Models a result code as a signed 32-bit number whose top bit marks failure, which turns the
 * success tests into sign tests. Below that bit lie a facility and a 16-bit code, which the
 * helpers pack and unpack. The named constants are written as whole bit patterns and pass through
 * the same cast as the packed ones.
 */
#pragma once
// HRESULT and the standard result codes the component and its clients use.
#include <cstdint>

using HRESULT = std::int32_t;

namespace qoma::com {
// Takes the bits unsigned because a pattern such as 0x80004005 is too large for a positive
// HRESULT; the cast keeps the bits and yields a negative number.
constexpr HRESULT hresult(std::uint32_t bits)
{
    return static_cast<HRESULT>(bits);
}
} // namespace qoma::com

inline constexpr std::uint32_t SEVERITY_SUCCESS = 0;
inline constexpr std::uint32_t SEVERITY_ERROR = 1;
inline constexpr std::uint32_t FACILITY_NULL = 0;
inline constexpr std::uint32_t FACILITY_DISPATCH = 2;
inline constexpr std::uint32_t FACILITY_ITF = 4;
inline constexpr std::uint32_t FACILITY_WIN32 = 7;

// S_FALSE passes too, so a caller that must tell it from S_OK has to compare the value itself.
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}
constexpr HRESULT MAKE_HRESULT(std::uint32_t severity, std::uint32_t facility, std::uint32_t code)
{
    // Severity 1, facility 7 and code 5 give 0x80070005, the value of E_ACCESSDENIED. The masks
    // keep an oversized facility or code from spilling into the field above it.
    return qoma::com::hresult((severity << 31) | ((facility & 0x7FFFu) << 16) | (code & 0xFFFFu));
}
constexpr std::uint32_t HRESULT_CODE(HRESULT hr)
{
    return static_cast<std::uint32_t>(hr) & 0xFFFFu;
}
constexpr std::uint32_t HRESULT_FACILITY(HRESULT hr)
{
    // For 0x80070005 this gives 7; the mask drops the severity bit.
    return (static_cast<std::uint32_t>(hr) >> 16) & 0x1FFFu;
}
// A system error number as a failure code of the Win32 facility (0 stays S_OK).
constexpr HRESULT HRESULT_FROM_WIN32(std::uint32_t error)
{
    // Zero needs its own case, since packing it would give 0x80070000, a failure. Error 2 becomes
    // 0x80070002; bits above the low 16 are lost.
    return error == 0 ? 0 : MAKE_HRESULT(SEVERITY_ERROR, FACILITY_WIN32, error);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = qoma::com::hresult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = qoma::com::hresult(0x80004002);
inline constexpr HRESULT E_POINTER = qoma::com::hresult(0x80004003);
inline constexpr HRESULT E_ABORT = qoma::com::hresult(0x80004004);
inline constexpr HRESULT E_FAIL = qoma::com::hresult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = qoma::com::hresult(0x8000FFFF);
// This and the next two are Win32 errors 5, 14 and 87 in packed form.
inline constexpr HRESULT E_ACCESSDENIED = qoma::com::hresult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = qoma::com::hresult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = qoma::com::hresult(0x80070057);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = qoma::com::hresult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = qoma::com::hresult(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = qoma::com::hresult(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = qoma::com::hresult(0x80040151);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = qoma::com::hresult(0x80040154);
inline constexpr HRESULT CO_E_CLASSSTRING = qoma::com::hresult(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = qoma::com::hresult(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = qoma::com::hresult(0x800401F9);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = qoma::com::hresult(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = qoma::com::hresult(0x80040202);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = qoma::com::hresult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = qoma::com::hresult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = qoma::com::hresult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = qoma::com::hresult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = qoma::com::hresult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = qoma::com::hresult(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = qoma::com::hresult(0x80020008);
inline constexpr HRESULT DISP_E_OVERFLOW = qoma::com::hresult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = qoma::com::hresult(0x8002000B);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = qoma::com::hresult(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = qoma::com::hresult(0x8002000E);
