#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tarvello {

/// A failed file, database or library call. Expected outcomes (not found, timed out) are values instead.
class Error : public std::exception
{
public:
    /// The numbers that users see in error boxes and quote to the support desk.
    enum Number {
        InvalidArgument = 5,
        OutOfMemory = 7,
        Internal = 51,
        BadFileName = 52,
        FileNotFound = 53,
        DeviceFailure = 57,
        FileExists = 58,
        DiskFull = 61,
        TooManyFiles = 67,
        PermissionDenied = 70,
        FileAccess = 75,
        PathNotFound = 76,
        BadFileFormat = 321,
        Database = 3000, ///< plus the database engine's result code
    };

    Error(int number, QString description);

    /// The failure of a system call, given its errno: "Cannot <action> <path>: <reason>".
    static Error fromSystem(int code, QStringView action, const QString &path);

    /// As fromSystem(), for a call on a folder: one that is not there is Path not found, and says so.
    static Error fromFolder(int code, QStringView action, const QString &folder);

    /// A link that is not followed: "Cannot <action> <path>: <reason>".
    static Error ofLink(QStringView action, const QString &path, const QString &reason);

    /// The exception being handled, whatever its type. Call only inside a catch block.
    static Error current();

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

    /// True when the system said what stood in a file's way: a disk that is read-only or full, no access, or
    /// a link that is not followed. Such a file need not be damaged.
    bool isObstacle() const { return m_isObstacle; }

    /// The same failure of the system, told of another action and path.
    Error about(QStringView action, const QString &path) const;

private:
    static Error ofCall(int number, QStringView action, const QString &path, const QString &reason,
                        bool obstacle);

    int m_number;
    QString m_description;
    QByteArray m_what;
    QString m_reason; ///< of a failed call, after the action and the path
    bool m_isObstacle = false;
};

} // namespace tarvello
