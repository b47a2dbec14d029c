#pragma once
// Status codes the update component reports, and the error texts the update
// window shows for them. Codes outside the table are progress reports.

#include <QString>

namespace UpdateStatus {
inline constexpr int AccessError = 1;    // server unreachable, refused or timed out
inline constexpr int UpdateNotFound = 2; // the control file or a file is missing on the server
inline constexpr int Connecting = 3;     // progress only
inline constexpr int CabError = 8;
inline constexpr int SpawningError = 9;
inline constexpr int IncorrectSource = 10; // not HTTPS, or a control file we cannot read
inline constexpr int SignatureError = 11;  // signature, size or hash wrong
inline constexpr int PostConnectionFailure = 16;
inline constexpr int PostError = 17;
inline constexpr int FileReplaceError = 19; // staging or swapping in failed
inline constexpr int OtherError = 255;
} // namespace UpdateStatus

// The error text of a status code; empty for codes that are not errors.
QString UpdateStatusText(int code);
