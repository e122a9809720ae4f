#pragma once

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>

namespace tarvello::test {

/// While it lives, the folder cannot be written, by root neither.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString &folder) : m_folder(folder)
    {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        setOverride(false);
    }
    ~UnwritableFolder()
    {
        setOverride(true);
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    Q_DISABLE_COPY_MOVE(UnwritableFolder)

private:
    /// Root may write anywhere while the override is among its effective capabilities.
    static void setOverride(bool on)
    {
        __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
        std::array<__user_cap_data_struct, 2> data{};
        if (::syscall(SYS_capget, &header, data.data()) != 0)
            return;
        constexpr quint32 overrides = 1u << CAP_DAC_OVERRIDE;
        data[0].effective =
            on ? data[0].effective | (data[0].permitted & overrides) : data[0].effective & ~overrides;
        ::syscall(SYS_capset, &header, data.data());
    }

    QString m_folder;
};

} // namespace tarvello::test
