#pragma once
// Hands a prepared message to the user's own mail program, which shows it so
// the user can check and send it, and turns a failure into a message box.

#include <QString>
#include <QStringList>

namespace MailResult {
inline constexpr int LibraryMissing = -1;
inline constexpr int Success = 0;
inline constexpr int UserAbort = 1;
inline constexpr int NotAvailable = 1; // the mail hand-off itself is missing
inline constexpr int Failure = 2;
inline constexpr int LogonFailure = 3;
inline constexpr int AttachmentNotFound = 11;
inline constexpr int AttachmentOpenFailure = 12;
inline constexpr int InvalidMessage = 16;
inline constexpr int InvalidRecipients = 25;
inline constexpr int Unknown = 7;
} // namespace MailResult

// fields: "name=value" texts; the attachments are "attachment0",
// "attachment1", ... up to the first name without a value, each a full path.
// Returns 0 on success, otherwise a code that MailResultText names.
int SendMailWithAttachments(const QString &subject, const QString &body, const QString &senderName,
                            const QStringList &fields, const QString &recipientAddress, const QString &recipientName,
                            const QString &senderAddress);

QString MailResultText(int code);

// Only a plain address reaches the mail program's command line: nothing it
// could take for an option, a second recipient or a mailto query.
bool IsPlainMailAddress(const QString &address);

// A folder only this user can read, for files handed to the mail program;
// created on first use. Empty when it cannot be made safe.
QString PrivateMailFolder();

// The longest wait for the mail program to take the message.
inline constexpr int kMailWaitMs = 120000;
