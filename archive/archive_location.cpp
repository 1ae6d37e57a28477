#include "archive/archive_location.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace archive {
namespace {

const QString kSettingKey = QStringLiteral("archive/connection");

// The window's settings, shared with kestrun-cli (whose application name differs).
std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QStringLiteral("Brivak"), QStringLiteral("Kestrun"));
}

bool isConnectionString(const QString &text)
{
    static const QRegularExpression uri(QStringLiteral("^postgres(ql)?://"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyword(QStringLiteral("^\\s*\\w+\\s*="));
    return uri.match(text).hasMatch() || keyword.match(text).hasMatch();
}

Location fileIn(const QString &folder)
{
    return {Location::Kind::SQLite, QDir(folder).absoluteFilePath(QLatin1String(kFileName))};
}

} // namespace

Location locationFrom(const QString &text)
{
    if (isConnectionString(text))
        return {Location::Kind::PostgreSQL, text.trimmed()};
    return fileIn(text);
}

Location chosenLocation()
{
    if (const QString env = qEnvironmentVariable(kEnvironment); !env.isEmpty())
        return locationFrom(env);
    if (const QString stored = storedChoice(); !stored.isEmpty())
        return locationFrom(stored);
    return fileIn(defaultFolder());
}

Location localLocation()
{
    const QString env = qEnvironmentVariable(kEnvironment);
    if (!env.isEmpty() && !isConnectionString(env))
        return fileIn(env);
    return fileIn(defaultFolder());
}

QString defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Brivak/Kestrun"));
}

QString storedChoice()
{
    return settings()->value(kSettingKey).toString();
}

void setStoredChoice(const QString &connection)
{
    const auto s = settings();
    if (connection.trimmed().isEmpty())
        s->remove(kSettingKey);
    else
        s->setValue(kSettingKey, connection.trimmed());
}

} // namespace archive

namespace archive {
namespace {

// A password keyword with its value ("password=x", "PASSWORD = 'a b'", "?password=x").
const QRegularExpression &passwordKeyword()
{
    static const QRegularExpression re(QStringLiteral("password\\s*=\\s*('[^']*'|\\S*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The secret of a URI's user ("postgresql://ann:secret@host"); the part before it is the first group.
const QRegularExpression &uriPassword()
{
    static const QRegularExpression re(QStringLiteral("^(\\w+://[^:@/]*):[^@/]*@"));
    return re;
}

} // namespace

QString describe(const Location &location)
{
    if (!location.isShared())
        return location.where;
    return QString(location.where)
        .replace(passwordKeyword(), QStringLiteral("password=..."))
        .replace(uriPassword(), QStringLiteral("\\1@"));
}

bool holdsPassword(const QString &connection)
{
    return passwordKeyword().match(connection).hasMatch() || uriPassword().match(connection).hasMatch();
}

} // namespace archive
