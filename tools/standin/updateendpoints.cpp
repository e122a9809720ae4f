#include "standin/updateendpoints.h"

#include "standin/signingkey.h"
#include "standin/standinservice.h"

namespace tarvello::standin {

void addUpdateEndpoints(StandInService &service)
{
    service.serve("/update/proversion.txt", announcedVersion);
    service.serve("/onlinehelp/khelp.txt", "0");
    service.serve("/update/cvnumber.txt", "0");
    service.serve("/update/conversion.txt", {});
    service.serve("/update/symbolnumber.txt", "0");
    service.serve("/update/symbols.txt", {});

    for (const QString &path :
         QStringList{"/", "/new.htm", "/onlinehelp/", "/cgi-bin/support/pdesk.cgi", "/20c/banner.asp"}) {
        service.route(path, [](const Request &) {
            return Reply::page("<h1>Tarvello Pro</h1><p>This page comes from the stand-in service.</p>");
        });
    }
}

void addInstallerEndpoints(StandInService &service, const SigningKey &key, const QString &version,
                           qsizetype size)
{
    const QByteArray installer = QByteArray("#!/bin/sh\n: > \"$0.started\"\nexit\n").leftJustified(size, '#');
    service.serve("/update/tvpro/setuppro.exe", installer);
    service.serve("/update/tvpro/setuppro.exe.minisig", key.sign(installer, "setuppro.exe", version));
}

} // namespace tarvello::standin
