/*
 * Hands a child's run on undecoded. The bytes are moved into the result as they are, and strict
 * decoding is left to the caller, field by field.
 */
#include "RawProcess.h"

#include <QStringDecoder>

RawCommandResult runProcessRaw(const QString &executable, const QStringList &arguments, RunTimeout timeout)
{
    return rawCommandResult(runChild(executable, arguments, timeout), timeout);
}

RawCommandResult rawCommandResult(ChildRun run, RunTimeout timeout)
{
    RawCommandResult result{run.exitCode, std::move(run.stdOut), std::move(run.stdErr), run.startError};
    if (run.timedOut)
        result.stdErr = timeoutNote(*timeout).toUtf8();
    return result;
}

std::optional<QString> decodeUtf8Strict(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // An empty optional tells invalid bytes apart from valid empty text.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
