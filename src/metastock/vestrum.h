#pragma once

#include "core/services.h"
#include "metastock/library/interface.h"

#include <QVersionNumber>

namespace tarvello {

/// The MetaStock file library, vestrum.dll: its two copies, and the one that is loaded.
class Vestrum
{
public:
    explicit Vestrum(Services &services) : m_services(services) {}

    QString systemCopy() const;
    QString programCopy() const;

    /// Read without loading the file. Null when it is missing or no such library.
    static QVersionNumber fileVersion(const QString &path);
    static bool isRecentEnough(const QVersionNumber &version);

    /// Loads a copy if it is recent enough.
    bool registerCopy(const QString &path);

    /// Loads the system folder's copy, or else the program folder's. False when neither will do.
    bool registerVestrum() { return registerCopy(systemCopy()) || registerCopy(programCopy()); }

    /// Fetches the library and, if it bears the maker's signature for its own version and that version is
    /// recent enough, stores it as both copies. Ok when at least one was stored.
    Task<HttpAnswer> downloadVestrum(std::function<void(qint64 received)> progress, std::stop_token stop);

    /// Throws Error when no copy is registered.
    metastock::MetaStockLibrary &library() const;

private:
    Services &m_services;
    metastock::MetaStockLibrary *m_library = nullptr;
};

/// What all that write to MetaStock share, from start-up to exit.
struct MetaStockServices
{
    explicit MetaStockServices(Services &services) : vestrum(services) {}

    Vestrum vestrum;
    bool wizardRunning = false; ///< Easy Configuration gives a history only to a security without records
};

} // namespace tarvello
