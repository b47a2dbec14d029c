/*
 * Maps status codes to the error texts the update window shows, with the code number appended; for
 * example, 11 gives "Signature Error #11".
 */
#include "update/UpdateStatus.h"

QString UpdateStatusText(int code)
{
    const QString number = QString::number(code);
    switch (code) {
    case UpdateStatus::AccessError:
        return QStringLiteral("Access Error #") + number;
    case UpdateStatus::UpdateNotFound:
        return QStringLiteral("Update Not Found Error #") + number;
    case UpdateStatus::CabError:
        return QStringLiteral("CAB Error #") + number;
    case UpdateStatus::SpawningError:
        return QStringLiteral("Spawning Error #") + number;
    case UpdateStatus::IncorrectSource:
        return QStringLiteral("Incorrect Source Error #") + number;
    case UpdateStatus::SignatureError:
        return QStringLiteral("Signature Error #") + number;
    case UpdateStatus::PostConnectionFailure:
        return QStringLiteral("Post connection Failure Error #") + number;
    case UpdateStatus::PostError:
        return QStringLiteral("Post Error #") + number;
    case UpdateStatus::FileReplaceError:
        return QStringLiteral("File Replace Error #") + number;
    case UpdateStatus::OtherError:
        return QStringLiteral("Automatic Update Error Code: #") + number;
    // Connecting and any other code not listed give an empty text, which marks them as progress
    // reports rather than errors.
    default:
        return QString();
    }
}
