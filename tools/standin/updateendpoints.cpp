#include "standin/updateendpoints.h"

#include "standin/standinservice.h"

namespace tarvello::standin {

void addUpdateEndpoints(StandInService &service)
{
    service.serve("/update/proversion.txt", "1.4");
    service.serve("/onlinehelp/khelp.txt", "0");
    service.serve("/update/cvnumber.txt", "0");
    service.serve("/update/conversion.txt", {});
    service.serve("/update/symbolnumber.txt", "0");
    service.serve("/update/symbols.txt", {});

    for (const QString &path :
         QStringList{"/", "/new.htm", "/cgi-bin/support/pdesk.cgi", "/20c/banner.asp"}) {
        service.route(path, [](const Request &) {
            return Reply::page("<h1>Tarvello Pro</h1><p>This page comes from the stand-in service.</p>");
        });
    }
}

} // namespace tarvello::standin
