#include "standin/libraryendpoints.h"

#include "metastock/vestrum.h"
#include "platform/files.h"
#include "standin/signingkey.h"
#include "standin/standinservice.h"

#include <QCoreApplication>

namespace tarvello::standin {

void addLibraryEndpoints(StandInService &service, const SigningKey &key)
{
    const QString path = QCoreApplication::applicationDirPath() + "/vestrum.dll";
    if (!files::fileExists(path))
        return;
    const QByteArray library = files::read(path);
    service.serve("/updatemeta/vestrum.dll", library);
    service.serve("/updatemeta/vestrum.dll.minisig",
                  key.sign(library, "vestrum.dll", Vestrum::fileVersion(path).toString()));
}

} // namespace tarvello::standin
