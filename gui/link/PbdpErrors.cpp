/*
 * Turns a numeric result code into a text for the user by searching a fixed table. The name and
 * text of the matching entry are put behind the caller's title; a code without an entry still gets
 * a text, so the result is never empty. Nothing is kept between calls.
 */
#include "link/PbdpErrors.h"

#include <array>

namespace qoma::gui {

namespace {

struct DpError {
    quint16 code;
    const char* name;
    const char* text;
};

// The size must be raised with each new entry: too many entries do not compile, while too few
// leave a zeroed entry at the end that would match code 0 with no name or text.
constexpr std::array<DpError, 25> kDpErrors = {{
    {128, "DPN_ACCESS_ERROR", "DP application has no right to write to the function or to a slave"},
    {129, "DPN_APPL_LIMIT_ERROR", "The maximum permitted number of DP applications has been exceeded"},
    {130, "DPN_CENTRAL_ERROR", "The function must only be called by a central DP application"},
    {131, "DPN_CLOSE_ERROR", "Error logging off a DP application"},
    {132, "DPN_LENGTH_ERROR", "Data length is outside the permitted value range"},
    {133, "DPN_MEM_BOARD_ERROR", "Not enough free memory on the CP"},
    {134, "DPN_MEM_HOST_ERROR", "Not enough free memory on the host"},
    {135, "DPN_MODE_ERROR", "The function call cannot be executed at present"},
    {136, "DPN_NO_DBASE_ERROR", "No or incorrect entries in the DP database"},
    {137, "DPN_OPEN_ERROR", "Error logging on a DP application"},
    {138, "DPN_RECEIVE_ERROR", "Error transferring a confirmation from the CP to the interface driver"},
    {139, "DPN_REFERENCE_ERROR", "The reference structure element in the dpn_interface is invalid"},
    {140, "DPN_REFERENCE_DIFF_ERROR", "Error in the multiuser mode"},
    {141, "DPN_SEND_ERROR", "Error transferring a function call from the interface driver to the CP"},
    {142, "DPN_SLV_STATE_ERROR", "The slv_state structure element of the dpn_interface is invalid"},
    {143, "DPN_STAT_NR_ERROR", "The stat_nr structure element of the dpn_interface is invalid"},
    {144, "DPN_USER_DATA_ERROR", "Elements of user_data array of the dpn_interface are invalid"},
    {145, "DPN_WRONG_BOARD_ERROR", "The reference.board structure element of the dpn_interface is not valid"},
    {146, "DPN_SYS_STATE_ERROR", "The sys_state structure element of the dpn_interface is not valid"},
    {147, "DPN_GLB_CTRL_ERROR",
     "Invalid value range for the control command when calling dpn_global_crtl() function"},
    {148, "DPN_BOARD_ERROR", "Error in the CP firmware"},
    {149, "DPN_WD_EXPIRED_ERROR", "DP application detected a watchdog timeout."},
    {153, "DPN_DPTOVB_ERROR", "Error in the Memory allocation of DPtoVB.dll"},
    {151, "LOAD_L2_VXD_ERROR", "Driver required for a SOFTNET CP could not be loaded"},
    {152, "OPEN_L2_VXD_ERROR", "Driver required for a SOFTNET CP could not be loaded"},
}};

} // namespace

QString pbdpErrorText(quint16 code, const QString& title)
{
    const QString lineBreak = QStringLiteral("\r\n");
    // A plain search from the front, because the entries are not sorted (153 stands before 151)
    // and the codes have a gap at 150. Code 132 gives a line break, the title with
    // DPN_LENGTH_ERROR behind it, another line break and the sentence on the data length.
    for (const DpError& error : kDpErrors)
        if (error.code == code)
            return lineBreak + title + QString::fromLatin1(error.name) + lineBreak + QString::fromLatin1(error.text);
    // Code 0 is not in the table either and ends here, so this function has no answer that means
    // success.
    return lineBreak + title + QStringLiteral("Unknown PBDP Error Code");
}

} // namespace qoma::gui
