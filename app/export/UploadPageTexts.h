#pragma once

#include <QString>

class MFormatInfo;

// Texts the upload pages share.

/// The duration and estimated size line of an upload page: "Duration: hh:mm:ss \t\t Size:
/// 76.05MB", from the parameters the export of that quality uses
/// (MFormatInfo::toUploadEncodeResult). Translated in `context`.
QString uploadTargetInfoText(const char* context, const MFormatInfo& profile, int quality, qint64 duration);

/// The success box text. The address is HTML-escaped and made a link only when it is an
/// http or https address, so a module's answer can never inject markup or a local link.
QString uploadSuccessText(const char* context, const QString& address);
