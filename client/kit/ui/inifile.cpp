// A Windows-style settings file.
#include "kit/ui/inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace kit {

IniFile::IniFile(QString path) : path_(std::move(path)) { load(); }

bool IniFile::exists() const { return QFile::exists(path_); }

void IniFile::load()
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Settings files are kept in the system's own code page, as the platform's INI routines keep them,
    // unless that code page cannot hold their letters (see save): then they are UTF-8.
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLocal8Bit(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections_.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || sections_.empty())
            continue;
        sections_.back().values.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    for (const auto& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = find(section))
        for (const auto& [k, v] : s->values)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return v;
    return def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    bool ok = false;
    const int n = readString(section, key).toInt(&ok);
    return ok ? n != 0 : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // One line per value: line breaks in a value would otherwise start new keys.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section* s = const_cast<Section*>(find(section));
    if (!s) {
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (auto& [k, v] : s->values)
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            v = clean;
            return;
        }
    s->values.emplace_back(key, clean);
}

bool IniFile::ownerOnly() const
{
#ifdef Q_OS_WIN
    return true;
#else
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return !(QFile::permissions(path_) & others);
#endif
}

bool IniFile::save()
{
    QString text;
    for (const auto& s : sections_) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const auto& [k, v] : s.values)
            text += k + QLatin1Char('=') + v + QStringLiteral("\r\n");
    }
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A Windows set to a code page without the Turkish letters would turn "hatırla" into "hat?rla",
    // and the key would never be found again.
    QByteArray bytes = text.toLocal8Bit();
    if (QString::fromLocal8Bit(bytes) != text)
        bytes = text.toUtf8();
    f.write(bytes);
    return f.commit();
}

} // namespace kit
