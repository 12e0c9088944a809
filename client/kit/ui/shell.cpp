// Starting files, programs and web pages through the desktop.
#include "kit/ui/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace kit {

namespace {
ShellHook& hook()
{
    static ShellHook h;
    return h;
}
} // namespace

void setShellHook(ShellHook h) { hook() = std::move(h); }

bool shellExecute(const QString& target, const QStringList& params)
{
    // An installed hook answers every call in place of the desktop.
    if (hook())
        return hook()(target, params);
#ifdef Q_OS_WIN
    // The desktop's own "open": programs (with their manifest's rights), documents and addresses alike.
    QStringList quoted;
    // Parameters containing spaces are wrapped in quotes so each stays one argument on the joined
    // command line.
    for (const QString& p : params)
        quoted << (p.contains(QLatin1Char(' ')) ? QLatin1Char('"') + p + QLatin1Char('"') : p);
    const QString args = quoted.join(QLatin1Char(' '));
    const HINSTANCE r = ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(target.utf16()),
                                      args.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(args.utf16()), nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success with a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(r) > 32;
#endif
    const QUrl url(target);
    // A target with a scheme of two or more letters that is no existing file is opened as an
    // address; a one-letter scheme such as "C" in "C:\x" is a drive letter, not an address.
    if (!url.scheme().isEmpty() && url.scheme().size() > 1 && !QFileInfo(target).exists())
        return QDesktopServices::openUrl(url);
    if (QFileInfo(target).isExecutable() || target.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        return QProcess::startDetached(target, params);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

} // namespace kit
