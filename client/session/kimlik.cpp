// Workstation identity and folders: Windows sources behind the platform switch, the kernel's on Linux.
#include "session/kimlik.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include <cstring>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#include <lmcons.h>
#include <nb30.h>
#include <shlobj.h>
#include <wbemidl.h>
#include <winioctl.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// Two disk serials known to be shared by many machines of one batch; they map to one fixed identity.
const QString kOrtakSeri1 = QStringLiteral("WD-WX00A0000001");
const QString kOrtakSeri2 = QStringLiteral("S2R6NX0H000001B");
const QString kOrtakKimlik = QStringLiteral("900000000001");

// Any exception from the source, or a missing source, gives an empty string, so BilgisayarIdAl can
// move on to the next source.
QString trimmedOrEmpty(const std::function<QString()>& source)
{
    if (!source)
        return {};
    try {
        return source().trimmed();
    } catch (...) {
        return {};
    }
}

#ifndef Q_OS_WIN
// A file that cannot be opened gives an empty string; callers treat that the same as an attribute
// with no value.
QString readSysfs(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}
#endif

} // namespace

namespace kimlik {

// Matches the 16-character buffer on Windows, which is 15 characters plus the terminator. A
// 16-character name therefore gives an empty string rather than a cut-off one.
QString sigdir(const QString& name) { return name.size() > 15 ? QString() : name; }

// For example, bytes 00 1A 2B 3C 4D 5E give "00-1A-2B-3C-4D-5E"; an array shorter than six bytes
// gives fewer parts.
QString adresYaz(const QByteArray& alti)
{
    QStringList parts;
    for (int i = 0; i < 6 && i < alti.size(); ++i)
        parts << QStringLiteral("%1").arg(quint8(alti[i]), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

// For example, ["00-00-00-00-00-00", "0A-0B-0C-0D-0E-0F"] gives the second address. A list of only
// zero addresses gives the zero address, and an empty list gives an empty string.
QString ilkGecerliAdres(const QStringList& adresler)
{
    QString text;
    for (const QString& a : adresler) {
        text = a;
        if (text != QStringLiteral("00-00-00-00-00-00"))
            break;
    }
    return text;
}

} // namespace kimlik

QString BilgisayarAdiAl()
{
#ifdef Q_OS_WIN
    wchar_t buf[16];
    DWORD n = 16;
    // On success n holds the number of characters without the terminator.
    return GetComputerNameW(buf, &n) ? QString::fromWCharArray(buf, int(n)) : QString();
#else
    char buf[256] = {};
    // One byte is kept back so the zero-filled buffer stays terminated even when the name fills
    // it.
    if (gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return kimlik::sigdir(QString::fromLocal8Bit(buf));
#endif
}

QString KullaniciAdiAl()
{
#ifdef Q_OS_WIN
    wchar_t buf[16];
    DWORD n = 16;
    // On success GetUserNameW's count includes the terminator, so one is taken off.
    return GetUserNameW(buf, &n) ? QString::fromWCharArray(buf, int(n) - 1) : QString();
#else
    const passwd* pw = getpwuid(geteuid());
    return pw ? kimlik::sigdir(QString::fromLocal8Bit(pw->pw_name)) : QString();
#endif
}

QString IcIpAl()
{
    // Resolution of the host's own name can return several addresses; the first IPv4 one is used,
    // even if it is a loopback address.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    // The host name did not resolve to an IPv4 address: take the first configured one.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    // Used when no IPv4 address was found in either list.
    return QStringLiteral("127.0.0.1");
}

#ifdef Q_OS_WIN
namespace {

// Releases a COM interface when it goes out of scope.
template <class T>
struct ComRef {
    T* p = nullptr;
    ~ComRef()
    {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
};

// COM for this thread, undone at the end only if this call did it (sign-in asks from a worker thread;
// the GUI thread already has it in another mode, which is fine for these calls).
struct ComThread {
    // SUCCEEDED also covers S_FALSE (COM already set up in this mode), and that case must be
    // balanced too. RPC_E_CHANGED_MODE fails the check, so COM is not torn down under the thread's
    // existing mode.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ~ComThread()
    {
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
};

} // namespace

QString DiskSeriYonetimden()
{
    ComThread com;
    ComRef<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<void**>(&locator.p))))
        throw std::runtime_error("yönetim servisine bağlanılamadı");
    ComRef<IWbemServices> services;
    BSTR ns = SysAllocString(LR"(\\localhost\root\CIMV2)");
    const HRESULT bound = locator->ConnectServer(ns, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services.p);
    SysFreeString(ns);
    if (FAILED(bound))
        throw std::runtime_error("root\\CIMV2 açılamadı");
    // Sets the security on the services proxy that the query below needs.
    CoSetProxyBlanket(services.p, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    // Exactly the query an existing registration's identity was read with.
    BSTR lang = SysAllocString(L"WQL");
    BSTR query = SysAllocString(LR"(SELECT SerialNumber FROM Win32_DiskDrive WHERE DeviceID="\\\\.\\PHYSICALDRIVE0")");
    ComRef<IEnumWbemClassObject> rows;
    const HRESULT ran = services->ExecQuery(lang, query, WBEM_FLAG_RETURN_IMMEDIATELY | WBEM_FLAG_FORWARD_ONLY, nullptr, &rows.p);
    SysFreeString(lang);
    SysFreeString(query);
    if (FAILED(ran))
        throw std::runtime_error("disk sorgusu çalışmadı");
    QString serial;
    bool found = false;
    for (;;) {
        // Declared inside the loop so each row is released before the next one is fetched.
        ComRef<IWbemClassObject> row;
        ULONG got = 0;
        // Any status other than a row, a timeout included, ends the scan.
        if (rows->Next(WBEM_INFINITE, 1, &row.p, &got) != WBEM_S_NO_ERROR || got == 0)
            break;
        VARIANT v;
        VariantInit(&v);
        if (SUCCEEDED(row->Get(L"SerialNumber", 0, &v, nullptr, nullptr)) && v.vt == VT_BSTR && v.bstrVal) {
            serial = QString::fromWCharArray(v.bstrVal).toUpper(); // the last one wins
            found = true;
        }
        VariantClear(&v);
    }
    if (!found)
        throw std::runtime_error("PHYSICALDRIVE0 için seri numarası yok");
    return serial;
}

QString DiskSeriDepolamadan()
{
    // Access 0 opens the device only to ask about it, which needs no read rights.
    HANDLE h = CreateFileW(LR"(\\.\PhysicalDrive0)", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("PHYSICALDRIVE0 açılamadı");
    STORAGE_PROPERTY_QUERY q{};
    q.PropertyId = StorageDeviceProperty;
    q.QueryType = PropertyStandardQuery;
    char buf[1024] = {};
    DWORD got = 0;
    // One byte is kept back so the buffer always ends in zero and the serial read below is
    // terminated.
    const BOOL ok = DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, buf, sizeof buf - 1, &got, nullptr);
    CloseHandle(h);
    const auto* d = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buf);
    // The offset must point inside the bytes actually returned; an offset of 0 means the device
    // reports no serial.
    if (!ok || got < sizeof(STORAGE_DEVICE_DESCRIPTOR) || d->SerialNumberOffset == 0 || d->SerialNumberOffset >= got)
        throw std::runtime_error("disk seri numarası okunamadı");
    return QString::fromLatin1(buf + d->SerialNumberOffset).toUpper();
}
#else
QString DiskSeriYonetimden() { throw std::runtime_error("bu sistemde yönetim servisi yok"); }

QString DiskSeriDepolamadan()
{
    // The disk that holds the root file system, found through its device numbers.
    struct stat st {};
    if (stat("/", &st) != 0)
        throw std::runtime_error("kök dosya sistemi okunamadı");
    // The block device of the root file system as major:minor, for example 8:2. Resolving its
    // sysfs link gives the device's directory.
    const QString dev = QStringLiteral("/sys/dev/block/%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
    QString disk = QFileInfo(dev).canonicalFilePath();
    if (disk.isEmpty())
        throw std::runtime_error("sistem diski bulunamadı");
    // A partition's directory sits inside its disk's directory; for example .../block/sda/sda2
    // becomes .../block/sda.
    if (QFile::exists(disk + QStringLiteral("/partition")))
        disk = QFileInfo(disk).path();
    // The attributes are tried in order, and the first one that is not empty wins.
    for (const QString& f : {QStringLiteral("/device/serial"), QStringLiteral("/serial"), QStringLiteral("/device/wwid")}) {
        const QString s = readSysfs(disk + f);
        if (!s.isEmpty())
            return s.toUpper();
    }
    throw std::runtime_error("sistem diskinin seri numarası yok");
}
#endif

// A blank answer from the first source counts as no answer. An exception from the second source is
// passed on to the caller.
QString DiskSeriAl()
{
    try {
        const QString s = DiskSeriYonetimden();
        if (!s.trimmed().isEmpty())
            return s;
    } catch (const std::exception&) {
    }
    return DiskSeriDepolamadan();
}

QString MacAdresiAl()
{
    QStringList adresler;
#ifdef Q_OS_WIN
    // The adapters' status through NetBIOS: reset each listed adapter and ask its status by the call name
    // "*"; stop at the first address that is not all zeros.
    NCB ncb{};
    LANA_ENUM liste{};
    ncb.ncb_command = NCBENUM;
    ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&liste);
    ncb.ncb_length = sizeof liste;
    // When enumerating the adapters fails, no NetBIOS address is collected, and the interface list
    // below is used.
    if (Netbios(&ncb) == NRC_GOODRET) {
        for (int i = 0; i < liste.length; ++i) {
            ncb = NCB{};
            ncb.ncb_command = NCBRESET;
            ncb.ncb_lana_num = liste.lana[i];
            Netbios(&ncb);
            ADAPTER_STATUS durum{};
            ncb = NCB{};
            ncb.ncb_command = NCBASTAT;
            ncb.ncb_lana_num = liste.lana[i];
            memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
            ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&durum);
            ncb.ncb_length = sizeof durum;
            const UCHAR r = Netbios(&ncb);
            // NRC_BUFLEN is also accepted, since the address sits at the start of the status even
            // when it did not all fit.
            if (r == NRC_GOODRET || r == NRC_BUFLEN)
                adresler << kimlik::adresYaz(QByteArray(reinterpret_cast<const char*>(durum.adapter_address), 6));
        }
    }
    // Machines without NetBIOS over their adapters: the adapters' own list.
    if (const QString bulunan = kimlik::ilkGecerliAdres(adresler);
        bulunan.isEmpty() || bulunan == QStringLiteral("00-00-00-00-00-00"))
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
            if (!(i.flags() & QNetworkInterface::IsLoopBack) && !i.hardwareAddress().isEmpty())
                adresler << i.hardwareAddress().replace(QLatin1Char(':'), QLatin1Char('-')).toUpper();
#else
    QStringList names = QDir(QStringLiteral("/sys/class/net")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& n : names) {
        if (n == QStringLiteral("lo"))
            continue;
        const QString a = readSysfs(QStringLiteral("/sys/class/net/") + n + QStringLiteral("/address"));
        // Only addresses in the six-byte form of 17 characters (six pairs and five colons) are
        // kept; other lengths are skipped.
        if (a.size() == 17)
            adresler << a.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
#endif
    return kimlik::ilkGecerliAdres(adresler);
}

QString BilgisayarIdAl(const KimlikKaynaklari& kaynak)
{
    // The disk serial comes first; the adapter address is used only when the serial is missing,
    // blank or its source threw.
    QString id = trimmedOrEmpty(kaynak.diskSeri);
    if (id.isEmpty())
        id = trimmedOrEmpty(kaynak.macAdresi);
    // Spaces are removed before the shared-serial check, so a serial that matches only without its
    // inner spaces is also mapped.
    id.remove(QLatin1Char(' '));
    if (id == kOrtakSeri1 || id == kOrtakSeri2)
        id = kOrtakKimlik;
    return id;
}

// The real sources. DiskSeriAl may throw, and trimmedOrEmpty turns that into a fall back to the
// adapter address.
QString BilgisayarIdAl() { return BilgisayarIdAl(KimlikKaynaklari{&DiskSeriAl, &MacAdresiAl}); }

void KimlikDoldur(TSonucBilgisi& kayit, const KimlikKaynaklari& kaynak)
{
    kayit.setBilgiSayarAdi(BilgisayarAdiAl());
    kayit.setBilgisayarKullanici(KullaniciAdiAl());
    kayit.setIcip(IcIpAl());
    kayit.setBILGISAYARID(BilgisayarIdAl(kaynak));
}

QString VeriKlasoru()
{
#ifdef Q_OS_WIN
    wchar_t buf[MAX_PATH] = {};
    QString base = SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buf)) ? QString::fromWCharArray(buf) : QDir::homePath();
#else
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
#endif
    // Windows uses the user's roaming application-data folder. Elsewhere it uses the generic data
    // location, or the home folder when that is empty.
    const QString path = QDir(base).filePath(QStringLiteral("vadudevododude"));
    // With its parents: on a fresh account even the base folder may not exist yet. A folder that
    // cannot be made is reported by whoever then fails to write into it.
    QDir().mkpath(path);
    return QDir::toNativeSeparators(path);
}

QString BelgelerKlasoru()
{
    QString p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (p.isEmpty())
        p = QDir::homePath();
    // Trailing separators are removed, but a path of one character such as "/" is kept. For
    // example, "C:/Users/x/Documents/" becomes "C:/Users/x/Documents".
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    return QDir::toNativeSeparators(p);
}
