/*
 * Builds an xdg-email command line from a subject, body, attachment fields and an optional
 * recipient, runs it, and maps its exit status to MailResult codes. Any failure beyond the user's
 * own abort is shown in a message box. handOver owns the process: it finds the program, waits for
 * it to start and then to end while the interface keeps running, and kills it after kMailWaitMs.
 * PrivateMailFolder supplies an owner-only folder for attachment files, and MailResultText names
 * the codes for the messages.
 */
#include "Mail.h"

#include "base/Prompter.h"
#include "base/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kMailProgram = QStringLiteral("xdg-email");

QString fieldValue(const QStringList &fields, const QString &name)
{
    // Only the first field with this name counts, and a field that is present but empty reads the
    // same as an absent one.
    const QString prefix = name + QLatin1Char('=');
    for (const QString &f : fields)
        if (f.startsWith(prefix))
            return f.mid(prefix.size());
    return QString();
}

QStringList attachments(const QStringList &fields)
{
    QStringList list;
    // Stops at the first index without a value, so a gap ends the list: attachment0 and
    // attachment2 without attachment1 attach only the first.
    for (int i = 0;; ++i) {
        const QString path = fieldValue(fields, QStringLiteral("attachment%1").arg(i));
        if (path.isEmpty())
            return list;
        list << path;
    }
}

// The mail program's exit statuses in the codes the callers know.
int resultFromExit(int status)
{
    switch (status) {
    case 0:
        return MailResult::Success;
    case 1: // it did not understand its arguments
        return MailResult::InvalidMessage;
    case 2: // a file it was given is missing
        return MailResult::AttachmentNotFound;
    case 4: // it found no way to open a mail program
        return MailResult::Failure;
    case 5: // it may not read a file it was given
        return MailResult::AttachmentOpenFailure;
    default:
        return MailResult::Unknown;
    }
}

// NotAvailable shares its value with UserAbort, so after this box SendMailWithAttachments shows no
// second error.
int notAvailable()
{
    ShowMessage(PromptKind::Information, QStringLiteral("E-Mail function [MAPI] is not available."), Ok);
    return MailResult::NotAvailable;
}

int handOver(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(kMailProgram);
    if (program.isEmpty())
        return notAvailable();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // A program that does not start within 5 seconds is treated like a missing one.
    if (!process.waitForStarted(5000))
        return notAvailable();
    // The mail program may keep its window open until the user sends; the
    // user interface stays alive meanwhile.
    const bool ended = WaitUntil([&] { return process.state() == QProcess::NotRunning; }, kMailWaitMs);
    // On timeout the process is killed and given one second to end before a failure is reported.
    if (!ended) {
        process.kill();
        process.waitForFinished(1000);
        return MailResult::Failure;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return MailResult::UserAbort; // closed or interrupted before it finished
    if (process.exitCode() == 3)      // no mail program on this desktop
        return notAvailable();
    return resultFromExit(process.exitCode());
}
} // namespace

bool IsPlainMailAddress(const QString &address)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9_.+%'=~^-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-"
                       "Za-z0-9-]*[A-Za-z0-9])?)*$"));
    // The local part may contain a dash, so a leading dash is refused here. The pattern allows no
    // spaces, commas, question marks or angle brackets anywhere.
    return !address.startsWith(QLatin1Char('-')) && address.size() <= 254 && plain.match(address).hasMatch();
}

int SendMailWithAttachments(const QString &subject, const QString &body, const QString &senderName,
                            const QStringList &fields, const QString &recipientAddress, const QString &recipientName,
                            const QString &senderAddress)
{
    // The desktop's mail program chooses the sender itself.
    Q_UNUSED(senderName)
    Q_UNUSED(senderAddress)
    Q_UNUSED(recipientName)
    int result = MailResult::Failure;
    // An empty recipient is allowed and leaves the addressee to the user in the mail program. A
    // malformed one is refused before any process starts.
    if (!recipientAddress.isEmpty() && !IsPlainMailAddress(recipientAddress)) {
        result = MailResult::InvalidRecipients;
    } else {
        QStringList arguments{QStringLiteral("--utf8")};
        if (!subject.isEmpty())
            arguments << QStringLiteral("--subject") << subject;
        if (!body.isEmpty())
            arguments << QStringLiteral("--body") << body;
        for (const QString &path : attachments(fields))
            arguments << QStringLiteral("--attach") << path;
        // The recipient goes last, after every option, as a plain argument.
        if (!recipientAddress.isEmpty())
            arguments << recipientAddress;
        result = handOver(arguments);
    }
    // A mail that did not go is never silent: only success and the user's
    // own abort pass without a word.
    if (result > MailResult::UserAbort)
        ShowMessage(PromptKind::Error,
                    QStringLiteral("Error detected while sending mail [") + MailResultText(result) + QLatin1Char(']'),
                    Ok);
    return result;
}

QString MailResultText(int code)
{
    // Codes without a case, including MailResult::Unknown (7), fall to UNKNOWN. Code 1 reads
    // USER_ABORT for both UserAbort and NotAvailable.
    switch (code) {
    case 0:
        return QStringLiteral("SUCCESS");
    case 1:
        return QStringLiteral("USER_ABORT");
    case 2:
        return QStringLiteral("EMAIL FAILURE");
    case 3:
        return QStringLiteral("LOGON FAILURE");
    case 4:
        return QStringLiteral("DISK FULL");
    case 5:
        return QStringLiteral("INSUFFICIENT MEMORY");
    case 6:
        return QStringLiteral("ACCESS DENIED");
    case 8:
        return QStringLiteral("TOO MANY SESSIONS");
    case 9:
        return QStringLiteral("TOO MANY FILES");
    case 10:
        return QStringLiteral("TOO MANY RECIPIENTS");
    case 11:
        return QStringLiteral("ATTACHMENT NOT FOUND");
    case 12:
        return QStringLiteral("ATTACHMENT OPEN FAILURE");
    case 13:
        return QStringLiteral("ATTACHMENT WRITE FAILURE");
    case 14:
        return QStringLiteral("UNKNOWN RECIPIENT");
    case 15:
        return QStringLiteral("NO MESSAGES / BAD RECIPIENT");
    case 16:
        return QStringLiteral("INVALID MESSAGE");
    case 17:
        return QStringLiteral("MESSAGE TOO BIG");
    case 18:
        return QStringLiteral("INVALID SESSION");
    case 19:
        return QStringLiteral("MAIL TYPE NOT SUPPORTED");
    case 20:
    case 21:
        return QStringLiteral("AMBIGUOUS RECIPIENT");
    case 22:
        return QStringLiteral("MESSAGE IN USE");
    case 23:
        return QStringLiteral("NETWORK FAILURE");
    case 24:
        return QStringLiteral("INVALID EDIT FIELDS");
    case 25:
        return QStringLiteral("INVALID RECIPIENTS");
    case 26:
        return QStringLiteral("NO SUPPORTED");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString PrivateMailFolder()
{
    // The runtime folder is private to the user already; the shared
    // temporary folder would let another user swap the attachment.
    QString root = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (root.isEmpty())
        root = QDir::tempPath();
    // The user id in the name keeps each user's folder apart when the runtime location is missing
    // and the shared temporary folder is used instead.
    QString folder = QStringLiteral("%1/qzlink-mail-%2").arg(root).arg(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    // An existing folder is accepted here and then checked exactly like a new one.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st = {};
    // lstat does not follow a symbolic link, so a link placed at this name fails the directory
    // test. The folder must also belong to this user and grant nothing to group or others.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()
        || (st.st_mode & 077) != 0)
        return QString();
    return folder;
}
