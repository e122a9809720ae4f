#pragma once

#include "standin/packageendpoints.h"
#include "standin/signingkey.h"
#include "support/environment.h"
#include "support/servicestest.h"
#include "wizard/configuration.h"

namespace tarvello::test {

/// The work of Easy Configuration, without its pages.
class WizardTest : public ServicesTest
{
protected:
    WizardTest()
    {
        moreDeployment = "[updates]\npublic_key=\"" + key.publicKey().toLatin1() + "\"\n";
        standin::addPackageEndpoints(service, key, 5);
        metaStock.emplace(services());
        metaStock->vestrum.registerVestrum();
    }

    /// A new run of the wizard, up to the lists and folders.
    bool configure(ExportFormat format, const QStringList &markets, const MetastockVersion *version = nullptr)
    {
        state = {.baseFolder = base, .format = &wizardFormat(format), .metastockVersion = version};
        for (const WizardMarket &market : wizardMarkets()) {
            if (markets.contains(market.code))
                state.markets += ChosenMarket{&market};
        }
        Configuration configuration(services(), metaStock->vestrum, state);
        return await(configuration.run({}));
    }

    std::shared_ptr<metastock::MetaStockWriter> openFolder(const QString &path)
    {
        return metaStock->vestrum.library().openFolder(base + "/Metastock/" + path);
    }

    const standin::SigningKey key = standin::SigningKey::generate();
    const QString base = installation.makeFolder("home") + "data";
    std::optional<MetaStockServices> metaStock;
    WizardState state;
};

} // namespace tarvello::test
