#include "platform/error.h"

#include <cerrno>
#include <new>

namespace tarvello {

namespace {

int numberOf(int code)
{
    switch (code) {
    case ENOMEM:
        return Error::OutOfMemory;
    case ENAMETOOLONG:
        return Error::BadFileName;
    case ENOENT:
        return Error::FileNotFound;
    case EIO:
        return Error::DeviceFailure;
    case EEXIST:
        return Error::FileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Error::DiskFull;
    case EMFILE:
    case ENFILE:
        return Error::TooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
        return Error::PermissionDenied;
    case ENOTDIR:
        return Error::PathNotFound;
    default:
        return Error::FileAccess;
    }
}

bool standsInTheWay(int code)
{
    switch (code) {
    case EROFS:
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EACCES:
    case EPERM:
    case ELOOP:
        return true;
    default:
        return false;
    }
}

} // namespace

Error::Error(int number, QString description)
    : m_number(number)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{}

Error Error::ofCall(int number, QStringView action, const QString &path, const QString &reason, bool obstacle)
{
    Error error(number, QString("Cannot %1 %2: %3").arg(action, path, reason));
    error.m_reason = reason;
    error.m_isObstacle = obstacle;
    return error;
}

Error Error::fromSystem(int code, QStringView action, const QString &path)
{
    return ofCall(numberOf(code), action, path, qt_error_string(code), standsInTheWay(code));
}

Error Error::ofLink(QStringView action, const QString &path, const QString &reason)
{
    return ofCall(PermissionDenied, action, path, reason, true);
}

Error Error::about(QStringView action, const QString &path) const
{
    return m_reason.isEmpty() ? *this : ofCall(m_number, action, path, m_reason, m_isObstacle);
}

Error Error::fromFolder(int code, QStringView action, const QString &folder)
{
    if (code != ENOENT)
        return fromSystem(code, action, folder);
    return {PathNotFound, QString("Cannot %1 %2: The folder does not exist").arg(action, folder)};
}

Error Error::current()
{
    try {
        throw;
    } catch (const Error &error) {
        return error;
    } catch (const std::bad_alloc &) {
        return {OutOfMemory, "Out of memory"};
    } catch (const std::exception &error) {
        return {Internal, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        return {Internal, "Internal error"};
    }
}

} // namespace tarvello
